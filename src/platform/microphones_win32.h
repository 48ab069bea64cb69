// The microphones from the system's audio endpoints, and the seam a test feeds
// its own endpoints through.
#pragma once

#include <mmdeviceapi.h>

#include <vector>

#include "platform/microphones.h"

namespace rvx {

// The active capture endpoints `enumerator` gives, each by its endpoint id and
// friendly name; an endpoint without a friendly name goes by its id.
std::vector<Microphone> MicrophonesOf(IMMDeviceEnumerator& enumerator);

}  // namespace rvx
