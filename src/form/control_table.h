// The settings window written down once for every front end: each control's
// kind, caption, place, parent, tab order and input rule, the window's title
// and size, the sample's labels and every text the window shows.
//
// Places are client coordinates at 96 dpi within the control's parent; a front
// end scales them to its screen. The designer's name of each control stands in
// the table only, as a trace for readers of the original form.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rvx {

// Every text the window shows, looked up with UiText in the window's language,
// and the names the desktop's menu entry gives it.
enum class TextId {
  None,  // a control without a caption of its own
  WindowTitle,
  RecognitionTab,
  TranslationTab1,
  TranslationTab2,
  BrowserPathCaption,
  BrowseBrowserButton,
  DeployIdCaption,
  CopyUrlButton,
  ShowSampleButton,
  UseCompleteUrlCheck,
  CompleteUrlCaption,
  HowToButton,
  ShowCaptionsButton,
  RemoveDelayCaption,
  SentencePauseCaption,
  KeepRunningCheck,
  BackgroundColorCaption,
  ChooseColorButton,
  TextColorCaption,
  OutlineColorCaption,
  FontCaption,
  ChooseFontButton,
  LanguageCaption,
  WeightCaption,
  SizeCaption,
  OutlineWidthCaption,
  AppModeCheck,
  SampleCaption,
  BrowserGroup,
  WindowHeightCaption,
  WindowWidthCaption,
  TranslateCheck,
  WindowXCaption,
  WindowYCaption,
  TranslateTwiceCheck,
  HorizontalAlignmentGroup,
  AlignLeft,
  AlignCenter,
  AlignRight,
  VerticalAlignmentGroup,
  AlignBottom,
  AlignTop,
  BouyomiLinkCheck,
  SensitiveWordsOffCheck,
  SampleLine1,
  SampleLine2,
  SampleLine3,
  ChromiumSpeechHint,  // beside the browser path when it starts a Chromium build
  // The caption keeper's status line, put together by KeeperStatusLine.
  KeeperStatusLine,  // "{state}{restarts}{last stop}"
  KeeperStarting,
  KeeperRunning,
  KeeperStopped,  // "{problem}"
  KeeperEnded,
  KeeperRestartedOnce,
  KeeperRestarts,  // "{count}"
  KeeperLastStop,  // "{time}", "{reason}"
  // Messages.
  FirstRunMessage,
  CloseWithoutSavingQuestion,
  NotAWholeNumber,  // "{what}: '{text}' is not a valid integer value"
  NoDisplay,
  // The menu entry (desktop/rvx.desktop holds the same texts).
  MenuEntryName,
  MenuEntryComment,
  StartCaptionsAction,
};

enum class UiLanguage { Japanese, English };

// The text in the language, UTF-8.
std::string_view UiText(TextId id, UiLanguage language = UiLanguage::Japanese);

// A message with its fields ("{what}") filled in.
struct TextField {
  std::string_view name;  // with its braces
  std::string_view value;
};
std::string UiMessage(TextId id, std::initializer_list<TextField> fields,
                      UiLanguage language = UiLanguage::Japanese);

enum class ControlId {
  None,
  // On the window.
  LineTabs,
  BrowserPathLabel,
  BrowserPathEdit,
  ChromiumHintLabel,
  BrowseBrowserButton,
  DeployIdLabel,
  DeployIdEdit,
  CopyUrlButton,
  ShowSampleButton,
  UseCompleteUrlCheck,
  CompleteUrlEdit,
  HowToButton,
  ShowCaptionsButton,
  RemoveDelayEdit,
  SentencePauseEdit,
  KeepRunningCheck,
  KeeperStatusLabel,
  // On the line tabs' shared page.
  BackgroundColorLabel,
  BackgroundColorButton,
  TextColorLabel,
  TextColorButton,
  OutlineColorLabel,
  OutlineColorButton,
  FontLabel,
  FontBox,
  ChooseFontButton,
  LanguageLabel,
  LanguageBox,
  WeightLabel,
  WeightEdit,
  SizeLabel,
  SizeEdit,
  OutlineWidthLabel,
  OutlineWidthEdit,
  AppModeCheck,
  SampleLabel,
  SamplePanel,
  BrowserGroup,
  // In the browser group.
  WindowHeightLabel,
  WindowHeightEdit,
  WindowWidthLabel,
  WindowWidthEdit,
  TranslateCheck,
  WindowXLabel,
  WindowXEdit,
  WindowYLabel,
  WindowYEdit,
  TranslateTwiceCheck,
  HorizontalAlignmentGroup,
  VerticalAlignmentGroup,
  BouyomiLinkCheck,
  SensitiveWordsOffCheck,
};

enum class ControlKind {
  TabStrip,     // tabs over one page that every tab shares
  Label,        // sized to its text; `rect` gives only its place
  Edit,
  LabeledEdit,  // an edit with its caption 3 pixels above it
  Button,
  CheckBox,
  DropDownList,  // a choice only, no typing
  RadioGroup,    // captioned, items in `columns` columns
  GroupBox,
  SamplePanel,
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What may be typed into an edit. Text set otherwise (by the program, a paste)
// is never filtered or cut.
struct InputRule {
  bool numeric = false;       // only backspace, "." and digits pass
  bool minusAllowed = false;  // "-" passes too
  int maxLength = 0;          // typing stops at this many characters; 0: no limit
};

struct Control {
  ControlId id;
  const char* objectName;    // the widget's name in the front end
  const char* designerName;  // the original form designer's name, a trace only; "" for a control it lacked
  ControlKind kind;
  TextId caption;
  Rect rect;
  ControlId parent;  // None: the window
  int tabOrder;      // among the controls of the same parent; -1: not a tab stop
  InputRule input;
  ControlId captionOf;  // a label that names an edit: that edit
  std::span<const TextId> items;  // a tab strip's tabs, a radio group's items
  int columns;                    // a radio group's columns
  int fontPixels;                 // 0: the window's font
  bool redCaption;                // a check box's or label's caption in red
};

// The window's client size at 96 dpi; the user cannot resize it. The width
// holds the line tabs' page up to the weight and outline boxes' right edge.
inline constexpr int kWindowWidth = 596;
inline constexpr int kWindowHeight = 462;
// The window's font: a Japanese proportional gothic, 12 pixels high.
inline constexpr int kWindowFontPixels = 12;
// The faces the window asks for, best first.
std::span<const char* const> WindowFontFaces();

// Every control, parents before their children.
std::span<const Control> Controls();
const Control& ControlOf(ControlId id);

// The tab stops in the order the Tab key visits them: a parent's children,
// by their tab order, stand at the parent's place.
std::vector<ControlId> TabSequence();

// One of the sample's fifteen labels: a line's text or one of four copies of it
// in the outline colour, shifted by a pixel so they draw an outline.
struct SampleLabel {
  const char* objectName;
  const char* designerName;  // a trace only
  int line;     // 1..3
  int outline;  // 0: the text, else which copy (1..4)
  int x, y;     // within the sample panel
};
// Back to front: a line's text lies over its copies, line 3 over lines 1 and 2.
std::span<const SampleLabel> SampleLabels();
// The sample's labels: 27 pixels, bold, in the window's face.
inline constexpr int kSampleFontPixels = 27;

// Whether a typed character passes the numeric filter of an edit.
bool PassesNumericFilter(char32_t character, bool minusAllowed);

}  // namespace rvx
