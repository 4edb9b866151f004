#include "gui/graphics/image/AM_ImageCache.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace AM_ImageCache_test {

namespace {

class ImageCache : public ::testing::Test {
protected:
    void SetUp() override { AM_ImageCache::reset(); }
    void TearDown() override { AM_ImageCache::reset(); }

    static std::unique_ptr<AM_PixelMap> image(uint32_t side)
    {
        auto map = std::make_unique<AM_PixelMap>();
        map->create(side, side);
        return map;
    }
};

TEST_F(ImageCache, SharesOneImagePerPathAndFileName)
{
    EXPECT_EQ(AM_ImageCache::acquire("/a/knob.png", "knob.png"), nullptr);
    AM_PixelMap* first = AM_ImageCache::add("/a/knob.png", "knob.png", image(4));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AM_ImageCache::referenceCount(first), 1);

    EXPECT_EQ(AM_ImageCache::acquire("/a/knob.png", "knob.png"), first);
    EXPECT_EQ(AM_ImageCache::referenceCount(first), 2);
    // The same file name under another path is another image.
    EXPECT_EQ(AM_ImageCache::acquire("/b/knob.png", "knob.png"), nullptr);
    EXPECT_EQ(AM_ImageCache::acquire("/a/knob.png", "KNOB.png"), nullptr);
    AM_PixelMap* other = AM_ImageCache::add("/b/knob.png", "knob.png", image(2));
    EXPECT_NE(other, first);
    EXPECT_EQ(AM_ImageCache::recordCount(), 2u);
}

// A path with no file behind it has nothing to check a kept image against.
TEST_F(ImageCache, TheLastReleaseFreesTheRecord)
{
    AM_PixelMap* shared = AM_ImageCache::add("/p/strip.png", "strip.png", image(8));
    AM_ImageCache::acquire("/p/strip.png", "strip.png");
    EXPECT_TRUE(AM_ImageCache::release(shared));
    EXPECT_EQ(AM_ImageCache::referenceCount(shared), 1);
    EXPECT_EQ(AM_ImageCache::recordCount(), 1u);
    EXPECT_TRUE(AM_ImageCache::release(shared));
    EXPECT_EQ(AM_ImageCache::recordCount(), 0u);
    EXPECT_EQ(AM_ImageCache::acquire("/p/strip.png", "strip.png"), nullptr);
}

TEST_F(ImageCache, UnknownImagesAreNotReleased)
{
    AM_PixelMap stray;
    EXPECT_FALSE(AM_ImageCache::release(&stray));
    EXPECT_FALSE(AM_ImageCache::release(nullptr));
    EXPECT_EQ(AM_ImageCache::referenceCount(&stray), 0);
    EXPECT_EQ(AM_ImageCache::add("/x.png", "x.png", nullptr), nullptr);
    EXPECT_EQ(AM_ImageCache::recordCount(), 0u);
}

TEST_F(ImageCache, ReleasingOneImageKeepsTheOthers)
{
    AM_PixelMap* a = AM_ImageCache::add("/p/a.png", "a.png", image(1));
    AM_PixelMap* b = AM_ImageCache::add("/p/b.png", "b.png", image(1));
    AM_PixelMap* c = AM_ImageCache::add("/p/c.png", "c.png", image(1));
    EXPECT_TRUE(AM_ImageCache::release(b));
    EXPECT_EQ(AM_ImageCache::recordCount(), 2u);
    EXPECT_EQ(AM_ImageCache::acquire("/p/a.png", "a.png"), a);
    EXPECT_EQ(AM_ImageCache::acquire("/p/c.png", "c.png"), c);
}

// Images of files on disk: the last release keeps them idle for the next
// editor, as long as their files stay as they were decoded.
class IdleImages : public ImageCache {
protected:
    // A file standing for an image; its bytes only give it a size.
    std::string file(const std::string& name, size_t bytes = 16)
    {
        dir.writeFile(name, std::string(bytes, 'x'));
        return dir.file(name);
    }
    static uint64_t bytesOfSide(uint32_t side) { return uint64_t(side) * side * 4; }

    testsupport::TempDir dir;
};

