// Starting an outside program (the browser) detached from RVX.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/browser_launch.h"

namespace rvx {

// This platform's program starter: the program runs on after RVX ends and is never waited for.
// A program started by a process that ends at once (`endsAtOnce`, RVX -auto) is left for the
// system to collect when it ends; any other process collects it while it runs (on Linux with a
// thread, which would cost -auto's start more than anything else it does).
// With an `outputLog` the program's output is appended to that file (past 256 KB first cut to
// its newer half), never to RVX's own, and EndedEarly tells the last of it; without one it goes
// where RVX's goes.
std::unique_ptr<ProgramStarter> MakeProgramStarter(bool endsAtOnce = false,
                                                   const std::string& outputLog = {});

// How a write to a piped program went.
enum class PipeWrite {
  Written,  // every byte is in the pipe
  Closed,   // nobody reads the pipe any more: the program closed its reading end or ended
  Stalled,  // the program stopped reading: the bytes did not fit within the time allowed
};

// A program started with a pipe on its descriptors 3 (which it reads) and 4 (which it writes),
// as the browser's --remote-debugging-pipe expects, and nothing else inherited. A program that
// stops reading, closes one end or never ends can hold up no call for longer than it allows.
class PipedProgram {
 public:
  virtual ~PipedProgram() = default;
  // The next bytes the program wrote; blocks until there are some; empty once the pipe has
  // ended or StopReading was called.
  virtual std::string Read() = 0;
  // Makes a Read that blocks now, and every later one, return empty at once; from any thread,
  // so that the thread that reads can be ended while the program still holds its end.
  virtual void StopReading() = 0;
  // Writes all the bytes, waiting at most `limit` for the program to make room. A program that
  // has gone makes the write fail and never ends the writer (no SIGPIPE).
  virtual PipeWrite Write(std::string_view bytes, std::chrono::milliseconds limit) = 0;
  // Waits at most `limit` for the program to end; whether it has.
  virtual bool Wait(std::chrono::milliseconds limit) = 0;
  // After a Wait that returned true: whether the program ended by a crash or a signal rather
  // than by exiting.
  virtual bool EndedAbnormally() const { return false; }
};

// Starts the program as ProgramStarter::Start does, with the pipe; throws std::runtime_error with
// the path and the system's reason when it cannot.
std::unique_ptr<PipedProgram> StartPipedProgram(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& workingFolder);

// Starts the browser with the pipe, as StartPipedProgram does, then RVX itself with
// keeperArguments, detached (its own session, no console), handing it the browser: the
// browser's process and RVX's ends of the pipe, described by the text that replaces the
// argument at handOverAt (for TakeOverPipedProgram). The keeper learns how the browser ended:
// on POSIX the browser is its child, on Windows it holds the browser's process. Returns once the browser has started, without waiting for the
// keeper; throws std::runtime_error, as ProgramStarter::Start does, when the browser cannot start.
// The keeper is collected when it ends as MakeProgramStarter's programs are (`endsAtOnce`). The
// browser's output goes to `outputLog` as MakeProgramStarter's does, else nowhere.
void StartBrowserAndKeeper(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder,
                           std::vector<std::string> keeperArguments, std::size_t handOverAt,
                           bool endsAtOnce = false, const std::string& outputLog = {});

// In the keeper: the browser that StartBrowserAndKeeper handed over with this text; throws
// std::runtime_error when the text describes none.
std::unique_ptr<PipedProgram> TakeOverPipedProgram(std::string_view handOver);

}  // namespace rvx
