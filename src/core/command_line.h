// Splitting a whole command line into arguments, for platforms that hand the
// program one text (Windows) rather than an argument vector.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rvx {

// Characters 1 to 32 separate arguments. A double quote opens a stretch that
// runs to the next double quote or to the end, in which blanks belong to the
// argument; the quotes themselves are dropped. A "" pair where an argument
// would begin is skipped like a blank, so no empty argument comes out. The
// first element is the program as written on the line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace rvx
