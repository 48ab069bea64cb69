// The microphone box: which entries it holds and which one is chosen, from the
// devices the sound system lists and the stored choice. What a pick stores is
// the picked entry's id and name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/microphone_preferences.h"
#include "form/ui_text.h"
#include "platform/microphones.h"

namespace rvx {

struct MicrophoneEntry {
  std::string id;    // what a pick stores in "Microphone"
  std::string name;  // what a pick stores in "MicrophoneName"
  std::string text;  // what the box shows
};

struct MicrophoneBox {
  std::vector<MicrophoneEntry> entries;
  int chosen = 0;
};

// "Leave it to the browser" (empty), "System default" ("default"), then each
// listed device by its label. A stored device the list lacks stays chosen, as
// a last entry marked "not connected". Before the devices are listed
// (`devices` empty), a stored device shows by its stored name alone: whether
// it is connected is not known yet.
MicrophoneBox MicrophoneBoxOf(const std::optional<std::vector<Microphone>>& devices, const std::string& storedId,
                              const std::string& storedName, UiLanguage language);

}  // namespace rvx
