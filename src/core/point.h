// A place on the desktop, in pixels from its top-left corner.
#pragma once

namespace rvx {

struct Point {
  int x = 0;
  int y = 0;
};

}  // namespace rvx
