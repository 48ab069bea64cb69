// The line tabs, the style dialogs and the sample, on a fake view.
#include "form/settings_form.h"

#include <gtest/gtest.h>

#include <tuple>

#include "testing/fake_form.h"
#include "testing/form_settings.h"

namespace rvx {
namespace {

// Red sits in the lowest byte and blue in the highest, the reverse of the RRGGBB order used on the
// web.
constexpr Color kRed = 0x0000FF;
constexpr Color kBlue = 0xFF0000;

// Returns references into the line, so compare the result while that LineStyle is alive. The order
// matches the braces that fill a line in SetUp: {43, 0, "Alpha", ...} is language 43, then font
// index 0.
auto Fields(const LineStyle& line) {
  return std::tie(line.language, line.fontIndex, line.fontName, line.size, line.weight, line.outlineWidth,
                  line.textColor, line.outlineColor);
}

auto Shown(const LineFields& f) { return std::make_tuple(f.fontIndex, f.language, f.size, f.weight, f.outlineWidth); }

// The form with the font list Alpha, Beta+Sans, Default, IPAGothic, Zeta Sans.
// Each line has values of its own before the window shows.
class LineTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptionSettings& settings = SettingsOf(form);
    // Each font index agrees with its name's place in the form's list: 0 is Alpha, 3 IPAGothic, 4
    // Zeta Sans. The distinct values reveal a mix-up between lines.
    settings.lines[0] = {43, 0, "Alpha", "30", "700", "3", 0x000011, 0x000012};
    settings.lines[1] = {20, 3, "IPAGothic", "24", "800", "4", 0x000021, 0x000022};
    settings.lines[2] = {14, 4, "Zeta Sans", "18", "400", "1", 0x000031, 0x000032};
    settings.backgroundColor = 0x00FF00;
    form.Shown();
  }

  // The user moves to another tab: the view shows it before the form hears of it.
  void SwitchTab(int to) {
    // Read before the view moves on, because LeaveLineTab needs the tab whose values are still in
    // the boxes.
    const int from = view.tab;
    view.tab = to;
    // Leaving must come before entering. Leaving stores view.line into the old line and entering
    // overwrites view.line, so the reverse order would write the new line's values into the old
    // one.
    form.LeaveLineTab(from);
    form.EnterLineTab(to);
  }

  // The fakes stand above the form because members are built in declaration order and the form's
  // initializer uses all four.
  FakeFormView view;
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  SettingsForm form{view, dialogs, desktop, platform, {"Alpha", "Beta+Sans", "Default", "IPAGothic", "Zeta Sans"}};
};

TEST_F(LineTabs, OpensOnLineOneWithTheListsAndTheControlsDefaults) {
  EXPECT_EQ(view.fonts, form.fontList());
  // An ASSERT, since the next check indexes entry 43. With 109 entries the valid indexes are 0 to
  // 108.
  ASSERT_EQ(view.languages.size(), 109u);
  EXPECT_EQ(view.languages[43], "日本語");
  EXPECT_EQ(view.tab, 0);
  EXPECT_EQ(Shown(view.line), std::make_tuple(0, 43, "30", "700", "3"));
  EXPECT_EQ(view.texts[ControlId::SentencePauseEdit], "750");
  EXPECT_EQ(view.texts[ControlId::WindowWidthEdit], "800");
  // -1 means that no button of the group is selected; the settings above set no alignment.
  EXPECT_EQ(view.choices[ControlId::HorizontalAlignmentGroup], -1);
  EXPECT_EQ(view.choices[ControlId::VerticalAlignmentGroup], -1);
}

TEST_F(LineTabs, TabChangeStoresTheOldLineAndLoadsTheNewOne) {
  // A copy, as the tab changes below overwrite view.line.
  const LineFields line1 = view.line;
  SwitchTab(1);
  EXPECT_EQ(Shown(view.line), std::make_tuple(3, 20, "24", "800", "4"));
  // Only the boxes change here and no edit handler runs, so it is leaving the tab that must carry
  // "36" and 5 into the settings.
  view.line.size = "36";
  view.line.language = 5;
  SwitchTab(2);
  EXPECT_EQ(SettingsOf(form).lines[1].size, "36");
  EXPECT_EQ(SettingsOf(form).lines[1].language, 5);
  EXPECT_EQ(Shown(view.line), std::make_tuple(4, 14, "18", "400", "1"));
  SwitchTab(1);
  EXPECT_EQ(Shown(view.line), std::make_tuple(3, 5, "36", "800", "4"));
  SwitchTab(0);
  EXPECT_EQ(Shown(view.line), Shown(line1));
  EXPECT_EQ(SettingsOf(form).lines[0].fontName, "Alpha");
}

