#include "window_qt/titled_frame.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace rvx {

namespace {
constexpr int kTitleIndent = 6;  // from the frame's left edge to the gap for the title
constexpr int kTitleGap = 2;     // free on each side of the title's text
}  // namespace

TitledFrame::TitledFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QRect TitledFrame::TitleRect() const {
  const QFontMetrics metrics = fontMetrics();
  const int width = metrics.horizontalAdvance(title()) + 2 * kTitleGap;
  return QRect(kTitleIndent, 0, std::min(width, this->width() - kTitleIndent), metrics.height());
}

int TitledFrame::FrameTop() const { return fontMetrics().height() / 2; }

void TitledFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect title = TitleRect();
  QRegion frameArea(rect());
  frameArea -= title;
  painter.setClipRegion(frameArea);
  // An etched line: the style's own group frame keeps a margin of its own above it.
  qDrawShadeRect(&painter, rect().adjusted(0, FrameTop(), 0, 0), palette(), /*sunken=*/true, 1, 0);
  painter.setClipping(false);
  style()->drawItemText(&painter, title.adjusted(kTitleGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        palette(), isEnabled(), this->title(), QPalette::WindowText);
}

}  // namespace rvx
