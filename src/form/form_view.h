// What the settings form needs from a front end: the window's controls as whole
// groups of fields (FormView), the modal dialogs and messages (FormDialogs), and
// the desktop (FormDesktop). A front end implements them over its toolkit; tests
// implement them with fakes (src/testing/fake_form_view.h).
//
// Texts are UTF-8. A front end shows what it is given and reads back what the
// user sees; it makes no decision of its own.
#pragma once

#include <memory>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/browser_launch.h"
#include "core/caption_settings.h"
#include "core/chrome_browse.h"
#include "form/control_table.h"

namespace rvx {

// The line controls on the line tabs: they show the line whose tab is selected.
struct LineFields {
  int language = -1;   // selected entry of the language list, -1: none
  int fontIndex = -1;  // selected entry of the font list, -1: none
  std::string size;
  std::string weight;
  std::string outlineWidth;
};

// The settings every line shares, each held by its own control.
struct SharedFields {
  std::string browserPath;
  std::string deployId;
  std::string windowWidth;
  std::string windowHeight;
  std::string windowX;
  std::string windowY;
  int horizontalAlignment = -1;  // checked item, -1: none
  int verticalAlignment = -1;
  bool translate = false;
  bool appMode = false;
  bool translateTwice = false;
  bool bouyomiLink = false;
  bool sensitiveWordsOff = false;
  bool useCompleteUrl = false;
  std::string completeUrl;
  std::string removeDelay;
  std::string sentencePause;
  bool keepRunning = false;
};

// The control that holds each shared text and switch, for a front end that
// copies SharedFields in and out of its controls.
struct SharedTextControl {
  ControlId edit;
  std::string SharedFields::*field;
};
inline constexpr SharedTextControl kSharedTextControls[] = {
    {ControlId::BrowserPathEdit, &SharedFields::browserPath},
    {ControlId::DeployIdEdit, &SharedFields::deployId},
    {ControlId::WindowWidthEdit, &SharedFields::windowWidth},
    {ControlId::WindowHeightEdit, &SharedFields::windowHeight},
    {ControlId::WindowXEdit, &SharedFields::windowX},
    {ControlId::WindowYEdit, &SharedFields::windowY},
    {ControlId::CompleteUrlEdit, &SharedFields::completeUrl},
    {ControlId::RemoveDelayEdit, &SharedFields::removeDelay},
    {ControlId::SentencePauseEdit, &SharedFields::sentencePause},
};

struct SharedFlagControl {
  ControlId check;
  bool SharedFields::*field;
};
inline constexpr SharedFlagControl kSharedFlagControls[] = {
    {ControlId::TranslateCheck, &SharedFields::translate},
    {ControlId::AppModeCheck, &SharedFields::appMode},
    {ControlId::TranslateTwiceCheck, &SharedFields::translateTwice},
    {ControlId::BouyomiLinkCheck, &SharedFields::bouyomiLink},
    {ControlId::SensitiveWordsOffCheck, &SharedFields::sensitiveWordsOff},
    {ControlId::UseCompleteUrlCheck, &SharedFields::useCompleteUrl},
    {ControlId::KeepRunningCheck, &SharedFields::keepRunning},
};

// What the sample panel shows: the page's background and, per line, its text
// drawn in the text colour over four one-pixel copies in the outline colour.
struct SampleLine {
  std::string text;
  // The face to show; empty: keep the face shown now. windowFace: the
  // window's own face (the font list's "Default" names no family).
  std::string face;
  bool windowFace = false;
  Color textColor = 0;
  Color outlineColor = 0;
};
struct SampleView {
  Color background = 0;
  std::array<SampleLine, 3> lines;
};

struct Point {
  int x = 0;
  int y = 0;
};

// The window's controls. Every Show... sets controls without raising any of
// the events the front end passes to the form.
class FormView {
 public:
  virtual ~FormView() = default;

