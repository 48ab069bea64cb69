/*
 * Builds the warning in two steps: the kind of trouble selects a reason text and fills in its
 * details, then that reason and the file's path go into one outer message shared by all kinds.
 */
#include "form/microphone_warning.h"

#include "form/failure_message.h"
#include "form/ui_text.h"

namespace rvx {

std::string MicrophoneWarning(const MicrophoneNotWritten& notWritten, UiLanguage language) {
  // Stays empty for a trouble that no case handles, as the switch has no default; a new kind needs
  // its own case.
  std::string reason;
  switch (notWritten.trouble) {
    case MicrophoneTrouble::ProfileInUse:
      reason = UiText(TextId::MicrophoneProfileInUse, language);
      break;
    case MicrophoneTrouble::FileTooLarge:
      // The shift divides by 1048576 and drops the remainder: a limit of 4194304 shows as 4.
      reason = UiMessage(TextId::MicrophoneFileTooLarge, {{"{size}", std::to_string(kPreferencesSizeLimit >> 20)}},
                         language);
      break;
    case MicrophoneTrouble::NameNotUtf8:
    case MicrophoneTrouble::DeviceNotUtf8: {
      constexpr char kHex[] = "0123456789ABCDEF";
      // High half first: 0xFC gives kHex[15] and kHex[12], so "FC".
      const std::string value{kHex[notWritten.badByte >> 4], kHex[notWritten.badByte & 15]};
      const char* key = notWritten.trouble == MicrophoneTrouble::NameNotUtf8 ? "MicrophoneName" : "Microphone";
      // badByteAt counts from 0 and the message from 1, so offset 10 shows as byte 11.
      reason = UiMessage(TextId::MicrophoneTextNotUtf8,
                         {{"{key}", key}, {"{byte}", std::to_string(notWritten.badByteAt + 1)}, {"{value}", value}},
                         language);
      break;
    }
    case MicrophoneTrouble::NotPreferences:
      reason = UiMessage(TextId::MicrophoneNotPreferences, {{"{detail}", notWritten.detail}}, language);
      break;
    case MicrophoneTrouble::Failed:
      // The system's refusal in the window's words, naming its own path where that is another
      // (the profile's folder); a library's own error as it says itself.
      if (!notWritten.failure)
        reason = notWritten.detail;
      else if (notWritten.failure->path == notWritten.path)
        reason = FailureReason(*notWritten.failure, language);
      else
        reason = FailureMessage(*notWritten.failure, language);
      break;
  }
  return UiMessage(TextId::MicrophoneNotWritten, {{"{path}", WholePath(notWritten.path)}, {"{reason}", reason}},
                   language);
}

}  // namespace rvx
