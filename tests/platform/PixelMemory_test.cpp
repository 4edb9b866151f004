#include "platform/PixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace PixelMemory_test {

namespace {

// Every block holds what is written to its every byte, small and large
// ones alike (those from a megabyte on are mapped apart on Linux), and is
// given back with the size it was asked with.
TEST(PixelMemory, BlocksOfEverySizeHoldTheirBytes)
{
    const size_t sizes[] = {
        0, 1, 4096, (1u << 20) - 1, 1u << 20, (2u << 20) + 1, 1260 * 658 * 4, 2520 * 1316 * 4};
    for (const size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(platform::allocatePixelMemory(bytes));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < bytes; ++i)
            block[i] = uint8_t(i * 7 + 3);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes; ++i)
            wrong += block[i] != uint8_t(i * 7 + 3);
        EXPECT_EQ(wrong, 0u);
        platform::freePixelMemory(block, bytes);
    }
    platform::freePixelMemory(nullptr, 1u << 20);
}

// Blocks the size of a decoded knob frame, some hundreds of them as a
// surface takes, given back in another order than they were taken and
// taken again: every live block keeps its bytes throughout (a block that
// shares its memory with one given back would lose them, or fault).
TEST(PixelMemory, ManySmallBlocksKeepTheirBytesWhileOthersComeAndGo)
{
    struct Block {
        uint8_t* bytes = nullptr;
        size_t size = 0;
        uint8_t mark = 0;
    };
    std::vector<Block> blocks;
    const auto take = [&](size_t size, uint8_t mark) {
        auto* bytes = static_cast<uint8_t*>(platform::allocatePixelMemory(size));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, mark, size);
        blocks.push_back({bytes, size, mark});
    };
    const auto intact = [&] {
        size_t wrong = 0;
        for (const Block& b : blocks)
            for (size_t i = 0; i < b.size; ++i)
                wrong += b.bytes[i] != b.mark;
        return wrong;
    };
    for (int i = 0; i < 300; ++i)
        take(size_t(88 * 88 * 4 + 13 * (i % 7)), uint8_t(i));
    EXPECT_EQ(intact(), 0u);
    // Every other one back, then the first half of the rest.
    std::vector<Block> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0)
            platform::freePixelMemory(blocks[i].bytes, blocks[i].size);
        else
            kept.push_back(blocks[i]);
    }
    blocks = kept;
    EXPECT_EQ(intact(), 0u);
    for (size_t i = 0; i < blocks.size() / 2; ++i)
        platform::freePixelMemory(blocks[i].bytes, blocks[i].size);
    blocks.erase(blocks.begin(), blocks.begin() + long(blocks.size() / 2));
    for (int i = 0; i < 200; ++i)
        take(size_t(4096 + 1000 * (i % 900)), uint8_t(100 + i));
    EXPECT_EQ(intact(), 0u);
    for (const Block& b : blocks)
        platform::freePixelMemory(b.bytes, b.size);
}

TEST(PixelMemory, ARequestNoAddressSpaceHoldsIsRefused)
{
    EXPECT_EQ(platform::allocatePixelMemory(SIZE_MAX), nullptr);
    EXPECT_EQ(platform::allocatePixelMemory(SIZE_MAX - 4096), nullptr);
    EXPECT_EQ(platform::allocatePixelMemory(size_t(platform::kMaxPixelMemoryBytes) + 1), nullptr);
    platform::PixelBytes bytes;
    EXPECT_THROW(bytes.resize(bytes.max_size()), std::bad_alloc);
}

// A frame kept in PixelBytes grows, copies and shrinks as a vector does.
TEST(PixelMemory, AFrameInPixelBytesBehavesAsAVector)
{
    platform::PixelBytes frame(1260 * 658 * 4, 0xFF);
    frame[12345] = 7;
    platform::PixelBytes copy = frame;
    EXPECT_EQ(copy.size(), frame.size());
    EXPECT_EQ(std::memcmp(copy.data(), frame.data(), frame.size()), 0);
    copy.assign(2520 * 1316 * 4, 0);
    EXPECT_EQ(copy[2520 * 1316 * 4 - 1], 0);
    frame.swap(copy);
    EXPECT_EQ(copy[12345], 7);
    copy.clear();
    copy.shrink_to_fit();
    EXPECT_TRUE(copy.empty());
}

} // namespace

} // namespace PixelMemory_test
