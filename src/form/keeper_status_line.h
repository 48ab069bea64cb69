// The line under the window's switches that tells what the caption keeper last said.
#pragma once

#include <string>
#include <string_view>

#include "form/control_table.h"

namespace rvx {

// The status line for the keeper's status file (RVX-captions.status) as it reads now:
// "Captions: running · restarted 3 times · last stop 15:02 network". Empty when no keeper
// has written the file, or when it holds nothing RVX can read. A keeper that was killed had
// no word to say: unless keeperAlive (a keeper holds the data folder's lock), the captions
// show as ended whatever the file says.
std::string KeeperStatusLine(std::string_view statusFileText, bool keeperAlive,
                             UiLanguage language);

}  // namespace rvx
