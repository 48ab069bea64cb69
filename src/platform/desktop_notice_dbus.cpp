// The desktop's notification service over the session D-Bus
// (org.freedesktop.Notifications), through sd-bus. libsystemd is loaded when
// the first notice is shown, so the window and `RVX -auto` never load it.
#include <dlfcn.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <type_traits>
#include <string>

#include "platform/desktop_notice.h"
#include "platform/environment_variable.h"

namespace rvx {
namespace {

// How long a notice may take: a bus whose notification service does not answer costs no more.
constexpr std::uint64_t kCallLimitMicroseconds = 200000;

// The few sd-bus functions a notice needs, from libsystemd.so.0.
struct SdBus {
  decltype(&sd_bus_new) newBus = nullptr;
  decltype(&sd_bus_set_address) setAddress = nullptr;
  decltype(&sd_bus_set_bus_client) setBusClient = nullptr;
  decltype(&sd_bus_set_method_call_timeout) setCallTimeout = nullptr;
  decltype(&sd_bus_start) start = nullptr;
  decltype(&sd_bus_message_new_method_call) newMethodCall = nullptr;
  decltype(&sd_bus_message_append) append = nullptr;
  decltype(&sd_bus_call) call = nullptr;
  decltype(&sd_bus_message_read) read = nullptr;
  decltype(&sd_bus_message_unref) unrefMessage = nullptr;
  decltype(&sd_bus_error_free) freeError = nullptr;
  decltype(&sd_bus_flush_close_unref) close = nullptr;

  // False when the library or one of its functions is missing: a system without systemd's
  // library shows no notices.
  bool Load() {
    void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      return function != nullptr;
    };
    return find(newBus, "sd_bus_new") && find(setAddress, "sd_bus_set_address") &&
           find(setBusClient, "sd_bus_set_bus_client") &&
           find(setCallTimeout, "sd_bus_set_method_call_timeout") && find(start, "sd_bus_start") &&
           find(newMethodCall, "sd_bus_message_new_method_call") &&
           find(append, "sd_bus_message_append") && find(call, "sd_bus_call") &&
           find(read, "sd_bus_message_read") && find(unrefMessage, "sd_bus_message_unref") &&
           find(freeError, "sd_bus_error_free") && find(close, "sd_bus_flush_close_unref");
  }
};

class DbusDesktopNotice : public DesktopNotice {
 public:
  ~DbusDesktopNotice() override {
    if (bus_) sd_.close(bus_);
  }

  bool Show(std::string_view title, std::string_view text, bool urgent) override {
    if (!Connect()) return false;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const std::string summary(title);
    const std::string body(text);
    bool shown = false;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
    // replaces_id makes a later notice take the earlier one's place; urgency 2 (critical) keeps
    // a stop on screen until the person closes it.
    if (sd_.newMethodCall(bus_, &call, "org.freedesktop.Notifications",
                          "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                          "Notify") >= 0 &&
        sd_.append(call, "susssasa{sv}i", "RVX", shownId_, "rvx", summary.c_str(), body.c_str(),
                   0, 2, "urgency", "y", urgent ? 2 : 1, "desktop-entry", "s", "rvx",
                   -1) >= 0 &&
        sd_.call(bus_, call, kCallLimitMicroseconds, &error, &reply) >= 0) {
      std::uint32_t id = 0;
      if (sd_.read(reply, "u", &id) >= 0) {
        shownId_ = id;
        shown = true;
      }
    }
    // A bus that went away is connected to anew for the next notice.
    if (!shown) {
      sd_.close(bus_);
      bus_ = nullptr;
    }
    if (reply) sd_.unrefMessage(reply);
    if (call) sd_.unrefMessage(call);
    sd_.freeError(&error);
    return shown;
  }

 private:
  bool Connect() {
    if (bus_) return true;
    if (!loaded_) {
      loaded_ = true;
      usable_ = sd_.Load();
    }
    if (!usable_) return false;
    // The session bus as sd_bus_open_user finds it, but with every call bounded, the bus's own
    // greeting included: a bus that never answers must not hold the notices up for long.
    std::string address = EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.empty()) {
      const std::string runtime = EnvironmentVariable("XDG_RUNTIME_DIR");
      if (runtime.empty()) return false;
      address = "unix:path=" + runtime + "/bus";
    }
    // No session bus (a text console, a service manager's session): no notices, no error.
    if (sd_.newBus(&bus_) < 0) {
      bus_ = nullptr;
      return false;
    }
    if (sd_.setAddress(bus_, address.c_str()) < 0 || sd_.setBusClient(bus_, 1) < 0 ||
        sd_.setCallTimeout(bus_, kCallLimitMicroseconds) < 0 || sd_.start(bus_) < 0) {
      sd_.close(bus_);
      bus_ = nullptr;
      return false;
    }
    return true;
  }

  SdBus sd_;
  bool loaded_ = false;
  bool usable_ = false;
  sd_bus* bus_ = nullptr;
  std::uint32_t shownId_ = 0;  // the service's id of the notice shown last
};

}  // namespace

std::unique_ptr<DesktopNotice> MakeDesktopNotice() { return std::make_unique<DbusDesktopNotice>(); }

}  // namespace rvx
