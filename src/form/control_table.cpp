/*
 * Holds the layout of the settings window as constant data and answers questions about it. One
 * table describes the controls with their parents, rectangles, captions and tab places, and a
 * second one the labels of the caption sample; accessors hand both out as views. Rows refer to
 * each other by ControlId: the parents form a tree, from which TabSequence derives the keyboard
 * order, and captionOf ties a label to its control. A child's rectangle counts from its parent's
 * corner, so moving LineTabs or BrowserGroup moves what lies inside.
 */
#include "form/control_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace rvx {

namespace {

constexpr TextId kLineTabs[] = {TextId::RecognitionTab, TextId::TranslationTab1, TextId::TranslationTab2};
// The HorizontalAlignmentGroup row sets columns to 3 to match these three items and put them side
// by side. Adding or removing an item means setting columns, and probably the width of the group's
// rectangle, anew.
constexpr TextId kHorizontalItems[] = {TextId::AlignLeft, TextId::AlignCenter, TextId::AlignRight};
// Bottom comes before top, so index 0 means bottom. Swapping the two would change what an index
// stands for, not only how the group looks. The group's row sets columns to 2 for the two items.
constexpr TextId kVerticalItems[] = {TextId::AlignBottom, TextId::AlignTop};

using K = ControlKind;
using C = ControlId;
// Builds the input rule of a number box, so that a row states only what differs. Numeric(3) gives
// a numeric rule with maxLength 3 and no minus sign. WindowXEdit is the one row that allows the
// minus, with Numeric(5, true), where the other boxes of the browser window pass 4.
constexpr InputRule Numeric(int maxLength, bool minusAllowed = false) {
  return {.numeric = true, .minusAllowed = minusAllowed, .maxLength = maxLength};
}

// In the order the window creates them, which is also the order they stack
// in: later controls lie over earlier ones. The name at a row's end is the
// control's name in the window's first design, a trace for its readers.
const Control kControls[] = {
    {.id = C::LineTabs, .objectName = "lineTabs", .kind = K::TabStrip, .rect = {0, 0, 596, 257}, .tabOrder = 9,
     .items = kLineTabs},  // tab1

    {.id = C::BackgroundColorButton, .objectName = "backgroundColorButton", .kind = K::Button,
     .caption = TextId::ChooseColorButton, .rect = {16, 39, 46, 21}, .parent = C::LineTabs, .tabOrder = 8},  // Button7
    {.id = C::BackgroundColorLabel, .objectName = "backgroundColorLabel", .kind = K::Label,
     .caption = TextId::BackgroundColorCaption, .rect = {16, 24, 0, 0}, .parent = C::LineTabs,
     .captionOf = C::BackgroundColorButton},  // Label1
    {.id = C::TextColorButton, .objectName = "textColorButton", .kind = K::Button,
     .caption = TextId::ChooseColorButton, .rect = {103, 39, 46, 21}, .parent = C::LineTabs, .tabOrder = 9},  // Button8
    {.id = C::TextColorLabel, .objectName = "textColorLabel", .kind = K::Label,
     .caption = TextId::TextColorCaption, .rect = {104, 24, 0, 0}, .parent = C::LineTabs,
     .captionOf = C::TextColorButton},  // Label2
    {.id = C::OutlineColorButton, .objectName = "outlineColorButton", .kind = K::Button,
     .caption = TextId::ChooseColorButton, .rect = {180, 39, 46, 21}, .parent = C::LineTabs, .tabOrder = 10},  // Button9
    {.id = C::OutlineColorLabel, .objectName = "outlineColorLabel", .kind = K::Label,
     .caption = TextId::OutlineColorCaption, .rect = {180, 24, 0, 0}, .parent = C::LineTabs,
     .captionOf = C::OutlineColorButton},  // Label3
    {.id = C::FontBox, .objectName = "fontBox", .kind = K::DropDownList, .rect = {272, 39, 145, 20},
     .parent = C::LineTabs, .tabOrder = 5},  // fobox
    {.id = C::FontLabel, .objectName = "fontLabel", .kind = K::Label, .caption = TextId::FontCaption,
     .rect = {272, 23, 0, 0}, .parent = C::LineTabs, .captionOf = C::FontBox},  // Label9
    {.id = C::ChooseFontButton, .objectName = "chooseFontButton", .kind = K::Button,
     .caption = TextId::ChooseFontButton, .rect = {371, 65, 46, 17}, .parent = C::LineTabs, .tabOrder = 0},  // Button5
    {.id = C::LanguageBox, .objectName = "languageBox", .kind = K::DropDownList, .rect = {423, 39, 129, 20},
     .parent = C::LineTabs, .tabOrder = 1},  // ComboBox1
    {.id = C::LanguageLabel, .objectName = "languageLabel", .kind = K::Label,
     .caption = TextId::LanguageCaption, .rect = {423, 23, 0, 0}, .parent = C::LineTabs,
     .captionOf = C::LanguageBox},  // Label11
    {.id = C::WeightEdit, .objectName = "weightEdit", .kind = K::Edit, .rect = {555, 65, 33, 20},
     .parent = C::LineTabs, .tabOrder = 3, .input = Numeric(3)},  // Edit3
    {.id = C::WeightLabel, .objectName = "weightLabel", .kind = K::Label, .caption = TextId::WeightCaption,
     .rect = {423, 67, 0, 0}, .parent = C::LineTabs, .captionOf = C::WeightEdit},  // Label14
    {.id = C::SizeEdit, .objectName = "sizeEdit", .kind = K::Edit, .rect = {436, 90, 33, 20},
     .parent = C::LineTabs, .tabOrder = 2, .input = Numeric(3)},  // Edit2
    {.id = C::SizeLabel, .objectName = "sizeLabel", .kind = K::Label, .caption = TextId::SizeCaption,
     .rect = {364, 93, 0, 0}, .parent = C::LineTabs, .captionOf = C::SizeEdit},  // Label13
    {.id = C::OutlineWidthEdit, .objectName = "outlineWidthEdit", .kind = K::Edit, .rect = {555, 91, 33, 20},
     .parent = C::LineTabs, .tabOrder = 4, .input = Numeric(2)},  // Edit4
    {.id = C::OutlineWidthLabel, .objectName = "outlineWidthLabel", .kind = K::Label,
     .caption = TextId::OutlineWidthCaption, .rect = {483, 93, 0, 0}, .parent = C::LineTabs,
     .captionOf = C::OutlineWidthEdit},  // Label15
    {.id = C::AppModeCheck, .objectName = "appModeCheck", .kind = K::CheckBox, .caption = TextId::AppModeCheck,
     .rect = {136, 65, 204, 17}, .parent = C::LineTabs, .tabOrder = 7, .redCaption = true},  // CheckBox2
    {.id = C::SampleLabel, .objectName = "sampleLabel", .kind = K::Label, .caption = TextId::SampleCaption,
     .rect = {9, 90, 0, 0}, .parent = C::LineTabs, .fontPixels = 15},  // Label8
    {.id = C::SamplePanel, .objectName = "samplePanel", .kind = K::SamplePanel,
     .caption = TextId::SampleCaption, .rect = {9, 105, 236, 140}, .parent = C::LineTabs, .tabOrder = 6},  // mihon
    {.id = C::BrowserGroup, .objectName = "browserGroup", .kind = K::GroupBox, .caption = TextId::BrowserGroup,
     .rect = {251, 111, 319, 146}, .parent = C::LineTabs, .tabOrder = 11},  // GroupBox1

    {.id = C::WindowHeightEdit, .objectName = "windowHeightEdit", .kind = K::Edit, .rect = {67, 11, 41, 20},
     .parent = C::BrowserGroup, .tabOrder = 3, .input = Numeric(4)},  // Edit7
    {.id = C::WindowHeightLabel, .objectName = "windowHeightLabel", .kind = K::Label,
     .caption = TextId::WindowHeightCaption, .rect = {12, 15, 0, 0}, .parent = C::BrowserGroup,
     .captionOf = C::WindowHeightEdit},  // Label6
    {.id = C::WindowWidthEdit, .objectName = "windowWidthEdit", .kind = K::Edit, .rect = {179, 11, 41, 20},
     .parent = C::BrowserGroup, .tabOrder = 2, .input = Numeric(4)},  // Edit6
    {.id = C::WindowWidthLabel, .objectName = "windowWidthLabel", .kind = K::Label,
     .caption = TextId::WindowWidthCaption, .rect = {129, 15, 0, 0}, .parent = C::BrowserGroup,
     .captionOf = C::WindowWidthEdit},  // Label5
    {.id = C::TranslateCheck, .objectName = "translateCheck", .kind = K::CheckBox,
     .caption = TextId::TranslateCheck, .rect = {239, 14, 67, 17}, .parent = C::BrowserGroup, .tabOrder = 0},  // CheckBox1
    {.id = C::WindowXEdit, .objectName = "windowXEdit", .kind = K::Edit, .rect = {67, 40, 41, 20},
     .parent = C::BrowserGroup, .tabOrder = 4, .input = Numeric(5, true)},  // Edit8
    {.id = C::WindowXLabel, .objectName = "windowXLabel", .kind = K::Label, .caption = TextId::WindowXCaption,
     .rect = {12, 44, 0, 0}, .parent = C::BrowserGroup, .captionOf = C::WindowXEdit},  // Label7
    {.id = C::WindowYEdit, .objectName = "windowYEdit", .kind = K::Edit, .rect = {179, 37, 41, 20},
     .parent = C::BrowserGroup, .tabOrder = 5, .input = Numeric(4)},  // Edit9
    {.id = C::WindowYLabel, .objectName = "windowYLabel", .kind = K::Label, .caption = TextId::WindowYCaption,
     .rect = {125, 43, 0, 0}, .parent = C::BrowserGroup, .captionOf = C::WindowYEdit},  // Label17
    {.id = C::TranslateTwiceCheck, .objectName = "translateTwiceCheck", .kind = K::CheckBox,
     .caption = TextId::TranslateTwiceCheck, .rect = {240, 41, 78, 17}, .parent = C::BrowserGroup,
     .tabOrder = 1},  // CheckBox3
    {.id = C::HorizontalAlignmentGroup, .objectName = "horizontalAlignmentGroup", .kind = K::RadioGroup,
     .caption = TextId::HorizontalAlignmentGroup, .rect = {3, 77, 158, 36}, .parent = C::BrowserGroup,
     .tabOrder = 6, .items = kHorizontalItems, .columns = 3},  // RadioGroup1
    {.id = C::VerticalAlignmentGroup, .objectName = "verticalAlignmentGroup", .kind = K::RadioGroup,
     .caption = TextId::VerticalAlignmentGroup, .rect = {179, 77, 126, 36}, .parent = C::BrowserGroup,
     .tabOrder = 7, .items = kVerticalItems, .columns = 2},  // RadioGroup2
    {.id = C::BouyomiLinkCheck, .objectName = "bouyomiLinkCheck", .kind = K::CheckBox,
     .caption = TextId::BouyomiLinkCheck, .rect = {12, 119, 113, 17}, .parent = C::BrowserGroup,
     .tabOrder = 8},  // CheckBox4
    {.id = C::SensitiveWordsOffCheck, .objectName = "sensitiveWordsOffCheck", .kind = K::CheckBox,
     .caption = TextId::SensitiveWordsOffCheck, .rect = {131, 119, 185, 17}, .parent = C::BrowserGroup,
     .tabOrder = 9},  // CheckBox5
    // Under the browser window's boxes, above the alignment groups: a number the browser cannot use.
    {.id = C::WindowNumbersHintLabel, .objectName = "windowNumbersHintLabel", .kind = K::Label,
     .rect = {12, 62, 0, 0}, .parent = C::BrowserGroup, .redCaption = true, .note = true},

    {.id = C::BrowserPathEdit, .objectName = "browserPathEdit", .kind = K::Edit, .rect = {8, 271, 484, 20},
     .tabOrder = 0},  // Edit1
    {.id = C::BrowserPathLabel, .objectName = "browserPathLabel", .kind = K::Label,
     .caption = TextId::BrowserPathCaption, .rect = {8, 257, 0, 0}, .captionOf = C::BrowserPathEdit},  // Label10
    // Shown only while the browser path starts a Chromium build.
    {.id = C::ChromiumHintLabel, .objectName = "chromiumHintLabel", .kind = K::Label,
     .caption = TextId::ChromiumSpeechHint, .rect = {232, 257, 0, 0}, .redCaption = true},
    {.id = C::BrowseBrowserButton, .objectName = "browseBrowserButton", .kind = K::Button,
     .caption = TextId::BrowseBrowserButton, .rect = {503, 276, 43, 17}, .tabOrder = 1},  // Button2
    {.id = C::DeployIdEdit, .objectName = "deployIdEdit", .kind = K::Edit, .rect = {5, 315, 369, 20},
     .tabOrder = 2},  // Edit5
    {.id = C::DeployIdLabel, .objectName = "deployIdLabel", .kind = K::Label,
     .caption = TextId::DeployIdCaption, .rect = {8, 297, 0, 0}, .captionOf = C::DeployIdEdit},  // Label16
    {.id = C::CopyUrlButton, .objectName = "copyUrlButton", .kind = K::Button,
     .caption = TextId::CopyUrlButton, .rect = {380, 311, 84, 25}, .tabOrder = 4},  // Button6
    {.id = C::ShowSampleButton, .objectName = "showSampleButton", .kind = K::Button,
     .caption = TextId::ShowSampleButton, .rect = {470, 311, 81, 25}, .tabOrder = 5},  // Button4
    {.id = C::UseCompleteUrlCheck, .objectName = "useCompleteUrlCheck", .kind = K::CheckBox,
     .caption = TextId::UseCompleteUrlCheck, .rect = {155, 341, 97, 17}, .tabOrder = 11},  // CheckBox6
    {.id = C::CompleteUrlEdit, .objectName = "completeUrlEdit", .kind = K::LabeledEdit,
     .caption = TextId::CompleteUrlCaption, .rect = {8, 358, 559, 20}, .tabOrder = 10},  // LabeledEdit3
    {.id = C::HowToButton, .objectName = "howToButton", .kind = K::Button, .caption = TextId::HowToButton,
     .rect = {387, 391, 58, 17}, .tabOrder = 3},  // Button3
    {.id = C::ShowCaptionsButton, .objectName = "showCaptionsButton", .kind = K::Button,
     .caption = TextId::ShowCaptionsButton, .rect = {476, 391, 73, 25}, .tabOrder = 6},  // Button1
    {.id = C::RemoveDelayEdit, .objectName = "removeDelayEdit", .kind = K::LabeledEdit,
     .caption = TextId::RemoveDelayCaption, .rect = {8, 396, 141, 20}, .tabOrder = 7, .input = Numeric(0)},  // LabeledEdit1
    {.id = C::SentencePauseEdit, .objectName = "sentencePauseEdit", .kind = K::LabeledEdit,
     .caption = TextId::SentencePauseCaption, .rect = {180, 396, 141, 20}, .tabOrder = 8, .input = Numeric(0)},  // LabeledEdit2
    // Below every other control, so that none of them moves.
    {.id = C::KeepRunningCheck, .objectName = "keepRunningCheck", .kind = K::CheckBox,
     .caption = TextId::KeepRunningCheck, .rect = {8, 422, 260, 17}, .tabOrder = 12},
    {.id = C::KeepDrawingCheck, .objectName = "keepDrawingCheck", .kind = K::CheckBox,
     .caption = TextId::KeepDrawingCheck, .rect = {8, 443, 260, 17}, .tabOrder = 14},
    // The keeper's two writers: the transcript files and the captions for OBS, each switch with
    // its folder beside it (SettingsForm::BrowseTranscriptFolder, BrowseObsFolder). The OBS
    // switch's English caption needs the row to itself, so its folder takes the row under it.
    {.id = C::TranscriptCheck, .objectName = "transcriptCheck", .kind = K::CheckBox,
     .caption = TextId::TranscriptCheck, .rect = {8, 464, 260, 17}, .tabOrder = 15},
    {.id = C::TranscriptFolderEdit, .objectName = "transcriptFolderEdit", .kind = K::Edit,
     .rect = {350, 462, 168, 20}, .tabOrder = 16},
    {.id = C::TranscriptFolderLabel, .objectName = "transcriptFolderLabel", .kind = K::Label,
     .caption = TextId::TranscriptFolderCaption, .rect = {274, 466, 0, 0}, .captionOf = C::TranscriptFolderEdit},
    {.id = C::BrowseTranscriptFolderButton, .objectName = "browseTranscriptFolderButton", .kind = K::Button,
     .caption = TextId::BrowseFolderButton, .rect = {524, 463, 43, 17}, .tabOrder = 17},
    {.id = C::ObsCaptionsCheck, .objectName = "obsCaptionsCheck", .kind = K::CheckBox,
     .caption = TextId::ObsCaptionsCheck, .rect = {8, 485, 400, 17}, .tabOrder = 18},
    {.id = C::ObsFolderEdit, .objectName = "obsFolderEdit", .kind = K::Edit, .rect = {350, 504, 168, 20},
     .tabOrder = 19},
    {.id = C::ObsFolderLabel, .objectName = "obsFolderLabel", .kind = K::Label,
     .caption = TextId::ObsFolderCaption, .rect = {274, 508, 0, 0}, .captionOf = C::ObsFolderEdit},
    {.id = C::BrowseObsFolderButton, .objectName = "browseObsFolderButton", .kind = K::Button,
     .caption = TextId::BrowseFolderButton, .rect = {524, 505, 43, 17}, .tabOrder = 20},
    // Under the OBS switch, in its text's column: that the recognised language cannot go to OBS
    // (SettingsForm's CEA-608 hint).
    {.id = C::ObsCaptionsHintLabel, .objectName = "obsCaptionsHintLabel", .kind = K::Label,
     .rect = {26, 527, 0, 0}, .redCaption = true, .note = true},
    // Under the switches: what the caption keeper last said (SettingsForm::KeeperStatusText).
    {.id = C::KeeperStatusLabel, .objectName = "keeperStatusLabel", .kind = K::Label, .rect = {8, 548, 0, 0}},
    // Beside the switch, in the room the other controls leave free: the microphone the browser
    // gives the caption page (SettingsForm::MicrophoneListWanted fills it).
    {.id = C::MicrophoneBox, .objectName = "microphoneBox", .kind = K::DropDownList, .rect = {350, 420, 217, 20},
     .tabOrder = 13},
    {.id = C::MicrophoneLabel, .objectName = "microphoneLabel", .kind = K::Label,
     .caption = TextId::MicrophoneCaption, .rect = {274, 424, 0, 0}, .captionOf = C::MicrophoneBox},
    // At the window's foot: the caption page's address in use, and under it whether that is the
    // build's placeholder (SettingsForm::Create shows them).
    {.id = C::PageAddressLabel, .objectName = "pageAddressLabel", .kind = K::Label, .rect = {8, 568, 0, 0},
     .note = true},
    {.id = C::PlaceholderPageLabel, .objectName = "placeholderPageLabel", .kind = K::Label,
     .rect = {8, 585, 0, 0}, .redCaption = true, .note = true},
};

constexpr SampleLabel kSampleLabels[] = {
    {.objectName = "line1Outline1", .line = 1, .outline = 1, .x = 12, .y = 21},  // jtp
    {.objectName = "line2Outline1", .line = 2, .outline = 1, .x = 16, .y = 55},  // etp
    {.objectName = "line1Outline3", .line = 1, .outline = 3, .x = 13, .y = 20},  // jlp
    {.objectName = "line1Outline4", .line = 1, .outline = 4, .x = 11, .y = 20},  // jlm
    {.objectName = "line1Outline2", .line = 1, .outline = 2, .x = 12, .y = 19},  // jtm
    {.objectName = "line2Outline2", .line = 2, .outline = 2, .x = 16, .y = 53},  // etm
    {.objectName = "line2Outline3", .line = 2, .outline = 3, .x = 17, .y = 54},  // elp
    {.objectName = "line2Outline4", .line = 2, .outline = 4, .x = 15, .y = 54},  // elm
    {.objectName = "line1Text", .line = 1, .outline = 0, .x = 12, .y = 20},  // jp
    {.objectName = "line2Text", .line = 2, .outline = 0, .x = 16, .y = 54},  // en
    {.objectName = "line3Outline1", .line = 3, .outline = 1, .x = 13, .y = 89},  // ttp
    {.objectName = "line3Outline2", .line = 3, .outline = 2, .x = 12, .y = 87},  // ttm
    {.objectName = "line3Outline3", .line = 3, .outline = 3, .x = 13, .y = 87},  // tlp
    {.objectName = "line3Outline4", .line = 3, .outline = 4, .x = 11, .y = 89},  // tlm
    {.objectName = "line3Text", .line = 3, .outline = 0, .x = 12, .y = 88},  // tr
};

// The first two entries are one font under its Japanese and its English family name, since a
// system may know it by either. The first name is not ASCII, so its bytes depend on the character
// sets the compiler uses for source and literals; they must stay the encoding that the users of
// these names expect.
constexpr const char* kWindowFontFaces[] = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic",
                                             "Noto Sans CJK JP"};