TEST_F(IdleImages, AReleasedImageIsTakenBackWhileItsFileIsUnchanged)
{
    const std::string path = file("knob.png");
    AM_PixelMap* first = AM_ImageCache::add(path, "knob.png", image(4));
    EXPECT_TRUE(AM_ImageCache::release(first));
    EXPECT_EQ(AM_ImageCache::recordCount(), 0u);
    EXPECT_EQ(AM_ImageCache::idleCount(), 1u);
    EXPECT_EQ(AM_ImageCache::bytesInUse(), 0u);
    EXPECT_EQ(AM_ImageCache::bytesIdle(), bytesOfSide(4));
    // An idle image is released no further.
    EXPECT_FALSE(AM_ImageCache::release(first));

    EXPECT_EQ(AM_ImageCache::acquire(path, "knob.png"), first);
    EXPECT_EQ(AM_ImageCache::referenceCount(first), 1);
    EXPECT_EQ(AM_ImageCache::idleCount(), 0u);
    EXPECT_EQ(AM_ImageCache::bytesInUse(), bytesOfSide(4));
    EXPECT_EQ(AM_ImageCache::bytesIdle(), 0u);
}

TEST_F(IdleImages, AChangedOrMissingFileIsDecodedAfresh)
{
    const std::string changed = file("changed.png", 16);
    const std::string removed = file("removed.png");
    AM_ImageCache::release(AM_ImageCache::add(changed, "changed.png", image(4)));
    AM_ImageCache::release(AM_ImageCache::add(removed, "removed.png", image(4)));
    EXPECT_EQ(AM_ImageCache::idleCount(), 2u);

    file("changed.png", 24);
    std::remove(removed.c_str());
    EXPECT_EQ(AM_ImageCache::acquire(changed, "changed.png"), nullptr);
    EXPECT_EQ(AM_ImageCache::acquire(removed, "removed.png"), nullptr);
    EXPECT_EQ(AM_ImageCache::idleCount(), 0u);
    EXPECT_EQ(AM_ImageCache::bytesIdle(), 0u);
    EXPECT_EQ(AM_ImageCache::bytesInUse(), 0u);
}

TEST_F(IdleImages, TheLongestIdleImagesGoFirstPastTheBudgets)
{
    const std::string a = file("a.png"), b = file("b.png"), c = file("c.png");
    // Room for two idle images of side 4.
    AM_ImageCache::setIdleBudgetBytes(2 * bytesOfSide(4));
    AM_PixelMap* mapA = AM_ImageCache::add(a, "a.png", image(4));
    AM_PixelMap* mapB = AM_ImageCache::add(b, "b.png", image(4));
    AM_PixelMap* mapC = AM_ImageCache::add(c, "c.png", image(4));
    for (AM_PixelMap* map : {mapB, mapA, mapC})
        AM_ImageCache::release(map);
    // b was idle longest.
    EXPECT_EQ(AM_ImageCache::idleCount(), 2u);
    EXPECT_EQ(AM_ImageCache::acquire(b, "b.png"), nullptr);
    EXPECT_EQ(AM_ImageCache::acquire(a, "a.png"), mapA);

    // Images in use and idle ones together keep to the whole budget: a new
    // image in use pushes the idle one out.
    AM_ImageCache::setBudgetBytes(2 * bytesOfSide(4));
    EXPECT_EQ(AM_ImageCache::idleCount(), 1u);
    AM_ImageCache::add(b, "b.png", image(4));
    EXPECT_EQ(AM_ImageCache::idleCount(), 0u);
    EXPECT_EQ(AM_ImageCache::acquire(c, "c.png"), nullptr);

    // With no idle budget the last release frees the image.
    AM_ImageCache::setIdleBudgetBytes(0);
    AM_ImageCache::release(mapA);
    EXPECT_EQ(AM_ImageCache::idleCount(), 0u);
    EXPECT_EQ(AM_ImageCache::acquire(a, "a.png"), nullptr);
}

TEST_F(IdleImages, ALowerIdleBudgetAndResetFreeIdleImages)
{
    const std::string path = file("knob.png");
    AM_ImageCache::release(AM_ImageCache::add(path, "knob.png", image(4)));
    AM_ImageCache::setIdleBudgetBytes(0);
    EXPECT_EQ(AM_ImageCache::idleCount(), 0u);
    EXPECT_EQ(AM_ImageCache::bytesIdle(), 0u);

    // reset() restores the idle budget, then frees what it kept.
    AM_ImageCache::reset();
    AM_ImageCache::release(AM_ImageCache::add(path, "knob.png", image(4)));
    EXPECT_EQ(AM_ImageCache::idleCount(), 1u);
    AM_ImageCache::reset();
    EXPECT_EQ(AM_ImageCache::idleCount(), 0u);
    EXPECT_EQ(AM_ImageCache::bytesIdle(), 0u);
    EXPECT_EQ(AM_ImageCache::acquire(path, "knob.png"), nullptr);
}

} // namespace

} // namespace AM_ImageCache_test
