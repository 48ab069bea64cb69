// The line splitting of a helper's output, the same on both platforms.
#pragma once

#include <optional>
#include <string>

namespace rvx::testing {

// Takes the first whole line out of `buffered` and gives it without its line break ("\n", or the
// "\r\n" that Windows programs write); nothing, with `buffered` left as it is, while no line has
// ended yet.
std::optional<std::string> TakeLine(std::string& buffered);

}  // namespace rvx::testing
