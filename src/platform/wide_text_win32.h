// The Win32 edge of RVX's UTF-8 texts: UTF-16 for the wide API, and the
// system's own wording of an error code.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace rvx {

// Ill-formed UTF-8 becomes U+FFFD; an unpaired UTF-16 surrogate becomes U+FFFD.
std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

// A path in the form the file calls take at any length: a path past MAX_PATH
// is made full and given the extended-length prefix ("\\?\", "\\?\UNC\"), so
// that neither the old limit nor the system's long-path setting turns a deep
// folder into a missing one.
std::wstring WidePath(const std::string& path);

// The system's message for a GetLastError() code, without its closing line break,
// or the code's number when the system has no message for it.
std::string SystemMessage(DWORD error);

}  // namespace rvx
