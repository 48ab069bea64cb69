#include "window/sample_panel.h"

#include <QLabel>

#include "window/color_convert.h"
#include "window/window_font.h"

namespace rvx {

namespace {

struct SampleLabel {
  const char* name;
  int line;     // 1..3
  int outline;  // 0 for the text label, else which of the line's four copies
  int x, y;
};

// Back to front: a line's text label lies above its copies, and line 3 above
// lines 1 and 2.
constexpr SampleLabel kPaintOrder[] = {
    {"jtp", 1, 1, 12, 21}, {"etp", 2, 1, 16, 55}, {"jlp", 1, 3, 13, 20}, {"jlm", 1, 4, 11, 20},
    {"jtm", 1, 2, 12, 19}, {"etm", 2, 2, 16, 53}, {"elp", 2, 3, 17, 54}, {"elm", 2, 4, 15, 54},
    {"jp", 1, 0, 12, 20},  {"en", 2, 0, 16, 54},  {"ttp", 3, 1, 13, 89}, {"ttm", 3, 2, 12, 87},
    {"tlp", 3, 3, 13, 87}, {"tlm", 3, 4, 11, 89}, {"tr", 3, 0, 12, 88},
};

constexpr const char* kCaptions[] = {"[ここに結果表示]", "[Translate Text]", "[Translate2 Text]"};

void SetColor(QLabel* label, Color color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label->setPalette(palette);
}

// The list's "Default" entry names no family: it stands for the window's own face.
void SetFace(QLabel* label, const QString& face) {
  if (face.isEmpty()) return;
  QFont font = label->font();
  font.setFamilies(face == "Default" ? WindowFont(font.pixelSize()).families() : QStringList{face});
  label->setFont(font);
  label->adjustSize();
}

}  // namespace

SamplePanel::SamplePanel(QWidget* parent) : QFrame(parent) {
  setObjectName("mihon");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  QFont font = WindowFont(27);
  font.setBold(true);
  // Created back to front, so each label is painted over the ones before it.
  for (const SampleLabel& sample : kPaintOrder) {
    auto* label = new QLabel(QString::fromUtf8(kCaptions[sample.line - 1]), this);
    label->setObjectName(sample.name);
    label->setFont(font);
    label->move(sample.x, sample.y);
    label->adjustSize();
    Line& line = lines_[sample.line - 1];
    (sample.outline == 0 ? line.text : line.outline[sample.outline - 1]) = label;
  }
}

void SamplePanel::SetBackground(Color color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  setPalette(palette);
}

void SamplePanel::SetLine(int line, Color text, Color outline, const QString& face) {
  Line& labels = lines_[line - 1];
  SetColor(labels.text, text);
  SetFace(labels.text, face);
  for (QLabel* copy : labels.outline) {
    SetColor(copy, outline);
    SetFace(copy, face);
  }
}

}  // namespace rvx
