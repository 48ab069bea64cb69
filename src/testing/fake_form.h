// The settings form's interfaces answered by a test: a view whose controls are
// plain fields the test reads and sets as the user would, dialogs, a desktop
// and a platform that record what they were asked and give the answers the
// test set.
#pragma once

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/platform_services.h"
#include "core/system_failure.h"
#include "form/form_view.h"
#include "form/whole_path.h"
#include "platform/file_io.h"
#include "platform/keeper_lock.h"
#include "platform/profile_microphone.h"

namespace rvx {

// Controls as fields: Show... records what the form sent as it is, and Read...
// gives what the test put there, so every decision seen is the form's.
struct FakeFormView : FormView {
  void ShowFontList(const std::vector<std::string>& list, int selected) override {
    fonts = list;
    line.fontIndex = selected >= 0 && static_cast<std::size_t>(selected) < list.size() ? selected : -1;
  }
  void ShowLanguageList(const std::vector<std::string>& list) override { languages = list; }
  void ShowMicrophoneList(const std::vector<std::string>& entries, int selected) override {
    microphones = entries;
    microphone = selected;
  }
  int ReadMicrophoneChoice() const override { return microphone; }
  LineFields ReadLineFields() const override { return line; }
  void ShowLineFields(const LineFields& fields) override { line = fields; }
  std::string ReadText(ControlId box) const override { return texts.at(box); }
  void ShowText(ControlId box, const std::string& text) override { texts[box] = text; }
  bool ReadCheck(ControlId box) const override { return checks.at(box); }
  void ShowCheck(ControlId box, bool checked) override { checks[box] = checked; }
  int ReadChoice(ControlId group) const override { return choices.at(group); }
  void ShowChoice(ControlId group, int item) override { choices[group] = item; }
  void ShowSample(const SampleView& shown) override {
    // An empty face keeps the face shown before, as a label keeps its font.
    for (int i = 0; i < 3; ++i) {
      SampleLine next = shown.lines[i];
      if (next.face.empty() && !next.windowFace) {
        next.face = sample.lines[i].face;
        next.windowFace = sample.lines[i].windowFace;
      }
      sample.lines[i] = next;
    }
    sample.background = shown.background;
    ++samplesShown;
  }
  int LineTab() const override { return tab; }
  Point WindowPosition() const override { return position; }
  void MoveWindow(Point topLeft) override {
    position = topLeft;
    moves.push_back(topLeft);
  }
  std::vector<Rect> ScreenRects() const override { return screens; }
  void ShowBrowserHint(const std::string& text) override { browserHint = text; }
  void ShowButtonNotice(ControlId button, const std::string& text, int milliseconds) override {
    buttonNotices.push_back({button, text, milliseconds});
  }
  void ShowNote(ControlId label, const std::string& text) override { notes[label] = text; }

  struct ButtonNotice {
    ControlId button;
    std::string text;
    int milliseconds;
  };
  std::vector<ButtonNotice> buttonNotices;
  std::vector<std::string> fonts;
  std::vector<std::string> languages;
  std::vector<std::string> microphones;  // the microphone box's entries
  int microphone = -1;                   // its selected entry
  LineFields line;
  // The shared settings' controls by name.
  std::map<ControlId, std::string> texts;
  std::map<ControlId, bool> checks;
  std::map<ControlId, int> choices;
  SampleView sample;
  int samplesShown = 0;
  int tab = 0;
  Point position{50, 60};  // where the window manager put the window
  std::vector<Point> moves;
  std::vector<Rect> screens{{0, 0, 1920, 1080}};
  std::optional<std::string> browserHint;  // empty: never set
  std::map<ControlId, std::string> notes;  // the note labels' texts; none: never set
};

struct FakeFormDialogs : FormDialogs {
  bool ChooseColor(Color& color) override {
    colorOpenedWith.push_back(color);
    if (!colorAnswer) return false;
    color = *colorAnswer;
    return true;
  }
  bool ChooseFont(FontChoice& font) override {
    fontOpenedWith.push_back(font);
    if (!fontAnswer) return false;
    font = *fontAnswer;
    return true;
  }
  std::optional<std::string> ChooseProgram(const std::string& folder, const ChromeFileFilter& filter) override {
    programOpenedIn.push_back(folder);
    programFilter = filter;
    return programAnswer;
  }
  std::optional<std::string> ChooseFolder(const std::string& folder) override {
    folderOpenedIn.push_back(folder);
    return folderAnswer;
  }
  // The messages as the user reads them; `marked` keeps each as the form gave it, its paths marked.
  void ShowError(const std::string& message) override {
    marked.push_back(message);
    errors.push_back(PlainMessage(message));
  }
  void ShowInformation(const std::string& message) override {
    marked.push_back(message);
    information.push_back(PlainMessage(message));
    if (onInformation) onInformation();
  }
  bool AskYesNo(const std::string& question) override {
    marked.push_back(question);
    questions.push_back(PlainMessage(question));
    return answerYes;
  }
  void Beep() override { ++beeps; }

  std::optional<Color> colorAnswer;  // empty: cancel
  std::vector<Color> colorOpenedWith;
  std::optional<FontChoice> fontAnswer;  // empty: cancel
  std::vector<FontChoice> fontOpenedWith;
  std::optional<std::string> programAnswer;  // empty: cancel
  std::vector<std::string> programOpenedIn;
  ChromeFileFilter programFilter;
  std::optional<std::string> folderAnswer;  // empty: cancel
  std::vector<std::string> folderOpenedIn;
  std::vector<std::string> errors;
  std::vector<std::string> marked;
  std::vector<std::string> information;
  std::function<void()> onInformation;  // runs while the message is up
  std::vector<std::string> questions;
  bool answerYes = false;
  int beeps = 0;
};

// Caption windows that close at the first request, and a clock that moves only
// when the closing pauses.
struct FakeCaptionWindows : CaptionWindowSystem {
  std::optional<WindowId> FindBrowserWindow(const std::vector<std::string>&) override {
    if (open.empty()) return std::nullopt;
    return open.back();
  }
  void RequestClose(WindowId window) override {
    closed.push_back(window);
    std::erase(open, window);
  }
  bool ProfileInUse(const std::string&) override { return false; }
  std::chrono::steady_clock::time_point Now() override { return now; }
  void Pause(std::chrono::milliseconds duration) override { now += duration; }

