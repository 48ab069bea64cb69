// Running a piece of a test in a forked copy of the test program, for code that
// may end the process or hang.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace rvx::testing {

// Runs `body` in a forked copy of this process and gives its exit status (body's result, or the
// status it called exit with); nothing when a signal ended it or it had not ended within `guard`
// (it is killed then). Which of the two it was goes to standard error.
std::optional<int> ExitStatusInChild(const std::function<int()>& body,
                                     std::chrono::milliseconds guard);

}  // namespace rvx::testing
