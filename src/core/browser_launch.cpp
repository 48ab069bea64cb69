// Closing earlier caption windows, composing the browser's command and starting
// it, over the window system and program starter the platform supplies.
#include "core/browser_launch.h"

#include <algorithm>
#include <iterator>

namespace rvx {

std::vector<std::string> CaptionTitles(LaunchVariant variant) {
  if (variant == LaunchVariant::Unattended) return {"pikorukaText"};
  // Chromium puts its own name where Chrome puts "Google Chrome".
  return {"pikorukaText", "pikorukaText - Google Chrome", "pikorukaText - Chromium"};
}

std::string ProfileFolder(std::string_view dataFolder) {
  return std::string(dataFolder) + std::string(kProfileFolderName);
}

void CloseCaptionWindows(CaptionWindowSystem& windows, LaunchVariant variant,
                         std::string_view dataFolder, std::chrono::milliseconds bound) {
  const std::vector<std::string> titles = CaptionTitles(variant);
  const auto deadline = windows.Now() + bound;
  // Waits one short pause unless the bound is reached; false once it is.
  auto pauseWithinBound = [&] {
    const auto left = deadline - windows.Now();
    if (left <= std::chrono::milliseconds::zero()) return false;
    windows.Pause(std::min(kCaptionPollPause,
                           std::chrono::ceil<std::chrono::milliseconds>(left)));
    return true;
  };

  const std::string profile = ProfileFolder(dataFolder);
  if (windows.SeesBrowserWindows()) {
    std::optional<CaptionWindowSystem::WindowId> window = windows.FindBrowserWindow(titles);
    if (!window) return;
    // A close request is only queued, so a closing window is found and asked again until it is
    // gone.
    while (window) {
      windows.RequestClose(*window);
      if (!pauseWithinBound()) return;
      window = windows.FindBrowserWindow(titles);
    }
  } else {
    // The profile is RVX's own, so the browser holding it is the caption browser. It is asked only
    // once: Chrome ends at once on a second SIGTERM, which counts as a crash.
    if (!windows.AskProfileHolderToQuit(profile)) return;
  }

  // A browser that still holds the profile would take the new start over and lose it while it
  // shuts down, or open the new window with the old size.
  while (windows.ProfileInUse(profile))
    if (!pauseWithinBound()) return;
}

std::vector<std::string> BuildChromeArgs(LaunchVariant variant, std::string_view dataFolder,
                                         std::string_view width, std::string_view height,
                                         std::string_view x, std::string_view y,
                                         const std::vector<std::string>& sessionSwitches,
                                         KeeperPipe keeperPipe, CoveredWindow covered) {
  const bool keepsDrawing = covered == CoveredWindow::KeepsDrawing;
  std::vector<std::string> args;
  if (variant == LaunchVariant::Window || keepsDrawing) args.emplace_back(kNoNativeOcclusionSwitch);
  for (const char* fixed : {"--disable-extensions", "--disable-gpu", "--content-shell-hide-toolbar",
                            "--content-shell"})
    args.emplace_back(fixed);
  args.push_back("--user-data-dir=" + ProfileFolder(dataFolder));
  args.push_back("--window-size=" + std::string(width) + "," + std::string(height));
  args.push_back("--window-position=" + std::string(x) + "," + std::string(y));
  args.insert(args.end(), sessionSwitches.begin(), sessionSwitches.end());
  if (keeperPipe == KeeperPipe::With) args.emplace_back(kDebuggingPipeSwitch);
  if (keepsDrawing) args.insert(args.end(), std::begin(kKeepDrawingSwitches), std::end(kKeepDrawingSwitches));
  return args;
}

// A plain URL (not app mode) that the browser would read as one of its switches.
static bool UrlReadsAsSwitch(std::string_view url, bool appMode, PathStyle style) {
  if (appMode || url.empty()) return false;
  return url.front() == '-' || (style == PathStyle::Windows && url.front() == '/');
}

static std::string UrlArgument(std::string_view url, bool appMode) {
  return appMode ? "--app=" + std::string(url) : std::string(url);
}

std::vector<std::string> ChromeArguments(std::string_view url, bool appMode,
                                         const std::vector<std::string>& switches, PathStyle style) {
  std::vector<std::string> args;
  const bool urlLast = UrlReadsAsSwitch(url, appMode, style);
  if (!urlLast) args.push_back(UrlArgument(url, appMode));
  args.insert(args.end(), switches.begin(), switches.end());
  if (urlLast) {
    args.emplace_back("--");
    args.emplace_back(url);
  }
  return args;
}

// One argument as CommandLineToArgvW reads it back: quoted when it holds a blank, tab or double
// quote, is empty, or `always`; inside quotes, backslashes are doubled only before a double quote.
static std::string QuoteWindowsArgument(std::string_view arg, bool always) {
  if (!always && !arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos)
    return std::string(arg);
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string WindowsParameterText(const std::vector<std::string>& arguments) {
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += QuoteWindowsArgument(arguments[i], i == 0);
  }
  return text;
}

std::string ChromeFolder(std::string_view chromePath, PathStyle style) {
  const bool windows = style == PathStyle::Windows;
  const size_t last = chromePath.find_last_of(windows ? "\\:" : "/");
  if (last == std::string_view::npos) return {};
  const char separator = windows ? '\\' : '/';
  auto isDelimiter = [&](char c) { return c == separator || (windows && c == ':'); };
  size_t length = last + 1;
  // A root ("C:\", "\", "/") keeps its separator.
  if (chromePath[last] == separator && last > 0 && !isDelimiter(chromePath[last - 1])) --length;
  return std::string(chromePath.substr(0, length));
}

std::string EarlyEndMessage(const std::string& browserPath, const EarlyEnd& end) {
  std::string message = "The browser \"" + browserPath + "\" ended right after its start (" +
                        (end.signal != 0 ? "signal " + std::to_string(end.signal)
                                         : "exit status " + std::to_string(end.exitStatus)) + ")";
  // Without a log its output reached nothing RVX can read.
  if (end.outputLog.empty()) return message + ".";
  if (end.lastOutput.empty()) message += " and printed nothing.\n";
  else message += ". What it printed last:\n" + end.lastOutput + "\n";
  return message + "All of its output is in " + end.outputLog + ".";
}

void StartChrome(ProgramStarter& starter, const std::string& chromePath, std::string_view url,
                 bool appMode, const std::vector<std::string>& switches) {
  starter.Start(chromePath, ChromeArguments(url, appMode, switches, starter.pathStyle()),
                ChromeFolder(chromePath, starter.pathStyle()));
}

}  // namespace rvx
