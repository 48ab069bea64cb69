// The microphone choice as the browser profile's "Preferences" file holds it.
// The browser reads the file at its start: the ranking of microphone labels
// picks the device for getUserMedia and for the page's speech recognition, the
// default capture device is its fallback while no ranking is stored, and a
// content-setting exception lets the caption page use the microphone without a
// prompt nobody would see. Everything else in the file is the browser's own
// and is kept as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/system_failure.h"

namespace rvx {

// The settings "Microphone" and "MicrophoneName".
struct MicrophoneChoice {
  std::string microphone;      // empty: leave the profile alone; "default": the system's default; else a device id
  std::string microphoneName;  // the device's label as the browser lists it
};

// The "Microphone" value that stands for the system's default microphone.
inline constexpr std::string_view kDefaultMicrophone = "default";

// The largest Preferences file RVX rewrites. A browser's own stays well
// below 1 MB; a larger one is not the browser's and is left alone.
inline constexpr std::size_t kPreferencesSizeLimit = std::size_t{4} << 20;

// The deepest nesting of arrays and objects in a Preferences file RVX rewrites: far beyond what
// a browser writes, and well within what a thread's stack holds while the JSON library works on it.
inline constexpr std::size_t kPreferencesDepthLimit = 512;

// The caption page as the microphone's grant needs it: its address, and its origin read from
// the address once, when the launch is planned (CaptionPageAt).
struct CaptionPage {
  std::string address;
  // "https://host:port", the port spelled out (443 when the URL names none). Only https pages
  // and http pages on localhost or 127.0.0.1 have one here (a browser gives no other http page
  // the microphone); any other URL, or one whose host is not a plain name or address, none.
  std::optional<std::string> origin;
};

// The page at pageUrl, with its origin.
CaptionPage CaptionPageAt(std::string_view pageUrl);

// The content-setting pattern that grants the microphone to the page's origin
// and to no other: "https://host:port,*"; none for a page without an origin.
std::optional<std::string> MicrophonePermissionPattern(const CaptionPage& page);

// Why the choice was not written into the Preferences file.
enum class MicrophoneTrouble {
  ProfileInUse,    // a running browser holds the profile
  FileTooLarge,    // the file is larger than kPreferencesSizeLimit
  NameNotUtf8,     // "MicrophoneName" is not UTF-8 (a settings file saved in a code page): no
                   // label the browser lists, all UTF-8, can match it
  DeviceNotUtf8,   // "Microphone" is not UTF-8
  NotPreferences,  // the file's text is no object of preferences
  Failed,          // reading or replacing the file failed, or a library refused the text
};

// A choice that was not written, for a warning in the reader's language: the file, why, and
// the English words of the reason (for NotPreferences and Failed, the only words there are).
struct MicrophoneNotWritten {
  std::string path;
  MicrophoneTrouble trouble = MicrophoneTrouble::Failed;
  std::string detail;
  std::size_t badByteAt = 0;  // NameNotUtf8, DeviceNotUtf8: where the first byte that is no UTF-8 lies
  unsigned char badByte = 0;  // and its value
  std::optional<SystemFailure> failure = std::nullopt;  // Failed: the system's refusal, where it was one
};

// The warning in English, as -auto writes it: the file, the reason, what to do, and that the
// browser starts all the same.
std::string MicrophoneWarningText(const MicrophoneNotWritten& notWritten);

// Why a Preferences file is not rewritten: its text says why, without the path.
class PreferencesRefused : public std::runtime_error {
 public:
  explicit PreferencesRefused(const std::string& reason, MicrophoneTrouble trouble = MicrophoneTrouble::NotPreferences,
                              std::size_t badByteAt = 0, unsigned char badByte = 0)
      : std::runtime_error(reason), trouble_(trouble), badByteAt_(badByteAt), badByte_(badByte) {}
  MicrophoneTrouble trouble() const { return trouble_; }
  std::size_t badByteAt() const { return badByteAt_; }
  unsigned char badByte() const { return badByte_; }

 private:
  MicrophoneTrouble trouble_;
  std::size_t badByteAt_;
  unsigned char badByte_;
};

// The Preferences text with the choice written in: the ranking [microphoneName]
// (["default"] for the default microphone; none when the device has no label,
// so the browser falls back to the device id), the default capture device
// (removed for the default microphone) and the page's microphone exception
// (MicrophonePermissionPattern; none where it gives none). Every other key and
// value stays, in its order. `preferences` empty stands for a file that does
// not exist yet. Throws PreferencesRefused when the choice's device or name
// is not UTF-8 (NameNotUtf8, DeviceNotUtf8: a JSON text cannot hold it, and
// the browser's names are UTF-8), the text is no JSON object or nests deeper
// than kPreferencesDepthLimit, or one of the keys on the way is held by
// something that is not an object (NotPreferences).
std::string PreferencesWithMicrophone(std::string_view preferences, const MicrophoneChoice& choice,
                                      const CaptionPage& page);

// PreferencesWithMicrophone, or nothing when an existing file holds the choice already (the
// same values, whatever the browser's spacing): a repeated start then writes nothing.
std::optional<std::string> PreferencesChangedForMicrophone(std::string_view preferences,
                                                           const MicrophoneChoice& choice,
                                                           const CaptionPage& page);

// The Preferences file of the profile in dataFolder (which ends in its path
// separator): <dataFolder>Profile<sep>Default<sep>Preferences.
std::string PreferencesFilePath(std::string_view dataFolder);

}  // namespace rvx
