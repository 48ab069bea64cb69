#include "core/cea608_languages.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace rvx {

bool Cea608CarriesLanguage(std::string_view languageCode) {
  // The languages of the Latin script among those the caption page knows, and the other names
  // of some of them. Sorted.
  static constexpr std::string_view kLatinScript[] = {
      "af", "az", "bs",  "ca", "ceb", "co", "cs", "cy", "da", "de",  "en",  "eo", "es", "et",
      "eu", "fi", "fil", "fr", "fy",  "ga", "gd", "gl", "ha", "haw", "hmn", "hr", "ht", "hu",
      "id", "ig", "is",  "it", "jv",  "ku", "la", "lb", "lt", "lv",  "mg",  "mi", "ms", "mt",
      "nb", "nl", "nn",  "no", "ny",  "pl", "pt", "ro", "rw", "sm",  "sn",  "so", "sq", "st",
      "su", "sv", "sw",  "tk", "tl",  "tr", "uz", "vi", "xh", "yo",  "zu"};
  const std::size_t end = languageCode.find_first_of("-_");
  std::string primary(languageCode.substr(0, end));
  std::transform(primary.begin(), primary.end(), primary.begin(),
                 [](unsigned char b) { return static_cast<char>(std::tolower(b)); });
  return std::binary_search(std::begin(kLatinScript), std::end(kLatinScript), primary);
}

}  // namespace rvx
