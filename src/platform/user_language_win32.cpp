/*
 * Maps the user's Windows display language to RVX's UI language.
 */
#include "platform/user_language.h"

#include <windows.h>

namespace rvx {

UiLanguage UserUiLanguage() { return UiLanguageOfWindowsLanguageId(GetUserDefaultUILanguage()); }

}  // namespace rvx