// Appends the tab stops below one parent, depth first: it collects the direct children, orders
// them, and calls itself for each. It adds to the sequence and never clears it, which lets the
// nested calls share one vector. No row may have ControlId::None as its own id: such a row at the
// top level would be its own child, and the recursion would not end.
void AppendTabStops(ControlId parent, std::vector<ControlId>& sequence) {
  std::vector<const Control*> children;
  // A negative tabOrder keeps a control out of the sequence, and with it everything inside it,
  // because the walk goes down only through children accepted here. A container must therefore
  // have a place of its own, as LineTabs has 9 and BrowserGroup 11, or its controls could not be
  // reached.
  for (const Control& control : kControls)
    if (control.parent == parent && control.tabOrder >= 0) children.push_back(&control);
  // Places are compared among siblings only, so the 0 of ChooseFontButton in LineTabs and the 0 of
  // TranslateCheck in BrowserGroup do not compete. The sort is not stable: two siblings with the
  // same number would come out in an unspecified order, so a number may be used once under each
  // parent.
  std::ranges::sort(children, {}, &Control::tabOrder);
  for (const Control* child : children) {
    sequence.push_back(child->id);
    // Going down right after the child was added puts a container's controls directly behind it
    // and before its next sibling. For a control without children the call finds nothing and
    // returns.
    AppendTabStops(child->id, sequence);
  }
}

}  // namespace

