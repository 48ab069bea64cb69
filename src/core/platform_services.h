// What the settings window's actions need of the operating system: a start of the captions
// (core/launch_services.h), files, what the display session adds to the browser's switches,
// and whether a caption keeper runs. The platform implements it once for both front ends
// (platform/platform_services.h); tests answer it with a fake.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/launch_services.h"

namespace rvx {

class PlatformServices : public LaunchServices {
 public:
  // Whether the path names an existing file (false for a folder), or folder.
  // The path's bytes go to the system as they are, so a name that is not
  // UTF-8 is found.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // The switches the display session adds to the browser's own
  // (DisplaySession::browserSwitches); empty where it needs none.
  virtual std::vector<std::string> SessionBrowserSwitches() = 0;
  // Whether the browser path starts a Chromium build (ChosenBrowserIsChromium).
  virtual bool IsChromiumBrowser(const std::string& browserPath) = 0;
  // The text of the small file of the keeper's own at path (at most what platform/file_io.h
  // reads, never through a link, never waiting on a named pipe); none when it does not exist, is
  // no regular file, or cannot be read at the moment (a keeper replacing its status file).
  virtual std::optional<std::string> ReadSmallFile(const std::string& path) = 0;
  // Whether a caption keeper holds the lock file at path (platform/keeper_lock.h): one that is
  // alive, as opposed to the status file a killed one left behind.
  virtual bool KeeperHoldsLock(const std::string& path) = 0;
};

}  // namespace rvx
