#include "core/microphone_preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace rvx {
namespace {

using Json = nlohmann::ordered_json;

TEST(MicrophonePermissionPattern, GrantsTheOriginWithItsPortAndNothingWider) {
  const struct {
    const char* url;
    std::optional<std::string> pattern;
  } cases[] = {
      {"https://captions.example/main/main.html?a=1", "https://captions.example:443,*"},
      {"https://Captions.Example:8443/p", "https://captions.example:8443,*"},
      {"HTTPS://captions.example", "https://captions.example:443,*"},
      {"https://captions.example?x=https://evil.example:1/", "https://captions.example:443,*"},
      {"https://captions.example#frag", "https://captions.example:443,*"},
      {"https://user:pw@captions.example:444/", "https://captions.example:444,*"},
      // A browser reads "\\" as "/" in an http(s) address: what follows is the path.
      {"https://captions.example\\@evil.example/", "https://captions.example:443,*"},
      {"https://user@captions.example\\@evil.example:8443/", "https://captions.example:443,*"},
      {"https://captions.example:8443\\x@evil.example/", "https://captions.example:8443,*"},
      {"https://captions.example:/p", "https://captions.example:443,*"},
      {"http://localhost/page.html", "http://localhost:80,*"},
      {"http://127.0.0.1:8080/page.html", "http://127.0.0.1:8080,*"},
      {"http://LOCALHOST:3000", "http://localhost:3000,*"},
      // A browser gives no other plain http page the microphone.
      {"http://captions.example/main.html", std::nullopt},
      {"http://192.168.1.2/", std::nullopt},
      {"file:///home/user/page.html", std::nullopt},
      {"captions.example/main.html", std::nullopt},
      {"", std::nullopt},
      // Nothing that would make the pattern wider or another origin's.
      {"https://*.example/", std::nullopt},
      {"https://[*.]captions.example/", std::nullopt},
      {"https://a,b.example/", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://captions.example:0/", std::nullopt},
      {"https://captions.example:65536/", std::nullopt},
      {"https://captions.example:44x/", std::nullopt},
      {"https://[::1]:443/", std::nullopt},
      {"https://\xE5\xAD\x97\xE5\xB9\x95.example/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MicrophonePermissionPattern(CaptionPageAt(c.url)), c.pattern) << c.url;
}

// A Preferences file as a browser leaves it, with keys RVX never touches
// beside and below the ones it writes.
constexpr std::string_view kBrowserPreferences = R"({
  "zeta": {"nested": [1, 2.5, -3e+300, {"deep": null}], "big": 18446744073709551615, "neg": -9223372036854775808},
  "media": {"audio_output": {"x": true}, "default_audio_capture_device": "old-id",
            "audio_input": {"user_preference_ranking": ["Built-in Audio", "default"], "other": "kept"}},
  "profile": {"name": "\u4eba", "content_settings": {"exceptions": {
      "media_stream_mic": {"https://other.example:443,*": {"setting": 2},
                           "https://captions.example:443,*": {"last_modified": "1334", "setting": 2}},
      "media_stream_camera": {"https://captions.example:443,*": {"setting": 2}}}}},
  "alpha": "\ud83c\udfa4 text \" with \\ escapes"
})";

const CaptionPage kPage = CaptionPageAt("https://captions.example/main.html?lang=ja");

// The written text, with RVX's own keys taken out again, is the browser's
// text value for value and in the same key order.
Json WithoutRvxKeys(Json written) {
  // The parameter is a copy, so the caller's document stays whole. Erasing a key that is not there
  // does nothing, which matters because a choice may store no device or no ranking.
  written["media"].erase("default_audio_capture_device");
  written["media"]["audio_input"].erase("user_preference_ranking");
  // Only the setting goes; last_modified beside it stays and is compared too.
  written["profile"]["content_settings"]["exceptions"]["media_stream_mic"]["https://captions.example:443,*"].erase(
      "setting");
  return written;
}

TEST(PreferencesWithMicrophone, WritesTheChoiceAndKeepsEveryOtherValueInItsOrder) {
  const struct {
    MicrophoneChoice choice;
    Json ranking;  // null: none stored
    Json device;   // null: none stored
  } cases[] = {
      {{"alsa_input.usb-mic", "USB \xE3\x83\x9E\xE3\x82\xA4\xE3\x82\xAF"},
       Json::array({"USB \xE3\x83\x9E\xE3\x82\xA4\xE3\x82\xAF"}), "alsa_input.usb-mic"},
      {{"default", "ignored"}, Json::array({"default"}), nullptr},
      // Without a label the browser goes by the device id, which it reads only while it has no ranking.
      {{"alsa_input.usb-mic", ""}, nullptr, "alsa_input.usb-mic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice.microphone + " / " + c.choice.microphoneName);
    // Parsed into the ordered type, as a sorted one would hide a change in key order.
    const Json written = Json::parse(PreferencesWithMicrophone(kBrowserPreferences, c.choice, kPage));
    const Json& media = written["media"];
    // A missing key reads as null here, which is how the cases spell "none stored". The sample
    // holds both an old ranking and an old device, so a null also proves that the old value was
    // removed.
    EXPECT_EQ(media["audio_input"].value("user_preference_ranking", Json()), c.ranking);
    EXPECT_EQ(media.value("default_audio_capture_device", Json()), c.device);
    const Json& mic = written["profile"]["content_settings"]["exceptions"]["media_stream_mic"];
    EXPECT_EQ(mic["https://captions.example:443,*"]["setting"], 1);
    EXPECT_EQ(mic["https://other.example:443,*"]["setting"], 2);  // another origin's stays as it was

    Json original = Json::parse(kBrowserPreferences);
    original["media"].erase("default_audio_capture_device");
    original["media"]["audio_input"].erase("user_preference_ranking");
    original["profile"]["content_settings"]["exceptions"]["media_stream_mic"]["https://captions.example:443,*"]
        .erase("setting");
    // Compares dumped text, which shows key order as well as values. The written side has been
    // through one more dump and parse than the original, so a value that did not survive that
    // would show.
    EXPECT_EQ(WithoutRvxKeys(written).dump(), original.dump());
  }
}

TEST(PreferencesWithMicrophone, AMissingFileGetsOnlyTheChoice) {
  EXPECT_EQ(PreferencesWithMicrophone("", {"mic-1", "Mic"}, CaptionPageAt("http://localhost:8000/")),
            R"({"media":{"audio_input":{"user_preference_ranking":["Mic"]},"default_audio_capture_device":"mic-1"},)"
            R"("profile":{"content_settings":{"exceptions":{"media_stream_mic":{"http://localhost:8000,*":{"setting":1}}}}}})");
  // A page that gets no permission leaves the permissions alone.
  EXPECT_EQ(PreferencesWithMicrophone(R"({"a":1})", {"default", ""}, CaptionPageAt("http://captions.example/")),
            R"({"a":1,"media":{"audio_input":{"user_preference_ranking":["default"]}}})");
}

TEST(PreferencesChangedForMicrophone, IsNothingOnlyWhenAnExistingFileHoldsTheChoiceAlready) {
  const MicrophoneChoice usb{"alsa_input.usb", "USB Mic"};
  // Serves below as a file that already holds the choice.
  const std::string written = PreferencesWithMicrophone(kBrowserPreferences, usb, kPage);
  // The browser writes the file back in its own spacing.
  EXPECT_EQ(PreferencesChangedForMicrophone(Json::parse(written).dump(3), usb, kPage), std::nullopt);
  // Going from the USB device to the default replaces the ranking and removes the device key, so
  // there is something to write.
  EXPECT_EQ(PreferencesChangedForMicrophone(written, {"default", ""}, kPage),
            PreferencesWithMicrophone(written, {"default", ""}, kPage));
  // The sample names another device and has the page's setting at 2, so the full rewrite comes
  // back.
  EXPECT_EQ(PreferencesChangedForMicrophone(kBrowserPreferences, usb, kPage), written);
  // An empty text stands for a missing file and is never reported as unchanged.
  EXPECT_EQ(PreferencesChangedForMicrophone("", usb, kPage), PreferencesWithMicrophone("", usb, kPage));
}

TEST(PreferencesWithMicrophone, RefusesWhatIsNoObjectOfPreferences) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{\"media\": ", "not valid JSON"},
      {"\xEF\xBB\xBF{}x", "not valid JSON"},
      {"{\"a\": \"\xFF\"}", "not valid JSON"},
      {"[1, 2]", "no JSON object"},
      // Deep enough to overflow the stack of the library's recursion, in 200 KB.
      {"deep", "nests deeper than 512 levels"},
      {"deep by one", "nests deeper than 512 levels"},
      {"\"text\"", "no JSON object"},
      {"{\"media\": 5}", "\"media\" is not a JSON object"},
      {"{\"media\": {\"audio_input\": []}}", "\"media.audio_input\" is not a JSON object"},
      {R"({"profile": {"content_settings": {"exceptions": {"media_stream_mic": "x"}}}})",
       "\"profile.content_settings.exceptions.media_stream_mic\" is not a JSON object"},
      {R"({"profile": {"content_settings": {"exceptions": {"media_stream_mic": {"https://captions.example:443,*": 1}}}}})",
       "media_stream_mic.https://captions.example:443,*\" is not a JSON object"},
  };
  const auto nested = [](std::size_t depth) {
    return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  for (const auto& c : cases) {
    const std::string text = c.text == std::string_view("deep")          ? nested(100000)
                             : c.text == std::string_view("deep by one") ? nested(kPreferencesDepthLimit + 1)
                                                                          : std::string(c.text);
    try {
      PreferencesWithMicrophone(text, {"default", ""}, kPage);
      ADD_FAILURE() << "no refusal of " << c.text;
    } catch (const PreferencesRefused& refused) {
      EXPECT_THAT(refused.what(), ::testing::HasSubstr(c.reason)) << c.text;
    }
  }
}

// Nesting up to the limit is rewritten; brackets inside strings are no nesting.
TEST(PreferencesWithMicrophone, RewritesNestingUpToItsLimit) {
  const std::size_t levels = kPreferencesDepthLimit - 1;  // below the outermost object
  const std::string deepest = "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
  EXPECT_NO_THROW(PreferencesWithMicrophone(deepest, {"default", ""}, kPage));
  const std::string bracketsInText =
      R"({"a":")" + std::string(100000, '[') + R"(\"{{{","b":{"c":"]]\\"}})";
  EXPECT_NO_THROW(PreferencesWithMicrophone(bracketsInText, {"default", ""}, kPage));
}

// A JSON text holds UTF-8 only: a device or a name that is not is refused before any text is
// made, saying which setting and where, and never as the JSON library's own error.
TEST(PreferencesWithMicrophone, RefusesAChoiceThatIsNotUtf8) {
  const struct {
    MicrophoneChoice choice;
    MicrophoneTrouble trouble;
    std::size_t at;
  } cases[] = {
      {{"usb", "Mikrofon f\xFCr USB"}, MicrophoneTrouble::NameNotUtf8, 10},
      {{"usb", "\x83\x7D\x83\x43"}, MicrophoneTrouble::NameNotUtf8, 0},
      {{"usb", "\xED\xBF\xBF"}, MicrophoneTrouble::NameNotUtf8, 0},  // an encoded surrogate
      {{"usb", "\xF4\x90\x80\x80"}, MicrophoneTrouble::NameNotUtf8, 0},  // beyond U+10FFFF
      {{"usb", "\xC0\xAF"}, MicrophoneTrouble::NameNotUtf8, 0},  // overlong
      {{"f\xFCr", "USB Mic"}, MicrophoneTrouble::DeviceNotUtf8, 1},
  };
  for (const auto& c : cases)
    for (const std::string_view preferences : {std::string_view(), kBrowserPreferences}) {
      SCOPED_TRACE(c.choice.microphone + " / " + c.choice.microphoneName);
      try {
        PreferencesChangedForMicrophone(preferences, c.choice, kPage);
        ADD_FAILURE() << "no refusal";
      } catch (const PreferencesRefused& refused) {
        EXPECT_EQ(refused.trouble(), c.trouble);
        EXPECT_EQ(refused.badByteAt(), c.at);
        EXPECT_EQ(refused.badByte(), static_cast<unsigned char>(
                                         (c.trouble == MicrophoneTrouble::NameNotUtf8 ? c.choice.microphoneName
                                                                                       : c.choice.microphone)[c.at]));
        EXPECT_THAT(refused.what(), ::testing::HasSubstr("is not UTF-8 text (its byte " + std::to_string(c.at + 1)));
      }
    }
  // Every well-formed character goes through, the largest included.
  const std::string name = "\xF4\x8F\xBF\xBF \xE2\x82\xAC \xC3\xBC \xEF\xBF\xBD";
  EXPECT_EQ(Json::parse(PreferencesWithMicrophone("", {"usb", name}, kPage))["media"]["audio_input"]
                ["user_preference_ranking"][0],
            name);
}

// The last character of the folder decides the separator, not the platform, so both spellings are
// tested on any system.
TEST(PreferencesFilePath, FollowsTheDataFoldersSeparator) {
  EXPECT_EQ(PreferencesFilePath("/home/u/.config/RVX/"), "/home/u/.config/RVX/Profile/Default/Preferences");
  EXPECT_EQ(PreferencesFilePath("C:\\RVX\\"), "C:\\RVX\\Profile\\Default\\Preferences");
}

}  // namespace
}  // namespace rvx
