#include "form/settings_form.h"

#include <algorithm>
#include <exception>

#include "core/browser_launch.h"
#include "core/chrome_browse.h"
#include "core/display_session.h"
#include "core/language_table.h"
#include "core/page_url.h"
#include "core/value_encoders.h"
#include "form/font_list.h"
#include "form/integer_text.h"
#include "form/keeper_status_line.h"
#include "form/kept_text.h"
#include "form/window_placement.h"
#include "settings/settings_file.h"
#include "settings/settings_io.h"
#include "keeper/keeper_status.h"
#include "platform/file_io.h"

namespace rvx {

SettingsForm::SettingsForm(FormView& view, FormDialogs& dialogs, FormDesktop& desktop,
                           std::vector<std::string> fontList, UiLanguage language)
    : view_(view), dialogs_(dialogs), desktop_(desktop), fontList_(std::move(fontList)), language_(language) {
  std::vector<std::string> languages;
  for (const Language& row : LanguageTable)
    languages.emplace_back(language == UiLanguage::English ? row.englishName : row.listText);
  view_.ShowFontList(fontList_);
  view_.ShowLanguageList(languages);
  // Until creation reads the file, the window shows line 1's defaults and no
  // alignment is checked, as the original form's design does.
  SharedFields shared = FieldsOfShared();
  shared.horizontalAlignment = shared.verticalAlignment = -1;
  view_.ShowSharedFields(shared);
  view_.ShowLineFields(FieldsOfLine(settings_.lines[0]));
}

void SettingsForm::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    dialogs_.ShowError(error.what());
  }
}

void SettingsForm::Create(const FormFiles& files) {
  files_ = files;
  CaptionSettings loaded = settings_;
  LoadedSettings found;
  try {
    found = LoadSettingsFile(files.settingsPath, loaded, fontList_);
  } catch (const std::exception& error) {
    dialogs_.ShowError(error.what());
    loaded = settings_;
    found = LoadSettingsFile(SettingsFile::FromBytes({}), loaded, fontList_);
    found.firstRun = false;
  }
  settings_ = loaded;
  pages_ = found.pages;
  loadedPosition_ = found.position;
  if (found.firstRun) dialogs_.ShowInformation(Text(TextId::FirstRunMessage));
  std::optional<Point> stored;
  if (found.position) stored = Point{found.position->left, found.position->top};
  if (const std::optional<Point> place = StoredPlacement(stored, kWindowWidth, view_.ScreenRects()))
    view_.MoveWindow(*place);
  view_.ShowSharedFields(FieldsOfShared());
  Guarded([&] { ShowChromiumHint(settings_.browserPath); });
}

std::string SettingsForm::Text(TextId id) const { return std::string(UiText(id, language_)); }

