// The computer's microphones as the browser offers them: the sound system's
// input devices, without the monitors of its outputs. Only the settings window
// lists them; the unattended launch never does (on Linux it does not even load
// the sound library).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace rvx {

struct Microphone {
  // The device as the sound system names it: the PulseAudio/PipeWire source
  // name on Linux, the audio endpoint id on Windows. RVX stores it as the
  // chosen microphone.
  std::string id;
  // The name the browser shows for it: the source's description, the
  // endpoint's friendly name. UTF-8.
  std::string label;
};

// How long the window waits for the sound system before it shows no devices.
inline constexpr std::chrono::milliseconds kMicrophoneListBound{500};

// The active input devices, in the sound system's order. No sound system, or
// none that answers within `bound`, gives an empty list: the window then offers
// the browser's and the system's choice only, and says nothing.
std::vector<Microphone> ListMicrophones(std::chrono::milliseconds bound = kMicrophoneListBound);

}  // namespace rvx
