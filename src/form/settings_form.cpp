#include "form/settings_form.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/browser_launch.h"
#include "core/browser_search.h"
#include "core/cea608_languages.h"
#include "core/chrome_browse.h"
#include "core/language_table.h"
#include "core/page_url.h"
#include "core/placeholder_page.h"
#include "core/settings_table.h"
#include "core/value_encoders.h"
#include "form/failure_message.h"
#include "form/font_list.h"
#include "form/integer_text.h"
#include "form/keeper_status_line.h"
#include "form/kept_text.h"
#include "form/microphone_warning.h"
#include "form/window_numbers_hint.h"
#include "form/window_placement.h"
#include "launch/launch_plan.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"
#include "keeper/report/status_file.h"

namespace rvx {

SettingsForm::SettingsForm(FormView& view, FormDialogs& dialogs, FormDesktop& desktop, PlatformServices& platform,
                           std::vector<std::string> fontList, UiLanguage language,
                           MicrophoneListSource microphones)
    : view_(view),
      dialogs_(dialogs),
      desktop_(desktop),
      platform_(platform),
      fontList_(std::move(fontList)),
      language_(language),
      microphoneSource_(std::move(microphones)) {
  ShowDefaults();
}

SettingsForm::SettingsForm(FormView& view, FormDialogs& dialogs, FormDesktop& desktop, PlatformServices& platform,
                           FontListSource laterFontList, UiLanguage language,
                           MicrophoneListSource microphones)
    : view_(view),
      dialogs_(dialogs),
      desktop_(desktop),
      platform_(platform),
      laterFontList_(std::move(laterFontList)),
      language_(language),
      microphoneSource_(std::move(microphones)) {
  ShowDefaults();
}

void SettingsForm::ShowDefaults() {
  std::vector<std::string> languages;
  for (const Language& row : LanguageTable)
    languages.emplace_back(language_ == UiLanguage::English ? row.englishName : row.listText);
  view_.ShowFontList(fontList_, FieldsOfLine(settings_.lines[0]).fontIndex);
  view_.ShowLanguageList(languages);
  // Until creation reads the file, the window shows line 1's defaults and no
  // alignment is checked: no alignment is chosen before the file says which.
  ShowSharedSettings();
  for (const SettingRow& row : SettingsTable())
    if (row.shown == Shown::Choice) view_.ShowChoice(row.control, -1);
  view_.ShowLineFields(FieldsOfLine(settings_.lines[0]));
  ShowMicrophoneBox();
  ShowPageAddress();
}

void SettingsForm::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorMessage(error, language_));
  }
}

void SettingsForm::Create(const FormFiles& files) {
  files_ = files;
  CaptionSettings loaded = settings_;
  LoadedSettings found;
  try {
    found = LoadSettingsFile(files.settingsPath, loaded, fontList_);
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorMessage(error, language_));
    fileUnread_ = true;
    loaded = settings_;
    found = LoadSettingsFile(SettingsFile::FromBytes({}), loaded, fontList_);
    found.firstRun = false;
  }
  settings_ = loaded;
  if (laterFontList_) {
    // Until the list is known, the box holds the stored names, each once.
    savedFontNames_ = found.savedFontNames;
    fontList_.clear();
    for (const std::string& name : savedFontNames_)
      if (!name.empty() && std::ranges::find(fontList_, name) == fontList_.end()) fontList_.push_back(name);
    const LineStyle* shown = ShownLine();
    view_.ShowFontList(fontList_, shown ? FieldsOfLine(*shown).fontIndex : -1);
  }
  pages_ = found.pages;
  loadedPosition_ = found.position;
  if (found.firstRun) dialogs_.ShowInformation(Text(TextId::FirstRunMessage));
  if (const std::optional<Point> place = StoredPlacement(found.position, kWindowWidth, view_.ScreenRects()))
    view_.MoveWindow(*place);
  ShowSharedSettings();
  ShowMicrophoneBox();
  Guarded([&] { ShowBrowserHint(settings_.browserPath); });
  ShowPageAddress();
  ShowWindowNumbersHint();
  // Line 1 is not in its controls yet (Shown).
  ShowObsCaptionsHint(settings_.lines[0].language);
}

