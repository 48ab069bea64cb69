/*
 * Checks the window's control table, its texts and the sample's labels as plain data, without
 * opening a window. The tests read the tables through the same calls a front end would use and
 * compare them with expectations written out here, so a deliberate change to a table has to be
 * made in both places. Further tests hold two sources against each other: the settings table
 * against the controls, and the desktop entry file against the texts. The tests share no state and
 * can run in any order.
 */
#include "form/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "core/settings_table.h"

namespace rvx {
namespace {

// Joins the object names with single spaces, so a wrong order shows up as one readable string
// instead of a list of ids. An empty list gives an empty string.
std::string Names(const std::vector<ControlId>& ids) {
  std::string names;
  for (ControlId id : ids) names += std::string(names.empty() ? "" : " ") + ControlOf(id).objectName;
  return names;
}

TEST(ControlTable, TabKeyVisitsTheControlsInTheFormsOrder) {
  // The pieces below join into one literal, so each but the last must end in a space. A new tab
  // stop belongs here at the place where the Tab key reaches it.
  EXPECT_EQ(Names(TabSequence()),
            "browserPathEdit browseBrowserButton deployIdEdit howToButton copyUrlButton showSampleButton "
            "showCaptionsButton removeDelayEdit sentencePauseEdit lineTabs chooseFontButton languageBox sizeEdit "
            "weightEdit outlineWidthEdit fontBox samplePanel appModeCheck backgroundColorButton textColorButton "
            "outlineColorButton browserGroup translateCheck translateTwiceCheck windowWidthEdit windowHeightEdit "
            "windowXEdit windowYEdit horizontalAlignmentGroup verticalAlignmentGroup bouyomiLinkCheck "
            "sensitiveWordsOffCheck completeUrlEdit useCompleteUrlCheck keepRunningCheck microphoneBox keepDrawingCheck "
            "transcriptCheck transcriptFolderEdit browseTranscriptFolderButton obsCaptionsCheck obsFolderEdit "
            "browseObsFolderButton");
}

TEST(ControlTable, EveryControlIsNamedOnceAndStandsInsideItsParent) {
  std::set<std::string> objectNames;
  std::set<ControlId> seen;
  for (const Control& control : Controls()) {
    // insert().second is false when the name is already in the set, so a duplicate fails at its
    // second appearance, with its name.
    EXPECT_TRUE(objectNames.insert(control.objectName).second) << control.objectName;
    EXPECT_TRUE(seen.insert(control.id).second) << control.objectName;
    if (control.parent != ControlId::None) {
      // `seen` holds just the controls passed so far, so a parent that stands later in the table
      // fails here although it exists.
      EXPECT_TRUE(seen.count(control.parent)) << control.objectName << " comes before its parent";
      const Rect& parent = ControlOf(control.parent).rect;
      // Places count from the parent's own corner, so the right edge is held against the parent's
      // width alone. In a parent 200 wide, x 150 with width 50 still fits and width 51 does not.
      EXPECT_LE(control.rect.x + control.rect.width, parent.width) << control.objectName;
      EXPECT_LE(control.rect.y + control.rect.height, parent.height) << control.objectName;
    } else {
      EXPECT_LE(control.rect.x + control.rect.width, kWindowWidth) << control.objectName;
      EXPECT_LE(control.rect.y + control.rect.height, kWindowHeight) << control.objectName;
    }
    if (control.captionOf != ControlId::None) {
      EXPECT_EQ(control.kind, ControlKind::Label) << control.objectName;
    }
    // The keeper's status line and the notes are the labels whose text the form sets as it runs.
    if ((control.kind == ControlKind::Label && control.id != ControlId::KeeperStatusLabel && !control.note) ||
        control.kind == ControlKind::LabeledEdit) {
      // Called without a language, UiText gives the Japanese text, as the title's test further
      // down shows; the next line asks for the English one.
      EXPECT_FALSE(UiText(control.caption).empty()) << control.objectName;
      EXPECT_FALSE(UiText(control.caption, UiLanguage::English).empty()) << control.objectName;
    }
  }
}

// Each setting the window shows stands on a control of the table that can show it.
TEST(ControlTable, EverySettingStandsOnAControlOfItsKind) {
  for (const SettingRow& row : SettingsTable()) {
    if (row.control == ControlId::None) continue;
    // Searched by hand so that an absent id leaves a null pointer and a failure naming the
    // setting's first key. The ASSERT ends the test there, since the pointer is dereferenced
    // below.
    const Control* control = nullptr;
    for (const Control& c : Controls())
      if (c.id == row.control) control = &c;
    ASSERT_NE(control, nullptr) << "a setting's control is missing: " << row.settings.keys[0];
    // The kinds of control that can show a row. A row shown Nowhere gets the empty set, so it
    // fails if it names a control all the same.
    const std::set<ControlKind> fits = [&]() -> std::set<ControlKind> {
      switch (row.shown) {
        case Shown::TextBox: return {ControlKind::Edit, ControlKind::LabeledEdit};
        case Shown::CheckBox: return {ControlKind::CheckBox};
        case Shown::Choice: return {ControlKind::RadioGroup};
        case Shown::ColorButton: return {ControlKind::Button};
        case Shown::LineBox: return {ControlKind::Edit, ControlKind::DropDownList};
        case Shown::Nowhere: break;
      }
      return {};
    }();
    EXPECT_TRUE(fits.contains(control->kind)) << control->objectName;
    if (row.shown == Shown::Choice) {
      // A choice is shown by a radio group's items, so the group needs one item for each choice of
      // the setting.
      EXPECT_EQ(control->items.size(), row.choices.size()) << control->objectName;
    }
  }
}

TEST(ControlTable, NumericBoxesAndTheirLimits) {
  // Minus is allowed for the window's x alone, where five characters hold a sign and four digits,
  // as in -1920. The two delay boxes have 0, which is no limit.
  const struct { ControlId id; bool minus; int maxLength; } numeric[] = {
      {ControlId::SizeEdit, false, 3},        {ControlId::WeightEdit, false, 3},
      {ControlId::OutlineWidthEdit, false, 2}, {ControlId::WindowWidthEdit, false, 4},
      {ControlId::WindowHeightEdit, false, 4}, {ControlId::WindowXEdit, true, 5},
      {ControlId::WindowYEdit, false, 4},      {ControlId::RemoveDelayEdit, false, 0},
      {ControlId::SentencePauseEdit, false, 0}};
  int count = 0;
  // Each bool adds 0 or 1. With nine found in the table and nine different ids listed above, a box
  // that turns numeric without a row here fails the count.
  for (const Control& control : Controls()) count += control.input.numeric;
  EXPECT_EQ(count, 9);
  for (const auto& n : numeric) {
    const InputRule& rule = ControlOf(n.id).input;
    EXPECT_TRUE(rule.numeric) << ControlOf(n.id).objectName;
    EXPECT_EQ(rule.minusAllowed, n.minus) << ControlOf(n.id).objectName;
    EXPECT_EQ(rule.maxLength, n.maxLength) << ControlOf(n.id).objectName;
  }
}

TEST(ControlTable, NumericFilterPassesBackspaceFullStopAndDigitsOnly) {
  // 8 is backspace, 13 Enter and 27 Escape. The full-width digit shows that only ASCII digits
  // pass. 0x130 has the low byte 0x30, which is "0", so a filter that cut the character down to
  // eight bits would let it through.
  const struct { char32_t c; bool passes, passesWithMinus; } cases[] = {
      {8, true, true},     {U'.', true, true},   {U'0', true, true},    {U'9', true, true},
      {U'-', false, true}, {U'a', false, false}, {U' ', false, false},  {U'１', false, false},
      {13, false, false},  {27, false, false},   {U'+', false, false},  {0x130, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PassesNumericFilter(c.c, false), c.passes) << static_cast<int>(c.c);
    EXPECT_EQ(PassesNumericFilter(c.c, true), c.passesWithMinus) << static_cast<int>(c.c);
  }
}

TEST(ControlTable, SampleLabelsLieOnePixelAroundTheirLinesText) {
  // Three lines of one text and four copies each. It is an ASSERT because the last loop indexes 0
  // to 14 directly.
  ASSERT_EQ(SampleLabels().size(), 15u);
  for (const SampleLabel& label : SampleLabels()) {
    if (label.outline == 0) continue;
    for (const SampleLabel& text : SampleLabels())
      if (text.line == label.line && text.outline == 0) {
        EXPECT_LE(std::abs(label.x - text.x), 1) << label.objectName;
        EXPECT_LE(std::abs(label.y - text.y), 1) << label.objectName;
        // With the text at (10, 10), a copy at (9, 10) or (11, 11) passes, while one at (10, 10)
        // would be hidden under the text and draw no outline.
        EXPECT_FALSE(label.x == text.x && label.y == text.y) << label.objectName;
      }
  }
  // Each line's text lies over its own copies.
  for (int line = 1; line <= 3; ++line) {
    // The conditional picks which variable receives the index. As i rises, lastCopy ends at the
    // line's topmost copy: copies at 0 to 3 and the text at 4 give 4 > 3. A line without a text
    // leaves -1 and fails.
    int lastCopy = -1, text = -1;
    for (int i = 0; i < 15; ++i)
      if (SampleLabels()[i].line == line) (SampleLabels()[i].outline ? lastCopy : text) = i;
    EXPECT_GT(text, lastCopy) << line;
  }
}

TEST(ControlTable, WindowTitleAndMessages) {
  EXPECT_EQ(UiText(TextId::WindowTitle), "ピコルカ設定ツール");
  EXPECT_EQ(UiText(TextId::WindowYCaption), "位置(上))");
  EXPECT_EQ(UiText(TextId::WindowTitle, UiLanguage::English), "RVX Settings");
  EXPECT_EQ(kWindowWidth, 596);
  // Grown below the other controls for the keeper's check box and status line, then for the
  // caption page's address and its placeholder note, then for the transcript's and OBS's
  // switches with their folders and the note that a language cannot go to OBS.
  EXPECT_EQ(kWindowHeight, 604);
}

// Every text has a Japanese and an English version; the English one is pure
// ASCII but for the keeper status line's middle dot and the "›" of a menu's path
// (OBS's "Tools › WebSocket Server Settings"), so the English window shows no
// Japanese.
TEST(ControlTable, EveryTextHasAJapaneseAndAnEnglishVersion) {
  const auto ascii = [](std::string_view text) {
    // Where char is signed, the bytes of a UTF-8 character beyond ASCII are negative and would
    // count as below 0x80 without the cast.
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  int japaneseOnly = 0;
  // Walks the ids by number, so they must be consecutive, and a text is covered only if it lies
  // between these two. An id added after StartCaptionsAction needs the end moved.
  for (int i = static_cast<int>(TextId::WindowTitle); i <= static_cast<int>(TextId::StartCaptionsAction); ++i) {
    const auto id = static_cast<TextId>(i);
    const std::string_view japanese = UiText(id, UiLanguage::Japanese);
    const std::string_view english = UiText(id, UiLanguage::English);
    EXPECT_FALSE(japanese.empty()) << i;
    EXPECT_FALSE(english.empty()) << i;
    // A copy to cut from, as UiText gives only a view. The loops below remove each occurrence of
    // the two allowed characters, and what remains has to be ASCII.
    std::string englishLetters(english);
    for (const std::string_view allowed : {"·", "\u203A"})
      for (std::size_t at; (at = englishLetters.find(allowed)) != std::string::npos;)
        englishLetters.erase(at, allowed.size());
    EXPECT_TRUE(ascii(englishLetters)) << english;
    // Counts texts with at least one character beyond ASCII. The check below asks for a minimum,
    // not for all, so a Japanese entry may be plain ASCII.
    japaneseOnly += !ascii(japanese);
  }
  EXPECT_GE(japaneseOnly, 40) << "the Japanese column is in Japanese";
  EXPECT_EQ(UiText(TextId::FirstRunMessage, UiLanguage::Japanese),
            "実際に表示ボタンを押してChromeが表示されない場合は\nProfileフォルダを削除してください。\n\n"
            "このメッセージは初回のみ表示されます。");
  EXPECT_EQ(UiMessage(TextId::NotAWholeNumber, {{"{what}", "Size"}, {"{text}", "x"}}, UiLanguage::English),
            "Size: 'x' is not a valid integer value");
}

// The menu entry is a file of its own; it says what the table says.
TEST(ControlTable, TheMenuEntryNamesItselfAsTheTableDoes) {
  std::ifstream in(RVX_DESKTOP_ENTRY);
  ASSERT_TRUE(in) << RVX_DESKTOP_ENTRY;
  std::string section, line;
  std::set<std::string> keys;
  while (std::getline(in, line)) {
    // The group's header goes in front of each entry, so the Name of the entry and the Name of its
    // action stay apart in the set, as in "[Desktop Entry]Name=...".
    if (line.starts_with("[")) section = line;
    else if (line.find('=') != std::string::npos) keys.insert(section + line);
  }
  const struct {
    const char* key;
    TextId text;
  } expected[] = {{"Name", TextId::MenuEntryName},
                  {"Comment", TextId::MenuEntryComment},
                  {"Name", TextId::StartCaptionsAction}};
  for (const auto& e : expected) {
    const std::string group = e.text == TextId::StartCaptionsAction ? "[Desktop Action start-captions]"
                                                                     : "[Desktop Entry]";
    // The key without a suffix carries the English text and the one with [ja] the Japanese. Whole
    // lines are compared, so a space around "=" in the file would fail.
    for (const auto& [suffix, language] : {std::pair{"", UiLanguage::English}, {"[ja]", UiLanguage::Japanese}}) {
      const std::string entry = group + e.key + suffix + "=" + std::string(UiText(e.text, language));
      EXPECT_TRUE(keys.count(entry)) << entry;
    }
  }
}

}  // namespace
}  // namespace rvx
