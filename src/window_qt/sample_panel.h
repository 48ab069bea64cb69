// The sample of the three caption lines: on the page's background colour each
// line's text is drawn in its text colour over four copies in its outline
// colour, shifted by one pixel, which show as an outline around it.
#pragma once

#include <QFrame>
#include <QString>

#include "core/caption_settings.h"

class QLabel;

namespace rvx {

class SamplePanel : public QFrame {
 public:
  explicit SamplePanel(QWidget* parent);

  void SetBackground(Color color);
  // Colours line 1..3 and gives it `face`; an empty face keeps the current one.
  void SetLine(int line, Color text, Color outline, const QString& face);

 private:
  struct Line {
    QLabel* text;
    QLabel* outline[4];
  };
  Line lines_[3];
};

}  // namespace rvx
