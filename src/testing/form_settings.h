// A test's hold on the settings a form keeps, to arrange them before an action
// as a loaded file would have.
#pragma once

#include "form/settings_form.h"

namespace rvx {

inline CaptionSettings& SettingsOf(SettingsForm& form) { return form.settings_; }

}  // namespace rvx
