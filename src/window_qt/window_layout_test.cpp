// The window's layout as the user sees it, in each language and at the scale
// the process runs at (QT_SCALE_FACTOR; the build runs it at 1, 1.25, 1.5 and
// 2): every control inside the window, every text inside its control, and no
// two controls over each other that the form does not lay over each other.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <algorithm>
#include <set>

#include "core/page_addresses.h"

#include "testing/fake_form.h"
#include "window_qt/screen_fonts.h"
#include "window_qt/settings_window.h"
#include "window_qt/tab_control.h"

namespace rvx {
namespace {

const char* NameOf(UiLanguage language) { return language == UiLanguage::English ? "English" : "Japanese"; }

// The captions that overlap a neighbour by the form's own design: a caption one
// pixel into the box below it, the sample's heading into the sample.
const std::set<std::pair<std::string, std::string>> kDesignedOverlaps = {
    {"browserPathLabel", "browserPathEdit"},   {"chromiumHintLabel", "browserPathEdit"},
    {"deployIdLabel", "deployIdEdit"},         {"sampleLabel", "samplePanel"},
    {"weightLabel", "weightEdit"},             {"windowYLabel", "windowYEdit"},
    {"windowHeightLabel", "windowHeightEdit"}, {"windowWidthLabel", "windowWidthEdit"},
    {"windowXLabel", "windowXEdit"},           {"backgroundColorLabel", "tabs"},
    {"textColorLabel", "tabs"},                {"outlineColorLabel", "tabs"},
};

// Where a button's or box's caption starts, and its room ends.
template <typename Button>
int TextEnd(Button* button, QStyle::SubElement contents) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QRect room = button->style()->subElementRect(contents, &option, button);
  return room.x() + button->fontMetrics().horizontalAdvance(button->text());
}

class WindowLayout : public ::testing::TestWithParam<UiLanguage> {
 protected:
  void SetUp() override {
    // the longest caption row the window can show
    window.ShowBrowserHint(std::string(UiText(TextId::ChromiumSpeechHint, GetParam())));
    // the notes at their longest: the build's address, the widest of the window numbers' hints
    window.ShowNote(ControlId::PageAddressLabel,
                    UiMessage(TextId::PageAddressLine, {{"{address}", PageAddresses{}.mainPage}}, GetParam()));
    window.ShowNote(ControlId::PlaceholderPageLabel, std::string(UiText(TextId::PlaceholderPageLine, GetParam())));
    const std::string hints[] = {
        UiMessage(TextId::WindowSizeTooSmallHint,
                  {{"{what}", UiText(TextId::WindowHeightCaption, GetParam())}, {"{value}", "-999"}, {"{least}", "50"}},
                  GetParam()),
        UiMessage(TextId::WindowSizeTooLargeHint,
                  {{"{what}", UiText(TextId::WindowHeightCaption, GetParam())}, {"{value}", "9999"}}, GetParam()),
        UiMessage(TextId::WindowOffScreenHint, {{"{x}", "-9999"}, {"{y}", "9999"}}, GetParam())};
    const QFontMetrics metrics(window.control(ControlId::WindowNumbersHintLabel)->font());
    window.ShowNote(ControlId::WindowNumbersHintLabel,
                    *std::ranges::max_element(hints, {}, [&](const std::string& hint) {
                      return metrics.horizontalAdvance(QString::fromStdString(hint));
                    }));
    window.show();
  }

  // The table's controls and the labels the window adds, each with its name.
  std::vector<QWidget*> Widgets() {
    std::vector<QWidget*> widgets;
    for (QWidget* widget : window.findChildren<QWidget*>())
      if (!widget->objectName().isEmpty() && widget->isVisible() && widget->parentWidget() != window.control(ControlId::SamplePanel))
        widgets.push_back(widget);
    return widgets;
  }

  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  SettingsWindow window{&dialogs, desktop, platform, ScreenFontList(), GetParam()};
};

TEST_P(WindowLayout, EveryTextFitsItsControl) {
  const auto fits = [&](QWidget* widget, int needed, const QString& text) {
    EXPECT_LE(needed, widget->width()) << NameOf(GetParam()) << " " << widget->objectName().toStdString() << " \""
                                       << text.toStdString() << "\"";
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (auto* check = qobject_cast<QCheckBox*>(widget))
      fits(check, TextEnd(check, QStyle::SE_CheckBoxContents), check->text());
    if (auto* radio = qobject_cast<QRadioButton*>(widget))
      fits(radio, TextEnd(radio, QStyle::SE_RadioButtonContents), radio->text());
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      // The caption is centred in the button's contents.
      QStyleOptionButton option;
      option.initFrom(button);
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      fits(button, button->fontMetrics().horizontalAdvance(button->text()) + button->width() - room.width(),
           button->text());
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget))
      fits(group, group->fontMetrics().horizontalAdvance(group->title()) + 8, group->title());
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->parentWidget() != window.control(ControlId::SamplePanel))
      fits(label->parentWidget(), label->geometry().right() + 1, label->text());
  }
  auto* tabs = static_cast<TabControl*>(window.control(ControlId::LineTabs))->tabBar();
  fits(window.control(ControlId::LineTabs), tabs->x() + tabs->sizeHint().width(), "the line tabs");
}

TEST_P(WindowLayout, NoControlLeavesTheWindowOrLiesOverAnotherAnew) {
  const QRect client = window.rect();
  std::vector<QWidget*> widgets = Widgets();
  for (QWidget* widget : widgets) {
    const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(client.contains(place)) << widget->objectName().toStdString();
  }
  for (QWidget* a : widgets)
    for (QWidget* b : widgets) {
      if (a >= b || a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry())) continue;
      std::pair names(a->objectName().toStdString(), b->objectName().toStdString());
      if (!kDesignedOverlaps.count(names)) std::swap(names.first, names.second);
      EXPECT_TRUE(kDesignedOverlaps.count(names)) << NameOf(GetParam()) << ": " << names.first << " over "
                                                  << names.second;
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowLayout, ::testing::Values(UiLanguage::Japanese, UiLanguage::English),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace rvx