TEST_F(LineTabs, LineIndexOutsideItsListShowsNoSelectionAndIsStoredAsMinusOne) {
  SettingsOf(form).lines[1].fontIndex = 99;
  // 109 is the first index past the language list, and 99 lies far beyond the five fonts.
  SettingsOf(form).lines[1].language = 109;
  SwitchTab(1);
  EXPECT_EQ(view.line.fontIndex, -1);
  EXPECT_EQ(view.line.language, -1);
  // Entering a tab changes the view alone: the stored 99 survives until the tab is left, when the
  // -1 on show replaces it.
  EXPECT_EQ(SettingsOf(form).lines[1].fontIndex, 99);
  SwitchTab(0);
  EXPECT_EQ(SettingsOf(form).lines[1].fontIndex, -1);
  EXPECT_EQ(SettingsOf(form).lines[1].language, -1);
  // With no font selected the name is left alone, so the line does not lose its face.
  EXPECT_EQ(SettingsOf(form).lines[1].fontName, "IPAGothic");
}

TEST_F(LineTabs, EachStyleBoxReachesTheShownLineWhenLeftAndRepaintsTheSample) {
  const struct {
    void (SettingsForm::*edited)();
    std::string LineFields::*box;
    std::string LineStyle::*field;
  } boxes[] = {{&SettingsForm::SizeEdited, &LineFields::size, &LineStyle::size},
               {&SettingsForm::WeightEdited, &LineFields::weight, &LineStyle::weight},
               {&SettingsForm::OutlineWidthEdited, &LineFields::outlineWidth, &LineStyle::outlineWidth}};
  SwitchTab(2);
  for (const auto& b : boxes) {
    const int samples = view.samplesShown;
    // Empty text is stored as it is, with no default put in its place.
    view.line.*b.box = "";
    (form.*b.edited)();
    EXPECT_EQ(SettingsOf(form).lines[2].*b.field, "");
    EXPECT_EQ(view.samplesShown, samples + 1);
  }
  EXPECT_EQ(SettingsOf(form).lines[0].size, "30");
}

TEST_F(LineTabs, PickingAFontSetsTheShownLinesFontAndSample) {
  SwitchTab(2);
  view.line.fontIndex = 1;
  form.FontPicked();
  EXPECT_EQ(SettingsOf(form).lines[2].fontIndex, 1);
  // The stored name writes the space as %20 where the list has a plus, while the sample takes the
  // list's spelling.
  EXPECT_EQ(SettingsOf(form).lines[2].fontName, "Beta%20Sans");
  EXPECT_EQ(view.sample.lines[2].face, "Beta+Sans");
  EXPECT_EQ(view.sample.lines[1].face, "IPAGothic");
  EXPECT_EQ(SettingsOf(form).lines[1].fontName, "IPAGothic");
}

TEST_F(LineTabs, SampleShowsEachLinesTextColoursAndFace) {
  EXPECT_EQ(view.sample.background, 0x00FF00);
  const struct { const char* text; const char* face; Color textColor, outlineColor; } lines[] = {
      {"[ここに結果表示]", "Alpha", 0x000011, 0x000012},
      {"[Translate Text]", "IPAGothic", 0x000021, 0x000022},
      {"[Translate2 Text]", "Zeta Sans", 0x000031, 0x000032},
  };
  for (int i = 0; i < 3; ++i) {
    const SampleLine& shown = view.sample.lines[i];
    EXPECT_EQ(std::tie(shown.text, shown.face, shown.textColor, shown.outlineColor),
              std::make_tuple(lines[i].text, lines[i].face, lines[i].textColor, lines[i].outlineColor));
  }

  // An index the list lacks keeps the face and still changes the colour.
  SettingsOf(form).lines[2].fontIndex = 5;
  // Index 5 is one past the last font. Writing to the settings repaints nothing, hence the direct
  // call to ShowSample.
  SettingsOf(form).lines[2].textColor = kRed;
  form.ShowSample();
  EXPECT_EQ(view.sample.lines[2].face, "Zeta Sans");
  EXPECT_EQ(view.sample.lines[2].textColor, kRed);

  // "Default" names no family; the sample shows it in the window's face.
  SettingsOf(form).lines[2].fontIndex = 2;
  form.ShowSample();
  EXPECT_TRUE(view.sample.lines[2].windowFace);

}

