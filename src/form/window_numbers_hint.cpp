/*
 * Checks the size and position typed for the browser window against the screens and returns the
 * first hint that applies, or an empty string. Height is checked before width, and the position
 * only when neither size gave a hint. Text that is no whole number gets no hint here, and without
 * screens only the lower limit of the sizes is checked.
 */
#include "form/window_numbers_hint.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "form/ui_text.h"

namespace rvx {

namespace {

// A whole decimal number, blanks around it allowed, as the browser's switches read it.
std::optional<long long> WholeNumber(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars accepts a minus but no plus, so " +800 " has to lose its sign to give 800.
  if (text.starts_with('+')) text.erase(0, 1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over, as in "80px", and a number too large for long long both count as no number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool Overlaps(long long x, long long y, long long width, long long height, const Rect& screen) {
  // The comparisons are strict, so touching edges do not overlap: a window at x 1920 is off a
  // screen that spans 0 to 1920.
  return x < screen.x + static_cast<long long>(screen.width) && screen.x < x + width &&
         y < screen.y + static_cast<long long>(screen.height) && screen.y < y + height;
}

}  // namespace

std::string WindowNumbersHint(const WindowNumbers& numbers, const std::vector<Rect>& screens,
                              UiLanguage language) {
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
  // Builds the rectangle around all screens: two of width 1920 side by side allow a width of 3840.
  for (const Rect& screen : screens) {
    left = std::min<long long>(left, screen.x);
    top = std::min<long long>(top, screen.y);
    right = std::max<long long>(right, static_cast<long long>(screen.x) + screen.width);
    bottom = std::max<long long>(bottom, static_cast<long long>(screen.y) + screen.height);
  }
  const std::optional<long long> width = WholeNumber(numbers.width);
  const std::optional<long long> height = WholeNumber(numbers.height);
  struct Size {
    const std::optional<long long>& value;
    const std::string& text;
    TextId caption;
    long long extent;
  };
  for (const Size& size : {Size{height, numbers.height, TextId::WindowHeightCaption, bottom - top},
                           Size{width, numbers.width, TextId::WindowWidthCaption, right - left}}) {
    if (!size.value) continue;
    const std::string what(UiText(size.caption, language));
    if (*size.value < kSmallestBrowserWindow)
      return UiMessage(TextId::WindowSizeTooSmallHint,
                       {{"{what}", what}, {"{value}", size.text},
                        {"{least}", std::to_string(kSmallestBrowserWindow)}},
                       language);
    if (!screens.empty() && *size.value > size.extent)
      return UiMessage(TextId::WindowSizeTooLargeHint, {{"{what}", what}, {"{value}", size.text}}, language);
  }
  const std::optional<long long> x = WholeNumber(numbers.x);
  const std::optional<long long> y = WholeNumber(numbers.y);
  if (x && y && !screens.empty()) {
    // A size the browser cannot use is told above; here the window is at least a point.
    const long long w = width && *width > 0 ? *width : 1;
    const long long h = height && *height > 0 ? *height : 1;
    if (std::ranges::none_of(screens, [&](const Rect& screen) { return Overlaps(*x, *y, w, h, screen); }))
      return UiMessage(TextId::WindowOffScreenHint, {{"{x}", numbers.x}, {"{y}", numbers.y}}, language);
  }
  return {};
}

}  // namespace rvx
