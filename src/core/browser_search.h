// Finding a browser on Windows when the stored browser path leads nowhere:
// Chrome is often installed per user or under "Program Files (x86)", and some
// machines have only Microsoft Edge, which also recognises speech.
#pragma once

#include <string>
#include <vector>

namespace rvx {

// The machine as the search sees it.
class BrowserSearchSystem {
 public:
  virtual ~BrowserSearchSystem() = default;
  virtual bool IsFile(const std::string& path) const = 0;
  virtual bool IsFolder(const std::string& path) const = 0;
  // The default value of the "App Paths" key of a program (e.g. "chrome.exe")
  // in the user's (perUser) or the machine's registry; empty when there is none.
  virtual std::string RegisteredProgram(bool perUser, const std::string& program) const = 0;
  // An environment variable's value; empty when it is not set.
  virtual std::string Variable(const std::string& name) const = 0;
};

struct BrowserChoice {
  std::string path;     // what to start; empty when nothing was found
  std::string browser;  // "Google Chrome" or "Microsoft Edge" when the search found it, else empty
  std::vector<std::string> placesLookedIn;  // in order, when the search ran
  bool storedPathIsFolder = false;  // the stored path names a folder, not a program
};

// The stored path when it names a file. Otherwise Chrome through App Paths (the
// user's key, then the machine's), then in the per-user folder, Program Files
// and Program Files (x86); then Edge the same way.
BrowserChoice ChooseBrowser(const std::string& storedPath, const BrowserSearchSystem& system);

// The error when nothing was found: the stored path (what it is, when it is there) and every
// place looked in.
std::string BrowserNotFoundMessage(const std::string& storedPath, const BrowserChoice& choice);

}  // namespace rvx
