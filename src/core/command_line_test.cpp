#include "core/command_line.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

using Arguments = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheSplittingRules) {
  const struct {
    std::string_view line;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"RVX.exe", {"RVX.exe"}},
      {"RVX.exe -auto", {"RVX.exe", "-auto"}},
      {"  RVX.exe \t -auto  extra ", {"RVX.exe", "-auto", "extra"}},
      // Every control character separates, not only space and tab.
      {"a\x01" "b\x1f" "c\r\nd", {"a", "b", "c", "d"}},
      {"\"C:\\Program Files\\RVX.exe\" -auto", {"C:\\Program Files\\RVX.exe", "-auto"}},
      {"RVX \"-auto\"", {"RVX", "-auto"}},
      // Quotes in the middle of an argument join what stands around them.
      {"RVX -a\"ut\"o", {"RVX", "-auto"}},
      {"RVX -au\"to x\"y z", {"RVX", "-auto xy", "z"}},
      {"RVX -a\"\"uto", {"RVX", "-auto"}},
      // An unterminated quote runs to the end of the line, blanks included.
      {"RVX \"-auto  now", {"RVX", "-auto  now"}},
      {"RVX a\"b c", {"RVX", "ab c"}},
      // An empty pair where an argument would begin counts as blank.
      {"RVX \"\" \"-auto\"", {"RVX", "-auto"}},
      {"RVX \"\"-auto", {"RVX", "-auto"}},
      {"RVX \"\"\"\" -auto", {"RVX", "-auto"}},
      {"RVX \"\"", {"RVX"}},
      {"RVX \"\"\"-auto\"", {"RVX", "-auto"}},
      // A lone quote at the end opens an empty stretch: no argument.
      {"RVX \"", {"RVX"}},
      {"RVX x \"", {"RVX", "x"}},
      {"RVX \" \"", {"RVX", " "}},
      // Bytes above 127 (UTF-8) are ordinary characters.
      {"RVX \xe8\xa8\xad\xe5\xae\x9a", {"RVX", "\xe8\xa8\xad\xe5\xae\x9a"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << "line: [" << c.line << "]";
}

TEST(SplitCommandLine, EndsAtNul) {
  EXPECT_EQ(SplitCommandLine(std::string_view("RVX -auto\0x", 11)), (Arguments{"RVX", "-auto"}));
  EXPECT_EQ(SplitCommandLine(std::string_view("RVX \"a\0b\"", 9)), (Arguments{"RVX", "a"}));
}

}  // namespace
}  // namespace rvx
