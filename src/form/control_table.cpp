#include "form/control_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace rvx {

namespace {

struct TextRow {
  TextId id;
  const char* japanese;
  const char* english;
};

// One row per text, a column per language. An English text fits the control
// the Japanese one was made for; where it would not, it is the shorter wording.
constexpr TextRow kTexts[] = {
    {TextId::WindowTitle, "ピコルカ設定ツール", "RVX Settings"},
    {TextId::RecognitionTab, "認識言語", "Speech"},
    {TextId::TranslationTab1, "翻訳言語1", "Translation 1"},
    {TextId::TranslationTab2, "翻訳言語2", "Translation 2"},
    {TextId::BrowserPathCaption, "Google Chrome(chrome.exe)の場所", "Google Chrome (chrome.exe) location"},
    {TextId::BrowseBrowserButton, "参照", "Browse"},
    {TextId::DeployIdCaption, "デプロイID(翻訳する場合は「字幕翻訳」のチェックを忘れないで下さい)",
     "Deploy ID (to translate, remember to tick \"Transl.\")"},
    {TextId::CopyUrlButton, "URLをコピー", "Copy URL"},
    {TextId::ShowSampleButton, "文字見本表示", "Show sample"},
    {TextId::UseCompleteUrlCheck, "このURLを使用", "Use this URL"},
    {TextId::CompleteUrlCaption, "ピコルカのURL", "Caption page URL"},
    {TextId::HowToButton, "取得方法", "How-to"},
    {TextId::ShowCaptionsButton, "実際に表示", "Show"},
    {TextId::RemoveDelayCaption, "文を消すまでの時間(ミリ秒)", "Clear text after (ms)"},
    {TextId::SentencePauseCaption, "文を区切る時間(ミリ秒)", "Sentence pause (ms)"},
    {TextId::KeepRunningCheck, "認識が止まったら自動で再開する", "Restart recognition when it stops"},
    {TextId::BackgroundColorCaption, "背景色", "Background"},
    {TextId::ChooseColorButton, "色参照", "Color"},
    {TextId::TextColorCaption, "文字色", "Text color"},
    {TextId::OutlineColorCaption, "文字の縁の色", "Outline color"},
    {TextId::FontCaption, "フォント", "Font"},
    {TextId::ChooseFontButton, "参照", "Browse"},
    {TextId::LanguageCaption, "言語", "Language"},
    {TextId::WeightCaption, "文字の大きさ(100～900)", "Weight (100-900)"},
    {TextId::SizeCaption, "文字サイズ", "Size"},
    {TextId::OutlineWidthCaption, "縁取りの太さ", "Outline"},
    {TextId::AppModeCheck, "Chromeをアプリケーション表示する", "Show Chrome as an app window"},
    {TextId::SampleCaption, "文字見本表示", "Sample"},
    {TextId::BrowserGroup, "Chromeの設定", "Chrome window"},
    {TextId::WindowHeightCaption, "縦幅(px)", "Height"},
    {TextId::WindowWidthCaption, "横幅(px)", "Width"},
    {TextId::TranslateCheck, "字幕翻訳", "Transl."},
    {TextId::WindowXCaption, "位置(左)", "Left"},
    {TextId::WindowYCaption, "位置(上))", "Top"},
    {TextId::TranslateTwiceCheck, "2言語翻訳", "2 langs"},
    {TextId::HorizontalAlignmentGroup, "文字の表示位置(左右)", "Text left/right"},
    {TextId::AlignLeft, "左", "Left"},
    {TextId::AlignCenter, "中央", "Mid"},
    {TextId::AlignRight, "右", "Right"},
    {TextId::VerticalAlignmentGroup, "文字の表示位置(上下)", "Text up/down"},
    {TextId::AlignBottom, "下", "Down"},
    {TextId::AlignTop, "上", "Up"},
    {TextId::BouyomiLinkCheck, "棒読みちゃん連携", "Bouyomi link"},
    {TextId::SensitiveWordsOffCheck, "センシティブワード対応をやめる", "No sensitive-word filter"},
    {TextId::SampleLine1, "[ここに結果表示]", "[Speech Text]"},
    {TextId::SampleLine2, "[Translate Text]", "[Translate Text]"},
    {TextId::SampleLine3, "[Translate2 Text]", "[Translate2 Text]"},
    {TextId::ChromiumSpeechHint, "Chromiumでは音声認識が使えません（Google Chromeが必要）",
     "Speech recognition needs Google Chrome, not Chromium"},
    {TextId::KeeperStatusLine, "字幕: {state}{restarts}{last stop}", "Captions: {state}{restarts}{last stop}"},
    {TextId::KeeperStarting, "起動中", "starting"},
    {TextId::KeeperRunning, "動作中", "running"},
    {TextId::KeeperStopped, "停止 ({problem})", "stopped ({problem})"},
    {TextId::KeeperEnded, "終了", "ended"},
    {TextId::KeeperRestartedOnce, " · 再開 1 回", " · restarted once"},
    {TextId::KeeperRestarts, " · 再開 {count} 回", " · restarted {count} times"},
    {TextId::KeeperLastStop, " · 最後の停止 {time} {reason}", " · last stop {time} {reason}"},
    {TextId::FirstRunMessage,
     "実際に表示ボタンを押してChromeが表示されない場合は\n"
     "Profileフォルダを削除してください。\n"
     "\n"
     "このメッセージは初回のみ表示されます。",
     "If Chrome does not appear when you press Show,\n"
     "delete the Profile folder.\n"
     "\n"
     "This message is shown only the first time."},
    {TextId::CloseWithoutSavingQuestion, "設定ファイルを保存できませんでした。\n保存せずに閉じますか？",
     "The settings file could not be saved.\nClose without saving?"},
    {TextId::NotAWholeNumber, "{what}: '{text}' is not a valid integer value",
     "{what}: '{text}' is not a valid integer value"},
    {TextId::NoDisplay,
     "cannot open the settings window: no display is reachable (DISPLAY={display}, "
     "WAYLAND_DISPLAY={wayland}). Run it in a desktop session, or use -auto.",
     "cannot open the settings window: no display is reachable (DISPLAY={display}, "
     "WAYLAND_DISPLAY={wayland}). Run it in a desktop session, or use -auto."},
    {TextId::MenuEntryName, "ピコルカ設定ツール", "RVX"},
    {TextId::MenuEntryComment, "字幕ページの設定を行い、Chromeで表示します",
     "Set up the live-caption page and open it in Chrome"},
    {TextId::StartCaptionsAction, "字幕を開始", "Start captions"},
};

constexpr TextId kLineTabs[] = {TextId::RecognitionTab, TextId::TranslationTab1, TextId::TranslationTab2};
constexpr TextId kHorizontalItems[] = {TextId::AlignLeft, TextId::AlignCenter, TextId::AlignRight};
constexpr TextId kVerticalItems[] = {TextId::AlignBottom, TextId::AlignTop};

using K = ControlKind;
using C = ControlId;
constexpr InputRule kFree{};
constexpr InputRule Numeric(int maxLength, bool minusAllowed = false) {
  return {true, minusAllowed, maxLength};
}

// In the order the original form creates them, which is also the order they
// stack in: later controls lie over earlier ones.
const Control kControls[] = {
    {C::LineTabs, "lineTabs", "tab1", K::TabStrip, TextId::None, {0, 0, 596, 257}, C::None, 9, kFree,
     C::None, kLineTabs, 0, 0, false},

    {C::BackgroundColorButton, "backgroundColorButton", "Button7", K::Button, TextId::ChooseColorButton,
     {16, 39, 46, 21}, C::LineTabs, 8, kFree, C::None, {}, 0, 0, false},
    {C::BackgroundColorLabel, "backgroundColorLabel", "Label1", K::Label, TextId::BackgroundColorCaption,
     {16, 24, 0, 0}, C::LineTabs, -1, kFree, C::BackgroundColorButton, {}, 0, 0, false},
    {C::TextColorButton, "textColorButton", "Button8", K::Button, TextId::ChooseColorButton, {103, 39, 46, 21},
     C::LineTabs, 9, kFree, C::None, {}, 0, 0, false},
    {C::TextColorLabel, "textColorLabel", "Label2", K::Label, TextId::TextColorCaption, {104, 24, 0, 0},
     C::LineTabs, -1, kFree, C::TextColorButton, {}, 0, 0, false},
    {C::OutlineColorButton, "outlineColorButton", "Button9", K::Button, TextId::ChooseColorButton,
     {180, 39, 46, 21}, C::LineTabs, 10, kFree, C::None, {}, 0, 0, false},
    {C::OutlineColorLabel, "outlineColorLabel", "Label3", K::Label, TextId::OutlineColorCaption,
     {180, 24, 0, 0}, C::LineTabs, -1, kFree, C::OutlineColorButton, {}, 0, 0, false},
    {C::FontBox, "fontBox", "fobox", K::DropDownList, TextId::None, {272, 39, 145, 20}, C::LineTabs, 5,
     kFree, C::None, {}, 0, 0, false},
    {C::FontLabel, "fontLabel", "Label9", K::Label, TextId::FontCaption, {272, 23, 0, 0}, C::LineTabs, -1,
     kFree, C::FontBox, {}, 0, 0, false},
    {C::ChooseFontButton, "chooseFontButton", "Button5", K::Button, TextId::ChooseFontButton, {371, 65, 46, 17},
     C::LineTabs, 0, kFree, C::None, {}, 0, 0, false},
    {C::LanguageBox, "languageBox", "ComboBox1", K::DropDownList, TextId::None, {423, 39, 129, 20},
     C::LineTabs, 1, kFree, C::None, {}, 0, 0, false},
    {C::LanguageLabel, "languageLabel", "Label11", K::Label, TextId::LanguageCaption, {423, 23, 0, 0},
     C::LineTabs, -1, kFree, C::LanguageBox, {}, 0, 0, false},
    {C::WeightEdit, "weightEdit", "Edit3", K::Edit, TextId::None, {555, 65, 33, 20}, C::LineTabs, 3,
     Numeric(3), C::None, {}, 0, 0, false},
    {C::WeightLabel, "weightLabel", "Label14", K::Label, TextId::WeightCaption, {423, 67, 0, 0}, C::LineTabs,
     -1, kFree, C::WeightEdit, {}, 0, 0, false},
    {C::SizeEdit, "sizeEdit", "Edit2", K::Edit, TextId::None, {436, 90, 33, 20}, C::LineTabs, 2,
     Numeric(3), C::None, {}, 0, 0, false},
    {C::SizeLabel, "sizeLabel", "Label13", K::Label, TextId::SizeCaption, {364, 93, 0, 0}, C::LineTabs, -1,
     kFree, C::SizeEdit, {}, 0, 0, false},
    {C::OutlineWidthEdit, "outlineWidthEdit", "Edit4", K::Edit, TextId::None, {555, 91, 33, 20},
     C::LineTabs, 4, Numeric(2), C::None, {}, 0, 0, false},
    {C::OutlineWidthLabel, "outlineWidthLabel", "Label15", K::Label, TextId::OutlineWidthCaption,
     {483, 93, 0, 0}, C::LineTabs, -1, kFree, C::OutlineWidthEdit, {}, 0, 0, false},
    {C::AppModeCheck, "appModeCheck", "CheckBox2", K::CheckBox, TextId::AppModeCheck, {136, 65, 204, 17},
     C::LineTabs, 7, kFree, C::None, {}, 0, 0, true},
    {C::SampleLabel, "sampleLabel", "Label8", K::Label, TextId::SampleCaption, {9, 90, 0, 0}, C::LineTabs, -1,
     kFree, C::None, {}, 0, 15, false},
    {C::SamplePanel, "samplePanel", "mihon", K::SamplePanel, TextId::SampleCaption, {9, 105, 236, 140},
     C::LineTabs, 6, kFree, C::None, {}, 0, 0, false},
    {C::BrowserGroup, "browserGroup", "GroupBox1", K::GroupBox, TextId::BrowserGroup, {251, 111, 319, 146},
     C::LineTabs, 11, kFree, C::None, {}, 0, 0, false},

    {C::WindowHeightEdit, "windowHeightEdit", "Edit7", K::Edit, TextId::None, {67, 11, 41, 20},
     C::BrowserGroup, 3, Numeric(4), C::None, {}, 0, 0, false},
    {C::WindowHeightLabel, "windowHeightLabel", "Label6", K::Label, TextId::WindowHeightCaption,
     {12, 15, 0, 0}, C::BrowserGroup, -1, kFree, C::WindowHeightEdit, {}, 0, 0, false},
    {C::WindowWidthEdit, "windowWidthEdit", "Edit6", K::Edit, TextId::None, {179, 11, 41, 20},
     C::BrowserGroup, 2, Numeric(4), C::None, {}, 0, 0, false},
    {C::WindowWidthLabel, "windowWidthLabel", "Label5", K::Label, TextId::WindowWidthCaption,
     {129, 15, 0, 0}, C::BrowserGroup, -1, kFree, C::WindowWidthEdit, {}, 0, 0, false},
    {C::TranslateCheck, "translateCheck", "CheckBox1", K::CheckBox, TextId::TranslateCheck, {239, 14, 67, 17},
     C::BrowserGroup, 0, kFree, C::None, {}, 0, 0, false},
    {C::WindowXEdit, "windowXEdit", "Edit8", K::Edit, TextId::None, {67, 40, 41, 20},
     C::BrowserGroup, 4, Numeric(5, true), C::None, {}, 0, 0, false},
    {C::WindowXLabel, "windowXLabel", "Label7", K::Label, TextId::WindowXCaption, {12, 44, 0, 0},
     C::BrowserGroup, -1, kFree, C::WindowXEdit, {}, 0, 0, false},
    {C::WindowYEdit, "windowYEdit", "Edit9", K::Edit, TextId::None, {179, 37, 41, 20},
     C::BrowserGroup, 5, Numeric(4), C::None, {}, 0, 0, false},
    {C::WindowYLabel, "windowYLabel", "Label17", K::Label, TextId::WindowYCaption, {125, 43, 0, 0},
     C::BrowserGroup, -1, kFree, C::WindowYEdit, {}, 0, 0, false},
    {C::TranslateTwiceCheck, "translateTwiceCheck", "CheckBox3", K::CheckBox, TextId::TranslateTwiceCheck,
     {240, 41, 78, 17}, C::BrowserGroup, 1, kFree, C::None, {}, 0, 0, false},
    {C::HorizontalAlignmentGroup, "horizontalAlignmentGroup", "RadioGroup1", K::RadioGroup,
     TextId::HorizontalAlignmentGroup, {3, 77, 158, 36}, C::BrowserGroup, 6, kFree, C::None, kHorizontalItems,
     3, 0, false},
    {C::VerticalAlignmentGroup, "verticalAlignmentGroup", "RadioGroup2", K::RadioGroup,
     TextId::VerticalAlignmentGroup, {179, 77, 126, 36}, C::BrowserGroup, 7, kFree, C::None, kVerticalItems, 2,
     0, false},
    {C::BouyomiLinkCheck, "bouyomiLinkCheck", "CheckBox4", K::CheckBox, TextId::BouyomiLinkCheck,
     {12, 119, 113, 17}, C::BrowserGroup, 8, kFree, C::None, {}, 0, 0, false},
    {C::SensitiveWordsOffCheck, "sensitiveWordsOffCheck", "CheckBox5", K::CheckBox,
     TextId::SensitiveWordsOffCheck, {131, 119, 185, 17}, C::BrowserGroup, 9, kFree, C::None, {}, 0, 0, false},

    {C::BrowserPathEdit, "browserPathEdit", "Edit1", K::Edit, TextId::None, {8, 271, 484, 20},
     C::None, 0, kFree, C::None, {}, 0, 0, false},
    {C::BrowserPathLabel, "browserPathLabel", "Label10", K::Label, TextId::BrowserPathCaption, {8, 257, 0, 0},
     C::None, -1, kFree, C::BrowserPathEdit, {}, 0, 0, false},
    // Not on the original form: shown only while the path starts a Chromium build.
    {C::ChromiumHintLabel, "chromiumHintLabel", "", K::Label, TextId::ChromiumSpeechHint, {232, 257, 0, 0},
     C::None, -1, kFree, C::None, {}, 0, 0, true},
    {C::BrowseBrowserButton, "browseBrowserButton", "Button2", K::Button, TextId::BrowseBrowserButton,
     {503, 276, 43, 17}, C::None, 1, kFree, C::None, {}, 0, 0, false},
    {C::DeployIdEdit, "deployIdEdit", "Edit5", K::Edit, TextId::None, {5, 315, 369, 20}, C::None, 2,
     kFree, C::None, {}, 0, 0, false},
    {C::DeployIdLabel, "deployIdLabel", "Label16", K::Label, TextId::DeployIdCaption, {8, 297, 0, 0}, C::None,
     -1, kFree, C::DeployIdEdit, {}, 0, 0, false},
    {C::CopyUrlButton, "copyUrlButton", "Button6", K::Button, TextId::CopyUrlButton, {380, 311, 84, 25},
     C::None, 4, kFree, C::None, {}, 0, 0, false},
    {C::ShowSampleButton, "showSampleButton", "Button4", K::Button, TextId::ShowSampleButton,
     {470, 311, 81, 25}, C::None, 5, kFree, C::None, {}, 0, 0, false},
    {C::UseCompleteUrlCheck, "useCompleteUrlCheck", "CheckBox6", K::CheckBox, TextId::UseCompleteUrlCheck,
     {155, 341, 97, 17}, C::None, 11, kFree, C::None, {}, 0, 0, false},
    {C::CompleteUrlEdit, "completeUrlEdit", "LabeledEdit3", K::LabeledEdit, TextId::CompleteUrlCaption,
     {8, 358, 559, 20}, C::None, 10, kFree, C::None, {}, 0, 0, false},
    {C::HowToButton, "howToButton", "Button3", K::Button, TextId::HowToButton, {387, 391, 58, 17}, C::None, 3,
     kFree, C::None, {}, 0, 0, false},
    {C::ShowCaptionsButton, "showCaptionsButton", "Button1", K::Button, TextId::ShowCaptionsButton,
     {476, 391, 73, 25}, C::None, 6, kFree, C::None, {}, 0, 0, false},
    {C::RemoveDelayEdit, "removeDelayEdit", "LabeledEdit1", K::LabeledEdit, TextId::RemoveDelayCaption,
     {8, 396, 141, 20}, C::None, 7, Numeric(0), C::None, {}, 0, 0, false},
    {C::SentencePauseEdit, "sentencePauseEdit", "LabeledEdit2", K::LabeledEdit, TextId::SentencePauseCaption,
     {180, 396, 141, 20}, C::None, 8, Numeric(0), C::None, {}, 0, 0, false},
    // Below every other control, so that none of them moves.
    {C::KeepRunningCheck, "keepRunningCheck", "", K::CheckBox, TextId::KeepRunningCheck,
     {8, 422, 260, 17}, C::None, 12, kFree, C::None, {}, 0, 0, false},
    // Under the switches: what the caption keeper last said (SettingsForm::KeeperStatusText).
    {C::KeeperStatusLabel, "keeperStatusLabel", "", K::Label, TextId::None, {8, 443, 0, 0},
     C::None, -1, kFree, C::None, {}, 0, 0, false},
};

constexpr SampleLabel kSampleLabels[] = {
    {"line1Outline1", "jtp", 1, 1, 12, 21}, {"line2Outline1", "etp", 2, 1, 16, 55},
    {"line1Outline3", "jlp", 1, 3, 13, 20}, {"line1Outline4", "jlm", 1, 4, 11, 20},
    {"line1Outline2", "jtm", 1, 2, 12, 19}, {"line2Outline2", "etm", 2, 2, 16, 53},
    {"line2Outline3", "elp", 2, 3, 17, 54}, {"line2Outline4", "elm", 2, 4, 15, 54},
    {"line1Text", "jp", 1, 0, 12, 20},      {"line2Text", "en", 2, 0, 16, 54},
    {"line3Outline1", "ttp", 3, 1, 13, 89}, {"line3Outline2", "ttm", 3, 2, 12, 87},
    {"line3Outline3", "tlp", 3, 3, 13, 87}, {"line3Outline4", "tlm", 3, 4, 11, 89},
    {"line3Text", "tr", 3, 0, 12, 88},
};

constexpr const char* kWindowFontFaces[] = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic",
                                             "Noto Sans CJK JP"};

