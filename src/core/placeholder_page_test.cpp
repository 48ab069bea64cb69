/*
 * Runs a table of addresses through IsPlaceholderPage and compares each answer with the expected
 * one.
 */
#include "core/placeholder_page.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

TEST(PlaceholderPage, OnlyAHostUnderTheReservedNameIsThePlaceholder) {
  struct Case {
    const char* address;
    bool placeholder;
  };
  // "Captions.EXAMPLE." matches once its last dot is dropped and its case folded; "host=a.example"
  // does not, since the query is cut off first.
  const Case cases[] = {
      {"https://captions.example/pikorukaMain/main.html", true},
      {"captions.example", true},
      {"HTTPS://Captions.EXAMPLE./main.html?x=1", true},
      {"https://user@captions.example:8443/main.html", true},
      {"https://example/", true},
      {"https://captions.example.org/main.html", false},
      {"https://text.example.org", false},
      {"https://notexample/main.html", false},
      {"https://script.google.com/macros/s/abc/exec?host=a.example", false},
      {"captions.test", false},
      {"", false},
  };
  // Streaming the address names the failing row, and EXPECT_EQ lets the later rows still run.
  for (const Case& c : cases) EXPECT_EQ(IsPlaceholderPage(c.address), c.placeholder) << c.address;
}

}  // namespace
}  // namespace rvx