  // The entries of the font list box and of the language list box.
  virtual void ShowFontList(const std::vector<std::string>& fonts) = 0;
  virtual void ShowLanguageList(const std::vector<std::string>& languages) = 0;

  virtual LineFields ReadLineFields() const = 0;
  // An index outside its list selects nothing.
  virtual void ShowLineFields(const LineFields& fields) = 0;
  virtual SharedFields ReadSharedFields() const = 0;
  // An alignment is brought into -1 .. its group's last item; -1 checks none.
  virtual void ShowSharedFields(const SharedFields& fields) = 0;
  virtual void ShowSample(const SampleView& sample) = 0;

  // The selected line tab, 0 for line 1.
  virtual int LineTab() const = 0;

  // The top-left corner of the window's frame on the desktop.
  virtual Point WindowPosition() const = 0;
  virtual void MoveWindow(Point topLeft) = 0;
  // The rectangles of the screens, in desktop coordinates.
  virtual std::vector<Rect> ScreenRects() const = 0;

  // Shows or hides the label that says a Chromium build cannot run the
  // caption page's speech recognition (ControlId::ChromiumHintLabel).
  virtual void ShowChromiumHint(bool shown) = 0;
};

// What the font dialog shows and returns: a face and a size in points.
struct FontChoice {
  std::string face;
  int pointSize = 0;
};

// The modal dialogs and messages of the window, and its beep.
class FormDialogs {
 public:
  virtual ~FormDialogs() = default;

  // The colour dialog, opened on `color`. On OK `color` becomes the chosen
  // colour and the result is true; on cancel `color` is left as it was. One
  // dialog serves the window's life, so its custom colours carry over.
  virtual bool ChooseColor(Color& color) = 0;
  // The font dialog, opened on `font`; an empty face keeps the face it showed
  // last. On OK `font` becomes the choice.
  virtual bool ChooseFont(FontChoice& font) = 0;
  // The open-file dialog, opened in `folder` with the one filter. The chosen
  // file's path as the file system spells it (any bytes), or nothing on cancel.
  virtual std::optional<std::string> ChooseProgram(const std::string& folder,
                                                   const ChromeFileFilter& filter) = 0;
  // An error box captioned with the application title.
  virtual void ShowError(const std::string& message) = 0;
  // A message with an information icon and one OK button, centred on the
  // screen; it may show before the window does.
  virtual void ShowInformation(const std::string& message) = 0;
  // A question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& question) = 0;
  // The system's default beep.
  virtual void Beep() = 0;
};

// The desktop and the platform as the window's actions reach them.
class FormDesktop {
 public:
  virtual ~FormDesktop() = default;

  // Replaces the clipboard's contents with the text.
  virtual void SetClipboardText(const std::string& text) = 0;
  // Opens a web address with the desktop's handler for it; throws
  // std::runtime_error naming the address when no handler takes it.
  virtual void OpenUrl(const std::string& address) = 0;
  // Whether the path names an existing file (false for a folder), or folder.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // The browser windows as the closing of caption windows sees them.
  virtual CaptionWindowSystem& CaptionWindows() = 0;
  // Starts the browser.
  virtual ProgramStarter& Programs() = 0;
  // Starts the browser through a caption keeper for the data folder (MakeKeeperStarter).
  virtual std::unique_ptr<ProgramStarter> KeeperPrograms(const std::string& dataFolder,
                                                         int quietMinutes) = 0;

  // The switches the display session adds to the browser's own
  // (DisplaySession::browserSwitches); empty where it needs none.
  virtual std::vector<std::string> SessionBrowserSwitches() = 0;
  // The name of the window system the window runs on, as Qt names its
  // platforms ("xcb", "wayland", "windows", "offscreen").
  virtual std::string WindowPlatform() = 0;
  // Whether the browser path starts a Chromium build (ChosenBrowserIsChromium).
  virtual bool IsChromiumBrowser(const std::string& browserPath) = 0;
};

}  // namespace rvx
