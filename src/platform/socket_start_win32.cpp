// Boost.Asio starts Winsock from a static object in every file that includes it, before main,
// which would load ws2_32.dll into every start of RVX (the window's, -auto's) for a connection
// only the keeper makes. So Asio's files are built with WSAStartup and WSACleanup named as the
// two functions below (see rvx_boost_headers in CMakeLists.txt), which do nothing: Winsock, whose
// import is delay-loaded, starts for real in StartSockets, before the first socket. It is never
// cleaned up: the process's end does that.
#include "platform/socket_start.h"

#include <winsock2.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

extern "C" {

int WSAAPI RvxDeferredWsaStartup(WORD version, LPWSADATA data) {
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = version;
  }
  return 0;
}

int WSAAPI RvxDeferredWsaCleanup() { return 0; }

// Asio's files see the two through winsock2.h's declarations, which import them from a DLL:
// their import slots point here.
decltype(&RvxDeferredWsaStartup) __imp_RvxDeferredWsaStartup = &RvxDeferredWsaStartup;
decltype(&RvxDeferredWsaCleanup) __imp_RvxDeferredWsaCleanup = &RvxDeferredWsaCleanup;

}  // extern "C"

namespace rvx {

void StartSockets() {
  static std::once_flag started;
  static int result = 0;
  std::call_once(started, [] {
    WSADATA data;
    result = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  if (result != 0)
    throw std::runtime_error("Winsock did not start (WSAStartup error " + std::to_string(result) +
                             "): RVX cannot connect to OBS");
}

}  // namespace rvx
