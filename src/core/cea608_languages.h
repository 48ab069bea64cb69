// Which languages closed captions of the CEA-608 kind (those OBS embeds in a stream) can carry:
// the settings window says so beside its OBS switch, and the OBS connection sends nothing for a
// language it cannot carry.
#pragma once

#include <string_view>

namespace rvx {

// Whether a language (as the caption page takes its code: "en", "pt-BR", "zh-CN") is written in
// the Latin script, which CEA-608 carries. False for Japanese, Chinese, Korean and every other
// script, and for a code RVX does not know.
bool Cea608CarriesLanguage(std::string_view languageCode);

}  // namespace rvx
