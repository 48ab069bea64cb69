// Stands in for the browser in the tests of the program: saves its working
// folder and then its arguments, each followed by a NUL, to the file named by
// RVX_RECORD_FILE. The record appears whole or not at all.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("RVX_RECORD_FILE");
  char folder[PATH_MAX];
  if (!record || !getcwd(folder, sizeof folder)) return 2;

  std::string content(folder);
  content += '\0';
  for (int i = 0; i < argc; ++i) {
    content += argv[i];
    content += '\0';
  }
  const std::string partial = std::string(record) + ".partial";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return 2;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (std::fclose(file) != 0 || !written) return 2;
  return std::rename(partial.c_str(), record) == 0 ? 0 : 2;
}