// Everything the sample shows: the background and each line's text, face and colours.
auto Everything(const SampleView& sample) {
  // The tuples hold references into the sample, not copies of its strings, so the result is valid
  // only as long as the sample passed in.
  const auto line = [&](int i) {
    const SampleLine& l = sample.lines[i];
    return std::tie(l.text, l.face, l.windowFace, l.textColor, l.outlineColor);
  };
  return std::make_tuple(sample.background, line(0), line(1), line(2));
}

// The sample draws no size, weight or outline width: a new value of each repaints the same sample.
TEST_F(LineTabs, SizeWeightAndOutlineWidthLeaveTheSampleAsItWas) {
  const struct {
    void (SettingsForm::*edited)();
    std::string LineFields::*box;
  } boxes[] = {{&SettingsForm::SizeEdited, &LineFields::size},
               {&SettingsForm::WeightEdited, &LineFields::weight},
               {&SettingsForm::OutlineWidthEdited, &LineFields::outlineWidth}};
  SwitchTab(1);
  // Must be a copy: a reference would follow each repaint and compare the sample with itself.
  const SampleView before = view.sample;
  for (const auto& b : boxes) {
    const int samples = view.samplesShown;
    view.line.*b.box = "99";
    (form.*b.edited)();
    // Without this count, an unchanged sample could also mean that no repaint took place.
    EXPECT_EQ(view.samplesShown, samples + 1);
    EXPECT_EQ(Everything(view.sample), Everything(before));
  }
}

TEST_F(LineTabs, ColourChoicesSetTheirFieldOnOkOnlyAndRepaintEitherWay) {
  // A null field stands for the background, which belongs to the settings as a whole and not to a
  // line.
  const struct { void (SettingsForm::*choose)(); Color LineStyle::*field; } choices[] = {
      {&SettingsForm::ChooseBackgroundColor, nullptr},
      {&SettingsForm::ChooseTextColor, &LineStyle::textColor},
      {&SettingsForm::ChooseOutlineColor, &LineStyle::outlineColor}};
  SwitchTab(1);
  const auto shownColor = [&](Color LineStyle::*field) {
    if (!field) return view.sample.background;
    return field == &LineStyle::textColor ? view.sample.lines[1].textColor : view.sample.lines[1].outlineColor;
  };
  for (const auto& c : choices) {
    Color& field = c.field ? SettingsOf(form).lines[1].*c.field : SettingsOf(form).backgroundColor;
    const Color before = field;

    dialogs.colorAnswer.reset();
    field = kBlue;  // not yet painted; the cancelled dialog repaints it
    (form.*c.choose)();
    EXPECT_EQ(field, kBlue);
    EXPECT_EQ(shownColor(c.field), kBlue);

    dialogs.colorAnswer = kRed;
    (form.*c.choose)();
    EXPECT_EQ(field, kRed);
    EXPECT_EQ(shownColor(c.field), kRed);
    // Puts the setting back for the next choice; the sample keeps the red until something repaints
    // it.
    field = before;
  }
  EXPECT_EQ(view.sample.lines[0].textColor, 0x000011);
  EXPECT_EQ(view.sample.lines[2].textColor, 0x000031);
}

TEST_F(LineTabs, ColourDialogKeepsItsColourFromUseToUse) {
  dialogs.colorAnswer.reset();
  form.ChooseBackgroundColor();
  // The background's own 0x00FF00 does not seed the dialog. Text and outline choices open it with
  // the line's colour, and a background choice opens it with whatever it last held: 0, then
  // 0x000032, then the red accepted below.
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0);  // black at first
  SwitchTab(2);
  form.ChooseOutlineColor();
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0x000032);
  form.ChooseBackgroundColor();
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0x000032);
  EXPECT_EQ(SettingsOf(form).backgroundColor, 0x00FF00);

  dialogs.colorAnswer = kRed;
  form.ChooseTextColor();
  EXPECT_EQ(dialogs.colorOpenedWith.back(), 0x000031);
  EXPECT_EQ(SettingsOf(form).lines[2].textColor, kRed);
  EXPECT_EQ(view.sample.lines[2].textColor, kRed);
  EXPECT_EQ(view.sample.lines[1].textColor, 0x000021);
  dialogs.colorAnswer.reset();
  form.ChooseBackgroundColor();
  EXPECT_EQ(dialogs.colorOpenedWith.back(), kRed);
}