// The address Show opens the caption page at, from the build or [Pages], with a line of its own
// while it is the build's placeholder, which no browser can open.
void SettingsForm::ShowPageAddress() {
  view_.ShowNote(ControlId::PageAddressLabel,
                 UiMessage(TextId::PageAddressLine, {{"{address}", pages_.mainPage}}, language_));
  view_.ShowNote(ControlId::PlaceholderPageLabel,
                 IsPlaceholderPage(pages_.mainPage) ? Text(TextId::PlaceholderPageLine) : std::string());
}

// The boxes keep what was typed, and Show hands it on as it is; the hint only says what the
// browser will not do with it. The text the box shows stands for the stored one it keeps.
void SettingsForm::ShowWindowNumbersHint() {
  const auto shown = [&](ControlId box, const std::string& stored) { return KeptText(view_.ReadText(box), stored); };
  const WindowNumbers numbers{shown(ControlId::WindowWidthEdit, settings_.windowWidth),
                              shown(ControlId::WindowHeightEdit, settings_.windowHeight),
                              shown(ControlId::WindowXEdit, settings_.windowX),
                              shown(ControlId::WindowYEdit, settings_.windowY)};
  view_.ShowNote(ControlId::WindowNumbersHintLabel, WindowNumbersHint(numbers, view_.ScreenRects(), language_));
}

void SettingsForm::ShowObsCaptionsHint(int recognisedLanguage) {
  std::string hint;
  if (view_.ReadCheck(ControlId::ObsCaptionsCheck)) {
    // The code the caption page is given: Japanese where the list selects no entry, as it does
    // for an index past its end (GetLangCode).
    const bool listed = recognisedLanguage >= 0 && recognisedLanguage < kLanguageCount;
    const std::string code = GetLangCode(listed ? recognisedLanguage : -1);
    const auto language = std::ranges::find_if(LanguageTable, [&](const Language& l) { return l.code == code; });
    if (language != LanguageTable.end() && !Cea608CarriesLanguage(code))
      hint = UiMessage(TextId::ObsCaptionsNotCarriedHint,
                       {{"{language}", language_ == UiLanguage::English ? language->englishName : language->listText}},
                       language_);
  }
  view_.ShowNote(ControlId::ObsCaptionsHintLabel, hint);
}

// The recognised speech is line 1's language: while line 1 is shown, as its list shows it.
int SettingsForm::RecognisedLanguage() const {
  return view_.LineTab() == 0 ? view_.ReadLineFields().language : settings_.lines[0].language;
}

void SettingsForm::LanguagePicked() {
  Guarded([&] { ShowObsCaptionsHint(RecognisedLanguage()); });
}

void SettingsForm::ObsCaptionsToggled() {
  Guarded([&] { ShowObsCaptionsHint(RecognisedLanguage()); });
}

void SettingsForm::WindowNumbersEdited() {
  Guarded([&] { ShowWindowNumbersHint(); });
}

// Settings with which the captions cannot come as asked: the user is asked first, and may start anyway.
bool SettingsForm::StartAnyway(const CaptionSettings& settings) {
  const auto blank = [](const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
  };
  if (settings.useCompleteUrl)
    return !blank(settings.completeUrl) || dialogs_.AskYesNo(Text(TextId::EmptyCompleteUrlQuestion));
  if ((settings.translate || settings.translateTwice) && blank(settings.deployId)) {
    const TextId ticked = settings.translateTwice ? TextId::TranslateTwiceCheck : TextId::TranslateCheck;
    return dialogs_.AskYesNo(
        UiMessage(TextId::TranslationWithoutDeployIdQuestion, {{"{switch}", Text(ticked)}}, language_));
  }
  return true;
}

std::string SettingsForm::Text(TextId id) const { return std::string(UiText(id, language_)); }

