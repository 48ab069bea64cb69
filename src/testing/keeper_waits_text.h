// Shortened keeper waits for a test, named in a short text: a test with a real browser then sees
// a back-off run out in seconds, not minutes. The test program for tests
// (program_for_tests.cpp) starts its keepers with them, through the launch contract.
#pragma once

#include <charconv>
#include <chrono>
#include <string_view>

#include "launch/keeper_launch.h"

namespace rvx {

// The waits with what the text sets: "grace=300,first-back-off=100,largest-back-off=400,
// ping=500,hang=2000,renderer-end=1000" (milliseconds; any of them). Names it does not know and
// values that are no whole number of milliseconds are ignored.
inline KeeperWaits KeeperWaitsWithTestValues(KeeperWaits waits, std::string_view text) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = item.substr(0, equals);
    const std::string_view value = item.substr(equals + 1);
    long ms = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (error != std::errc() || end != value.data() + value.size() || ms < 0) continue;
    const std::chrono::milliseconds wait(ms);
    if (name == "grace") waits.restartGrace = wait;
    else if (name == "first-back-off") waits.firstBackOff = wait;
    else if (name == "largest-back-off") waits.largestBackOff = wait;
    else if (name == "ping") waits.pingEvery = wait;
    else if (name == "hang") waits.hangLimit = wait;
    else if (name == "renderer-end") waits.rendererEndLimit = wait;
  }
  return waits;
}

}  // namespace rvx
