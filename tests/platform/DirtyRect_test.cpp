/*
 * Checks three pure helpers on integer pixel rectangles given as x, y, width and height.
 * roundOutward turns a rectangle with double coordinates into the smallest whole-pixel rectangle
 * that covers it. clipToArea cuts a rectangle to an area that starts at the origin. uniteRects
 * makes the bounding rectangle of two rectangles. Each test is a table of named cases, with
 * SCOPED_TRACE naming the one that fails. An empty, negative or non-finite input, or a result
 * outside the area, comes back as the all-zero rectangle.
 */
#include "platform/DirtyRect.h"

#include <gtest/gtest.h>

#include <limits>

namespace DirtyRect_test {

namespace {

using platform::PixelRect;

struct RoundCase {
    const char* name;
    double x, y, w, h;
    PixelRect expected;
};

TEST(DirtyRect, RoundsOutwardToWholePixels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The left and top edges are floored and the right and bottom edges are ceiled. For (10.5,
    // 20.25, 30, 40), x runs 10.5 to 40.5, which becomes 10 to 41, and y runs 20.25 to 60.25,
    // which becomes 20 to 61, giving {10, 20, 31, 41}. For (-1.5, -0.5, 2, 1), x becomes -2 to 1
    // and y becomes -1 to 1, giving {-2, -1, 3, 2}.
    const RoundCase cases[] = {
        {"whole pixels stay as they are", 10, 20, 30, 40, {10, 20, 30, 40}},
        {"fractional edges grow outward", 10.5, 20.25, 30, 40, {10, 20, 31, 41}},
        // A rectangle of the GUI at zoom 1.5: (7, 3, 5, 5) * 1.5.
        {"zoom 1.5", 10.5, 4.5, 7.5, 7.5, {10, 4, 8, 8}},
        {"a sliver inside one pixel covers that pixel", 3.2, 3.2, 0.1, 0.1, {3, 3, 1, 1}},
        {"negative coordinates round down", -1.5, -0.5, 2, 1, {-2, -1, 3, 2}},
        {"right edge just past a pixel boundary", 0, 0, 10.0001, 1, {0, 0, 11, 1}},
        {"empty width", 5, 5, 0, 3, {0, 0, 0, 0}},
        {"negative height", 5, 5, 3, -2, {0, 0, 0, 0}},
        {"not a number", nan, 0, 3, 3, {0, 0, 0, 0}},
        {"infinite size", 0, 0, inf, 3, {0, 0, 0, 0}},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect r = platform::roundOutward(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST(DirtyRect, HugeValuesAreClampedNotOverflowed)
{
    // Both edges lie far outside int range. The result must be clamped to a non-empty rectangle
    // starting at or left of 0, not wrap into nonsense.
    const PixelRect r = platform::roundOutward(-1e30, -1e30, 2e30, 2e30);
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    EXPECT_LE(r.x, 0);
}

struct ClipCase {
    const char* name;
    PixelRect rect;
    PixelRect expected;
};

TEST(DirtyRect, ClipsToTheArea)
{
    // The area is 100 by 50. {95, 45, 10, 10} keeps only the part up to 100 and 50, which is 5 by
    // 5. In the last case x + w would overflow int32, yet the result must be empty rather than
    // wrap into the area.
    const ClipCase cases[] = {
        {"inside", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"over the top-left corner", {-5, -5, 10, 10}, {0, 0, 5, 5}},
        {"over the bottom-right corner", {95, 45, 10, 10}, {95, 45, 5, 5}},
        {"outside", {100, 0, 5, 5}, {0, 0, 0, 0}},
        {"empty", {10, 10, 0, 5}, {0, 0, 0, 0}},
        {"far out without overflow", {0x7ffffff0, 0, 0x7fffffff, 5}, {0, 0, 0, 0}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect r = platform::clipToArea(c.rect, 100, 50);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

} // namespace

namespace {

struct UniteCase {
    const char* name;
    PixelRect a, b;
    PixelRect expected;
};

TEST(DirtyRect, UnitesIntoTheBoundingRectangle)
{
    // For {0, 0, 10, 10} and {20, 30, 5, 5}, the bounding box runs 0 to 25 by 0 to 35. An empty
    // rectangle on either side is ignored even when its position is far away, and two empty ones
    // give the all-zero rectangle.
    const UniteCase cases[] = {
        {"disjoint", {0, 0, 10, 10}, {20, 30, 5, 5}, {0, 0, 25, 35}},
        {"one inside the other", {0, 0, 100, 100}, {10, 10, 5, 5}, {0, 0, 100, 100}},
        {"overlapping", {5, 5, 10, 10}, {0, 10, 10, 10}, {0, 5, 15, 15}},
        {"an empty one adds nothing", {3, 4, 5, 6}, {0, 0, 0, 0}, {3, 4, 5, 6}},
        {"an empty first one adds nothing", {100, 100, 0, 7}, {3, 4, 5, 6}, {3, 4, 5, 6}},
        {"both empty", {1, 1, 0, 0}, {9, 9, -1, 3}, {0, 0, 0, 0}},
    };
    for (const UniteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect r = platform::uniteRects(c.a, c.b);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

} // namespace

} // namespace DirtyRect_test
