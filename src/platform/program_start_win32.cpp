// Starting the browser through the shell, as Explorer would: a bare "chrome.exe"
// is found through the system's App Paths, and the arguments travel as one
// parameter text that the browser splits the way CommandLineToArgvW does.
#include "platform/program_start.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/system_failure.h"
#include "platform/app_paths.h"
#include "platform/wide_text_win32.h"

namespace rvx {
namespace {

class Win32ProgramStarter : public ProgramStarter {
 public:
  ~Win32ProgramStarter() override {
    if (last_) CloseHandle(last_);
  }

  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    const std::wstring file = WideText(program);
    const std::wstring parameters = WideText(WindowsParameterText(arguments));
    const std::wstring folder = WideText(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOASYNC: the start is complete when the call returns, so RVX may end at once;
    // NO_UI: a failure comes back to RVX instead of a dialog of the shell's own.
    // NOCLOSEPROCESS: the started process, to tell an end at its start (EndedEarly).
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
      const DWORD error = GetLastError();
      std::string message = "Cannot start the browser \"" + program + "\"";
      // The folder comes from the program's own path, so it is only missing when the program is.
      if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        message += " in the folder \"" + workingFolder + "\"";
      throw SystemFailure(message + ": " + SystemMessage(error), FailedStep::StartProgram, program,
                          FailureCause::SystemError, ErrorCodes::Windows, static_cast<int>(error),
                          SystemMessage(error));
    }
    if (last_) CloseHandle(last_);
    // None when the shell handed the start to a program already running.
    last_ = info.hProcess;
  }

  PathStyle pathStyle() const override { return PathStyle::Windows; }

  // A Windows program's output reaches no terminal of RVX's: the browser is a windowed program
  // started through the shell, so only how it ended is told.
  std::optional<EarlyEnd> EndedEarly(std::chrono::milliseconds wait) override {
    if (!last_) return std::nullopt;
    const auto bound = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 0x7fffffff));
    if (WaitForSingleObject(last_, bound) != WAIT_OBJECT_0) return std::nullopt;
    FILETIME created{}, exited{}, kernel{}, user{};
    DWORD code = 0;
    const bool known = GetExitCodeProcess(last_, &code) && GetProcessTimes(last_, &created, &exited, &kernel, &user);
    CloseHandle(std::exchange(last_, nullptr));
    if (!known || code == 0) return std::nullopt;
    const auto ticks = [](const FILETIME& time) {
      return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns.
    const std::uint64_t lived = ticks(exited) - ticks(created);
    if (lived > static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(kEarlyEndSpan).count()) * 10)
      return std::nullopt;
    EarlyEnd end;
    end.exitStatus = static_cast<int>(code);
    return end;
  }

 private:
  HANDLE last_ = nullptr;  // the process the last start started, until its end is told
};

[[noreturn]] void Fail(const std::string& what, const std::string& program,
                       const std::string& workingFolder, DWORD error) {
  std::string message = "Cannot start " + what + " \"" + program + "\"";
  // The folder comes from the program's own path, so it is only missing when the program is.
  if (!workingFolder.empty() &&
      GetFileAttributesW(WideText(workingFolder).c_str()) == INVALID_FILE_ATTRIBUTES)
    message += " in the folder \"" + workingFolder + "\"";
  throw SystemFailure(message + ": " + SystemMessage(error), FailedStep::StartProgram, program,
                      FailureCause::SystemError, ErrorCodes::Windows, static_cast<int>(error), SystemMessage(error));
}

// A handle closed when it goes out of scope.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~OwnedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  HANDLE* put() { return &handle_; }
  void reset() { *this = OwnedHandle(); }

 private:
  HANDLE handle_ = nullptr;
};