TEST_F(LineTabs, FontDialogSelectsAnExactMatchAndTakesItIntoTheLine) {
  // A toolkit names a family of several foundries "Family [Foundry]".
  for (const char* face : {"Beta+Sans", "Beta+Sans [Foundry]"}) {
    // On the second pass this leaves and re-enters tab 1, which stores the old boxes before the
    // reset below. EnterLineTab then reloads them without a leave, which would overwrite the
    // reset.
    SwitchTab(1);
    SettingsOf(form).lines[1] = {20, 3, "IPAGothic", "24", "800", "4", 0x000021, 0x000022};
    form.EnterLineTab(1);
    dialogs.fontOpenedWith.clear();
    dialogs.fontAnswer = FontChoice{face, 36};
    form.ChooseFont();
    ASSERT_EQ(dialogs.fontOpenedWith.size(), 1u);
    EXPECT_EQ(dialogs.fontOpenedWith[0].face, "IPAGothic");
    EXPECT_EQ(dialogs.fontOpenedWith[0].pointSize, 24);
    EXPECT_EQ(view.line.fontIndex, 1) << face;
    EXPECT_EQ(view.line.size, "36");
    const LineStyle& line = SettingsOf(form).lines[1];
    EXPECT_EQ(std::tie(line.fontIndex, line.fontName, line.size), std::make_tuple(1, "Beta%20Sans", "36"));
    EXPECT_EQ(view.sample.lines[1].face, "Beta+Sans");
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(LineTabs, FontDialogWithoutAnExactMatchOrCancelledChangesNothing) {
  // In turn: a face not in the list, one that differs in case, a missing one, a bracketed name
  // with no family before it, and a cancelled dialog.
  const std::optional<FontChoice> answers[] = {FontChoice{"@Vert", 30}, FontChoice{"ipagothic", 30},
                                               FontChoice{"Missing", 30}, FontChoice{"[Alpha]", 30},
                                               std::nullopt};
  for (const auto& answer : answers) {
    dialogs.fontAnswer = answer;
    SettingsOf(form).lines[0].textColor = kRed;  // shows whether the sample was repainted
    form.ChooseFont();
    EXPECT_EQ(Shown(view.line), std::make_tuple(0, 43, "30", "700", "3"));
    EXPECT_EQ(Fields(SettingsOf(form).lines[0]), std::make_tuple(43, 0, "Alpha", "30", "700", "3", kRed, 0x000012));
    // The red reaches the sample on every pass, so the repaint happens even when no font is taken.
    EXPECT_EQ(view.sample.lines[0].textColor, kRed);
    SettingsOf(form).lines[0].textColor = 0x000011;
  }
}

TEST_F(LineTabs, FontDialogKeepsItsFaceWhenTheListShowsNone) {
  dialogs.fontAnswer.reset();
  SettingsOf(form).lines[2].fontIndex = 40;
  SwitchTab(2);
  form.ChooseFont();
  EXPECT_EQ(dialogs.fontOpenedWith.back().face, "Tahoma");
  SwitchTab(0);
  dialogs.fontAnswer = FontChoice{"IPAGothic", 12};
  form.ChooseFont();
  SwitchTab(2);
  dialogs.fontAnswer.reset();
  form.ChooseFont();
  EXPECT_EQ(dialogs.fontOpenedWith.back().face, "IPAGothic");
}

TEST_F(LineTabs, FontDialogRefusesASizeThatIsNoInteger) {
  for (const char* size : {"12.5", "", ".", "abc"}) {
    dialogs.errors.clear();
    const int samples = view.samplesShown;
    view.line.size = size;
    form.ChooseFont();
    ASSERT_EQ(dialogs.errors.size(), 1u) << size;
    EXPECT_EQ(dialogs.errors[0], std::string("文字サイズ: 「") + size + "」は整数ではありません。半角の数字で入力してください。");
    // This record is not cleared between passes, so it shows that the dialog stayed shut for all
    // the sizes so far.
    EXPECT_TRUE(dialogs.fontOpenedWith.empty());
    EXPECT_EQ(view.samplesShown, samples) << "nothing else happens";
    // The refused text stays in the box and does not reach the settings.
    EXPECT_EQ(SettingsOf(form).lines[0].size, "30");
  }
}

TEST_F(LineTabs, ClosingStoresTheShownLine) {
  SwitchTab(2);
  // No handler and no tab change follows this edit, so Close itself has to store the boxes.
  view.line.weight = "500";
  EXPECT_TRUE(form.Close());
  EXPECT_EQ(SettingsOf(form).lines[2].weight, "500");
}

TEST_F(LineTabs, ARefusedKeyBeeps) {
  form.KeyRefused();
  EXPECT_EQ(dialogs.beeps, 1);
}

}  // namespace
}  // namespace rvx