void SettingsForm::ShowChromiumHint(const std::string& browserPath) {
  view_.ShowChromiumHint(desktop_.IsChromiumBrowser(browserPath));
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
bool SettingsForm::Close() {
  Guarded([&] { StoreShownLine(); });
  if (!files_) return true;
  try {
    TakeSharedFields();
    std::optional<WindowPosition> position = loadedPosition_;
    if (PlatformReportsWindowPosition(desktop_.WindowPlatform())) {
      const Point at = view_.WindowPosition();
      position = WindowPosition{at.y, at.x};
    }
    SaveSettingsFile(files_->settingsPath, settings_, position, FontListEntry(view_.ReadLineFields().fontIndex));
    return true;
  } catch (const std::exception& error) {
    dialogs_.ShowError(error.what());
    return dialogs_.AskYesNo(Text(TextId::CloseWithoutSavingQuestion));
  }
}

LineStyle* SettingsForm::LineOfTab(int tab) { return rvx::LineOfTab(settings_, tab); }

LineStyle* SettingsForm::ShownLine() { return LineOfTab(view_.LineTab()); }

std::string SettingsForm::FontListEntry(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < fontList_.size() ? fontList_[index] : std::string();
}

LineFields SettingsForm::FieldsOfLine(const LineStyle& line) const {
  return {line.language, line.fontIndex, ShownText(line.size), ShownText(line.weight),
          ShownText(line.outlineWidth)};
}

void SettingsForm::StoreLine(LineStyle& line, const LineFields& fields) {
  line.fontIndex = fields.fontIndex;
  line.language = fields.language;
  line.weight = KeptText(fields.weight, line.weight);
  line.size = KeptText(fields.size, line.size);
  line.outlineWidth = KeptText(fields.outlineWidth, line.outlineWidth);
}

void SettingsForm::StoreShownLine() {
  if (LineStyle* line = ShownLine()) StoreLine(*line, view_.ReadLineFields());
}

void SettingsForm::LoadLine(int number) { view_.ShowLineFields(FieldsOfLine(settings_.line(number))); }

SharedFields SettingsForm::FieldsOfShared() const {
  const CaptionSettings& s = settings_;
  return {ShownText(s.browserPath), ShownText(s.deployId), ShownText(s.windowWidth),
          ShownText(s.windowHeight), ShownText(s.windowX), ShownText(s.windowY),
          s.horizontalAlignment, s.verticalAlignment, s.translate, s.appMode, s.translateTwice,
          s.bouyomiLink, s.sensitiveWordsOff, s.useCompleteUrl, ShownText(s.completeUrl),
          ShownText(s.removeDelay), ShownText(s.sentencePause), s.keepRunning};
}

void SettingsForm::TakeSharedFields() {
  const SharedFields f = view_.ReadSharedFields();
  CaptionSettings& s = settings_;
  s.browserPath = KeptText(f.browserPath, s.browserPath);
  s.deployId = KeptText(f.deployId, s.deployId);
  s.windowWidth = KeptText(f.windowWidth, s.windowWidth);
  s.windowHeight = KeptText(f.windowHeight, s.windowHeight);
  s.windowX = KeptText(f.windowX, s.windowX);
  s.windowY = KeptText(f.windowY, s.windowY);
  s.horizontalAlignment = f.horizontalAlignment;
  s.verticalAlignment = f.verticalAlignment;
  s.translate = f.translate;
  s.appMode = f.appMode;
  s.translateTwice = f.translateTwice;
  s.bouyomiLink = f.bouyomiLink;
  s.sensitiveWordsOff = f.sensitiveWordsOff;
  s.useCompleteUrl = f.useCompleteUrl;
  s.completeUrl = KeptText(f.completeUrl, s.completeUrl);
  s.removeDelay = KeptText(f.removeDelay, s.removeDelay);
  s.sentencePause = KeptText(f.sentencePause, s.sentencePause);
  s.keepRunning = f.keepRunning;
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
    shown.face = FontListEntry(line.fontIndex);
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
  std::optional<std::string> text;
  try {
    text = ReadFileIfExists(files_->dataFolder + std::string(kKeeperStatusFile));
  } catch (const std::exception&) {
  }
  return text ? KeeperStatusLine(*text, language_) : std::string();
}

void SettingsForm::KeyRefused() { dialogs_.Beep(); }

// A face the list holds reaches the shown line at once, as a pick in the list
// does: the sample and the page show what the dialog showed. The dialog may
// name a face with its foundry; the list holds the family only.
void SettingsForm::ChooseFont() {
  Guarded([&] {
    LineFields fields = view_.ReadLineFields();
    dialogFont_.pointSize = IntegerOfText(fields.size, Text(TextId::SizeCaption));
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
  const int weight = IntegerOfText(fields.weight, Text(TextId::WeightCaption));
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
  BoundWeight();
  StoreShownLine();
  for (LineStyle& line : settings_.lines) line.fontName = EncodeFontName(line.fontName);
  TakeSharedFields();
  return settings_;
}

void SettingsForm::ShowCaptions() {
  Guarded([&] {
    const CaptionSettings& settings = SettingsForPage();
    const std::string dataFolder = files_ ? files_->dataFolder : std::string();
    CloseCaptionWindows(desktop_.CaptionWindows(), LaunchVariant::Window, dataFolder);
    const std::string url = BuildPageUrl(settings, UrlPurpose::Show);
    const std::unique_ptr<ProgramStarter> keeper =
        settings.keepRunning
            ? desktop_.KeeperPrograms(dataFolder, settings.keepRunningQuietMinutes)
            : nullptr;
    StartChrome(keeper ? *keeper : desktop_.Programs(), settings.browserPath, url, settings.appMode,
                BuildChromeArgs(LaunchVariant::Window, dataFolder, settings.windowWidth,
                                settings.windowHeight, settings.windowX, settings.windowY,
                                desktop_.SessionBrowserSwitches()));
  });
}

void SettingsForm::CopyUrl() {
  Guarded([&] { desktop_.SetClipboardText(BuildPageUrl(SettingsForPage(), UrlPurpose::Copy)); });
}

// The start folder and the existence tests use the stored bytes of the path,
// so a path that is not UTF-8 is found; the chosen path is taken as the file
// system spells it.
void SettingsForm::BrowseBrowser() {
  Guarded([&] {
    TakeSharedFields();
    const PathStyle style = desktop_.Programs().pathStyle();
    const auto isFile = [&](const std::string& path) { return desktop_.IsFile(path); };
    const auto isFolder = [&](const std::string& path) { return desktop_.IsFolder(path); };
    const std::string folder = BrowseStartFolder(settings_.browserPath, style, isFile, isFolder);
    const std::optional<std::string> chosen = dialogs_.ChooseProgram(folder, ChromeProgramFilter(style));
    if (chosen && desktop_.IsFile(*chosen)) {
      settings_.browserPath = *chosen;
      view_.ShowSharedFields(FieldsOfShared());
      ShowChromiumHint(settings_.browserPath);
    }
  });
}

// The stored bytes while the box shows them, so a path that is not UTF-8 is
// looked at where it lies.
void SettingsForm::BrowserPathEdited() {
  Guarded([&] { ShowChromiumHint(KeptText(view_.ReadSharedFields().browserPath, settings_.browserPath)); });
}

void SettingsForm::OpenHowTo() {
  Guarded([&] { desktop_.OpenUrl(pages_.howToPage); });
}

}  // namespace rvx
