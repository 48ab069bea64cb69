// The desktop's notification service over the session D-Bus
// (org.freedesktop.Notifications), through sd-bus. libsystemd is loaded when
// the first notice is shown, so the window and `RVX -auto` never load it.
//
// Every call is asynchronous: Show and Close only queue a message on the bus,
// and Await reads the service's answers, however late they come within the
// answer limit.
#include <dlfcn.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/desktop_notice.h"
#include "platform/environment_variable.h"

namespace rvx {
namespace {

using Clock = std::chrono::steady_clock;

// How long the bus's own greeting may take (the bus's default for a call that names no limit).
constexpr std::uint64_t kGreetingLimitMicroseconds = 5'000'000;
// How long the service's answer to a notice is waited for: a service stopped for a while still
// shows the notice once it goes on, and its id is learnt so that the next notice replaces it.
constexpr std::uint64_t kAnswerLimitMicroseconds = 120'000'000;
// How long the end may wait for the last messages to leave for the bus.
constexpr std::chrono::milliseconds kFlushLimit(500);

// The few sd-bus functions a notice needs, from libsystemd.so.0.
struct SdBus {
  decltype(&sd_bus_new) newBus = nullptr;
  decltype(&sd_bus_set_address) setAddress = nullptr;
  decltype(&sd_bus_set_bus_client) setBusClient = nullptr;
  decltype(&sd_bus_set_method_call_timeout) setCallTimeout = nullptr;
  decltype(&sd_bus_start) start = nullptr;
  decltype(&sd_bus_message_new_method_call) newMethodCall = nullptr;
  decltype(&sd_bus_message_append) append = nullptr;
  decltype(&sd_bus_message_set_expect_reply) setExpectReply = nullptr;
  decltype(&sd_bus_message_get_cookie) cookie = nullptr;
  decltype(&sd_bus_message_get_reply_cookie) replyCookie = nullptr;
  decltype(&sd_bus_message_is_method_error) isError = nullptr;
  decltype(&sd_bus_call_async) callAsync = nullptr;
  decltype(&sd_bus_send) send = nullptr;
  decltype(&sd_bus_process) process = nullptr;
  decltype(&sd_bus_wait) wait = nullptr;
  decltype(&sd_bus_get_n_queued_write) queuedWrites = nullptr;
  decltype(&sd_bus_message_read) read = nullptr;
  decltype(&sd_bus_message_unref) unrefMessage = nullptr;
  decltype(&sd_bus_close_unref) close = nullptr;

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
           find(append, "sd_bus_message_append") &&
           find(setExpectReply, "sd_bus_message_set_expect_reply") &&
           find(cookie, "sd_bus_message_get_cookie") &&
           find(replyCookie, "sd_bus_message_get_reply_cookie") &&
           find(isError, "sd_bus_message_is_method_error") &&
           find(callAsync, "sd_bus_call_async") && find(send, "sd_bus_send") &&
           find(process, "sd_bus_process") && find(wait, "sd_bus_wait") &&
           find(queuedWrites, "sd_bus_get_n_queued_write") && find(read, "sd_bus_message_read") &&
           find(unrefMessage, "sd_bus_message_unref") && find(close, "sd_bus_close_unref");
  }
};

class DbusDesktopNotice : public DesktopNotice {
 public:
  ~DbusDesktopNotice() override {
    if (!bus_) return;
    // What was handed over last (a notice, a close) leaves for the bus, for a moment at most: a
    // bus that takes nothing does not hold up the keeper's end.
    const auto deadline = Clock::now() + kFlushLimit;
    std::uint64_t queued = 0;
    while (sd_.queuedWrites(bus_, &queued) >= 0 && queued > 0 && Clock::now() < deadline) {
      if (sd_.process(bus_, nullptr) < 0) break;
      sd_.wait(bus_, MicrosecondsUntil(deadline));
    }
    sd_.close(bus_);
  }

  std::uint64_t Show(std::string_view title, std::string_view text, bool urgent,
                     std::uint32_t replaces) override {
    const std::uint64_t request = ++lastRequest_;
    // A bus that went away since is connected to anew, once.
    bool sent = Notify(request, title, text, urgent, replaces);
    if (!sent && bus_) {
      Disconnect();
      sent = Notify(request, title, text, urgent, replaces);
    }
    if (!sent) answers_.push_back({request, std::nullopt});
    return request;
  }

