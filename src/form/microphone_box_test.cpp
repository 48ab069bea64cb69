// The microphone box's entries and choice for each kind of stored choice,
// before and after the devices are listed.
#include "form/microphone_box.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

// After the two fixed entries these devices land at indexes 2 and 3. Labels are shown as given, so
// the Japanese one stays Japanese in the English cases.
const std::vector<Microphone> kDevices{{"alsa_input.usb", "USB マイク"}, {"alsa_input.pci", "Built-in"}};

TEST(MicrophoneBox, EntriesAndChoiceForEachStoredChoice) {
  using Listed = std::optional<std::vector<Microphone>>;
  const struct {
    const char* what;
    // An empty optional means not listed yet, an empty vector means listed with no device found.
    // Only the second marks a stored device as not connected.
    Listed devices;
    // The listed device is stored as "Old name", yet the box shows its current label "Built-in" at
    // index 3, because the match goes by id alone.
    std::string storedId, storedName;
    UiLanguage language;
    std::vector<std::string> texts;
    // Zero-based index into texts: with both devices listed, a device that is gone comes fifth, so
    // 4.
    int chosen;
  } cases[] = {
      {"nothing stored", kDevices, "", "", UiLanguage::Japanese,
       {"ブラウザに任せる", "既定のマイク", "USB マイク", "Built-in"}, 0},
      {"a name without a device is no choice", kDevices, "", "USB マイク", UiLanguage::Japanese,
       {"ブラウザに任せる", "既定のマイク", "USB マイク", "Built-in"}, 0},
      {"the system's default", kDevices, "default", "", UiLanguage::English,
       {"Leave it to the browser", "System default", "USB マイク", "Built-in"}, 1},
      {"a listed device, found by its id", kDevices, "alsa_input.pci", "Old name", UiLanguage::Japanese,
       {"ブラウザに任せる", "既定のマイク", "USB マイク", "Built-in"}, 3},
      {"a device that is gone", kDevices, "alsa_input.gone", "Headset", UiLanguage::Japanese,
       {"ブラウザに任せる", "既定のマイク", "USB マイク", "Built-in", "Headset (未接続)"}, 4},
      {"a device that is gone, in English", kDevices, "alsa_input.gone", "Headset", UiLanguage::English,
       {"Leave it to the browser", "System default", "USB マイク", "Built-in", "Headset (not connected)"}, 4},
      {"a gone device without a name goes by its id", Listed(std::vector<Microphone>{}), "alsa_input.gone", "",
       UiLanguage::Japanese, {"ブラウザに任せる", "既定のマイク", "alsa_input.gone (未接続)"}, 2},
      {"before the list: the stored device by its name", std::nullopt, "alsa_input.usb", "USB マイク",
       UiLanguage::Japanese, {"ブラウザに任せる", "既定のマイク", "USB マイク"}, 2},
      {"before the list: the default", std::nullopt, "default", "", UiLanguage::Japanese,
       {"ブラウザに任せる", "既定のマイク"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MicrophoneBox box = MicrophoneBoxOf(c.devices, c.storedId, c.storedName, c.language);
    std::vector<std::string> texts;
    for (const MicrophoneEntry& entry : box.entries) texts.push_back(entry.text);
    // Compares the whole list in order, so an extra, lost or moved entry fails the case too.
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(box.chosen, c.chosen);
  }
}

// What a pick of each entry stores: the entry's id and name, the gone device's as stored.
TEST(MicrophoneBox, EachEntryCarriesWhatAPickStores) {
  // This id is not in kDevices, so the box gains a fifth entry that must carry the stored name
  // without the "not connected" mark.
  const MicrophoneBox box = MicrophoneBoxOf(kDevices, "alsa_input.gone", "Headset", UiLanguage::English);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"", ""}, {"default", ""}, {"alsa_input.usb", "USB マイク"}, {"alsa_input.pci", "Built-in"},
      {"alsa_input.gone", "Headset"}};
  // A size mismatch ends the test here; otherwise the loop could index past the end of a shorter
  // box.
  ASSERT_EQ(box.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(box.entries[i].id, expected[i].first) << i;
    EXPECT_EQ(box.entries[i].name, expected[i].second) << i;
  }
}

}  // namespace
}  // namespace rvx
