/*
 * Looks for an installed browser through a BrowserSearchSystem, so the code itself touches neither
 * registry nor disk. ChooseBrowser settles on the first path that IsFile confirms and records each
 * place before testing it. BrowserNotFoundMessage turns that record into the error text, so it
 * must get the choice made for the same stored path.
 */
#include "core/browser_search.h"

namespace rvx {
namespace {

struct SearchedBrowser {
  const char* name;
  const char* program;
  const char* folder;  // under each of the install roots
};

// Order is preference: every place is tried for one entry before the next entry starts, so Chrome
// under the last root beats a registered Edge.
constexpr SearchedBrowser kBrowsers[] = {
    {"Google Chrome", "chrome.exe", "Google\\Chrome\\Application\\"},
    {"Microsoft Edge", "msedge.exe", "Microsoft\\Edge\\Application\\"},
};
// Per-user installs first: a user's own copy is the one the user keeps up to date.
constexpr const char* kInstallRoots[] = {"LOCALAPPDATA", "ProgramFiles", "ProgramFiles(x86)"};
constexpr const char* kAppPathsKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The registry may hold the path in quotes.
std::string Unquoted(std::string path) {
  // The size check leaves a lone quote unchanged, since one character would otherwise count as
  // both ends.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') return path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

BrowserChoice ChooseBrowser(const std::string& storedPath, const BrowserSearchSystem& system) {
  if (!storedPath.empty() && system.IsFile(storedPath)) return {storedPath, "", {}};
  BrowserChoice choice;
  choice.storedPathIsFolder = !storedPath.empty() && system.IsFolder(storedPath);
  for (const SearchedBrowser& browser : kBrowsers) {
    for (const bool perUser : {true, false}) {
      choice.placesLookedIn.push_back(std::string(perUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE") +
                                      kAppPathsKey + browser.program);
      const std::string registered = Unquoted(system.RegisteredProgram(perUser, browser.program));
      if (!registered.empty() && system.IsFile(registered)) {
        choice.path = registered;
        choice.browser = browser.name;
        return choice;
      }
    }
    for (const char* root : kInstallRoots) {
      const std::string folder = system.Variable(root);
      const std::string tail = std::string(browser.folder) + browser.program;
      // An unset variable must be caught before folder.back(), which is undefined on an empty
      // string. The place is still listed, under the variable's name.
      if (folder.empty()) {
        choice.placesLookedIn.push_back("%" + std::string(root) + "%\\" + tail + " (not set)");
        continue;
      }
      // Roots come with or without a final separator: "C:\Program Files" gains one, "C:\Program
      // Files (x86)\" does not.
      const std::string candidate = folder + (folder.back() == '\\' ? "" : "\\") + tail;
      choice.placesLookedIn.push_back(candidate);
      if (system.IsFile(candidate)) {
        choice.path = candidate;
        choice.browser = browser.name;
        return choice;
      }
    }
  }
  return choice;
}

std::string BrowserNotFoundMessage(const std::string& storedPath, const BrowserChoice& choice) {
  std::string message = "Cannot find a browser to start: \"" + storedPath +
                        (choice.storedPathIsFolder ? "\" is a folder, not a program" : "\" does not exist") +
                        ", and neither Chrome nor Edge is in any of these places:";
  for (const std::string& place : choice.placesLookedIn) message += "\n  " + place;
  return message;
}

}  // namespace rvx
