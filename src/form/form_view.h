// What the settings form needs from a front end: the window's controls
// (FormView), the modal dialogs and messages (FormDialogs), and what the
// toolkit gives of the desktop (FormDesktop). A front end implements them over
// its toolkit; tests implement them with fakes (src/testing/fake_form.h).
//
// Texts are UTF-8. A front end shows what it is given and reads back what the
// user sees; it makes no decision of its own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/caption_settings.h"
#include "core/chrome_browse.h"
#include "core/point.h"
#include "form/control_table.h"
#include "platform/file_io.h"

namespace rvx {

// The line controls on the line tabs: they show the line whose tab is selected.
struct LineFields {
  int language = -1;   // selected entry of the language list, -1: none
  int fontIndex = -1;  // selected entry of the font list, -1: none
  std::string size;
  std::string weight;
  std::string outlineWidth;
};

// The longest text every text box takes, typed or shown: as long as any value
// the settings file can hold, so that the toolkit's own limit (32,767
// characters) never cuts a value on its way through the window.
inline constexpr int kLongestBoxText = static_cast<int>(kReadFileLimit);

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

// The window's controls. Every Show... sets controls without raising any of
// the events the front end passes to the form.
class FormView {
 public:
  virtual ~FormView() = default;

  // The entries of the font list box, entry `selected` selected (an index
  // outside the list selects nothing), and of the language list box.
  virtual void ShowFontList(const std::vector<std::string>& fonts, int selected) = 0;
  virtual void ShowLanguageList(const std::vector<std::string>& languages) = 0;
  // The entries of the microphone box, entry `selected` selected, and the
  // entry the user selected there.
  virtual void ShowMicrophoneList(const std::vector<std::string>& entries, int selected) = 0;
  virtual int ReadMicrophoneChoice() const = 0;

  virtual LineFields ReadLineFields() const = 0;
  // An index outside its list selects nothing.
  virtual void ShowLineFields(const LineFields& fields) = 0;
  // The controls of the shared settings, named by the settings table: a text
  // box's text, whether a check box is ticked, a choice's checked item (-1:
  // none; an item outside -1 .. the group's last is brought into it).
  virtual std::string ReadText(ControlId box) const = 0;
  virtual void ShowText(ControlId box, const std::string& text) = 0;
  virtual bool ReadCheck(ControlId box) const = 0;
  virtual void ShowCheck(ControlId box, bool checked) = 0;
  virtual int ReadChoice(ControlId group) const = 0;
  virtual void ShowChoice(ControlId group, int item) = 0;
  virtual void ShowSample(const SampleView& sample) = 0;

  // The selected line tab, 0 for line 1.
  virtual int LineTab() const = 0;

  // The top-left corner of the window's frame on the desktop.
  virtual Point WindowPosition() const = 0;
  virtual void MoveWindow(Point topLeft) = 0;
  // The rectangles of the screens, in desktop coordinates.
  virtual std::vector<Rect> ScreenRects() const = 0;

  // Shows the label beside the browser path (ControlId::ChromiumHintLabel) with
  // this text: that a Chromium build cannot run the caption page's speech
  // recognition, or which browser starts in place of a missing one. Empty hides it.
  virtual void ShowBrowserHint(const std::string& text) = 0;

  // Shows `text` in place of the button's caption for `milliseconds`, then the
  // caption again: a short sign that the button's action has been done.
  virtual void ShowButtonNotice(ControlId button, const std::string& text, int milliseconds) = 0;
  // Shows a note label of the control table (Control::note) with this text, sized to it;
  // empty hides it.
  virtual void ShowNote(ControlId label, const std::string& text) = 0;
};

// What the font dialog shows and returns: a face and a size in points.
struct FontChoice {
  std::string face;
  int pointSize = 0;
};

// The modal dialogs and messages of the window, and its beep. A message's paths are marked
// (form/whole_path.h): a box shows each on a line of its own that is never wrapped, and copies
// the message without the marks.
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
  // The folder dialog, opened in `folder` (empty: where the dialog opens by itself). The chosen
  // folder's path as the file system spells it (any bytes), or nothing on cancel.
  virtual std::optional<std::string> ChooseFolder(const std::string& folder) = 0;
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

// What only the window's toolkit gives: the clipboard, the desktop's web
// browser and where the window stands. The rest of the system the form reaches
// through PlatformServices.
class FormDesktop {
 public:
  virtual ~FormDesktop() = default;

  // Replaces the clipboard's contents with the text.
  virtual void SetClipboardText(const std::string& text) = 0;
  // Opens a web address with the desktop's handler for it; throws
  // std::runtime_error naming the address when no handler takes it.
  virtual void OpenUrl(const std::string& address) = 0;
  // Whether the window system tells the window where it stands on the desktop
  // (a native Wayland session does not), so that a close may store the place.
  virtual bool WindowLearnsItsPosition() = 0;
};

}  // namespace rvx
