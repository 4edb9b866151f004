/*
 * Checks DoubleClickDetector, which answers for each press whether it completes a double click
 * with the press it remembers. It needs the same pixel, and a gap since that press no longer than
 * the limit. The limit is kDoubleClickMs by default, or the value passed to the constructor. Times
 * are 32-bit millisecond stamps: a wrap past the top still counts as a short gap, while a stamp
 * earlier than the remembered one counts as a long gap. A double click keeps the old press as the
 * reference. Any other press replaces it.
 */
#include "platform/DoubleClickDetector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace DoubleClickDetector_test {

namespace {

using platform::DoubleClickDetector;
using platform::kDoubleClickMs;

struct Press {
    uint32_t time;
    int x;
    int y;
    bool doubleClick;
};

struct Case {
    const char* name;
    std::vector<Press> presses;
};

TEST(DoubleClickDetector, DecidesBySamePointAndEventTime)
{
    // 256 ms below the wrap, so kNearWrap + 300 wraps round to 44 as uint32_t.
    constexpr uint32_t kNearWrap = 0xffffff00u;
    // In the two third-press cases, 1350 is compared with 1000, not 1150, and is a double click.
    // 1500 is also compared with 1000, fails, and becomes the new reference, so 1600 is a double
    // click again.
    const Case cases[] = {
        {"a first press is never a double click", {{1000, 5, 5, false}}},
        {"second press at the same point in time", {{1000, 5, 5, false}, {1200, 5, 5, true}}},
        {"exactly the limit still counts",
         {{1000, 5, 5, false}, {1000 + kDoubleClickMs, 5, 5, true}}},
        {"one millisecond late", {{1000, 5, 5, false}, {1000 + kDoubleClickMs + 1, 5, 5, false}}},
        {"moved by one pixel in x", {{1000, 5, 5, false}, {1100, 6, 5, false}}},
        {"moved by one pixel in y", {{1000, 5, 5, false}, {1100, 5, 4, false}}},
        // The double click keeps the first press as the one to compare with.
        {"a third press within the first press's time is another double click",
         {{1000, 5, 5, false}, {1150, 5, 5, true}, {1350, 5, 5, true}}},
        {"a third press past the first press's time starts again",
         {{1000, 5, 5, false}, {1300, 5, 5, true}, {1500, 5, 5, false}, {1600, 5, 5, true}}},
        {"across the wrap of the 32-bit time",
         {{kNearWrap, 7, 8, false}, {kNearWrap + 300, 7, 8, true}}},
        // A stamp earlier than the recorded press is a long way off, not a
        // double click.
        {"time going backwards", {{5000, 1, 1, false}, {4900, 1, 1, false}}},
        {"a press elsewhere becomes the new reference",
         {{1000, 5, 5, false}, {1100, 9, 9, false}, {1200, 9, 9, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh detector for each case, so no press carries over between cases.
        DoubleClickDetector detector;
        for (size_t i = 0; i < c.presses.size(); ++i) {
            const Press& p = c.presses[i];
            EXPECT_EQ(detector.press(p.time, p.x, p.y), p.doubleClick) << "press " << i;
        }
    }
}

// After reset, 150 is a first press even though 100 came just before it. 200 then pairs with 150.
TEST(DoubleClickDetector, ResetForgetsThePress)
{
    DoubleClickDetector detector;
    EXPECT_FALSE(detector.press(100, 3, 3));
    detector.reset();
    EXPECT_FALSE(detector.press(150, 3, 3));
    EXPECT_TRUE(detector.press(200, 3, 3));
}

// A window whose system has a double-click setting of its own passes it in.
TEST(DoubleClickDetector, TakesTheSystemsTimeWhereGiven)
{
    constexpr uint32_t kSystemMs = 700;
    // With a 700 ms limit, a gap of exactly 700 is a double click and a gap of 701 is not.
    DoubleClickDetector detector(kSystemMs);
    EXPECT_FALSE(detector.press(1000, 3, 3));
    EXPECT_TRUE(detector.press(1000 + kSystemMs, 3, 3));
    detector.reset();
    EXPECT_FALSE(detector.press(5000, 3, 3));
    EXPECT_FALSE(detector.press(5000 + kSystemMs + 1, 3, 3));
}

} // namespace

} // namespace DoubleClickDetector_test