void AppendTabStops(ControlId parent, std::vector<ControlId>& sequence) {
  std::vector<const Control*> children;
  for (const Control& control : kControls)
    if (control.parent == parent && control.tabOrder >= 0) children.push_back(&control);
  std::ranges::sort(children, {}, &Control::tabOrder);
  for (const Control* child : children) {
    sequence.push_back(child->id);
    AppendTabStops(child->id, sequence);
  }
}

}  // namespace

std::string_view UiText(TextId id, UiLanguage language) {
  if (id == TextId::None) return {};
  for (const TextRow& row : kTexts)
    if (row.id == id) return language == UiLanguage::English ? row.english : row.japanese;
  throw std::logic_error("a text of the window has no row");
}

std::string UiMessage(TextId id, std::initializer_list<TextField> fields, UiLanguage language) {
  std::string text(UiText(id, language));
  for (const TextField& field : fields)
    if (const std::size_t at = text.find(field.name); at != std::string::npos)
      text.replace(at, field.name.size(), field.value);
  return text;
}

std::span<const char* const> WindowFontFaces() { return kWindowFontFaces; }

std::span<const Control> Controls() { return kControls; }

const Control& ControlOf(ControlId id) {
  for (const Control& control : kControls)
    if (control.id == id) return control;
  throw std::logic_error("a control of the window has no row");
}

std::vector<ControlId> TabSequence() {
  std::vector<ControlId> sequence;
  AppendTabStops(ControlId::None, sequence);
  return sequence;
}

std::span<const SampleLabel> SampleLabels() { return kSampleLabels; }

bool PassesNumericFilter(char32_t character, bool minusAllowed) {
  constexpr char32_t kBackspace = 8;
  return character == kBackspace || character == U'.' || (character >= U'0' && character <= U'9') ||
         (minusAllowed && character == U'-');
}

}  // namespace rvx