// Starts the command with exactly `inherited` handed down (through a handle list, so no other
// inheritable handle of RVX leaks into it); `startup` says where they go.
PROCESS_INFORMATION Spawn(const std::string& what, const std::string& program,
                          const std::vector<std::string>& arguments,
                          const std::string& workingFolder, std::vector<HANDLE> inherited,
                          STARTUPINFOW startup, DWORD flags) {
  std::wstring commandLine =
      WideText(WindowsParameterText({program}) + " " + WindowsParameterText(arguments));
  const std::wstring folder = WideText(workingFolder);
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributeBytes(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBytes.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
    Fail(what, program, "", GetLastError());
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                 inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    Fail(what, program, "", error);
  }
  STARTUPINFOEXW extended{};
  extended.StartupInfo = startup;
  extended.StartupInfo.cb = sizeof extended;
  extended.lpAttributeList = attributes;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      flags | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                      folder.empty() ? nullptr : folder.c_str(),
                                      &extended.StartupInfo, &process);
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!started) Fail(what, program, workingFolder, error);
  return process;
}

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

DWORD MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 0x7fffffff));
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

// A handle's number as text, for a program that inherits it.
std::string HandleNumber(HANDLE handle) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

std::unique_ptr<ProgramStarter> MakeProgramStarter(bool, const std::string& /*outputLog*/) {
  return std::make_unique<Win32ProgramStarter>();
}

namespace {

// A program started with a pipe on its descriptors 3 and 4, and RVX's ends of it.
struct PipedStart {
  PROCESS_INFORMATION process;
  OwnedHandle toProgram;
  OwnedHandle fromProgram;
};

PipedStart StartWithPipe(const std::string& program, const std::vector<std::string>& arguments,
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

}  // namespace

std::unique_ptr<PipedProgram> StartPipedProgram(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& workingFolder) {
  PipedStart started = StartWithPipe(program, arguments, workingFolder);
  return std::make_unique<Win32PipedProgram>(started.process, std::move(started.toProgram),
                                             std::move(started.fromProgram));
}

void StartBrowserAndKeeper(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder,
                           std::vector<std::string> keeperArguments, std::size_t handOverAt,
                           bool /*endsAtOnce: Windows keeps no zombies*/,
                           const std::string& /*outputLog*/) {
  PipedStart browser = StartWithPipe(program, arguments, workingFolder);
  const OwnedHandle process(browser.process.hProcess);
  CloseHandle(browser.process.hThread);
  const OwnedHandle rvxWrites = std::move(browser.toProgram);
  const OwnedHandle rvxReads = std::move(browser.fromProgram);
  // The keeper inherits the browser's process and RVX's ends of the pipe, and finds them by
  // their numbers in the hand-over.
  const std::string keeper = ExecutablePath();
  const std::vector<HANDLE> handedOver{process.get(), rvxWrites.get(), rvxReads.get()};
  for (HANDLE handle : handedOver)
    if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
      Fail("the caption keeper", keeper, "", GetLastError());
  keeperArguments.at(handOverAt) = HandleNumber(process.get()) + "," + HandleNumber(rvxWrites.get()) +
                                   "," + HandleNumber(rvxReads.get());
  // Detached: no console, and none of the caller's; its own process group, so a Ctrl+C in the
  // caller's console does not reach it.
  const PROCESS_INFORMATION started =
      Spawn("the caption keeper", keeper, keeperArguments, "", handedOver, STARTUPINFOW{},
            DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

std::unique_ptr<PipedProgram> TakeOverPipedProgram(std::string_view handOver) {
  HANDLE handles[3] = {};
  std::string_view rest = handOver;
  for (int i = 0; i < 3; ++i) {
    std::uintptr_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    const bool last = i == 2;
    if (error != std::errc() || number == 0 || (last ? end != rest.data() + rest.size() : *end != ','))
      throw std::runtime_error("The caption keeper was handed no browser (\"" + std::string(handOver) + "\")");
    handles[i] = reinterpret_cast<HANDLE>(number);
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + (last ? 0 : 1));
  }
  // They are the keeper's alone now: no program it starts inherits them.
  for (HANDLE handle : handles) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION process{};
  process.hProcess = handles[0];
  return std::make_unique<Win32PipedProgram>(process, OwnedHandle(handles[1]), OwnedHandle(handles[2]));
}

}  // namespace rvx
