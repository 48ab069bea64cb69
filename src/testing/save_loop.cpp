// A program that saves for ever, for the test that kills a save midway:
//   rvx-save-loop PATH FIRST SECOND
// says "ready" on its output, then replaces PATH with FIRST, then SECOND, then
// FIRST again, and so on.
#include <cstdio>
#include <stdexcept>

#include "platform/file_io.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::puts("ready");
  std::fflush(stdout);
  try {
    for (int round = 0;; ++round) rvx::ReplaceFileAtomically(argv[1], argv[2 + round % 2]);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
