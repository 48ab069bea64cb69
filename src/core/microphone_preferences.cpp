#include "core/microphone_preferences.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "core/browser_launch.h"
#include "core/utf8.h"

namespace rvx {
namespace {

// Keeps the browser's own key order, so a rewrite changes only RVX's keys.
using Json = nlohmann::ordered_json;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// A host as the browser spells it in an origin: ASCII letters, digits, '-',
// '_' and '.'. Anything else (an IPv6 literal, a name the browser would
// convert, a pattern's wildcard or separator) is not matched with certainty.
bool IsPlainHost(std::string_view host) {
  return !host.empty() && std::ranges::all_of(host, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

// The object under `key`, created when missing; a value of another kind there
// is not RVX's to replace.
Json& ObjectMember(Json& parent, const char* key, std::string_view path) {
  Json& member = parent[key];
  if (member.is_null()) member = Json::object();
  if (!member.is_object()) throw PreferencesRefused("\"" + std::string(path) + "\" is not a JSON object");
  return member;
}

}  // namespace

namespace {

std::optional<std::string> OriginOf(std::string_view pageUrl) {
  const std::size_t schemeEnd = pageUrl.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  const std::string scheme = LowerAscii(pageUrl.substr(0, schemeEnd));
  if (scheme != "https" && scheme != "http") return std::nullopt;
  std::string_view authority = pageUrl.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // A user name and password are no part of the origin.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view hostText = authority;
  int port = scheme == "https" ? 443 : 80;
  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    hostText = authority.substr(0, colon);
    const std::string_view portText = authority.substr(colon + 1);
    if (!portText.empty()) {
      const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
      if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
        return std::nullopt;
    }
  }
  const std::string host = LowerAscii(hostText);
  if (!IsPlainHost(host)) return std::nullopt;
  if (scheme == "http" && host != "localhost" && host != "127.0.0.1") return std::nullopt;
  return scheme + "://" + host + ":" + std::to_string(port);
}

}  // namespace

CaptionPage CaptionPageAt(std::string_view pageUrl) { return {std::string(pageUrl), OriginOf(pageUrl)}; }

std::optional<std::string> MicrophonePermissionPattern(const CaptionPage& page) {
  if (!page.origin) return std::nullopt;
  return *page.origin + ",*";
}

namespace {

// How deep the text's arrays and objects nest, strings aside.
std::size_t NestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The text parsed; an empty text stands for a file that does not exist yet.
Json ParsePreferences(std::string_view preferences) {
  if (preferences.empty()) return Json::object();
  // The JSON library copies, compares and writes a value by recursion: a file nested a hundred
  // thousand levels deep (200 KB) would overflow the stack. The browser reads no file nested
  // deeper than 200 levels, so one that is deeper than the limit is none of its own.
  if (NestingDepth(preferences) > kPreferencesDepthLimit)
    throw PreferencesRefused("it nests deeper than " + std::to_string(kPreferencesDepthLimit) + " levels");
  Json root;
  try {
    root = Json::parse(preferences);
  } catch (const Json::parse_error& error) {
    throw PreferencesRefused("it is not valid JSON (at byte " + std::to_string(error.byte) + ")");
  }
  if (!root.is_object()) throw PreferencesRefused("it holds no JSON object");
  return root;
}

// The choice's texts go into a JSON text, which holds nothing but UTF-8.
void RefuseTextThatIsNotUtf8(std::string_view text, const char* key, MicrophoneTrouble trouble) {
  const std::size_t at = FirstNonUtf8Byte(text);
  if (at == std::string_view::npos) return;
  const auto byte = static_cast<unsigned char>(text[at]);
  constexpr char kHex[] = "0123456789ABCDEF";
  throw PreferencesRefused(std::string("the setting \"") + key + "\" is not UTF-8 text (its byte " +
                               std::to_string(at + 1) + " is 0x" + kHex[byte >> 4] + kHex[byte & 15] +
                               "), so it matches no microphone the browser lists. Save RVX.ini as "
                               "UTF-8, or choose the microphone again in the settings window",
                           trouble, at, byte);
}

Json WithChoice(Json root, const MicrophoneChoice& choice, const CaptionPage& page) {
  const bool systemDefault = choice.microphone == kDefaultMicrophone;
  if (!systemDefault) {
    RefuseTextThatIsNotUtf8(choice.microphone, "Microphone", MicrophoneTrouble::DeviceNotUtf8);
    RefuseTextThatIsNotUtf8(choice.microphoneName, "MicrophoneName", MicrophoneTrouble::NameNotUtf8);
  }
  Json& media = ObjectMember(root, "media", "media");
  Json& audioInput = ObjectMember(media, "audio_input", "media.audio_input");
  if (systemDefault) {
    audioInput["user_preference_ranking"] = Json::array({std::string(kDefaultMicrophone)});
    media.erase("default_audio_capture_device");
  } else {
    // The browser reads the device id only while it has no ranking.
    if (choice.microphoneName.empty())
      audioInput.erase("user_preference_ranking");
    else
      audioInput["user_preference_ranking"] = Json::array({choice.microphoneName});
    media["default_audio_capture_device"] = choice.microphone;
  }

  if (const std::optional<std::string> pattern = MicrophonePermissionPattern(page)) {
    Json& profile = ObjectMember(root, "profile", "profile");
    Json& contentSettings = ObjectMember(profile, "content_settings", "profile.content_settings");
    Json& exceptions = ObjectMember(contentSettings, "exceptions", "profile.content_settings.exceptions");
    Json& microphone =
        ObjectMember(exceptions, "media_stream_mic", "profile.content_settings.exceptions.media_stream_mic");
    Json& grant = ObjectMember(microphone, pattern->c_str(),
                               "profile.content_settings.exceptions.media_stream_mic." + *pattern);
    grant["setting"] = 1;  // allow
  }
  return root;
}

std::string PreferencesText(const Json& root) {
  return root.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace

std::string PreferencesWithMicrophone(std::string_view preferences, const MicrophoneChoice& choice,
                                      const CaptionPage& page) {
  return PreferencesText(WithChoice(ParsePreferences(preferences), choice, page));
}

std::optional<std::string> PreferencesChangedForMicrophone(std::string_view preferences,
                                                           const MicrophoneChoice& choice,
                                                           const CaptionPage& page) {
  const Json before = ParsePreferences(preferences);
  const Json after = WithChoice(before, choice, page);
  // The choice changes no value of an existing file (whatever the browser's spacing): no write.
  if (!preferences.empty() && after == before) return std::nullopt;
  return PreferencesText(after);
}

std::string MicrophoneWarningText(const MicrophoneNotWritten& notWritten) {
  return "The microphone choice was not written into " + notWritten.path + ": " + notWritten.detail +
         ". The browser starts with the microphone its profile has.";
}

std::string PreferencesFilePath(std::string_view dataFolder) {
  const char separator = !dataFolder.empty() && dataFolder.back() == '\\' ? '\\' : '/';
  std::string path(dataFolder);
  path += kProfileFolderName;
  path += separator;
  path += "Default";
  path += separator;
  path += "Preferences";
  return path;
}

}  // namespace rvx
