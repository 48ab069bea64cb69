// A seam for tests only: shortened keeper timings, so that a test with a real
// browser sees a back-off run out in seconds, not minutes. A keeper started
// without the variable (every keeper a person starts) runs with the timings
// the rules define.
#pragma once

#include <string_view>

#include "keeper/watch/rules.h"

namespace rvx {

// Read by the keeper only: "grace=300,first-back-off=100,largest-back-off=400,ping=500,hang=2000,
// renderer-end=1000" (milliseconds; any of them).
inline constexpr const char* kKeeperTestTimingsVariable = "RVX_TEST_ONLY_KEEPER_TIMINGS";

// The timings with what the text sets; names it does not know and values that are no whole
// number of milliseconds are ignored.
KeeperTimings KeeperTimingsWithTestValues(KeeperTimings timings, std::string_view text);

// The default timings, shortened as the test variable asks when it is set.
KeeperTimings KeeperTimingsForTests();

}  // namespace rvx
