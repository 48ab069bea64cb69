/*
 * Asks GDI which font families are installed. WindowFace looks for one named face at a time and
 * takes the first it finds, while ScreenFontList leaves the name empty to collect each family and
 * passes them as UTF-8 to BuildFontList. Both ask with DEFAULT_CHARSET, so a font's character set
 * does not rule it out.
 */
#include "window_win32/screen_fonts_win32.h"

#include <windows.h>

#include <cwchar>

#include "form/font_list.h"
#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration, since one hit is enough.
  return 0;
}

bool Installed(HDC screen, const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // The structure starts zeroed, so copying at most 31 characters leaves the closing null in
  // place.
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM families) {
  reinterpret_cast<std::vector<std::string>*>(families)->push_back(Utf8Text(font->lfFaceName));
  return 1;
}

}  // namespace

std::wstring WindowFace(UiLanguage language) {
  if (language != UiLanguage::Japanese) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the call fails or the name is empty, the Japanese faces below are tried for this language
    // as well.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
        metrics.lfMessageFont.lfFaceName[0])
      return metrics.lfMessageFont.lfFaceName;
  }
  // The last two stand in where Windows' own Japanese faces are missing, as under Wine.
  constexpr const wchar_t* kFaces[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"IPAPGothic",
                                       L"IPAGothic"};
  const HDC screen = GetDC(nullptr);
  std::wstring face;
  for (const wchar_t* candidate : kFaces)
    if (Installed(screen, candidate)) {
      face = candidate;
      break;
    }
  ReleaseDC(nullptr, screen);
  if (!face.empty()) return face;
  LOGFONTW system{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof system, &system);
  return system.lfFaceName;
}

std::vector<std::string> ScreenFontList() {
  std::vector<std::string> families;
  LOGFONTW every{};
  every.lfCharSet = DEFAULT_CHARSET;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &every, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
  ReleaseDC(nullptr, screen);
  // Names that differ only in case compare as equal, so neither comes before the other. The order
  // follows the user's locale.
  return BuildFontList(std::move(families), [](const std::string& a, const std::string& b) {
    const std::wstring wideA = WideText(a);
    const std::wstring wideB = WideText(b);
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wideA.c_str(), -1, wideB.c_str(), -1,
                           nullptr, nullptr, 0) == CSTR_LESS_THAN;
  });
}

}  // namespace rvx
