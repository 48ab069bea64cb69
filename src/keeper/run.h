// The keeper process: RVX started with kKeeperSwitch holds the browser's
// debugging pipe for as long as the browser runs.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/keeper_launch.h"
#include "keeper/session.h"
#include "platform/program_start.h"

namespace rvx {

// How long the keeper waits on a browser that does not keep its side of the pipe.
struct KeeperPipeLimits {
  std::chrono::milliseconds firstAnswer{30000};  // for any word after the keeper's first command
  std::chrono::milliseconds write{10000};        // for room in the pipe for one message
  std::chrono::milliseconds exit{10000};         // for the browser to end once its pipe has
                                                 // ended or failed
};

// Why a keeper's session ended. All but BrowserEnded leave a browser that the keeper cannot talk
// to; the keeper ends and leaves it alone (it may still show the captions, unkept).
enum class KeeperSessionEnd {
  BrowserEnded,           // the browser quit or was ended
  BrowserClosedItsOutput,  // the pipe from the browser ended, yet it runs on
  BrowserClosedItsInput,   // a write found nobody reading the pipe, yet the browser runs on
  BrowserStoppedReading,   // a message did not fit in the pipe within KeeperPipeLimits::write
  BrowserNeverAnswered,    // no word within KeeperPipeLimits::firstAnswer of the first command
};

// The keeper's log line for the end: "browser ended", "browser stopped reading its pipe ...".
std::string_view KeeperSessionEndText(KeeperSessionEnd end);

// Speaks the session over the browser's pipe until the pipe ends or fails, watching the pages
// at captionPage (a later one when handedOver says so), calling notify for each note and log for
// each line of the keeper's own (page reports dropped in a flood), handing the pages' recognised
// text to `text`, and says why it ended. A browser that ended is told of to the watch (a crash
// gives a notice) before it returns.
// Returns within the limits of a browser that stops talking, reading or ending, and never ends
// the browser.
KeeperSessionEnd RunKeeperSession(PipedProgram& browser, const KeeperTimings& timings,
                                  const std::string& captionPage,
                                  const KeeperSession::Notify& notify,
                                  const KeeperSession::HandedOver& handedOver,
                                  const std::function<void(std::string_view)>& log = {},
                                  const KeeperPipeLimits& limits = {},
                                  const RecognisedTextSink& text = {});

// RVX's keeper mode, with the arguments that follow kKeeperSwitch (ParseKeeperCommandLine):
// takes over the browser its starter started, takes the data folder's keeper lock (waiting a
// moment for a keeper whose browser is closing) and keeps the captions running until the
// browser ends. Returns the exit status.
int RunKeeper(const std::vector<std::string>& arguments);

}  // namespace rvx
