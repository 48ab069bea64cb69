/*
 * Checks the list against the fonts of the machine it runs on, so apart from Default it tests
 * rules for the names and not a fixed set of fonts.
 */
#include "window_qt/screen_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace rvx {
namespace {

TEST(ScreenFontList, NamesFamiliesOnceWithoutTheirFoundry) {
  const std::vector<std::string> list = ScreenFontList();
  EXPECT_NE(std::ranges::find(list, "Default"), list.end());
  for (const std::string& name : list) {
    EXPECT_FALSE(name.ends_with(']')) << name;
    EXPECT_FALSE(name.starts_with('@')) << name;
  }
  EXPECT_EQ(list.size(), std::set<std::string>(list.begin(), list.end()).size());
}

}  // namespace
}  // namespace rvx