  void Close(std::uint32_t id) override {
    if (!Connect()) return;
    sd_bus_message* call = nullptr;
    if (sd_.newMethodCall(bus_, &call, "org.freedesktop.Notifications",
                          "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                          "CloseNotification") >= 0 &&
        sd_.append(call, "u", id) >= 0 && sd_.setExpectReply(call, 0) >= 0)
      sd_.send(bus_, call, nullptr);
    if (call) sd_.unrefMessage(call);
  }

  std::vector<Answer> Await(std::chrono::milliseconds limit) override {
    const auto deadline = Clock::now() + limit;
    while (bus_) {
      // Each reply that has come runs OnReply.
      int processed = 0;
      while ((processed = sd_.process(bus_, nullptr)) > 0) {
      }
      if (processed < 0) {
        Disconnect();
        break;
      }
      if (!answers_.empty() || Clock::now() >= deadline) break;
      sd_.wait(bus_, MicrosecondsUntil(deadline));
    }
    return std::exchange(answers_, {});
  }

 private:
  static std::uint64_t MicrosecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<std::uint64_t>(left.count()) : 0;
  }

  bool Notify(std::uint64_t request, std::string_view title, std::string_view text, bool urgent,
              std::uint32_t replaces) {
    if (!Connect()) return false;
    sd_bus_message* call = nullptr;
    const std::string summary(title);
    const std::string body(text);
    std::uint64_t cookie = 0;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
    // replaces_id makes a later notice take the earlier one's place; urgency 2 (critical) keeps
    // a stop on screen until the person closes it.
    const bool sent =
        sd_.newMethodCall(bus_, &call, "org.freedesktop.Notifications",
                          "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                          "Notify") >= 0 &&
        sd_.append(call, "susssasa{sv}i", "RVX", replaces, "rvx", summary.c_str(), body.c_str(),
                   0, 2, "urgency", "y", urgent ? 2 : 1, "desktop-entry", "s", "rvx", -1) >= 0 &&
        sd_.callAsync(bus_, nullptr, call, &DbusDesktopNotice::OnReply, this,
                      kAnswerLimitMicroseconds) >= 0 &&
        sd_.cookie(call, &cookie) >= 0;
    if (call) sd_.unrefMessage(call);
    if (sent) waiting_[cookie] = request;
    return sent;
  }

  // The service's reply to a Notify call, an error of the bus's making (no answer within the
  // limit, the service gone, the connection lost) included.
  static int OnReply(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto& notice = *static_cast<DbusDesktopNotice*>(self);
    std::uint64_t cookie = 0;
    if (notice.sd_.replyCookie(reply, &cookie) < 0) return 0;
    const auto waiting = notice.waiting_.find(cookie);
    if (waiting == notice.waiting_.end()) return 0;
    Answer answer{waiting->second, std::nullopt};
    notice.waiting_.erase(waiting);
    std::uint32_t id = 0;
    if (!notice.sd_.isError(reply, nullptr) && notice.sd_.read(reply, "u", &id) >= 0 && id != 0)
      answer.id = id;
    notice.answers_.push_back(answer);
    return 0;
  }

  // The calls still waiting for their answer get none.
  void Disconnect() {
    if (bus_) sd_.close(bus_);
    bus_ = nullptr;
    for (const auto& [cookie, request] : waiting_) answers_.push_back({request, std::nullopt});
    waiting_.clear();
  }

  bool Connect() {
    if (bus_) return true;
    if (!loaded_) {
      loaded_ = true;
      usable_ = sd_.Load();
    }
    if (!usable_) return false;
    // The session bus as sd_bus_open_user finds it, but with the bus's own greeting bounded: a
    // bus that never answers fails the notices waiting on it.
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
        sd_.setCallTimeout(bus_, kGreetingLimitMicroseconds) < 0 || sd_.start(bus_) < 0) {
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
  std::uint64_t lastRequest_ = 0;
  std::map<std::uint64_t, std::uint64_t> waiting_;  // a Notify call's cookie: its request
  std::vector<Answer> answers_;                      // not yet taken by Await
};

}  // namespace

std::unique_ptr<DesktopNotice> MakeDesktopNotice() { return std::make_unique<DbusDesktopNotice>(); }

}  // namespace rvx
