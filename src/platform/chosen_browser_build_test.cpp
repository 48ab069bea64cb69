#include "platform/chosen_browser_build.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

TEST(ChosenBrowserIsChromiumTest, LooksThroughLinksAndThePath) {
  const TemporaryFolderForTests folder;
  const fs::path bin = folder.path() / "bin";
  fs::create_directories(bin);
  fs::create_directories(folder.path() / "lib/chromium");
  for (const char* program : {"lib/chromium/chromium", "google-chrome"}) {
    std::ofstream(folder.path() / program) << "#!/bin/sh\n";
    fs::permissions(folder.path() / program, fs::perms::owner_all);
  }
  fs::create_symlink("../lib/chromium/chromium", bin / "x-www-browser");
  fs::create_symlink("../google-chrome", bin / "chrome");

  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  setenv("PATH", ("/nonexistent:" + bin.string()).c_str(), 1);
  const struct {
    std::string browser;
    bool chromium;
  } cases[] = {
      {(bin / "x-www-browser").string(), true},
      {"x-www-browser", true},
      {(bin / "chrome").string(), false},
      {"chrome", false},
      {"/usr/bin/chromium-browser", true},  // by its name, installed or not
      {"no-such-browser", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenBrowserIsChromium(c.browser), c.chromium) << c.browser;
  setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
}  // namespace rvx
