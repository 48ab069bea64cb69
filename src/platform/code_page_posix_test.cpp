/*
 * Runs the shared pass-through test on the ANSI code page.
 */
#include "platform/code_page.h"

#include "platform/code_page_test.h"

namespace rvx {

const CodePage& Utf8CodePageOfTheSystem() { return AnsiCodePage(); }

}  // namespace rvx
