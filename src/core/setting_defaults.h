// The value each setting starts at, written once. The settings window's
// fields (CaptionSettings) and the unattended launch's (AutoLaunchSettings)
// start at these, the settings table's rows carry them beside their keys, and
// the caption keeper takes its quiet limit from here: a value that both read
// cannot drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rvx {

// The settings window's and the unattended launch's alike.
inline constexpr std::string_view kDefaultSize = "20";
inline constexpr std::string_view kDefaultWeight = "900";
inline constexpr std::string_view kDefaultOutlineWidth = "2";
inline constexpr std::string_view kDefaultWindowWidth = "800";  // the browser window, in pixels
inline constexpr std::string_view kDefaultWindowHeight = "500";
inline constexpr std::string_view kDefaultWindowX = "100";
inline constexpr std::string_view kDefaultWindowY = "100";
// Minutes without a recognition event after which the keeper reloads the page.
inline constexpr std::int32_t kDefaultKeepRunningQuietMinutes = 10;
// The browser keeps drawing a covered caption window and keeps its page's timers running.
inline constexpr bool kDefaultKeepDrawing = true;

// The settings window's own. Japanese speech, translated into English and
// Traditional Chinese: indexes into LanguageTable for line 1, 2 and 3.
inline constexpr std::array<std::int32_t, 3> kDefaultLanguages = {43, 20, 14};
inline constexpr std::int32_t kDefaultBackgroundColor = 65280;  // lime, 0x00BBGGRR
inline constexpr std::int32_t kDefaultHorizontalAlignment = 1;  // center
inline constexpr std::int32_t kDefaultVerticalAlignment = 0;    // bottom
inline constexpr std::string_view kDefaultSentencePause = "750";

// The unattended launch's own, for keys the settings window writes in another
// form or never writes.
inline constexpr std::string_view kDefaultAutoBackgroundColor = "Lightgreen";
inline constexpr std::string_view kDefaultAutoTextColor = "White";
inline constexpr std::string_view kDefaultAutoOutlineColor = "Red";
inline constexpr std::string_view kDefaultAutoFont = "MS GOTHIC";
inline constexpr std::string_view kDefaultAutoSourceLanguage = "ja";
inline constexpr std::string_view kDefaultAutoTargetLanguage = "en";
inline constexpr std::string_view kDefaultAutoVerticalPosition = "Bottom";

}  // namespace rvx
