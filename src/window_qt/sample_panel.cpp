#include "window_qt/sample_panel.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "form/control_table.h"
#include "window_qt/color_convert.h"
#include "window_qt/window_font.h"

namespace rvx {

namespace {

void SetColor(QLabel* label, Color color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label->setPalette(palette);
}

void SetText(QLabel* label, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (label->text() == shown) return;
  label->setText(shown);
  label->adjustSize();
}

void SetFace(QLabel* label, const SampleLine& line) {
  if (line.face.empty() && !line.windowFace) return;
  QFont font = label->font();
  // The window's own face wins over a named one, and the pixel size already on the label is kept.
  font.setFamilies(line.windowFace ? WindowFont(font.pixelSize()).families()
                                   : QStringList{QString::fromStdString(line.face)});
  label->setFont(font);
  label->adjustSize();
}

// A line whose text would run past the panel's edge in the face it shows (one
// wider than the face the panel was drawn for) is drawn narrower, so that all
// of it shows; its height stays.
void FitWidth(const SamplePanel& panel, QLabel* const (&labels)[5]) {
  QFont font = labels[0]->font();
  font.setStretch(QFont::AnyStretch);
  const int natural = QFontMetrics(font).horizontalAdvance(labels[0]->text());
  const int room = panel.contentsRect().right() - labels[0]->x() - 1;
  // A face with narrower cuts of its own gives one of those, whose width follows
  // the asked stretch only roughly: narrower steps until the text fits.
  if (natural > room && natural > 0)
    for (int stretch = room * 100 / natural; stretch >= 50; stretch -= 2) {
      font.setStretch(stretch);
      if (QFontMetrics(font).horizontalAdvance(labels[0]->text()) <= room) break;
    }
  for (QLabel* label : labels) {
    if (label->font() == font) continue;
    label->setFont(font);
    label->adjustSize();
  }
}

}  // namespace

SamplePanel::SamplePanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  QFont font = WindowFont(kSampleFontPixels);
  font.setBold(true);
  constexpr TextId kCaptions[] = {TextId::SampleLine1, TextId::SampleLine2, TextId::SampleLine3};
  // Created back to front, so each label is painted over the ones before it.
  for (const SampleLabel& sample : SampleLabels()) {
    auto* label = new QLabel(QString::fromUtf8(UiText(kCaptions[sample.line - 1]).data()), this);
    label->setObjectName(sample.objectName);
    label->setFont(font);
    label->move(sample.x, sample.y);
    label->adjustSize();
    Line& line = lines_[sample.line - 1];
    (sample.outline == 0 ? line.text : line.outline[sample.outline - 1]) = label;
  }
}

void SamplePanel::Show(const SampleView& sample) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(sample.background));
  setPalette(palette);
  for (int i = 0; i < 3; ++i) {
    const SampleLine& line = sample.lines[i];
    for (QLabel* label : {lines_[i].text, lines_[i].outline[0], lines_[i].outline[1], lines_[i].outline[2],
                          lines_[i].outline[3]}) {
      SetText(label, line.text);
      SetFace(label, line);
      SetColor(label, label == lines_[i].text ? line.textColor : line.outlineColor);
    }
    FitWidth(*this, {lines_[i].text, lines_[i].outline[0], lines_[i].outline[1], lines_[i].outline[2],
                     lines_[i].outline[3]});
  }
}

}  // namespace rvx
