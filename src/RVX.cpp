// Program entry: "-auto" as the first argument launches the captions from the
// stored settings without a window; anything else opens the settings window.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "-auto") == 0) {
    std::fputs("RVX: the unattended launch is not built yet\n", stderr);
    return 1;
  }
  std::fputs("RVX: the settings window is not built yet\n", stderr);
  return 1;
}
