/*
 * Tests for AM_interpolateLinkColours, which blends three optional RGBA links over a value. Values
 * 0 to 0.5 lie between the first and second link, and 0.5 to 1 between the second and third. A
 * null link is filled from its set neighbour, or gives opaque black when neither link of the pair
 * is set.
 */
#include "gui/graphics/AM_LinkColours.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace AM_LinkColours_test {

namespace {

using Rgba = std::array<float, 4>;

const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
// Its alpha is 0, so the blend of the alpha channel is checked as well.
const float kClearBlue[4] = {0, 0, 1, 0};

TEST(LinkColours, InterpolateBetweenTheLinksAroundTheValue)
{
    struct Case {
        const char* name;
        const float* links[3];
        float value;
        Rgba expected;
    };
    // The worked case is 0.75, halfway between green and clear blue, which gives (0, 0.5, 0.5,
    // 0.5). Only the last link set at 0.6 gives its plain colour, while at 0.2 neither link of the
    // first pair is set, so the result is black. A value of 1.5 is held to the last link.
    const std::vector<Case> cases = {
        {"all set, 0", {kRed, kGreen, kClearBlue}, 0, {1, 0, 0, 1}},
        {"all set, 0.25", {kRed, kGreen, kClearBlue}, 0.25f, {0.5f, 0.5f, 0, 1}},
        {"all set, 0.5", {kRed, kGreen, kClearBlue}, 0.5f, {0, 1, 0, 1}},
        {"all set, 0.75", {kRed, kGreen, kClearBlue}, 0.75f, {0, 0.5f, 0.5f, 0.5f}},
        {"all set, 1", {kRed, kGreen, kClearBlue}, 1, {0, 0, 1, 0}},
        {"none set", {nullptr, nullptr, nullptr}, 0.3f, {0, 0, 0, 1}},
        {"only the end of the pair", {nullptr, kGreen, nullptr}, 0.2f, {0, 1, 0, 1}},
        {"only the start of the pair", {nullptr, kGreen, nullptr}, 0.8f, {0, 1, 0, 1}},
        {"only the last link, first half", {nullptr, nullptr, kRed}, 0.2f, {0, 0, 0, 1}},
        {"only the last link, second half", {nullptr, nullptr, kRed}, 0.6f, {1, 0, 0, 1}},
        {"beyond 1 stays in range", {kRed, kRed, kGreen}, 1.5f, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        float rgba[4];
        AM_interpolateLinkColours(c.links, c.value, rgba);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rgba[i], c.expected[i], 1e-6f) << c.name << " channel " << i;
    }
}

} // namespace

} // namespace AM_LinkColours_test
