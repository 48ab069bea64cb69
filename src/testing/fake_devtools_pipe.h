// The fake browser's ends of the debugging pipe: descriptor 3 (read) and 4 (write).
#pragma once

#include <string>
#include <string_view>

namespace rvx {

// Whether the program was given both descriptors; false says why on stderr.
bool FindDevToolsPipe();
// The next bytes from descriptor 3; empty at its end.
std::string ReadDevToolsPipe();
// Writes all bytes to descriptor 4; false when nobody reads.
bool WriteDevToolsPipe(std::string_view bytes);
// Closes descriptor 3 or 4, as a browser that lets go of one end of its pipe.
void CloseDevToolsPipeEnd(int descriptor);
// Whether whoever held the other ends has let go of them, asked without reading or writing.
bool DevToolsPipeBroken();

}  // namespace rvx
