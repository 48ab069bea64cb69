// A failure of the system under RVX (a file that cannot be read or saved, a program that cannot
// start), kept as what was tried, on which path and the system's own error code, so that the
// window can say it in its own language. what() holds the English sentence for -auto's stderr and
// the logs; the settings window words it from the fields.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace rvx {

// What RVX tried when the system refused.
enum class FailedStep {
  ReadFile,      // "Cannot read"
  SaveFile,      // "Cannot save"
  WriteFile,     // "Cannot write to"
  CreateFile,    // "Cannot create"
  CreateFolder,  // "Cannot create the folder"
  StartProgram,  // "Cannot start"
  OpenPage,      // "Cannot open the page": a web address handed to the desktop's browser
  CopyToClipboard,  // "Cannot copy to the clipboard": no path
};

// The step's English words, as what() begins.
constexpr const char* FailedStepWords(FailedStep step) {
  switch (step) {
    case FailedStep::ReadFile: return "Cannot read";
    case FailedStep::SaveFile: return "Cannot save";
    case FailedStep::WriteFile: return "Cannot write to";
    case FailedStep::CreateFile: return "Cannot create";
    case FailedStep::CreateFolder: return "Cannot create the folder";
    case FailedStep::StartProgram: return "Cannot start";
    case FailedStep::OpenPage: return "Cannot open the page";
  }
  return "Cannot start";
}

// Why, where the system's error code does not say it alone.
enum class FailureCause {
  SystemError,     // `code` says it
  TooLarge,        // a file above the read limit
  NotARegularFile, // a named pipe, a device or the like where a file belongs
  NotAFolder,      // something that is no folder where a folder belongs
  IsAFolder,       // a folder where a file belongs, which the system's code would not say (Windows)
  NoProgramForPages,  // the desktop has no program that opens web addresses
  ClipboardBusy,   // another program holds the clipboard open
  Other,           // `systemText` says it, in English
};

// Whose numbers `code` is: errno's or Windows' GetLastError's.
enum class ErrorCodes { Posix, Windows };

class SystemFailure : public std::runtime_error {
 public:
  SystemFailure(const std::string& english, FailedStep step, std::string path, FailureCause cause,
                ErrorCodes codes, int code, std::string systemText)
      : std::runtime_error(english),
        step(step),
        path(std::move(path)),
        cause(cause),
        codes(codes),
        code(code),
        systemText(std::move(systemText)) {}

  FailedStep step;
  std::string path;
  FailureCause cause;
  ErrorCodes codes;
  int code;                // 0 unless cause is SystemError
  std::string systemText;  // the system's own words for the code, or the detail of the cause
};

}  // namespace rvx
