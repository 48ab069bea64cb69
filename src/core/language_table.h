// The languages the caption page knows: the text the window's language box
// shows, in Japanese and in English, and the code the page receives. The model
// keeps the row index, so the language the window speaks changes no setting.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rvx {

struct Language {
  const char* listText;     // UTF-8, as the Japanese window's language box shows it
  const char* code;         // as the caption page takes it
  const char* englishName;  // as the English window's language box shows it
};

inline constexpr int kLanguageCount = 109;
extern const std::array<Language, kLanguageCount> LanguageTable;

// Code of a row; below 0 gives "ja", past the last row the empty text.
std::string GetLangCode(std::int32_t index);

}  // namespace rvx
