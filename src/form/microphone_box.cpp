/*
 * Builds the box in one pass: two fixed entries, the devices, then a search for the stored id over
 * all of them.
 */
#include "form/microphone_box.h"

#include <algorithm>

namespace rvx {

MicrophoneBox MicrophoneBoxOf(const std::optional<std::vector<Microphone>>& devices, const std::string& storedId,
                              const std::string& storedName, UiLanguage language) {
  MicrophoneBox box;
  box.entries.push_back({"", "", std::string(UiText(TextId::MicrophoneLeftToBrowser, language))});
  box.entries.push_back({std::string(kDefaultMicrophone), "", std::string(UiText(TextId::MicrophoneSystemDefault, language))});
  if (devices)
    for (const Microphone& device : *devices) box.entries.push_back({device.id, device.label, device.label});
  // The id alone decides: with none, chosen stays 0 even if a name is stored.
  if (storedId.empty()) return box;
  // The fixed entries are searched too, so a stored "default" is found at index 1.
  const auto stored = std::ranges::find(box.entries, storedId, &MicrophoneEntry::id);
  if (stored != box.entries.end()) {
    box.chosen = static_cast<int>(stored - box.entries.begin());
    return box;
  }
  // The name the device had when it was picked; a hand-edited file may give none.
  const std::string& shownName = storedName.empty() ? storedId : storedName;
  // The stored name goes in unchanged, even when empty; only the text falls back to the id.
  box.entries.push_back({storedId, storedName,
                         devices ? UiMessage(TextId::MicrophoneNotConnected, {{"{name}", shownName}}, language)
                                 : shownName});
  box.chosen = static_cast<int>(box.entries.size()) - 1;
  return box;
}

}  // namespace rvx
