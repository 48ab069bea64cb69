// The window's words for a failure of the system under it (a file that cannot be read or saved,
// a program that cannot start): what failed, the path on a line of its own, and why with what to
// do, in the window's language. The system's own words stay only as a detail, for the codes the
// texts do not cover.
#pragma once

#include <exception>
#include <string>

#include "core/system_failure.h"
#include "core/ui_language.h"
#include "form/whole_path.h"

namespace rvx {

// Why, with what to do: a sentence of the texts table for the error code or the cause, else the
// code with the system's own words in parentheses.
std::string FailureReason(const SystemFailure& failure, UiLanguage language);

// The whole message: what failed, the path, why.
std::string FailureMessage(const SystemFailure& failure, UiLanguage language);

// The message a box shows for an error that stopped an action or the window's start: a
// SystemFailure, an UnkeptStart or a NoSettingsFolder in the window's words, any other error as it says itself (RVX's own messages are in the window's
// language).
std::string ErrorMessage(const std::exception& error, UiLanguage language);

}  // namespace rvx
