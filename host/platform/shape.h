// A window's visible shape as the rectangles a desktop takes (X shapes,
// window regions): the same for every platform, so it lives beside the
// interface rather than in one implementation.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace carvelle::platform {

struct ShapeRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ShapeRect&) const = default;
};

// The rectangles whose union is `pieces` (logical pixels) cut to a window of
// `bounds` (logical size): rectangles as they are, a round piece as one row
// of pixels at a time. Only rows inside the window are made, so no piece
// costs more than the window's height however large it claims to be, and the
// arithmetic runs in 64 bits, so no position or size overflows.
std::vector<ShapeRect> shapeRectangles(const std::vector<ShapePiece>& pieces, Size bounds);

}  // namespace carvelle::platform
