// The microphones through libpulse, which answers for PulseAudio and for
// PipeWire's pulse server alike. The library is loaded only when the window
// first lists them, after it has painted: the window starts without it, and a
// machine without it shows no devices.
#include "platform/microphones.h"

#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

#include <cstring>

namespace rvx {

namespace {

#define RVX_PULSE_FUNCTIONS(F)                                                                        \
  F(pa_mainloop_new) F(pa_mainloop_get_api) F(pa_mainloop_prepare) F(pa_mainloop_poll)                \
  F(pa_mainloop_dispatch) F(pa_mainloop_free) F(pa_context_new) F(pa_context_connect)                 \
  F(pa_context_get_state) F(pa_context_set_state_callback) F(pa_context_get_source_info_list)         \
  F(pa_context_disconnect) F(pa_context_unref) F(pa_operation_unref) F(pa_proplist_gets)

struct PulseFunctions {
#define RVX_DECLARE(name) decltype(&::name) name = nullptr;
  RVX_PULSE_FUNCTIONS(RVX_DECLARE)
#undef RVX_DECLARE
};

// Loaded once, on the first list; nothing when the library or one of its functions is missing.
const PulseFunctions* LoadPulse() {
  static const PulseFunctions* const loaded = []() -> const PulseFunctions* {
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static PulseFunctions functions;
#define RVX_RESOLVE(name)                                                          \
  functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));     \
  if (!functions.name) return nullptr;
    RVX_PULSE_FUNCTIONS(RVX_RESOLVE)
#undef RVX_RESOLVE
    return &functions;
  }();
  return loaded;
}

struct Listing {
  const PulseFunctions& pulse;
  std::vector<Microphone> microphones;
  bool finished = false;
  bool complete = false;  // the server named every source
};

// The monitor of an output records what the computer plays, not a microphone;
// the browser does not offer it either.
bool IsMonitor(const PulseFunctions& pulse, const pa_source_info& source) {
  if (source.monitor_of_sink != PA_INVALID_INDEX) return true;
  const char* deviceClass = source.proplist ? pulse.pa_proplist_gets(source.proplist, PA_PROP_DEVICE_CLASS) : nullptr;
  return deviceClass && std::strcmp(deviceClass, "monitor") == 0;
}

void TakeSource(pa_context*, const pa_source_info* source, int last, void* data) {
  auto& listing = *static_cast<Listing*>(data);
  if (last != 0) {
    listing.complete = last > 0;
    listing.finished = true;
    return;
  }
  if (!source->name || IsMonitor(listing.pulse, *source)) return;
  listing.microphones.push_back({source->name, source->description ? source->description : source->name});
}

void FollowState(pa_context* context, void* data) {
  auto& listing = *static_cast<Listing*>(data);
  switch (listing.pulse.pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      if (pa_operation* operation = listing.pulse.pa_context_get_source_info_list(context, TakeSource, &listing))
        listing.pulse.pa_operation_unref(operation);
      else
        listing.finished = true;
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      listing.finished = true;
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<Microphone> ListMicrophones(std::chrono::milliseconds bound) {
  const PulseFunctions* pulse = LoadPulse();
  if (!pulse) return {};
  pa_mainloop* loop = pulse->pa_mainloop_new();
  if (!loop) return {};
  Listing listing{*pulse, {}};
  pa_context* context = pulse->pa_context_new(pulse->pa_mainloop_get_api(loop), "RVX");
  // No autospawn: listing the microphones must not start a sound server.
  if (context && pulse->pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    pulse->pa_context_set_state_callback(context, FollowState, &listing);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!listing.finished) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      if (pulse->pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pulse->pa_mainloop_poll(loop) < 0 ||
          pulse->pa_mainloop_dispatch(loop) < 0)
        break;
    }
    pulse->pa_context_set_state_callback(context, nullptr, nullptr);
    pulse->pa_context_disconnect(context);
  }
  if (context) pulse->pa_context_unref(context);
  pulse->pa_mainloop_free(loop);
  if (!listing.complete) return {};
  return std::move(listing.microphones);
}

}  // namespace rvx
