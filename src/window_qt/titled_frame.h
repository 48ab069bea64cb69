// A group box drawn as on the desktop the window was designed on: its frame
// runs through the middle of the title's line and stops either side of the
// title, so that controls placed in the group's top rows lie below the line
// rather than across it, and the title is never crossed by the frame.
#pragma once

#include <QGroupBox>

namespace rvx {

class TitledFrame : public QGroupBox {
 public:
  TitledFrame(const QString& title, QWidget* parent);

  // Where the title is drawn, within the group.
  QRect TitleRect() const;
  // The frame's top line, from the group's top.
  int FrameTop() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace rvx
