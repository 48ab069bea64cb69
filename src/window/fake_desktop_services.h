// A desktop answered by the test: it records every message, question, dialog,
// clipboard text, opened address, close request and program start, and gives
// the answers the test set.
#pragma once

#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/desktop_services.h"

namespace rvx {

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
    if (!failure.empty()) throw std::runtime_error(failure);
    starts.push_back({program, arguments, workingFolder});
    if (onStart) onStart();
  }
  PathStyle pathStyle() const override { return PathStyle::Posix; }

  std::vector<Started> starts;
  std::string failure;             // not empty: every start throws it
  std::function<void()> onStart;  // runs at each start
};

struct FakeDesktopServices : DesktopServices {
  void ShowInformation(const QString& text) override {
    information << text;
    if (onInformation) onInformation();
  }
  bool AskYesNo(const QString& text) override {
    questions << text;
    return answerYes;
  }
  std::optional<QString> ExecuteOpen(const QString& folder, const ChromeFileFilter& filter) override {
    openedIn << folder;
    openFilter = filter;
    return openAnswer;
  }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  void OpenUrl(const QString& address) override { openedUrls << address; }
  CaptionWindowSystem& CaptionWindows() override { return captionWindows; }
  ProgramStarter& Programs() override { return programs; }

  QStringList information;
  std::function<void()> onInformation;  // runs while the message is up
  QStringList questions;
  bool answerYes = false;
  QStringList openedIn;
  ChromeFileFilter openFilter;
  std::optional<QString> openAnswer;  // empty: cancel
  QString clipboard;
  QStringList openedUrls;
  FakeCaptionWindows captionWindows;
  FakeProgramStarter programs;
};

}  // namespace rvx
