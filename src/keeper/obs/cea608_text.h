// Captions as CEA-608 (the closed captions of a video stream, channel CC1) can carry them:
// OBS embeds a caption's text in the stream as CEA-608 and cuts it at the first character it has
// no code for, so the text is fitted first, cut into the rows a viewer's screen shows, and only
// sent for a language whose script CEA-608 has (Cea608CarriesLanguage).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cea608_languages.h"

namespace rvx {

// The longest row of CEA-608 and the rows one caption of RVX takes.
inline constexpr std::size_t kCea608RowLength = 32;
inline constexpr std::size_t kCea608CaptionRows = 2;
// OBS keeps at most this many bytes of a caption's UTF-8 and loses the rest.
inline constexpr std::size_t kObsCaptionBytes = 128;

// The text with only what CEA-608 carries: printable ASCII (OBS sends the few characters the
// basic set lacks, such as `*`, `\`, `_`, `{`, `|`, `}`, `~`, as their extended codes), and the
// special and extended characters (é, ñ, ü, ß, «, ♪, ...) as they are. Other accented Latin
// letters become their base letter (ā → a, ł → l, Æ → AE); every other character (other
// scripts, emoji, control characters, ill-formed UTF-8) is dropped. Runs of white space become
// one space, and none is left at either end.
std::string FitToCea608(std::string_view utf8);

// The fitted text cut into captions of at most two rows of 32 characters each, the rows joined
// by "\n". Rows break between words; a word longer than a row is cut. A caption whose two rows
// would pass kObsCaptionBytes (rows of ♪, “ and —, three bytes each) holds one. Empty for an empty
// text.
std::vector<std::string> Cea608Captions(std::string_view fittedText);

}  // namespace rvx
