/*
 * Finds the server's settings in OBS's configuration folder and turns the file's bytes into either
 * settings or a problem text. The two candidate files are tried in order, and the first that
 * exists decides the outcome, even when it cannot be parsed. Both parsers start from the defaults
 * of ObsServerSettings, overwrite only the keys they find and stop at the first bad value. Nothing
 * is cached, so each call reads the files anew.
 */
#include "keeper/obs/obs_server_settings.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/file_io.h"

namespace rvx {
namespace {

using nlohmann::json;

// Bigger than any settings file OBS writes (global.ini is a few KB); a bigger one is no OBS's.
constexpr std::size_t kSettingsFileLimit = 1 << 20;

// Leaves the settings empty, so a reading has either settings or a problem. The text passed in
// must therefore not be empty.
ObsServerSettingsReading Problem(std::string problem) { return {std::nullopt, std::move(problem)}; }

// Takes a wide integer so that the range is checked before narrowing: cut to 16 bits, 70000 would
// pass as port 4464.
std::optional<std::uint16_t> Port(std::int64_t value) {
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Removing '\r' lets files with Windows line ends parse alike. For "  a b \r" first is 2 and last
// is 4, which leaves the three characters "a b". The result is a view into the text given.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// As OBS reads its own INI flags: "true", or a number other than 0.
std::optional<bool> IniFlag(std::string_view value) {
  if (value == "true") return true;
  if (value == "false") return false;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // Both tests are needed: from_chars reads "1x" as 1 without an error and just stops at the x. An
  // empty value is an error.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number != 0;
}

std::string JoinPath(const std::string& folder, std::string_view relative) {
  // A backslash counts as a separator too, so a Windows folder that ends in one gets no second
  // separator.
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
    return folder + std::string(relative);
  return folder + "/" + std::string(relative);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ObsServerSettings& settings) {
  return out << (settings.serverEnabled ? "enabled" : "disabled") << ", port "
             << settings.serverPort
             << (settings.authRequired ? ", password required" : ", no password required");
}

ObsServerSettingsReading ParseObsWebSocketConfig(std::string_view text) {
  if (text.size() > kSettingsFileLimit) return Problem("the file is larger than 1 MB");
  const json document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object())
    return Problem("the file is not a JSON object");
  ObsServerSettings settings;
  // Returns false only for a key of the wrong type, null included. A missing key returns true and
  // leaves the field at its default.
  auto flag = [&](const char* key, bool& field) {
    const auto found = document.find(key);
    if (found == document.end()) return true;
    if (!found->is_boolean()) return false;
    field = found->get<bool>();
    return true;
  };
  if (!flag("server_enabled", settings.serverEnabled))
    return Problem("server_enabled is not true or false");
  if (!flag("auth_required", settings.authRequired))
    return Problem("auth_required is not true or false");
  if (const auto port = document.find("server_port"); port != document.end()) {
    // Only a JSON integer will do: "4455" in quotes or 4455.0 is refused.
    const auto value = port->is_number_integer() ? Port(port->get<std::int64_t>()) : std::nullopt;
    if (!value) return Problem("server_port is not a port number (1-65535)");
    settings.serverPort = *value;
  }
  if (const auto password = document.find("server_password"); password != document.end()) {
    if (!password->is_string()) return Problem("server_password is not a text");
    settings.serverPassword = ObsPassword(password->get<std::string>());
  }
  return {settings, ""};
}

ObsServerSettingsReading ParseObsGlobalIni(std::string_view text) {
  if (text.size() > kSettingsFileLimit) return Problem("the file is larger than 1 MB");
  // A UTF-8 byte order mark would hide the '[' of a header on the first line, and that section
  // would be missed.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  ObsServerSettings settings;
  bool inSection = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // Cuts the line off before it is looked at, so every `continue` below still moves forward. A
    // last line without a line break takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('[')) {
      // Any other header closes the section. If the section appears again its keys are read too,
      // and a later value replaces an earlier one.
      inSection = line == "[OBSWebSocket]";
      continue;
    }
    // Splits at the first '=', so a value may contain more of them: "ServerPassword=a=b" gives
    // "a=b".
    const auto equals = line.find('=');
    if (!inSection || equals == std::string_view::npos || line.starts_with(';') ||
        line.starts_with('#'))
      continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (key == "ServerEnabled" || key == "AuthRequired") {
      const auto flag = IniFlag(value);
      if (!flag) return Problem(std::string(key) + " is not true or false");
      (key == "ServerEnabled" ? settings.serverEnabled : settings.authRequired) = *flag;
    } else if (key == "ServerPort") {
      std::int64_t number = 0;
      // The end position is compared as well, so "4455x" is refused instead of being read as 4455.
      const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      const auto port =
          error == std::errc() && last == value.data() + value.size() ? Port(number) : std::nullopt;
      if (!port) return Problem("ServerPort is not a port number (1-65535)");
      settings.serverPort = *port;
    } else if (key == "ServerPassword") {
      settings.serverPassword = ObsPassword(std::string(value));
    }
  }
  return {settings, ""};
}

ObsServerSettingsReading ReadObsServerSettings(const std::string& obsConfigFolder) {
  if (obsConfigFolder.empty())
    return Problem(
        "OBS's configuration folder is not known (HOME or APPDATA is not set): name it in "
        "OBSFolder");
  const std::string config = JoinPath(obsConfigFolder, "plugin_config/obs-websocket/config.json");
  const std::string global = JoinPath(obsConfigFolder, "global.ini");
  // The order matters: where both files exist, config.json must win over global.ini.
  for (const auto& [path, parse] :
       {std::pair{config, &ParseObsWebSocketConfig}, std::pair{global, &ParseObsGlobalIni}}) {
    std::optional<std::string> bytes;
    try {
      bytes = ReadFileIfExists(path);
    } catch (const std::exception& error) {
      // A read error ends the search. Going on to global.ini could return outdated settings
      // without a word about the failure.
      return Problem(error.what());
    }
    // Only an absent file leads to the next one. An empty config.json exists, so it is parsed and
    // reported as no JSON object.
    if (!bytes) continue;
    ObsServerSettingsReading reading = parse(*bytes);
    if (!reading.settings)
      reading.problem = "OBS's WebSocket settings in " + path +
                        " cannot be read: " + reading.problem +
                        " (set them again in OBS, Tools > WebSocket Server Settings)";
    return reading;
  }
  return Problem(
      "OBS's WebSocket settings are not in " + obsConfigFolder +
      " (neither plugin_config/obs-websocket/config.json nor global.ini): start OBS 28 or later "
      "once, or name a portable OBS's folder in OBSFolder");
}

}  // namespace rvx