// The view points to static data, so it and the names in it stay valid for the whole run.
std::span<const char* const> WindowFontFaces() { return kWindowFontFaces; }

// Gives the rows in table order, which carries meaning beyond stacking. A parent stands before its
// children, LineTabs before BrowserGroup and that before WindowHeightEdit, so code that goes
// through the rows once finds each parent already handled. Likewise a label with captionOf follows
// the control it names. A new row has to keep both orders.
std::span<const Control> Controls() { return kControls; }

// Searches from the top and returns the first match, so a second row with the same id would never
// be found here. The reference is to the table itself and stays valid; nothing is copied.
const Control& ControlOf(ControlId id) {
  for (const Control& control : kControls)
    if (control.id == id) return control;
  // Reached for ControlId::None and for an id that was added to the enum without a row. That is a
  // mistake in the program and not a state of the system, hence a logic_error.
  throw std::logic_error("a control of the window has no row");
}

// Gives the caption to show, which is the row's own except for the browser path, whose wording
// depends on the path style. Code that reads control.caption directly misses that replacement.
TextId CaptionText(const Control& control, PathStyle style) {
  // The test is on the caption and not on the control's id, so another row using
  // BrowserPathCaption would be switched too. PathStyle::Posix alone triggers it; every other
  // style keeps the row's text.
  if (control.caption == TextId::BrowserPathCaption && style == PathStyle::Posix)
    return TextId::BrowserPathCaptionPosix;
  return control.caption;
}

