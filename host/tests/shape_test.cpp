#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "platform/shape.h"

namespace carvelle::platform {
namespace {

// The rectangles cut to a window of `bounds` by hand, as the reference.
std::vector<ShapeRect> clipped(const std::vector<ShapeRect>& rects, Size bounds) {
  std::vector<ShapeRect> out;
  for (const auto& r : rects) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, bounds.width), y1 = std::min(r.y + r.height, bounds.height);
    if (x0 < x1 && y0 < y1) out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

TEST(ShapeRectangles, RectanglesAndEllipsesInsideTheWindow) {
  const Size window{300, 200};
  const auto rects = shapeRectangles({{10, 20, 30, 40, false}, {0, 0, 60, 60, true}, {5, 5, 0, 9, false}}, window);
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0], (ShapeRect{10, 20, 30, 40}));
  // The circle: one row per pixel row, symmetric, widest in the middle.
  ASSERT_EQ(rects.size(), 1u + 60u);
  for (int row = 0; row < 60; ++row) {
    const auto& r = rects[1 + row];
    EXPECT_EQ(r.y, row);
    EXPECT_EQ(r.height, 1);
    EXPECT_EQ(r.x + r.x + r.width, 60) << "row " << row << " is centred";
  }
  EXPECT_EQ(rects[1 + 30].width, 60);
  EXPECT_LT(rects[1].width, 20);
}

TEST(ShapeRectangles, PiecesReachingPastTheWindowAreCutNotReshaped) {
  // Cut to the window, each piece keeps the shape it has in a window large enough for it.
  const std::vector<ShapePiece> pieces{
      {-50, 20, 100, 100, true}, {250, -30, 100, 80, true}, {-10, -10, 50, 400, false}, {280, 190, 100, 100, false}};
  const Size window{300, 200};
  const Size roomy{1000, 1000};
  const auto offset = [](std::vector<ShapePiece> moved) {
    for (auto& p : moved) p.x += 100, p.y += 100;
    return moved;
  };
  // The same pieces 100 px further in, in a roomy window, then moved back and cut by hand.
  auto reference = shapeRectangles(offset(pieces), roomy);
  for (auto& r : reference) r.x -= 100, r.y -= 100;
  EXPECT_EQ(shapeRectangles(pieces, window), clipped(reference, window));
}

TEST(ShapeRectangles, HugeOrFarPiecesStayCheapAndNeverOverflow) {
  constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
  const Size window{220, 220};
  // 64 round pieces as large as the commands allow: only the window's rows are made.
  const std::vector<ShapePiece> huge(64, ShapePiece{-8000, -8000, 16384, 16384, true});
  const auto start = std::chrono::steady_clock::now();
  const auto rects = shapeRectangles(huge, window);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LE(rects.size(), 64u * 220u);
  EXPECT_LT(took, std::chrono::seconds(2)) << "what froze the window for most of a minute";
  for (const auto& r : rects) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, window.width);
    EXPECT_LE(r.y + r.height, window.height);
  }
  // Edges past the int range: a piece far away shows nothing, one reaching back in from there is cut.
  EXPECT_TRUE(shapeRectangles({{kIntMax, kIntMax, 16384, 16384, true}, {kIntMax - 1, 0, 16384, 10, false}}, window).empty());
  EXPECT_EQ(shapeRectangles({{kIntMin, 0, 16384, 10, false}}, window), std::vector<ShapeRect>{});
  EXPECT_EQ(shapeRectangles({{-16000, 5, 16384, 10, false}}, window), (std::vector<ShapeRect>{{0, 5, 220, 10}}));
  EXPECT_TRUE(shapeRectangles({{0, 0, 50, 50, false}}, Size{0, 0}).empty());
}

}  // namespace
}  // namespace carvelle::platform
