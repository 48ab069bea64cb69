/*
 * Answers the settings window's questions to the operating system by forwarding each to a free
 * function of the platform layer. One object holds the display session and connection it was
 * given, and passes that connection on when caption windows are first asked for. The caption
 * window system and the plain program starter are then kept for the object's life, while starters
 * for a keeper are made anew per order. The class is hidden here, so callers get it through the
 * factory at the end.
 */
#include "platform/platform_services.h"

#include <exception>

#include "platform/app_paths.h"
#include "platform/chosen_browser_build.h"
#include "platform/installed_browser.h"
#include "platform/caption_windows.h"
#include "platform/file_io.h"
#include "platform/keeper_lock.h"
#include "platform/profile_microphone.h"
#include "platform/program_start.h"

namespace rvx {
namespace {

class SystemPlatformServices : public PlatformServices {
 public:
  SystemPlatformServices(DisplaySession session, std::shared_ptr<DisplayConnection> display,
                         KeeperStarterFactory keeperStarters)
      : session_(std::move(session)), display_(std::move(display)),
        keeperStarters_(std::move(keeperStarters)) {}

  bool IsFile(const std::string& path) override { return IsExistingFile(path); }
  bool IsFolder(const std::string& path) override { return IsExistingFolder(path); }
  // The reference stays valid only as long as this object lives. Should opening throw, the pointer
  // stays null and the next call tries again.
  CaptionWindowSystem& CaptionWindows() override {
    if (!captionWindows_) captionWindows_ = OpenCaptionWindowSystem(display_);
    return *captionWindows_;
  }
  // The log's path is fixed at the first call. The name is appended with no separator, so
  // DataFolder() must end in one.
  ProgramStarter& Programs() override {
    // The browser's output goes to its log in the data folder, the window's own.
    if (!programs_) programs_ = MakeProgramStarter(false, DataFolder() + std::string(kBrowserLogFile));
    return *programs_;
  }
  std::unique_ptr<ProgramStarter> KeeperPrograms(const KeeperOrder& order) override {
    return keeperStarters_(order);
  }
  std::vector<std::string> SessionBrowserSwitches() override { return session_.browserSwitches; }
  bool IsChromiumBrowser(const std::string& browserPath) override { return ChosenBrowserIsChromium(browserPath); }
  // Without rvx:: the name would find this member, which hides the free function, and call itself
  // without end.
  BrowserChoice FindBrowser(const std::string& storedPath) override { return rvx::FindBrowser(storedPath); }
  std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder, const CaptionPage& page,
                                                   const MicrophoneChoice& choice) override {
    return rvx::WriteMicrophoneChoice(dataFolder, page, choice);
  }
  // A failed read gives nullopt instead of an exception, so a caller polling the file needs no
  // handler.
  std::optional<std::string> ReadSmallFile(const std::string& path) override {
    try {
      // The keeper's status file: a file of its own, never read through a link (platform/file_io.h).
      return ReadOwnFileIfExists(path);
    } catch (const std::exception&) {
      return std::nullopt;  // asked again a moment later
    }
  }
  bool KeeperHoldsLock(const std::string& path) override { return rvx::KeeperHoldsLock(path); }

 private:
  DisplaySession session_;
  std::shared_ptr<DisplayConnection> display_;
  KeeperStarterFactory keeperStarters_;
  // Declared after display_, so it is destroyed before this object lets go of the connection.
  std::unique_ptr<CaptionWindowSystem> captionWindows_;
  std::unique_ptr<ProgramStarter> programs_;
};

}  // namespace

std::unique_ptr<PlatformServices> MakePlatformServices(DisplaySession session,
                                                       std::shared_ptr<DisplayConnection> display,
                                                       KeeperStarterFactory keeperStarters) {
  return std::make_unique<SystemPlatformServices>(std::move(session), std::move(display),
                                                  std::move(keeperStarters));
}

}  // namespace rvx
