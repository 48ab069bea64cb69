// Whether the chosen browser can run the caption page's speech recognition.
// Chromium builds (Debian's and most distributions') have the speech API but no
// key for Google's speech service, so every attempt ends in a "network" error;
// Google Chrome works. RVX says so wherever the user chose a Chromium build.
#pragma once

#include <string_view>

namespace rvx {

// Whether the browser is a Chromium build, by the name of browserPath or of the file it resolves
// to (its link target, or what a bare name finds on PATH; empty when unknown).
bool IsChromiumBuild(std::string_view browserPath, std::string_view resolvedPath);

// What -auto warns on stderr when it starts a Chromium build. (The window says
// it beside the browser path in its own language: TextId::ChromiumSpeechHint.)
inline constexpr std::string_view kChromiumSpeechHintEnglish =
    "Speech recognition does not work in Chromium (it fails with a \"network\" error). "
    "Choose Google Chrome to show captions.";

}  // namespace rvx
