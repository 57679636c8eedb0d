/*
 * Turns window pieces into whole-pixel rectangles clipped to the window. Positions are floored and
 * sizes rounded before clipping, so later steps work on integer edges. A rectangular piece gives
 * at most one rectangle, a round one at most one strip per visible row. Output follows the order
 * of the pieces, and overlaps are not merged.
 */
#include "platform/shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace carvelle::platform {
namespace {

// Far beyond any screen and far inside int64: a piece's edges stay exact.
constexpr double kCoordinateLimit = 1e12;

// NaN and infinities become 0 because a clamp lets NaN through and casting it to an integer is
// undefined.
double limited(double v) { return std::isfinite(v) ? std::clamp(v, -kCoordinateLimit, kCoordinateLimit) : 0; }
std::int64_t floored(double v) { return static_cast<std::int64_t>(std::floor(limited(v))); }
std::int64_t rounded(double v) { return std::llround(limited(v)); }

}  // namespace

std::vector<ShapeRect> shapeRectangles(const std::vector<ShapePiece>& pieces, Size bounds) {
  std::vector<ShapeRect> out;
  const std::int64_t right = std::max(0, bounds.width), bottom = std::max(0, bounds.height);
  for (const auto& piece : pieces) {
    const std::int64_t left = floored(piece.x), top = floored(piece.y);
    const std::int64_t width = rounded(piece.width), height = rounded(piece.height);
    if (width <= 0 || height <= 0) continue;
    // The part of the piece inside the window.
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min(left + width, right);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min(top + height, bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    if (!piece.round) {
      out.push_back({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
      continue;
    }
    // The inscribed ellipse of the whole piece, for the rows the window shows.
    const double rx = width / 2.0, ry = height / 2.0;
    for (std::int64_t y = y0; y < y1; ++y) {
      // The row is measured at its centre. For a 4x4 piece, row 0 gives dy -0.75 and half about
      // 1.32, so the strip covers columns 1 and 2.
      const double dy = (static_cast<double>(y - top) + 0.5 - ry) / ry;
      const double half = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
      const std::int64_t from = std::max<std::int64_t>(x0, left + std::llround(rx - half));
      const std::int64_t to = std::min<std::int64_t>(x1, left + std::llround(rx + half));
      if (to <= from) continue;
      out.push_back({static_cast<int>(from), static_cast<int>(y), static_cast<int>(to - from), 1});
    }
  }
  return out;
}

}  // namespace carvelle::platform
