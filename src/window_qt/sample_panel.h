// The sample of the three caption lines: on the page's background colour each
// line's text is drawn in its text colour over four copies in its outline
// colour, shifted by one pixel, which show as an outline around it.
#pragma once

#include <QFrame>

#include "form/form_view.h"

class QLabel;

namespace rvx {

class SamplePanel : public QFrame {
 public:
  explicit SamplePanel(QWidget* parent);

  // An empty face keeps the face a line shows.
  void Show(const SampleView& sample);

 private:
  struct Line {
    QLabel* text;
    QLabel* outline[4];
  };
  Line lines_[3];
};

}  // namespace rvx
