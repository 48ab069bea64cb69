// OBS's WebSocket server settings, read from OBS's own files each time RVX connects, so that RVX
// stores no password: OBS 30 and later keep them in plugin_config/obs-websocket/config.json, OBS
// 28 and 29 in global.ini's [OBSWebSocket] section.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace rvx {

// The server's password. It is handed only to the authentication: it has no conversion to text
// and prints as "(hidden)", so no log line, message or test failure can show it.
class ObsPassword {
 public:
  ObsPassword() = default;
  explicit ObsPassword(std::string text) : text_(std::move(text)) {}
  // For the authentication only.
  std::string_view ForAuthentication() const { return text_; }
  bool empty() const { return text_.empty(); }
  bool operator==(const ObsPassword&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const ObsPassword&) {
    return out << "(hidden)";
  }

 private:
  std::string text_;
};

inline constexpr std::uint16_t kObsDefaultPort = 4455;

struct ObsServerSettings {
  bool serverEnabled = false;
  std::uint16_t serverPort = kObsDefaultPort;
  bool authRequired = false;
  ObsPassword serverPassword;
  bool operator==(const ObsServerSettings&) const = default;
};
// "enabled, port 4455, password required": never the password.
std::ostream& operator<<(std::ostream& out, const ObsServerSettings& settings);

// The settings, or what keeps them from being read (for the status line and the log).
struct ObsServerSettingsReading {
  std::optional<ObsServerSettings> settings;
  std::string problem;
};

// OBS 30's plugin_config/obs-websocket/config.json. A key that is missing takes obs-websocket's
// default (server off, port 4455, no password required); a key of the wrong type or a port
// outside 1-65535 makes the file unreadable.
ObsServerSettingsReading ParseObsWebSocketConfig(std::string_view json);

// OBS 28-29's global.ini, section [OBSWebSocket]: ServerEnabled, ServerPort, AuthRequired,
// ServerPassword. A missing section or key takes the same defaults as above.
ObsServerSettingsReading ParseObsGlobalIni(std::string_view ini);

// From OBS's configuration folder (see ObsConfigFolder): config.json where it exists, else
// global.ini; a problem names the file and what to do when neither can be read.
ObsServerSettingsReading ReadObsServerSettings(const std::string& obsConfigFolder);

}  // namespace rvx
