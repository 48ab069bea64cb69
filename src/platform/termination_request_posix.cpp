// sigwait on a thread of its own: the request is taken as an ordinary event there, free of the
// limits of a signal handler.
#include "platform/termination_request.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace rvx {

void OnTerminationRequest(std::function<void(std::string_view signal)> onRequest) {
  sigset_t requests;
  sigemptyset(&requests);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&requests, signal);
  pthread_sigmask(SIG_BLOCK, &requests, nullptr);
  try {
    std::thread([requests, onRequest = std::move(onRequest)] {
      int signal = 0;
      while (sigwait(&requests, &signal) != 0) {
      }
      onRequest(signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP");
      // Ended as by the signal, for whoever waits for the process.
      ::signal(signal, SIG_DFL);
      sigset_t just;
      sigemptyset(&just);
      sigaddset(&just, signal);
      pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
      raise(signal);
      _exit(128 + signal);
    }).detach();
  } catch (const std::system_error&) {
    // Without the thread the requests end the process as before, without a last word.
    pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
  }
}

}  // namespace rvx
