#include "testing/process_win32.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "core/browser_launch.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

struct ShownWindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK NoteShownWindow(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<ShownWindowSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != s->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  s->found = window;
  return FALSE;
}

}  // namespace

HWND ShownWindowOf(DWORD process) {
  ShownWindowSearch search{process, nullptr};
  EnumWindows(NoteShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RecordedStart WaitForRecordedStart(const std::filesystem::path& record) {
  // The rename that makes the record appear keeps it open for a moment, shared with
  // no one who does not share deleting; opening is tried again until then.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::ifstream in;
  for (;;) {
    if (std::filesystem::exists(record)) {
      in.open(record, std::ios::binary);
      if (in) break;
    }
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("the recorder left no record");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RecordedStart recorded;
  std::string parent;
  std::getline(in, recorded.folder);
  std::getline(in, parent);
  std::size_t length = 0;
  while (in >> length) {
    in.get();  // ':'
    std::string argument(length, '\0');
    in.read(argument.data(), length);
    in.get();  // '\n'
    recorded.arguments.push_back(argument);
  }
  return recorded;
}

std::string QuotedArgument(const std::string& argument) {
  return WindowsParameterText({argument});
}

}  // namespace rvx