// The stored path stays as it is; only a save after the user changes it changes it.
void SettingsForm::ShowBrowserHint(const std::string& browserPath) {
  const BrowserChoice browser = platform_.FindBrowser(browserPath);
  if (!browser.browser.empty()) {
    std::string text = Text(TextId::FoundBrowserHint);
    text.replace(text.find("{browser}"), 9, browser.browser);
    text.replace(text.find("{path}"), 6, browser.path);
    view_.ShowBrowserHint(text);
    return;
  }
  view_.ShowBrowserHint(platform_.IsChromiumBrowser(browserPath) ? Text(TextId::ChromiumSpeechHint) : "");
}

void SettingsForm::Shown() {
  Guarded([&] {
    LoadLine(1);
    RefreshSample();
  });
}

// A failed save keeps the window open with the reason shown; the user then
// chooses whether to close without saving, so a folder that stays unwritable
// cannot keep them from closing, and nothing is lost without their word.
// A file that creation could not read holds settings the window never showed
// (the deploy ID, the browser path): it is replaced only when the user says so.
bool SettingsForm::Close() {
  Guarded([&] {
    FillFontList();
    StoreShownLine();
  });
  if (!files_) return true;
  if (fileUnread_ && !dialogs_.AskYesNo(UiMessage(TextId::ReplaceUnreadFileQuestion,
                                                  {{"{path}", WholePath(files_->settingsPath)}}, language_)))
    return true;
  try {
    TakeSharedSettings();
    std::optional<Point> position = loadedPosition_;
    if (desktop_.WindowLearnsItsPosition()) position = view_.WindowPosition();
    const std::string fontBoxText = FontListEntry(view_.ReadLineFields().fontIndex);
    if (fileUnread_) {
      // Read now, it could fail again (too large, not a file): it is replaced whole.
      SettingsFile file = SettingsFile::FromBytes({}, files_->settingsPath);
      WriteSettings(file, settings_, position, fontBoxText);
      file.UpdateFile();
    } else {
      SaveSettingsFile(files_->settingsPath, settings_, position, fontBoxText);
    }
    return true;
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorMessage(error, language_));
    return dialogs_.AskYesNo(Text(TextId::CloseWithoutSavingQuestion));
  }
}

LineStyle* SettingsForm::LineOfTab(int tab) { return rvx::LineOfTab(settings_, tab); }

LineStyle* SettingsForm::ShownLine() { return LineOfTab(view_.LineTab()); }

std::string SettingsForm::FontListEntry(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < fontList_.size() ? fontList_[index] : std::string();
}

std::string SettingsForm::FaceOfLine(int line) const {
  return laterFontList_ ? savedFontNames_[line] : FontListEntry(settings_.lines[line].fontIndex);
}

// From here on the stored indexes name their entries, as creation names them
// where the list is known from the start.
void SettingsForm::FillFontList() {
  if (!laterFontList_) return;
  std::vector<std::string> list = laterFontList_();
  laterFontList_ = nullptr;
  fontList_ = std::move(list);
  for (LineStyle& line : settings_.lines) line.fontName = FontListEntry(line.fontIndex);
  const LineStyle* shown = ShownLine();
  view_.ShowFontList(fontList_, shown ? FieldsOfLine(*shown).fontIndex : -1);
  RefreshSample();
}

void SettingsForm::FontListWanted() {
  Guarded([&] { FillFontList(); });
}

void SettingsForm::ShowMicrophoneBox() {
  MicrophoneBox box = MicrophoneBoxOf(microphones_, settings_.microphone, settings_.microphoneName, language_);
  microphoneEntries_ = std::move(box.entries);
  std::vector<std::string> texts;
  for (const MicrophoneEntry& entry : microphoneEntries_) texts.push_back(entry.text);
  view_.ShowMicrophoneList(texts, box.chosen);
}

void SettingsForm::MicrophoneListWanted() {
  Guarded([&] {
    microphones_ = microphoneSource_ ? microphoneSource_() : std::vector<Microphone>();
    ShowMicrophoneBox();
  });
}

// The entry's id and name together, so the stored name is always the one of the stored device.
void SettingsForm::MicrophonePicked() {
  const int picked = view_.ReadMicrophoneChoice();
  if (picked < 0 || static_cast<std::size_t>(picked) >= microphoneEntries_.size()) return;
  settings_.microphone = microphoneEntries_[picked].id;
  settings_.microphoneName = microphoneEntries_[picked].name;
}

