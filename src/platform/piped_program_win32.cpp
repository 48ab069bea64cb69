// The piped program on Windows (StartPipedProgram): a program started with a pipe on its
// descriptors 3 and 4 (the C runtime's inherited descriptors), as the browser's
// --remote-debugging-pipe expects, whose reads can be stopped from another thread and whose
// writes and waits each have a bound.
#include "platform/piped_program_win32.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string_view>
#include <utility>

namespace rvx {
namespace {

using program_spawn::Fail;
using program_spawn::MillisecondsLeft;
using program_spawn::OwnedHandle;
using program_spawn::PipedStart;
using program_spawn::Spawn;

// The C runtime's block of inherited descriptors (STARTUPINFO's lpReserved2): their count,
// one flags byte each, then one handle each. Descriptors 0 to 2 are left to the standard
// handles; 3 and 4 are open pipes.
std::vector<BYTE> DescriptorBlock(HANDLE childReads, HANDLE childWrites) {
  constexpr unsigned char kOpenPipe = 0x01 | 0x08;  // FOPEN | FPIPE
  const int count = 5;
  const unsigned char flags[count] = {0, 0, 0, kOpenPipe, kOpenPipe};
  const HANDLE handles[count] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                                 childReads, childWrites};
  std::vector<BYTE> block(sizeof count + sizeof flags + sizeof handles);
  std::memcpy(block.data(), &count, sizeof count);
  std::memcpy(block.data() + sizeof count, flags, sizeof flags);
  std::memcpy(block.data() + sizeof count + sizeof flags, handles, sizeof handles);
  return block;
}

// A pipe to or from a child whose end of RVX's is overlapped, so that every wait on it has a
// bound and reading can be stopped from another thread, and whose end of the child's is an
// ordinary synchronous, inheritable handle, as an anonymous pipe's would be. Anonymous pipes
// cannot be overlapped: this is a named pipe of one instance, for this process alone.
std::pair<OwnedHandle, OwnedHandle> MakeOverlappedPipe(bool rvxReads, const std::string& what,
                                                       const std::string& program) {
  static std::atomic<unsigned> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\rvx-browser-pipe-" + std::to_wstring(GetCurrentProcessId()) +
                            L"-" + std::to_wstring(serial++) + L"-" +
                            std::to_wstring(GetTickCount64());
  const HANDLE mine = CreateNamedPipeW(
      name.c_str(),
      (rvxReads ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND) | FILE_FLAG_OVERLAPPED |
          FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536, 65536,
      0, nullptr);
  if (mine == INVALID_HANDLE_VALUE) Fail(what, program, "", GetLastError());
  OwnedHandle rvxEnd(mine);
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE theirs = CreateFileW(name.c_str(), rvxReads ? GENERIC_WRITE : GENERIC_READ, 0,
                                    &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (theirs == INVALID_HANDLE_VALUE) Fail(what, program, "", GetLastError());
  return {std::move(rvxEnd), OwnedHandle(theirs)};
}

class Win32PipedProgram : public PipedProgram {
 public:
  Win32PipedProgram(PROCESS_INFORMATION process, OwnedHandle toChild, OwnedHandle fromChild)
      : process_(process.hProcess), thread_(process.hThread), toChild_(std::move(toChild)),
        fromChild_(std::move(fromChild)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        readDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        writeDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  std::string Read() override {
    if (!stop_.get() || !readDone_.get() || WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0)
      return {};
    char buffer[65536];
    OVERLAPPED at{};
    at.hEvent = readDone_.get();
    if (!ReadFile(fromChild_.get(), buffer, sizeof buffer, nullptr, &at)) {
      if (GetLastError() != ERROR_IO_PENDING) return {};
      const HANDLE either[2] = {readDone_.get(), stop_.get()};
      if (WaitForMultipleObjects(2, either, FALSE, INFINITE) != WAIT_OBJECT_0) {
        Abandon(fromChild_.get(), at);
        return {};
      }
    }
    DWORD got = 0;
    if (!GetOverlappedResult(fromChild_.get(), &at, &got, FALSE) || got == 0) return {};
    return std::string(buffer, got);
  }

  void StopReading() override {
    if (stop_.get()) SetEvent(stop_.get());
  }

  PipeWrite Write(std::string_view bytes, std::chrono::milliseconds limit) override {
    if (!writeDone_.get()) return PipeWrite::Closed;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!bytes.empty()) {
      OVERLAPPED at{};
      at.hEvent = writeDone_.get();
      if (!WriteFile(toChild_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &at)) {
        if (GetLastError() != ERROR_IO_PENDING) return PipeWrite::Closed;
        if (WaitForSingleObject(writeDone_.get(), MillisecondsLeft(deadline)) != WAIT_OBJECT_0) {
          Abandon(toChild_.get(), at);
          return PipeWrite::Stalled;
        }
      }
      DWORD put = 0;
      if (!GetOverlappedResult(toChild_.get(), &at, &put, FALSE)) return PipeWrite::Closed;
      bytes.remove_prefix(put);
    }
    return PipeWrite::Written;
  }

  bool Wait(std::chrono::milliseconds limit) override {
    const auto bound = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, 0x7fffffff));
    return WaitForSingleObject(process_.get(), bound) == WAIT_OBJECT_0;
  }

  // A crash ends a Windows program with its exception's status (0xC0000005 and the like).
  bool EndedAbnormally() const override {
    DWORD code = 0;
    return GetExitCodeProcess(process_.get(), &code) && code != STILL_ACTIVE &&
           code >= 0xC0000000u;
  }

 private:
  // Cancels the operation and waits until the system has let go of its buffer.
  static void Abandon(HANDLE end, OVERLAPPED& at) {
    CancelIoEx(end, &at);
    DWORD ignored = 0;
    GetOverlappedResult(end, &at, &ignored, TRUE);
  }

  OwnedHandle process_;
  OwnedHandle thread_;
  OwnedHandle toChild_;
  OwnedHandle fromChild_;
  OwnedHandle stop_;
  OwnedHandle readDone_;
  OwnedHandle writeDone_;
};

}  // namespace

std::unique_ptr<PipedProgram> program_spawn::MakePipedProgram(PROCESS_INFORMATION process, OwnedHandle toChild,
                                                              OwnedHandle fromChild) {
  return std::make_unique<Win32PipedProgram>(process, std::move(toChild), std::move(fromChild));
}

program_spawn::PipedStart program_spawn::StartWithPipe(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      const std::string& workingFolder) {
  const char* what = "the browser";
  auto [rvxWrites, childReads] = MakeOverlappedPipe(false, what, program);
  auto [rvxReads, childWrites] = MakeOverlappedPipe(true, what, program);
  std::vector<BYTE> block = DescriptorBlock(childReads.get(), childWrites.get());
  STARTUPINFOW startup{};
  startup.cbReserved2 = static_cast<WORD>(block.size());
  startup.lpReserved2 = block.data();
  const PROCESS_INFORMATION process =
      Spawn(what, program, arguments, workingFolder, {childReads.get(), childWrites.get()},
            startup, 0);
  return {process, std::move(rvxWrites), std::move(rvxReads)};
}

std::unique_ptr<PipedProgram> StartPipedProgram(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& workingFolder) {
  program_spawn::PipedStart started = program_spawn::StartWithPipe(program, arguments, workingFolder);
  return program_spawn::MakePipedProgram(started.process, std::move(started.toProgram),
                                        std::move(started.fromProgram));
}

}  // namespace rvx
