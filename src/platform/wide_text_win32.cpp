/*
 * Converts text between UTF-8 and UTF-16 by calling the system's converter twice, once for the
 * length and once to fill a string of that length. The path and message functions build on these
 * two conversions.
 */
#include "platform/wide_text_win32.h"

namespace rvx {

std::wstring WideText(std::string_view utf8) {
  // The converter treats a zero input length as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

std::wstring WidePath(const std::string& path) {
  std::wstring wide = WideText(path);
  // Room for the name of a file made beside it (RVX.ini.<pid>.<n>.tmp).
  constexpr std::size_t kRoomForName = 64;
  // With MAX_PATH at 260, a path of 195 units stays as it is and one of 196 goes on to be made
  // full.
  if (wide.size() + kRoomForName < MAX_PATH || wide.starts_with(L"\\\\?\\")) return wide;
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;  // the file call then says what is wrong with it
    // On success the length leaves out the terminating null and is below the buffer's size;
    // otherwise it is the size needed, null included, and the loop tries again.
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\")) return full;
  // Tested after the device prefixes, which also begin with two backslashes. "\\server\share"
  // becomes "\\?\UNC\server\share".
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer ? buffer : L"", length);
  if (buffer) LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.' ||
                              message.back() == L'\u3002'))
    message.pop_back();
  if (message.empty()) return "system error " + std::to_string(error);
  return Utf8Text(message);
}

}  // namespace rvx