  std::vector<WindowId> open;
  std::vector<WindowId> closed;
  std::chrono::steady_clock::time_point now;
};

struct FakeProgramStarter : ProgramStarter {
  struct Started {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
  };
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    if (systemFailure) throw *systemFailure;
    if (!failure.empty()) throw std::runtime_error(failure);
    starts.push_back({program, arguments, workingFolder});
    if (onStart) onStart();
  }
  PathStyle pathStyle() const override { return PathStyle::Posix; }
  std::optional<EarlyEnd> EndedEarly(std::chrono::milliseconds) override {
    return std::exchange(earlyEnd, std::nullopt);
  }

  std::vector<Started> starts;
  std::optional<EarlyEnd> earlyEnd;  // what EndedEarly tells, once
  std::string failure;            // not empty: every start throws it
  std::optional<SystemFailure> systemFailure;  // set: every start throws it
  std::function<void()> onStart;  // runs at each start
};

// The toolkit's part of the desktop, recording what it was given.
struct FakeFormDesktop : FormDesktop {
  void SetClipboardText(const std::string& text) override {
    if (clipboardFailure) throw *clipboardFailure;
    clipboard = text;
  }
  void OpenUrl(const std::string& address) override {
    if (!openFailure.empty()) throw std::runtime_error(openFailure);
    openedUrls.push_back(address);
  }
  bool WindowLearnsItsPosition() override { return windowLearnsPosition; }

  std::string clipboard;
  std::vector<std::string> openedUrls;
  std::string openFailure;  // not empty: opening any page throws it
  std::optional<SystemFailure> clipboardFailure;  // set: a copy throws it
  bool windowLearnsPosition = true;
};

// Files and folders are the ones the test names.
struct FakePlatformServices : PlatformServices {
  bool IsFile(const std::string& path) override { return std::ranges::count(files, path) > 0; }
  bool IsFolder(const std::string& path) override { return std::ranges::count(folders, path) > 0; }
  CaptionWindowSystem& CaptionWindows() override { return captionWindows; }
  ProgramStarter& Programs() override { return realPrograms ? *realPrograms : programs; }
  std::unique_ptr<ProgramStarter> KeeperPrograms(const KeeperOrder& order) override {
    keeperRequests.push_back(order.dataFolder + " " + std::to_string(order.quietMinutes));
    struct Forward : ProgramStarter {
      explicit Forward(FakeProgramStarter& to) : to(to) {}
      void Start(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder) override {
        to.Start(program, arguments, folder);
      }
      PathStyle pathStyle() const override { return to.pathStyle(); }
      FakeProgramStarter& to;
    };
    return std::make_unique<Forward>(keeperPrograms);
  }
  std::vector<std::string> SessionBrowserSwitches() override { return sessionSwitches; }
  bool IsChromiumBrowser(const std::string& browserPath) override {
    return std::ranges::count(chromiumBrowsers, browserPath) > 0;
  }
  BrowserChoice FindBrowser(const std::string& storedPath) override {
    const auto found = foundBrowsers.find(storedPath);
    return found == foundBrowsers.end() ? BrowserChoice{storedPath, "", {}} : found->second;
  }
  std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder, const CaptionPage& page,
                                                            const MicrophoneChoice& choice) override {
    microphoneWrites.push_back({dataFolder, page.address, choice, captionWindows.open.size(),
                                programs.starts.size() + keeperPrograms.starts.size()});
    if (writeMicrophoneIntoProfile) return rvx::WriteMicrophoneChoice(dataFolder, page, choice);
    return microphoneNotWritten;
  }
  // The keeper's status file and lock are the real ones: tests write the file and take the lock
  // in a folder of their own, as a keeper does.
  std::optional<std::string> ReadSmallFile(const std::string& path) override {
    try {
      return ReadOwnFileIfExists(path);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  bool KeeperHoldsLock(const std::string& path) override { return rvx::KeeperHoldsLock(path); }

  std::vector<std::string> files;
  std::vector<std::string> folders;
  FakeCaptionWindows captionWindows;
  FakeProgramStarter programs;
  std::unique_ptr<ProgramStarter> realPrograms;  // set: the plain starts are real ones
  FakeProgramStarter keeperPrograms;        // the starts through a caption keeper
  std::vector<std::string> keeperRequests;  // "<data folder> <quiet minutes>"
  std::vector<std::string> sessionSwitches;
  std::vector<std::string> chromiumBrowsers;  // the paths that start a Chromium build
  std::map<std::string, BrowserChoice> foundBrowsers;  // stored path -> what a search finds; else the path
  struct MicrophoneWrite {
    std::string dataFolder;
    std::string pageUrl;
    MicrophoneChoice choice;
    std::size_t windowsOpen;  // caption windows still open when it was written
    std::size_t starts;       // browser starts before it was written
  };
  std::vector<MicrophoneWrite> microphoneWrites;
  std::optional<MicrophoneNotWritten> microphoneNotWritten;  // what each write answers
  bool writeMicrophoneIntoProfile = false;  // true: each write is the real one, in the data folder
};

}  // namespace rvx
