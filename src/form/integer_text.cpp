/*
 * Trims blanks and a plus sign from typed text, then accepts it only if std::from_chars consumes
 * all the rest.
 */
#include "form/integer_text.h"

#include <charconv>
#include <stdexcept>

#include "form/control_table.h"

namespace rvx {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

int IntegerOfText(std::string_view text, std::string_view what, UiLanguage language) {
  std::string_view digits = TrimBlanks(text);
  // std::from_chars takes a minus but no plus; "+-5" keeps its plus so that it fails instead of
  // reading as -5.
  if (digits.starts_with('+') && digits.size() > 1 && digits[1] != '-') digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // "12x" fails on the end check, 2147483648 on the error; the message quotes the text untrimmed.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw std::runtime_error(UiMessage(TextId::NotAWholeNumber, {{"{what}", what}, {"{text}", text}}, language));
  return value;
}

}  // namespace rvx
