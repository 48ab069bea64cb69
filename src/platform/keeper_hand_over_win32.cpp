// The keeper's hand-over on Windows: StartBrowserAndKeeper starts the browser on its pipe, then
// the keeper, detached, handing it the browser's process and RVX's ends of the pipe by their
// handle numbers; TakeOverPipedProgram is the keeper's side, which finds them in its argument.
#include "platform/program_start.h"

#include <windows.h>

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/app_paths.h"
#include "platform/piped_program_win32.h"
#include "platform/program_spawn_win32.h"

namespace rvx {
namespace {

using program_spawn::Fail;
using program_spawn::OwnedHandle;
using program_spawn::Spawn;

// A handle's number as text, for a program that inherits it.
std::string HandleNumber(HANDLE handle) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

void StartBrowserAndKeeper(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder,
                           std::vector<std::string> keeperArguments, std::size_t handOverAt,
                           bool /*endsAtOnce: Windows keeps no zombies*/,
                           const std::string& /*outputLog*/) {
  program_spawn::PipedStart browser = program_spawn::StartWithPipe(program, arguments, workingFolder);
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
  return program_spawn::MakePipedProgram(process, OwnedHandle(handles[1]), OwnedHandle(handles[2]));
}

}  // namespace rvx
