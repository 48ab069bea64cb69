/*
 * Checks accepted numbers by value and refused texts by the exact error message, which users get
 * to read.
 */
#include "form/integer_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace rvx {
namespace {

TEST(IntegerOfText, ReadsWholeDecimalNumbers) {
  // Both ends of the 32-bit range are accepted, and "099" is decimal 99, not octal.
  const struct { const char* text; int value; } cases[] = {
      {"20", 20}, {"099", 99}, {"-5", -5}, {"+7", 7}, {" 12 ", 12}, {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
  };
  for (const auto& c : cases) EXPECT_EQ(IntegerOfText(c.text, "size"), c.value) << c.text;
}

TEST(IntegerOfText, RefusesEverythingElseNamingTheValue) {
  // "2147483648" is one past the largest value.
  for (const char* text : {"", ".", "12.5", "abc", "1e3", "0x10", "2147483648", "１２", "+", "+-1", "- 1"}) {
    try {
      IntegerOfText(text, "The font size");
      // Reached only when nothing was thrown.
      ADD_FAILURE() << text << " was taken";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "The font size: '" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace rvx