// An index outside its list selects nothing, in either window; it is stored as -1 once the line
// is read back. Before the font list is known, the box selects the line's stored name.
LineFields SettingsForm::FieldsOfLine(const LineStyle& line) const {
  const auto inList = [](int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size ? index : -1;
  };
  int fontIndex = inList(line.fontIndex, fontList_.size());
  if (laterFontList_) {
    const std::string& name = savedFontNames_[&line - settings_.lines.data()];
    const auto entry = std::ranges::find(fontList_, name);
    fontIndex = name.empty() || entry == fontList_.end() ? -1 : static_cast<int>(entry - fontList_.begin());
  }
  return {inList(line.language, std::size(LanguageTable)), fontIndex, ShownText(line.size),
          ShownText(line.weight), ShownText(line.outlineWidth)};
}

// Before the font list is known the box holds the stored names only, so the
// line keeps its stored index.
void SettingsForm::StoreLine(LineStyle& line, const LineFields& fields) {
  if (!laterFontList_) line.fontIndex = fields.fontIndex;
  line.language = fields.language;
  line.weight = KeptText(fields.weight, line.weight);
  line.size = KeptText(fields.size, line.size);
  line.outlineWidth = KeptText(fields.outlineWidth, line.outlineWidth);
}

void SettingsForm::StoreShownLine() {
  if (LineStyle* line = ShownLine()) StoreLine(*line, view_.ReadLineFields());
}

void SettingsForm::LoadLine(int number) { view_.ShowLineFields(FieldsOfLine(settings_.line(number))); }

void SettingsForm::ShowSharedSettings() {
  for (const SettingRow& row : SettingsTable()) {
    VisitField(settings_, row, 0, [&](const auto& value) {
      using Value = std::remove_cvref_t<decltype(value)>;
      if constexpr (std::is_same_v<Value, std::string>) {
        if (row.shown == Shown::TextBox) view_.ShowText(row.control, ShownText(value));
      } else if constexpr (std::is_same_v<Value, bool>) {
        if (row.shown == Shown::CheckBox) view_.ShowCheck(row.control, value);
      } else {
        if (row.shown == Shown::Choice) view_.ShowChoice(row.control, value);
      }
    });
  }
}

void SettingsForm::TakeSharedSettings() {
  for (const SettingRow& row : SettingsTable()) {
    VisitField(settings_, row, 0, [&](auto& value) {
      using Value = std::remove_cvref_t<decltype(value)>;
      if constexpr (std::is_same_v<Value, std::string>) {
        if (row.shown == Shown::TextBox) value = KeptText(view_.ReadText(row.control), value);
      } else if constexpr (std::is_same_v<Value, bool>) {
        if (row.shown == Shown::CheckBox) value = view_.ReadCheck(row.control);
      } else {
        if (row.shown == Shown::Choice) value = view_.ReadChoice(row.control);
      }
    });
  }
}

// The face comes from the list entry at the line's index, not from its font
// name; an index the list lacks keeps the face the sample shows.
void SettingsForm::RefreshSample() {
  SampleView sample;
  sample.background = settings_.backgroundColor;
  constexpr TextId kTexts[] = {TextId::SampleLine1, TextId::SampleLine2, TextId::SampleLine3};
  for (int i = 0; i < 3; ++i) {
    const LineStyle& line = settings_.lines[i];
    SampleLine& shown = sample.lines[i];
    shown.text = Text(kTexts[i]);
    shown.face = FaceOfLine(i);
    shown.windowFace = shown.face == "Default";
    if (shown.windowFace) shown.face.clear();
    shown.textColor = line.textColor;
    shown.outlineColor = line.outlineColor;
  }
  view_.ShowSample(sample);
}

void SettingsForm::LeaveLineTab(int from) {
  Guarded([&] {
    if (LineStyle* line = LineOfTab(from)) StoreLine(*line, view_.ReadLineFields());
  });
}

