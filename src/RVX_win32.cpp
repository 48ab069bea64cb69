// Program entry of RVX.exe: "-auto" as the first argument launches the captions
// from the stored settings without a window; anything else opens the settings
// window.
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "auto/auto_launch.h"
#include "core/command_line.h"
#include "form/failure_message.h"
#include "form/ui_text.h"
#include "form/whole_path.h"
#include "keeper/run.h"
#include "platform/program_start.h"
#include "platform/user_language.h"
#include "platform/wide_text_win32.h"
#include "window_win32/window_entry_win32.h"

namespace {

// Windows hands the program one command line; SplitCommandLine splits it, so
// a shortcut or a scheduled task that starts RVX with "-auto" starts the
// captions however it quotes the program's path.
bool StartedUnattended() {
  const std::vector<std::string> arguments =
      rvx::SplitCommandLine(rvx::Utf8Text(GetCommandLineW()));
  // The whole first argument, letter case and blanks included; later ones do not count.
  return arguments.size() > 1 && arguments[1] == "-auto";
}

// Whether standard error leads somewhere: redirected by the caller, or the console
// of the command prompt that started this program, which a windowed program has
// to attach to itself.
HANDLE StandardError() {
  const HANDLE inherited = GetStdHandle(STD_ERROR_HANDLE);
  if (inherited && inherited != INVALID_HANDLE_VALUE && GetFileType(inherited) != FILE_TYPE_UNKNOWN)
    return inherited;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return nullptr;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

// Whether the process's window station shows on a screen. A scheduled task
// that runs whether or not the user is logged on has one that does not: a
// message box there waits for a click no one can give.
bool DesktopVisible() {
  USEROBJECTFLAGS flags{};
  return GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr) &&
         (flags.dwFlags & WSF_VISIBLE);
}

// Writes the line to the console or the redirected output when there is one.
bool WroteToStandardError(const std::string& message) {
  const std::string line = "RVX: " + message + "\r\n";
  const std::wstring wide = rvx::WideText(line);
  if (const HANDLE error = StandardError()) {
    DWORD written = 0;
    if (GetFileType(error) == FILE_TYPE_CHAR &&
        WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
      return true;
    if (WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) return true;
  }
  return false;
}

// Said where the user can see it: on the console or in the redirected output when
// there is one, else in a message box (started from a shortcut or the Run box)
// where a desktop shows.
int ReportFailure(const std::string& message) {
  if (!WroteToStandardError(message) && DesktopVisible())
    MessageBoxW(nullptr, rvx::WideText(message).c_str(), L"RVX", MB_OK | MB_ICONERROR);
  return 1;
}

// The same for the settings window that could not open: in the window's language, and in the
// window's own message box.
int ReportWindowFailure(const std::string& message, rvx::UiLanguage language) {
  if (!WroteToStandardError(rvx::PlainMessage(message)) && DesktopVisible())
    rvx::ShowStartFailure(message, language);
  return 1;
}

// The keeper's arguments, when RVX was started as the caption keeper. Its starter quotes them
// as CommandLineToArgvW reads them back, so they are split by that function.
std::optional<std::vector<std::string>> KeeperModeArguments() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return std::nullopt;
  std::optional<std::vector<std::string>> keeper;
  if (count > 1 && rvx::Utf8Text(arguments[1]) == rvx::kKeeperSwitch) {
    keeper.emplace();
    for (int i = 2; i < count; ++i) keeper->push_back(rvx::Utf8Text(arguments[i]));
  }
  LocalFree(arguments);
  return keeper;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (const auto keeper = KeeperModeArguments()) return rvx::RunKeeper(*keeper);
  if (!StartedUnattended()) {
    const rvx::UiLanguage language = rvx::UserUiLanguage();
    try {
      return rvx::RunSettingsWindow(language);
    } catch (const std::exception& error) {
      return ReportWindowFailure(rvx::ErrorMessage(error, language), language);
    } catch (...) {
      return ReportWindowFailure(std::string(rvx::UiText(rvx::TextId::StoppedOnUnknownFailure, language)), language);
    }
  }
  try {
    rvx::RunAutoLaunch();
    return 0;
  } catch (const std::exception& error) {
    return ReportFailure(error.what());
  } catch (...) {
    return ReportFailure("the program stopped on an unknown failure");
  }
}