// Flattens the tree into one list, starting at the controls without a parent. It begins with
// BrowserPathEdit (0) and BrowseBrowserButton (1) and reaches LineTabs (9) after SentencePauseEdit
// (8). There it goes inside: ChooseFontButton comes first, BrowserGroup last, followed by the
// group's own controls from TranslateCheck to SensitiveWordsOffCheck. Only then does it return to
// the top level with CompleteUrlEdit (10). The containers themselves are in the list as well. The
// list is built anew on each call.
std::vector<ControlId> TabSequence() {
  std::vector<ControlId> sequence;
  AppendTabStops(ControlId::None, sequence);
  return sequence;
}

// The order of the rows is part of the result, as the text rows rely on coming after their outline
// copies.
std::span<const SampleLabel> SampleLabels() { return kSampleLabels; }

// Judges a single character, knowing neither its position nor the text around it. '7' and '.'
// pass, 'a' and the full-width '７' do not, and '-' passes only with minusAllowed. Whether the
// characters together form a usable number is for the reader of the box to decide.
bool PassesNumericFilter(char32_t character, bool minusAllowed) {
  // Backspace can arrive as character 8 among the typed ones. If it were refused, a box using this
  // filter could block deleting with that key.
  constexpr char32_t kBackspace = 8;
  return character == kBackspace || character == U'.' || (character >= U'0' && character <= U'9') ||
         (minusAllowed && character == U'-');
}

}  // namespace rvx