void SettingsForm::EnterLineTab(int to) {
  Guarded([&] {
    if (LineOfTab(to)) LoadLine(to + 1);
  });
}

void SettingsForm::SizeEdited() {
  Guarded([&] {
    if (LineStyle* line = ShownLine()) line->size = KeptText(view_.ReadLineFields().size, line->size);
    RefreshSample();
  });
}

void SettingsForm::WeightEdited() {
  Guarded([&] {
    if (LineStyle* line = ShownLine()) line->weight = KeptText(view_.ReadLineFields().weight, line->weight);
    RefreshSample();
  });
}

void SettingsForm::OutlineWidthEdited() {
  Guarded([&] {
    if (LineStyle* line = ShownLine())
      line->outlineWidth = KeptText(view_.ReadLineFields().outlineWidth, line->outlineWidth);
    RefreshSample();
  });
}

void SettingsForm::FontPicked() {
  Guarded([&] {
    FillFontList();
    if (LineStyle* line = ShownLine()) {
      line->fontIndex = view_.ReadLineFields().fontIndex;
      line->fontName = PatchFontNameOnSelect(FontListEntry(line->fontIndex));
    }
    RefreshSample();
  });
}

void SettingsForm::ShowSample() {
  Guarded([&] { RefreshSample(); });
}

std::string SettingsForm::KeeperStatusText() const {
  if (!files_) return {};
  // A file being replaced or unreadable for a moment shows as no keeper until the next ask.
  const std::optional<std::string> text =
      platform_.ReadSmallFile(files_->dataFolder + std::string(kKeeperStatusFile));
  if (!text) return {};
  // Only a keeper that holds the lock can be starting or running; the file of a killed one
  // still says what it last wrote.
  const bool alive = platform_.KeeperHoldsLock(files_->dataFolder + std::string(kKeeperLockFile));
  return KeeperStatusLine(*text, alive, language_);
}

void SettingsForm::KeyRefused() { dialogs_.Beep(); }

// A face the list holds reaches the shown line at once, as a pick in the list
// does: the sample and the page show what the dialog showed. The dialog may
// name a face with its foundry; the list holds the family only.
void SettingsForm::ChooseFont() {
  Guarded([&] {
    FillFontList();
    LineFields fields = view_.ReadLineFields();
    dialogFont_.pointSize = IntegerOfText(fields.size, Text(TextId::SizeCaption), language_);
    const std::string shownFace = FontListEntry(fields.fontIndex);
    if (!shownFace.empty()) dialogFont_.face = shownFace;
    if (dialogs_.ChooseFont(dialogFont_)) {
      const std::string family = FamilyOfFace(dialogFont_.face);
      const auto match = std::find(fontList_.begin(), fontList_.end(), family);
      if (match != fontList_.end()) {
        fields.fontIndex = static_cast<int>(match - fontList_.begin());
        fields.size = std::to_string(dialogFont_.pointSize);
        view_.ShowLineFields(fields);
        if (LineStyle* line = ShownLine()) {
          line->size = fields.size;
          line->fontIndex = fields.fontIndex;
          line->fontName = PatchFontNameOnSelect(*match);
        }
      }
    }
    RefreshSample();
  });
}

void SettingsForm::ChooseBackgroundColor() {
  Guarded([&] {
    if (dialogs_.ChooseColor(dialogColor_)) settings_.backgroundColor = dialogColor_;
    RefreshSample();
  });
}

void SettingsForm::ChooseLineColor(Color LineStyle::*field) {
  Guarded([&] {
    if (LineStyle* line = ShownLine()) {
      dialogColor_ = line->*field;
      if (dialogs_.ChooseColor(dialogColor_)) line->*field = dialogColor_;
    }
    RefreshSample();
  });
}

void SettingsForm::ChooseTextColor() { ChooseLineColor(&LineStyle::textColor); }

void SettingsForm::ChooseOutlineColor() { ChooseLineColor(&LineStyle::outlineColor); }

