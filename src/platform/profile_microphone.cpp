#include "platform/profile_microphone.h"

#include <stdexcept>

#include "core/browser_launch.h"
#include "platform/file_io.h"
#include "platform/profile_lock.h"

namespace rvx {
namespace {

std::string NotWritten(const std::string& path, const std::string& reason) {
  return "The microphone choice was not written into " + path + ": " + reason +
         ". The browser starts with the microphone its profile has.";
}

}  // namespace

std::optional<std::string> WriteMicrophoneChoice(const std::string& dataFolder, const std::string& pageUrl,
                                                 const MicrophoneChoice& choice) {
  if (choice.microphone.empty()) return std::nullopt;
  const std::string path = PreferencesFilePath(dataFolder);
  // A running browser ignores the file and writes its own over it when it ends.
  if (BrowserHoldsProfile(ProfileFolder(dataFolder)))
    return NotWritten(path, "a running browser still holds the profile");
  try {
    const std::optional<std::string> old = ReadFileIfExists(path);
    if (old && old->size() > kPreferencesSizeLimit)
      return NotWritten(path, "it is larger than " + std::to_string(kPreferencesSizeLimit >> 20) + " MB");
    // The same choice as at the last start leaves the file as it is: no flush holds up the start.
    if (const std::optional<std::string> chosen =
            PreferencesChangedForMicrophone(old.value_or(""), choice, pageUrl))
      ReplaceFileAtomically(path, *chosen);
  } catch (const PreferencesRefused& refused) {
    return NotWritten(path, refused.what());
  } catch (const std::runtime_error& error) {
    // The file's own error names the path and the system's reason already.
    return "The microphone choice was not written: " + std::string(error.what()) +
           ". The browser starts with the microphone its profile has.";
  }
  return std::nullopt;
}

}  // namespace rvx
