/*
 * Maps the locale variables to a UI language, handing them over in the order gettext ranks them.
 */
#include "platform/user_language.h"

#include "platform/environment_variable.h"

namespace rvx {

UiLanguage UserUiLanguage() {
  return UiLanguageOfEnvironment({EnvironmentVariable("LANGUAGE"), EnvironmentVariable("LC_ALL"),
                                  EnvironmentVariable("LC_MESSAGES"), EnvironmentVariable("LANG")});
}

}  // namespace rvx
