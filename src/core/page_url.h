// The caption page URL: the page address, the query that carries every caption
// setting, and the optional tail.
#pragma once

#include <string>

#include "core/caption_settings.h"

namespace rvx {

enum class UrlPurpose { Show, Copy };

// Font names are expected in their URL form already (EncodeFontName).
std::string BuildPageUrl(const CaptionSettings& settings, UrlPurpose purpose);

}  // namespace rvx
