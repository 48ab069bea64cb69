// What the shared code-page tests need from each platform's test.
#pragma once

#include "platform/code_page.h"

namespace rvx {

// The system's UTF-8 code page: the ANSI code page on Linux, code page 65001 on Windows.
const CodePage& Utf8CodePageOfTheSystem();

}  // namespace rvx
