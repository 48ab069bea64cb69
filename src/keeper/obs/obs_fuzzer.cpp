// libFuzzer target: any bytes as a message of OBS's WebSocket server, as OBS 30's config.json and
// as OBS 28-29's global.ini, and as a caption's text. The first byte picks which. Each must give
// an answer (no crash, no throw, no hang) and what RVX would send back must hold: a fitted
// caption keeps only what CEA-608 carries, its captions never pass two rows of 32 characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/utf8.h"
#include "keeper/obs/cea608_text.h"
#include "keeper/obs/obs_protocol.h"
#include "keeper/obs/obs_server_settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = rvx::DecodeUtf8(text, i, c);
    Check(length > 0);  // fitted text is well-formed UTF-8
    i += length;
    ++count;
  }
  return count;
}

void FuzzCaption(std::string_view text) {
  const std::string fitted = rvx::FitToCea608(text);
  Check(rvx::FitToCea608(fitted) == fitted);  // fitting again changes nothing
  Check(fitted.empty() || (fitted.front() != ' ' && fitted.back() != ' '));
  for (const std::string& caption : rvx::Cea608Captions(fitted)) {
    Check(!caption.empty() && caption.size() <= rvx::kObsCaptionBytes);
    std::size_t rows = 0;
    for (std::size_t start = 0; start <= caption.size(); ++rows) {
      const std::size_t end = std::min(caption.find('\n', start), caption.size());
      Check(Characters(std::string_view(caption).substr(start, end - start)) <=
            rvx::kCea608RowLength);
      start = end + 1;
    }
    Check(rows <= rvx::kCea608CaptionRows);
  }
  rvx::Cea608CarriesLanguage(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      const rvx::ObsMessage message = rvx::ParseObsMessage(bytes);
      // An answer to a greeting is always JSON RVX can send, without the password's secret.
      if (const auto* hello = std::get_if<rvx::ObsHello>(&message)) {
        const std::string identify = rvx::ObsIdentify(*hello, "password");
        Check(identify.find("password") == std::string::npos);
      }
      if (const auto* response = std::get_if<rvx::ObsResponse>(&message))
        rvx::ObsSendStreamCaption(response->requestId, response->comment);
      break;
    }
    case 1: {
      const rvx::ObsServerSettingsReading reading = rvx::ParseObsWebSocketConfig(bytes);
      Check(reading.settings.has_value() != !reading.problem.empty());
      if (reading.settings) Check(reading.settings->serverPort >= 1);
      break;
    }
    case 2: {
      const rvx::ObsServerSettingsReading reading = rvx::ParseObsGlobalIni(bytes);
      Check(reading.settings.has_value() != !reading.problem.empty());
      if (reading.settings) Check(reading.settings->serverPort >= 1);
      break;
    }
    default:
      FuzzCaption(bytes);
  }
  return 0;
}
