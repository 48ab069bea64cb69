#include "platform/xlib_x11.h"

#include <dlfcn.h>

namespace rvx {

const XlibFunctions* LoadXlib() {
  static const XlibFunctions* const loaded = []() -> const XlibFunctions* {
    // Bound as called: RVX calls a few dozen of Xlib's functions, and binding all of them and
    // of the libraries beneath it at once was two thirds of what -auto computes on a display.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return nullptr;
    static XlibFunctions functions;
#define RVX_RESOLVE(name)                                                                  \
  functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));             \
  if (!functions.name) return nullptr;
    RVX_XLIB_FUNCTIONS(RVX_RESOLVE)
#undef RVX_RESOLVE
    functions.XSetIOErrorExitHandler = reinterpret_cast<decltype(&::XSetIOErrorExitHandler)>(
        dlsym(library, "XSetIOErrorExitHandler"));
    return &functions;
  }();
  return loaded;
}

}  // namespace rvx
