#include "platform/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "platform/app_paths.h"

namespace rvx {

void* LoadModuleFunction(const std::string& name, const std::string& function) {
  const std::string path =
      (std::filesystem::path(ExecutablePath()).parent_path() / ("lib" + name + ".so")).string();
  // The handle is never closed: the module's code runs until the process ends. Its functions
  // are bound as they are first called: binding them all at once would bind those of every
  // library the module needs (the window's: the toolkit, fonts, text shaping, Unicode tables),
  // most of which the window never calls, before it can show. A missing library or symbol
  // version still fails here.
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module) {
    // dlerror() usually begins with the path again.
    std::string reason = dlerror();
    if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
    throw std::runtime_error("Cannot load the module " + path + ": " + reason);
  }
  dlerror();
  void* address = dlsym(module, function.c_str());
  if (!address) {
    const char* reason = dlerror();
    throw std::runtime_error("Cannot find " + function + " in the module " + path + ": " +
                             (reason ? reason : "the symbol is null"));
  }
  return address;
}

}  // namespace rvx
