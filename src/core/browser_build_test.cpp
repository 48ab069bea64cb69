/*
 * Checks with one table that either path alone can mark a browser as Chromium and that the whole
 * file name has to match.
 */
#include "core/browser_build.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(IsChromiumBuildTest, ByTheNameOfThePathOrOfWhatItResolvesTo) {
  // The x-www-browser row is decided by the resolved path alone, the bare chromium row by the
  // first path; chromium-wrapper shows that a matching beginning is not enough.
  const struct {
    const char* path;
    const char* resolved;
    bool chromium;
  } cases[] = {
      {"/usr/bin/chromium", "/usr/bin/chromium", true},
      {"/usr/bin/chromium-browser", "/snap/bin/chromium", true},
      {"chromium", "", true},
      {"/usr/bin/x-www-browser", "/usr/bin/chromium", true},
      {"/usr/local/bin/browser", "/usr/lib/chromium/chromium", true},
      {"/usr/bin/google-chrome", "/opt/google/chrome/google-chrome", false},
      {"/usr/bin/google-chrome-stable", "", false},
      {"/home/u/chromium/chrome", "/home/u/chromium/chrome", false},  // a folder of that name
      {"/usr/bin/chromium-wrapper", "", false},
      {"", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsChromiumBuild(c.path, c.resolved), c.chromium) << c.path << " -> " << c.resolved;
}

}  // namespace
}  // namespace rvx
