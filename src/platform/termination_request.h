// A keeper asked to end (kill, a logout, Ctrl+C in a terminal it was started from) says so in
// its status before it goes, so the status never shows a dead keeper as running.
#pragma once

#include <functional>
#include <string_view>

namespace rvx {

// From now on, a request to end this process (SIGTERM, SIGINT or SIGHUP) calls onRequest with
// the signal's name on a thread of its own, where it may take locks and write files, and then
// ends the process as the signal would have. Call it before this process starts any thread:
// those signals are held back in the calling thread and in every thread started after (the
// programs it starts get them as usual). Where a process is only ever ended outright (Windows,
// for a program without a console), it does nothing.
void OnTerminationRequest(std::function<void(std::string_view signal)> onRequest);

}  // namespace rvx
