#include "platform/profile_microphone.h"

#include <exception>
#include <new>

#include "core/browser_launch.h"
#include "platform/file_io.h"
#include "platform/profile_lock.h"

namespace rvx {

std::optional<MicrophoneNotWritten> WriteMicrophoneChoice(const std::string& dataFolder, const CaptionPage& page,
                                                          const MicrophoneChoice& choice) {
  if (choice.microphone.empty()) return std::nullopt;
  const std::string path = PreferencesFilePath(dataFolder);
  // The microphone choice never stops a start: whatever goes wrong here (the file, the profile's
  // lock, the JSON library's refusal of a text) is a warning, and the browser starts without it.
  try {
    // A running browser ignores the file and writes its own over it when it ends.
    if (BrowserHoldsProfile(ProfileFolder(dataFolder)))
      return MicrophoneNotWritten{path, MicrophoneTrouble::ProfileInUse, "a running browser still holds the profile"};
    const std::optional<std::string> old = ReadFileIfExists(path);
    if (old && old->size() > kPreferencesSizeLimit)
      return MicrophoneNotWritten{path, MicrophoneTrouble::FileTooLarge,
                                  "it is larger than " + std::to_string(kPreferencesSizeLimit >> 20) + " MB"};
    // The same choice as at the last start leaves the file as it is: no flush holds up the start.
    if (const std::optional<std::string> chosen =
            PreferencesChangedForMicrophone(old.value_or(""), choice, page))
      ReplaceFileAtomically(path, *chosen);
  } catch (const PreferencesRefused& refused) {
    return MicrophoneNotWritten{path, refused.trouble(), refused.what(), refused.badByteAt(), refused.badByte()};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const SystemFailure& failure) {
    MicrophoneNotWritten notWritten{path, MicrophoneTrouble::Failed, failure.what()};
    notWritten.failure = failure;
    return notWritten;
  } catch (const std::exception& error) {
    // A file's own error names the path and the system's reason; a library's says what it refused.
    return MicrophoneNotWritten{path, MicrophoneTrouble::Failed, error.what()};
  }
  return std::nullopt;
}

}  // namespace rvx
