// The system's words for an errno value in the C locale: English whatever the user's locale, as
// the window (whose toolkit sets the user's locale) gives its own words in the user's language.
#pragma once

#include <locale.h>
#include <string.h>

#include <string>

namespace rvx {

inline std::string SystemErrorText(int error) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? strerror_l(error, c) : strerror(error);
}

}  // namespace rvx
