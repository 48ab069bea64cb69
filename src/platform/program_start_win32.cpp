// Starting the browser through the shell, as Explorer would: a bare "chrome.exe"
// is found through the system's App Paths, and the arguments travel as one
// parameter text that the browser splits the way CommandLineToArgvW does.
#include "platform/program_start.h"

#include <windows.h>
#include <shellapi.h>

#include <stdexcept>

#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

class Win32ProgramStarter : public ProgramStarter {
 public:
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    const std::wstring file = WideText(program);
    const std::wstring parameters = WideText(WindowsParameterText(arguments));
    const std::wstring folder = WideText(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: the start is complete when the call returns, so RVX may end at once;
    // NO_UI: a failure comes back to RVX instead of a dialog of the shell's own.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
      const DWORD error = GetLastError();
      std::string message = "Cannot start the browser \"" + program + "\"";
      // The folder comes from the program's own path, so it is only missing when the program is.
      if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        message += " in the folder \"" + workingFolder + "\"";
      throw std::runtime_error(message + ": " + SystemMessage(error));
    }
  }

  PathStyle pathStyle() const override { return PathStyle::Windows; }
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter() {
  return std::make_unique<Win32ProgramStarter>();
}

}  // namespace rvx
