// The settings form without a toolkit: the state of the settings window and
// every decision it makes, from its creation on the settings file to its close.
//
// A front end builds its controls from the control table, implements FormView,
// FormDialogs and FormDesktop, hands over the platform's PlatformServices, and calls the event methods below when the user
// acts; they raise no event back. Every event catches what it throws and shows
// it with FormDialogs::ShowError, so no exception reaches the toolkit's loop.
//
// The three caption lines share one set of line controls: the selected line tab
// decides which line they show. The per-line values live here; the shared
// settings live in their controls and are read from them when needed.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/caption_settings.h"
#include "core/page_addresses.h"
#include "core/platform_services.h"
#include "form/form_view.h"
#include "form/microphone_box.h"
#include "settings/settings_io.h"

namespace rvx {

// Where a run of the window keeps what outlives it.
struct FormFiles {
  std::string settingsPath;  // read at creation, written at close
  std::string dataFolder;    // holds the browser profile; ends in its separator
};

// Gives the window's font list (BuildFontList) when the form first needs it,
// so that a window can show before the installed fonts are listed.
using FontListSource = std::function<std::vector<std::string>()>;

// Gives the computer's microphones (ListMicrophones) each time the form asks;
// an empty source lists none.
using MicrophoneListSource = std::function<std::vector<Microphone>()>;

// How long the copy button says that the address is on the clipboard.
inline constexpr int kCopiedNoticeMilliseconds = 2000;

class SettingsForm {
 public:
  // A form on the controls' defaults that reads and writes no settings file.
  // `fontList` is the window's font list (BuildFontList); the form fills the
  // view's font and language lists and shows the shared defaults. `language`
  // is the one the front end built its controls in; the form's lists and
  // messages follow it.
  // `microphones` lists the devices of the microphone box, only once the
  // window asks (MicrophoneListWanted).
  SettingsForm(FormView& view, FormDialogs& dialogs, FormDesktop& desktop, PlatformServices& platform,
               std::vector<std::string> fontList, UiLanguage language = UiLanguage::Japanese,
               MicrophoneListSource microphones = {});
  // The same, for a window that shows before the installed fonts are listed:
  // until the list is wanted (FontListWanted, or an action that needs it), the
  // font box holds only the lines' stored font names, each line's selected,
  // and the sample shows them. The stored font indexes stay as loaded.
  SettingsForm(FormView& view, FormDialogs& dialogs, FormDesktop& desktop, PlatformServices& platform,
               FontListSource laterFontList, UiLanguage language = UiLanguage::Japanese,
               MicrophoneListSource microphones = {});

  // Creation, before the window is visible: reads the settings file, shows the
  // first-run message while the file has not yet been written by a close,
  // places the window at its stored position when that is on a screen, and
  // shows the shared settings and whether the browser is a Chromium build.
  // An unreadable file (no permission, too large, not a regular file) is
  // reported and the form goes on with the values a missing file gives.
  void Create(const FormFiles& files);

  // The window has become visible: line 1 in the line controls, the sample.
  void Shown();
  // The user asks to close. Stores the shown line and saves; true lets the
  // window close. After a file creation could not read, the user first
  // chooses whether to replace it or to close without writing. A failed save
  // is shown and the user chooses whether to close without saving. Where the window system hides the window's place from it,
  // the position saved is the one the file held.
  bool Close();

  // Actions of the buttons.
  // Closes earlier caption windows and starts the browser; first asks whether to start anyway
  // where a translation has no deploy ID or the typed URL to use is empty, and after the start
  // says when the caption page's address is the build's placeholder.
  void ShowCaptions();
  void CopyUrl();        // the caption page's URL to the clipboard
  void BrowseBrowser();  // the open-file dialog for the browser's program
  // The folder dialog for the transcripts' folder and for OBS's configuration folder.
  void BrowseTranscriptFolder();
  void BrowseObsFolder();
  // The focus left the browser path box.
  void BrowserPathEdited();
  // The focus left one of the browser window's size and position boxes.
  void WindowNumbersEdited();
  void OpenHowTo();      // the page that tells how to get a deploy ID
  void ShowSample();     // paints the sample again
  void ChooseFont();
  void ChooseBackgroundColor();
  void ChooseTextColor();     // of the shown line
  void ChooseOutlineColor();  // of the shown line

  // The user moved from one line tab to another; the view shows `to` already.
  void LeaveLineTab(int from);
  void EnterLineTab(int to);
  // The focus left one of the shown line's boxes (not a press of Return).
  void SizeEdited();
  void WeightEdited();
  void OutlineWidthEdited();
  // The user picked an entry of the font list.
  void FontPicked();
  // A numeric box refused a typed character.
  void KeyRefused();
  // The whole font list is wanted now: the window has been painted, or the
  // user reaches the font box. Fills the box once; the selection and the
  // sample stay, unless the stored names were not those of the stored indexes.
  void FontListWanted();
  // The microphones are wanted: the window has been painted, or the user
  // opens the microphone box. Lists them anew each time, since devices come
  // and go; the choice stays. Until the first time the box holds the two
  // fixed entries and the stored device.
  void MicrophoneListWanted();
  // The user picked an entry of the microphone box: it is the choice a close stores.
  void MicrophonePicked();
  // The user picked an entry of the language list of the shown line.
  void LanguagePicked();
  // The user ticked or cleared the switch that sends the captions to OBS.
  void ObsCaptionsToggled();

  // The caption keeper's status line (KeeperStatusLine) from the status file in the data
  // folder as it reads now; a front end shows it and asks again every second.
  std::string KeeperStatusText() const;
  // A front end calls this every second, with the status line: a browser that Show started
  // without the keeper and that ended at once with a failure status (as Chromium run as root
  // does) is told in a message with what it printed last. The keeper tells of its own browser.
  void WatchBrowserStart();

