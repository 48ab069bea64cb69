/*
 * Decides whether a stored window corner may be used again, by intersecting the title bar strip at
 * that corner with one screen after another until one shares some area with it.
 */
#include "form/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace rvx {

namespace {

// 64-bit, so a stored position near the 32-bit limits cannot overflow.
bool Overlaps(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, const Rect& screen) {
  const std::int64_t left = std::max<std::int64_t>(x, screen.x);
  const std::int64_t right = std::min<std::int64_t>(x + width, std::int64_t{screen.x} + screen.width);
  const std::int64_t top = std::max<std::int64_t>(y, screen.y);
  const std::int64_t bottom = std::min<std::int64_t>(y + height, std::int64_t{screen.y} + screen.height);
  // Strict comparisons, so touching an edge is not enough: x = 1920 against a 1920-wide screen at
  // 0 gives left = right = 1920, no overlap.
  return left < right && top < bottom;
}

}  // namespace

std::optional<Point> StoredPlacement(std::optional<Point> stored, int frameWidth,
                                     const std::vector<Rect>& screens) {
  if (!stored) return std::nullopt;
  for (const Rect& screen : screens)
    if (Overlaps(stored->x, stored->y, frameWidth, kTitleBarHeight, screen)) return stored;
  return std::nullopt;
}

}  // namespace rvx