// A text that is no whole number stops the action here, before anything changes.
void SettingsForm::BoundWeight() {
  LineFields fields = view_.ReadLineFields();
  const int weight = IntegerOfText(fields.weight, Text(TextId::WeightCaption), language_);
  if (weight < 100 || weight > 900) {
    fields.weight = weight < 100 ? "100" : "900";
    view_.ShowLineFields(fields);
  }
}

// The steps show and copy share. The shown line's controls reach its fields
// before the URL is composed, so the page gets the bounded weight and the
// language the user sees. Font names keep their URL form from then on; it
// encodes to itself, so a second action composes the same URL.
const CaptionSettings& SettingsForm::SettingsForPage() {
  FillFontList();
  BoundWeight();
  StoreShownLine();
  for (LineStyle& line : settings_.lines) line.fontName = EncodeFontName(line.fontName);
  TakeSharedSettings();
  return settings_;
}

void SettingsForm::ShowCaptions() {
  Guarded([&] {
    const CaptionSettings& settings = SettingsForPage();
    ShowWindowNumbersHint();
    if (!StartAnyway(settings)) return;
    const LaunchPlan plan = MakeLaunchPlan(settings, files_ ? files_->dataFolder : std::string(),
                                           BuildPageUrl(settings, UrlPurpose::Show),
                                           platform_.SessionBrowserSwitches());
    LaunchTelling telling;
    // A browser that cannot be found leaves the running captions alone.
    telling.browserFound = [&](const BrowserChoice& browser) {
      if (browser.path.empty()) ExplainUnstartableBrowser(settings.browserPath, browser);
      watchedBrowser_.reset();
    };
    std::optional<MicrophoneNotWritten> microphoneNotWritten;
    telling.microphoneNotWritten = [&](const MicrophoneNotWritten& notWritten) {
      microphoneNotWritten = notWritten;
    };
    telling.startFailed = [&](const BrowserChoice& browser) { ExplainUnstartableBrowser(browser.path, browser); };
    const LaunchOutcome outcome = LaunchCaptions(plan, platform_, telling);
    if (!outcome.kept) watchedBrowser_ = outcome.browser.path;
    // The captions start without the choice; the message waits until they have.
    if (microphoneNotWritten) dialogs_.ShowError(MicrophoneWarning(*microphoneNotWritten, language_));
    if (!settings.useCompleteUrl && IsPlaceholderPage(settings.mainPageUrl))
      dialogs_.ShowError(UiMessage(TextId::PlaceholderPageWarning,
                                   {{"{address}", settings.mainPageUrl},
                                    {"{path}", WholePath(files_ ? files_->settingsPath : std::string("RVX.ini"))}},
                                   language_));
  });
}

// A browser that cannot be started, in the user's words for its cause where the system's would
// name the wrong one: a folder, a program that is not there, or (on Windows) nothing found
// anywhere. Throws then; returns when the cause is another (a bare name is left to the PATH).
void SettingsForm::ExplainUnstartableBrowser(const std::string& path, const BrowserChoice& browser) {
  const bool windows = platform_.Programs().pathStyle() == PathStyle::Windows;
  const std::string program = windows ? "chrome.exe" : "google-chrome";
  const auto refuse = [&](TextId id, const std::string& places = {}) {
    throw std::runtime_error(
        UiMessage(id, {{"{path}", WholePath(path)}, {"{program}", program}, {"{places}", places}}, language_));
  };
  if (!path.empty() && platform_.IsFolder(path)) refuse(TextId::BrowserIsAFolder);
  if (browser.path.empty()) {
    std::string places;
    for (const std::string& place : browser.placesLookedIn) places += "\n  " + WholePath(place);
    refuse(TextId::BrowserNotFound, places);
  }
  const bool hasFolder = path.find('/') != std::string::npos || (windows && path.find('\\') != std::string::npos);
  if (hasFolder && !platform_.IsFile(path)) refuse(TextId::BrowserNotInstalled);
}

