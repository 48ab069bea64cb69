/*
 * Turns an exception into the text a box shows, in the language asked for. ErrorMessage chooses by
 * the exception's actual type and hands a SystemFailure to FailureMessage, which fills the failed
 * step's sentence with the path and the reason. FailureReason goes by the cause first and consults
 * the code table only for a SystemError. Nothing here keeps state between calls.
 */
#include "form/failure_message.h"

#include <cerrno>
#include <string_view>

#include "core/settings_folder_failure.h"
#include "core/unkept_start.h"
#include "form/ui_text.h"
#include "form/whole_path.h"
#include "platform/file_io.h"

namespace rvx {
namespace {

// The system's codes a sentence of the texts covers, errno's and Windows' own (the Windows numbers
// as winerror.h gives them; the form knows no system header).
struct CodeRow {
  // Which system's numbering `code` belongs to. Both must match, since one number can mean
  // different things: 5 is access denied on Windows but an input/output error as a Linux errno.
  ErrorCodes codes;
  int code;
  TextId reason;
};

// Searched from the top, and the first row matching both system and number gives the reason.
// Several codes may share one reason. A code without a row still reaches the user, as a number
// with the system's words.
constexpr CodeRow kCodeReasons[] = {
    {ErrorCodes::Posix, ENOENT, TextId::FailureNotFound},
    {ErrorCodes::Posix, EACCES, TextId::FailureAccessDenied},
    {ErrorCodes::Posix, EPERM, TextId::FailureAccessDenied},
    {ErrorCodes::Posix, ENOTDIR, TextId::FailurePartNotAFolder},
    {ErrorCodes::Posix, EISDIR, TextId::FailureIsAFolder},
    {ErrorCodes::Posix, ENOSPC, TextId::FailureDiskFull},
    {ErrorCodes::Posix, EROFS, TextId::FailureReadOnly},
    {ErrorCodes::Posix, ELOOP, TextId::FailureLinkLoop},
    {ErrorCodes::Posix, ENAMETOOLONG, TextId::FailureNameTooLong},
    {ErrorCodes::Posix, EEXIST, TextId::FailureExists},
    {ErrorCodes::Posix, EBUSY, TextId::FailureInUse},
    {ErrorCodes::Posix, ETXTBSY, TextId::FailureInUse},
    {ErrorCodes::Posix, ENOEXEC, TextId::FailureNotAProgram},
    {ErrorCodes::Windows, 2, TextId::FailureNotFound},         // ERROR_FILE_NOT_FOUND
    {ErrorCodes::Windows, 3, TextId::FailureNotFound},         // ERROR_PATH_NOT_FOUND
    {ErrorCodes::Windows, 15, TextId::FailureNotFound},        // ERROR_INVALID_DRIVE
    {ErrorCodes::Windows, 53, TextId::FailureNotFound},        // ERROR_BAD_NETPATH
    {ErrorCodes::Windows, 67, TextId::FailureNotFound},        // ERROR_BAD_NET_NAME
    {ErrorCodes::Windows, 5, TextId::FailureAccessDenied},     // ERROR_ACCESS_DENIED
    {ErrorCodes::Windows, 267, TextId::FailurePartNotAFolder}, // ERROR_DIRECTORY
    {ErrorCodes::Windows, 112, TextId::FailureDiskFull},       // ERROR_DISK_FULL
    {ErrorCodes::Windows, 39, TextId::FailureDiskFull},        // ERROR_HANDLE_DISK_FULL
    {ErrorCodes::Windows, 19, TextId::FailureReadOnly},        // ERROR_WRITE_PROTECT
    {ErrorCodes::Windows, 1921, TextId::FailureLinkLoop},      // ERROR_CANT_RESOLVE_FILENAME
    {ErrorCodes::Windows, 206, TextId::FailureNameTooLong},    // ERROR_FILENAME_EXCED_RANGE
    {ErrorCodes::Windows, 80, TextId::FailureExists},          // ERROR_FILE_EXISTS
    {ErrorCodes::Windows, 183, TextId::FailureExists},         // ERROR_ALREADY_EXISTS
    {ErrorCodes::Windows, 32, TextId::FailureInUse},           // ERROR_SHARING_VIOLATION
    {ErrorCodes::Windows, 33, TextId::FailureInUse},           // ERROR_LOCK_VIOLATION
    {ErrorCodes::Windows, 170, TextId::FailureInUse},          // ERROR_BUSY
    {ErrorCodes::Windows, 123, TextId::FailureBadName},        // ERROR_INVALID_NAME
    {ErrorCodes::Windows, 193, TextId::FailureNotAProgram},    // ERROR_BAD_EXE_FORMAT
    {ErrorCodes::Windows, 1155, TextId::FailureNoProgramForPages},  // ERROR_NO_ASSOCIATION
};

TextId StepText(FailedStep step) {
  switch (step) {
    case FailedStep::ReadFile: return TextId::FailedReadFile;
    case FailedStep::SaveFile: return TextId::FailedSaveFile;
    case FailedStep::WriteFile: return TextId::FailedWriteFile;
    case FailedStep::CreateFile: return TextId::FailedCreateFile;
    case FailedStep::CreateFolder: return TextId::FailedCreateFolder;
    case FailedStep::OpenPage: return TextId::FailedOpenPage;
    case FailedStep::CopyToClipboard: return TextId::FailedCopyToClipboard;
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enum. With no default label, a compiler can warn when a new step has no case.
    case FailedStep::StartProgram: break;
  }
  return TextId::FailedStartProgram;
}

}  // namespace

std::string FailureReason(const SystemFailure& failure, UiLanguage language) {
  // The cause outranks the code. A read that fails with Windows code 5 but cause IsAFolder is told
  // as a folder, not as denied access.
  switch (failure.cause) {
    case FailureCause::TooLarge:
      // The shift turns bytes into whole MiB, rounding down: 16777216 bytes show as 16.
      return UiMessage(TextId::FailureTooLarge, {{"{size}", std::to_string(kReadFileLimit >> 20)}}, language);
    case FailureCause::NotARegularFile:
      return std::string(UiText(TextId::FailureNotARegularFile, language));
    case FailureCause::NotAFolder:
      return std::string(UiText(TextId::FailureNotAFolderInPlace, language));
    case FailureCause::IsAFolder:
      return std::string(UiText(TextId::FailureIsAFolder, language));
    case FailureCause::NoProgramForPages:
      return std::string(UiText(TextId::FailureNoProgramForPages, language));
    case FailureCause::ClipboardBusy:
      return std::string(UiText(TextId::FailureClipboardBusy, language));
    case FailureCause::Other:
      // No number is shown for this cause; the system's own text is the whole detail.
      return UiMessage(TextId::FailureOther, {{"{detail}", failure.systemText}}, language);
    case FailureCause::SystemError:
      break;
  }
  // Only a SystemError gets this far. Windows code 112 finds the disk-full sentence, while Windows
  // code 8 has no row and falls through to the numbered message.
  for (const CodeRow& row : kCodeReasons)
    if (row.codes == failure.codes && row.code == failure.code) return std::string(UiText(row.reason, language));
  return UiMessage(TextId::FailureSystemError,
                   {{"{code}", std::to_string(failure.code)}, {"{detail}", failure.systemText}}, language);
}

std::string FailureMessage(const SystemFailure& failure, UiLanguage language) {
  // WholePath marks the path so that the box keeps it in one piece. The marks are part of the
  // returned string; PlainMessage gives the text without them.
  return UiMessage(StepText(failure.step),
                   {{"{path}", WholePath(failure.path)}, {"{reason}", FailureReason(failure, language)}}, language);
}

std::string ErrorMessage(const std::exception& error, UiLanguage language) {
  // A cast of a pointer gives null when the type does not fit, where a cast of a reference would
  // throw, so each test simply falls through to the next.
  if (const auto* failure = dynamic_cast<const SystemFailure*>(&error)) return FailureMessage(*failure, language);
  // Two causes share this branch: any cause but LockNotAFile takes the profile-in-use text, so a
  // new cause needs its own choice here.
  if (const auto* unkept = dynamic_cast<const UnkeptStart*>(&error))
    return UiMessage(unkept->cause == UnkeptStart::Cause::LockNotAFile ? TextId::UnkeptLockNotAFile
                                                                       : TextId::UnkeptProfileInUse,
                     {{"{path}", WholePath(unkept->path)}}, language);
  // The variable goes in as its bare name, such as HOME, and only the folder is marked as a path.
  if (const auto* noFolder = dynamic_cast<const NoSettingsFolder*>(&error))
    return UiMessage(TextId::NoSettingsFolder,
                     {{"{folder}", WholePath(noFolder->programFolder)}, {"{variable}", noFolder->variable}}, language);
  // The language has no effect here: the error's own words are copied into the result, which
  // therefore outlives the exception.
  return error.what();
}

}  // namespace rvx
