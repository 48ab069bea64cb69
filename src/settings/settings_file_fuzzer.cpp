// libFuzzer target: any bytes opened as a settings file, every setting loaded,
// everything saved into it, and the result read back. The written form must be
// stable: reading what was written and writing it again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_file.h"
#include "settings/settings_io.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Reread(const std::string& bytes, const rvx::CodePage& codePage) {
  return rvx::SettingsFile::FromBytes(bytes, {}, codePage).ToBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto cp932 = rvx::OpenCodePage("CP932");
  if (size == 0) return 0;
  // The first byte picks the code page of text without a mark.
  const bool legacy = data[0] & 1;
  const rvx::CodePage& codePage = legacy ? *cp932 : rvx::AnsiCodePage();
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  rvx::SettingsFile file = rvx::SettingsFile::FromBytes(bytes, {}, codePage);
  rvx::CaptionSettings settings;
  settings.browserPath = "/usr/bin/chromium";
  rvx::LoadSettingsFile(file, settings, {"A", "B C", "D\\E"});
  Check(settings.horizontalAlignment >= -1 && settings.horizontalAlignment <= 2);
  Check(settings.verticalAlignment >= -1 && settings.verticalAlignment <= 1);

  const std::string opened = file.ToBytes();
  rvx::WriteSettings(file, settings, rvx::Point{1, -1}, settings.lines[0].fontName);
  const std::string saved = file.ToBytes();
  if (legacy) {
    // Several CP932 bytes decode to one character, so only the second writing is fixed.
    const std::string once = Reread(saved, codePage);
    Check(Reread(once, codePage) == once);
    return 0;
  }
  Check(Reread(opened, codePage) == opened);
  Check(Reread(saved, codePage) == saved);

  const rvx::SettingsFile back = rvx::SettingsFile::FromBytes(saved, {}, codePage);
  Check(back.ReadInteger("Settings", "BGColor", 0) == settings.backgroundColor);
  Check(back.ReadString("Settings", "GASKey", "") == settings.deployId);
  Check(back.ReadString("Settings", "CompleteURL", "") == settings.completeUrl);
  Check(back.ReadInteger("Settings", "WordPos", 9) == settings.horizontalAlignment);
  Check(back.ReadBool("Settings", "First", false));
  return 0;
}
