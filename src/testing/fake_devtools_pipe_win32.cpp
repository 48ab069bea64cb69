// As Chrome does: the C runtime fills descriptors 3 and 4 from the block its parent passed in
// STARTUPINFO, and _get_osfhandle gives their pipe handles.
#include "testing/fake_devtools_pipe.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace rvx {

// Set by FindDevToolsPipe, which must run before the other functions; INVALID_HANDLE_VALUE marks
// an end that is missing or closed.
static HANDLE input = INVALID_HANDLE_VALUE;
static HANDLE output = INVALID_HANDLE_VALUE;

bool FindDevToolsPipe() {
  input = reinterpret_cast<HANDLE>(_get_osfhandle(3));
  output = reinterpret_cast<HANDLE>(_get_osfhandle(4));
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE) return true;
  std::fprintf(stderr, "fake browser: descriptors 3 and 4 have no handles\n");
  return false;
}

std::string ReadDevToolsPipe() {
  char buffer[65536];
  DWORD got = 0;
  // ReadFile fails once the writer has gone, which also counts as the end.
  if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) return {};
  return std::string(buffer, got);
}

bool WriteDevToolsPipe(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
      return false;
    bytes.remove_prefix(put);
  }
  return true;
}

void CloseDevToolsPipeEnd(int descriptor) {
  // This closes the underlying handle too, so the stored copy is reset and DevToolsPipeBroken
  // skips it.
  _close(descriptor);
  (descriptor == 3 ? input : output) = INVALID_HANDLE_VALUE;
}

bool DevToolsPipeBroken() {
  DWORD waiting = 0;
  // With no buffer, the peek leaves waiting bytes in place and fails once the writer has gone.
  if (input != INVALID_HANDLE_VALUE && !PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr))
    return true;
  DWORD put = 0;
  // A write of zero bytes carries no data; only its failure matters.
  return output != INVALID_HANDLE_VALUE && !WriteFile(output, "", 0, &put, nullptr);
}

}  // namespace rvx