void SettingsForm::WatchBrowserStart() {
  if (!watchedBrowser_) return;
  Guarded([&] {
    const std::optional<EarlyEnd> end = platform_.Programs().EndedEarly(std::chrono::milliseconds(0));
    if (!end) return;
    const std::string browser = *std::exchange(watchedBrowser_, std::nullopt);
    const std::string status =
        end->signal != 0
            ? UiMessage(TextId::BrowserSignal, {{"{signal}", std::to_string(end->signal)}}, language_)
            : UiMessage(TextId::BrowserExitStatus, {{"{code}", std::to_string(end->exitStatus)}}, language_);
    if (end->outputLog.empty()) {
      dialogs_.ShowError(UiMessage(TextId::BrowserEndedAtStartUnseen,
                                   {{"{browser}", WholePath(browser)}, {"{status}", status}}, language_));
      return;
    }
    const std::string output =
        end->lastOutput.empty() ? std::string(Text(TextId::BrowserPrintedNothing)) : end->lastOutput;
    dialogs_.ShowError(UiMessage(TextId::BrowserEndedAtStart,
                                 {{"{browser}", WholePath(browser)}, {"{status}", status}, {"{output}", output},
                                  {"{log}", WholePath(end->outputLog)}},
                                 language_));
  });
}

void SettingsForm::CopyUrl() {
  Guarded([&] {
    desktop_.SetClipboardText(BuildPageUrl(SettingsForPage(), UrlPurpose::Copy));
    // The clipboard shows nothing of its own: the button says it is done.
    view_.ShowButtonNotice(ControlId::CopyUrlButton, std::string(UiText(TextId::UrlCopiedNotice, language_)),
                           kCopiedNoticeMilliseconds);
  });
}

// The start folder and the existence tests use the stored bytes of the path,
// so a path that is not UTF-8 is found; the chosen path is taken as the file
// system spells it.
void SettingsForm::BrowseBrowser() {
  Guarded([&] {
    TakeSharedSettings();
    const PathStyle style = platform_.Programs().pathStyle();
    const auto isFile = [&](const std::string& path) { return platform_.IsFile(path); };
    const auto isFolder = [&](const std::string& path) { return platform_.IsFolder(path); };
    const std::string folder = BrowseStartFolder(settings_.browserPath, style, isFile, isFolder);
    const std::optional<std::string> chosen = dialogs_.ChooseProgram(folder, ChromeProgramFilter(style));
    if (chosen && platform_.IsFile(*chosen)) {
      settings_.browserPath = *chosen;
      ShowSharedSettings();
      ShowBrowserHint(settings_.browserPath);
    }
  });
}

// As with the browser's path, the stored bytes are where the dialog opens and the chosen path
// is taken as the file system spells it.
void SettingsForm::BrowseFolder(std::string CaptionSettings::*folder, const std::string& otherwise) {
  Guarded([&] {
    TakeSharedSettings();
    const std::string& shown = settings_.*folder;
    const std::optional<std::string> chosen =
        dialogs_.ChooseFolder(!shown.empty() && platform_.IsFolder(shown) ? shown : otherwise);
    if (chosen) {
      settings_.*folder = *chosen;
      ShowSharedSettings();
    }
  });
}

// An empty box stands for the folder "Transcripts" in the data folder: the dialog opens there
// once it exists, else in the data folder.
void SettingsForm::BrowseTranscriptFolder() {
  std::string otherwise;
  if (files_) {
    otherwise = files_->dataFolder + "Transcripts";
    if (!platform_.IsFolder(otherwise)) otherwise = files_->dataFolder;
  }
  BrowseFolder(&CaptionSettings::transcriptFolder, otherwise);
}

// An empty box stands for OBS's standard folder, which the keeper finds: the dialog opens where
// it opens by itself.
void SettingsForm::BrowseObsFolder() { BrowseFolder(&CaptionSettings::obsFolder, {}); }

// The stored bytes while the box shows them, so a path that is not UTF-8 is
// looked at where it lies.
void SettingsForm::BrowserPathEdited() {
  Guarded([&] { ShowBrowserHint(KeptText(view_.ReadText(ControlId::BrowserPathEdit), settings_.browserPath)); });
}

void SettingsForm::OpenHowTo() {
  Guarded([&] { desktop_.OpenUrl(pages_.howToPage); });
}

}  // namespace rvx
