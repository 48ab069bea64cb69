#include "platform/xlib_x11.h"

#include <dlfcn.h>

namespace rvx {

const XlibFunctions* LoadXlib() {
  static const XlibFunctions* const loaded = []() -> const XlibFunctions* {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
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
