// The benchmark's baseline: the settings window's controls as plain Qt widgets, and nothing of
// RVX's own. It is built from the same control table, so it keeps the window's controls, kinds,
// places and captions as the window changes; it loads the window's font and fills the font and
// language boxes as the window does (the system's font families, sorted as the window sorts them).
// What it leaves out is RVX's own work: the settings file, the form, the microphones, the sample.
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>
#include <map>

#include "core/language_table.h"
#include "form/control_table.h"
#include "form/ui_text.h"
#include "window_qt/window_font.h"

namespace {

QString Text(rvx::TextId id) {
  const std::string_view text = rvx::UiText(id, rvx::UiLanguage::Japanese);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* Widget(const rvx::Control& control, QWidget* parent) {
  using rvx::ControlKind;
  switch (control.kind) {
    case ControlKind::TabStrip: {
      auto* tabs = new QTabBar(parent);
      for (const rvx::TextId tab : control.items) tabs->addTab(Text(tab));
      return tabs;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(Text(control.caption), parent);
      if (control.fontPixels) label->setFont(rvx::WindowFont(control.fontPixels));
      label->adjustSize();
      return label;
    }
    case ControlKind::Edit:
      return new QLineEdit(parent);
    case ControlKind::LabeledEdit: {
      (new QLabel(Text(control.caption), parent))->move(control.rect.x, control.rect.y - 15);
      return new QLineEdit(parent);
    }
    case ControlKind::Button:
      return new QPushButton(Text(control.caption), parent);
    case ControlKind::CheckBox:
      return new QCheckBox(Text(control.caption), parent);
    case ControlKind::DropDownList:
      return new QComboBox(parent);
    case ControlKind::RadioGroup: {
      auto* group = new QGroupBox(Text(control.caption), parent);
      auto* layout = new QGridLayout(group);
      const int columns = std::max(control.columns, 1);
      int index = 0;
      for (const rvx::TextId item : control.items) {
        layout->addWidget(new QRadioButton(Text(item), group), index / columns, index % columns);
        ++index;
      }
      return group;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(Text(control.caption), parent);
    case ControlKind::SamplePanel:
      return new QFrame(parent);
  }
  return new QWidget(parent);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFont(rvx::WindowFont(rvx::kWindowFontPixels));
  window.setWindowTitle(Text(rvx::TextId::WindowTitle));
  window.setFixedSize(rvx::kWindowWidth, rvx::kWindowHeight);

  std::map<rvx::ControlId, QWidget*> widgets;
  for (const rvx::Control& control : rvx::Controls()) {
    QWidget* parent = control.parent == rvx::ControlId::None ? &window : widgets.at(control.parent);
    QWidget* widget = Widget(control, parent);
    if (control.kind == rvx::ControlKind::Label)
      widget->move(control.rect.x, control.rect.y);
    else
      widget->setGeometry(control.rect.x, control.rect.y, control.rect.width, control.rect.height);
    widgets[control.id] = widget;
  }

  QStringList families = QFontDatabase::families();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(families.begin(), families.end(),
            [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  static_cast<QComboBox*>(widgets.at(rvx::ControlId::FontBox))->addItems(families);
  auto* languages = static_cast<QComboBox*>(widgets.at(rvx::ControlId::LanguageBox));
  for (const rvx::Language& language : rvx::LanguageTable) languages->addItem(QString::fromUtf8(language.listText));

  window.show();
  return QApplication::exec();
}
