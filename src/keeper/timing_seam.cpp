/*
 * Reads a comma-separated list of name=milliseconds items over a given set of keeper timings,
 * where a bad item is dropped alone and the others still count.
 */
#include "keeper/timing_seam.h"

#include <charconv>

#include "platform/environment_variable.h"

namespace rvx {

KeeperTimings KeeperTimingsWithTestValues(KeeperTimings timings, std::string_view text) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // The item leaves the text before it is checked, so each continue below still moves the loop
    // on.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = item.substr(0, equals);
    const std::string_view value = item.substr(equals + 1);
    long ms = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
    // For "300ms" the parse yields 300 but stops at the "m", short of the value's end, so the item
    // is dropped; zero passes.
    if (error != std::errc() || end != value.data() + value.size() || ms < 0) continue;
    const std::chrono::milliseconds wait(ms);
    // When a name comes twice, the later value wins.
    if (name == "grace") timings.restartGrace = wait;
    else if (name == "first-back-off") timings.firstBackOff = wait;
    else if (name == "largest-back-off") timings.largestBackOff = wait;
    else if (name == "ping") timings.pingEvery = wait;
    else if (name == "hang") timings.hangLimit = wait;
    else if (name == "renderer-end") timings.rendererEndLimit = wait;
  }
  return timings;
}

KeeperTimings KeeperTimingsForTests() {
  return KeeperTimingsWithTestValues({}, EnvironmentVariable(kKeeperTestTimingsVariable));
}

}  // namespace rvx
