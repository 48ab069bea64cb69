#include "platform/chosen_browser_build.h"

#include <gtest/gtest.h>

#include <string>

namespace rvx {
namespace {

// Chromium's Windows builds are chrome.exe in a "Chromium" folder; Google Chrome is chrome.exe too.
TEST(ChosenBrowserIsChromiumWin32, TellsTheBuildsApartByTheirFolder) {
  const struct {
    std::string browser;
    bool chromium;
  } cases[] = {
      {"C:\\Program Files\\Chromium\\Application\\chrome.exe", true},
      {"C:/Users/u/AppData/Local/CHROMIUM/Application/chrome.exe", true},  // any case, either slash
      {"D:\\apps\\Chromium\\chrome.exe", true},
      {"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", false},
      {"C:\\Program Files\\Chromium Portable\\chrome.exe", false},  // a folder that only starts so
      {"C:\\chromium.exe", false},
      {"chrome.exe", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenBrowserIsChromium(c.browser), c.chromium) << c.browser;
}

}  // namespace
}  // namespace rvx