  const std::vector<std::string>& fontList() const { return fontList_; }
  UiLanguage language() const { return language_; }
  // The per-line fields, the background colour and the page address; the
  // shared settings as they stood at the last action, creation or close.
  const CaptionSettings& settings() const { return settings_; }

 private:
  // Lets a test arrange the settings before an action (testing/form_settings.h).
  friend CaptionSettings& SettingsOf(SettingsForm& form);

  void ShowDefaults();
  void Guarded(const std::function<void()>& action);
  LineStyle* ShownLine();
  LineStyle* LineOfTab(int tab);
  void StoreLine(LineStyle& line, const LineFields& fields);
  void StoreShownLine();
  void LoadLine(int number);
  void RefreshSample();
  LineFields FieldsOfLine(const LineStyle& line) const;
  // The shared settings' controls, as the settings table names them.
  void ShowSharedSettings();
  void TakeSharedSettings();
  std::string FontListEntry(int index) const;
  // The face of line `line` (0 is line 1): its font list entry, or before the
  // list is known the font name stored for it.
  std::string FaceOfLine(int line) const;
  void FillFontList();
  void BoundWeight();
  const CaptionSettings& SettingsForPage();
  void ChooseLineColor(Color LineStyle::*field);
  void ShowBrowserHint(const std::string& browserPath);
  void ShowPageAddress();
  void ShowWindowNumbersHint();
  // The line beside the OBS switch, for the language the caption page recognises (an index into
  // LanguageTable).
  void ShowObsCaptionsHint(int recognisedLanguage);
  int RecognisedLanguage() const;
  // The folder dialog for the folder a text box shows, opened there or else in `otherwise`.
  void BrowseFolder(std::string CaptionSettings::*folder, const std::string& otherwise);
  bool StartAnyway(const CaptionSettings& settings);
  void ExplainUnstartableBrowser(const std::string& path, const BrowserChoice& browser);
  std::string Text(TextId id) const;
  void ShowMicrophoneBox();

  FormView& view_;
  FormDialogs& dialogs_;
  FormDesktop& desktop_;
  PlatformServices& platform_;
  // The font box's entries: the font list, or while laterFontList_ is set the
  // lines' stored names (savedFontNames_) that the box holds until then.
  std::vector<std::string> fontList_;
  FontListSource laterFontList_;
  std::array<std::string, 3> savedFontNames_;
  UiLanguage language_;
  MicrophoneListSource microphoneSource_;
  // The devices as last listed; nothing before the first list.
  std::optional<std::vector<Microphone>> microphones_;
  // What the microphone box holds now.
  std::vector<MicrophoneEntry> microphoneEntries_;
  std::optional<FormFiles> files_;
  // Creation could not read the settings file.
  bool fileUnread_ = false;
  // "Top" and "Left" as the file held them at creation.
  std::optional<Point> loadedPosition_;
  PageAddresses pages_;
  CaptionSettings settings_;
  // The browser the last plain Show started, while its start is watched (WatchBrowserStart).
  std::optional<std::string> watchedBrowser_;
  // The colour dialog's colour and the font dialog's font, kept between uses.
  Color dialogColor_ = 0;
  FontChoice dialogFont_{"Tahoma", 8};
};

// The form's action behind each button, for the front ends' wiring.
struct ButtonAction {
  ControlId button;
  void (SettingsForm::*action)();
};
inline constexpr ButtonAction kButtonActions[] = {
    {ControlId::ShowCaptionsButton, &SettingsForm::ShowCaptions},
    {ControlId::CopyUrlButton, &SettingsForm::CopyUrl},
    {ControlId::BrowseBrowserButton, &SettingsForm::BrowseBrowser},
    {ControlId::BrowseTranscriptFolderButton, &SettingsForm::BrowseTranscriptFolder},
    {ControlId::BrowseObsFolderButton, &SettingsForm::BrowseObsFolder},
    {ControlId::HowToButton, &SettingsForm::OpenHowTo},
    {ControlId::ShowSampleButton, &SettingsForm::ShowSample},
    {ControlId::ChooseFontButton, &SettingsForm::ChooseFont},
    {ControlId::BackgroundColorButton, &SettingsForm::ChooseBackgroundColor},
    {ControlId::TextColorButton, &SettingsForm::ChooseTextColor},
    {ControlId::OutlineColorButton, &SettingsForm::ChooseOutlineColor},
};

// The check boxes whose ticking the form hears of, and what it does then.
struct CheckAction {
  ControlId check;
  void (SettingsForm::*action)();
};
inline constexpr CheckAction kCheckActions[] = {
    {ControlId::ObsCaptionsCheck, &SettingsForm::ObsCaptionsToggled},
};

// The boxes whose leaving the form hears of (a real loss of focus to another
// control of the window), and what it does then.
struct LeftBoxAction {
  ControlId box;
  void (SettingsForm::*action)();
};
inline constexpr LeftBoxAction kLeftBoxActions[] = {
    {ControlId::SizeEdit, &SettingsForm::SizeEdited},
    {ControlId::WeightEdit, &SettingsForm::WeightEdited},
    {ControlId::OutlineWidthEdit, &SettingsForm::OutlineWidthEdited},
    {ControlId::BrowserPathEdit, &SettingsForm::BrowserPathEdited},
    {ControlId::WindowHeightEdit, &SettingsForm::WindowNumbersEdited},
    {ControlId::WindowWidthEdit, &SettingsForm::WindowNumbersEdited},
    {ControlId::WindowXEdit, &SettingsForm::WindowNumbersEdited},
    {ControlId::WindowYEdit, &SettingsForm::WindowNumbersEdited},
};

}  // namespace rvx
