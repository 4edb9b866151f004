#include "platform/PixelMemory.h"

#include <cstdint>
#include <cstdlib>

// Under AddressSanitizer every block comes from its heap, which checks it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KK_PIXELS_FROM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KK_PIXELS_FROM_HEAP 1
#endif

#if defined(__linux__) && !defined(KK_PIXELS_FROM_HEAP)
#define KK_PIXELS_MAPPED 1
#include <sys/mman.h>

#include <mutex>
#endif

namespace platform {

#if defined(KK_PIXELS_MAPPED)

namespace {

// Blocks from this size on are mapped on their own.
constexpr size_t kMappedFrom = size_t(1) << 20;
// Smaller blocks from this size on (a decoded knob frame, an icon) share
// chunks of one huge page each; the smallest come from the heap.
constexpr size_t kSharedFrom = size_t(4) << 10;
// The huge page size the mappings are aligned to, and a shared chunk's.
constexpr size_t kHugePage = size_t(2) << 20;
// Where a chunk's blocks start and how they are aligned.
constexpr size_t kBlockAlign = 64;

// Whole huge pages: the last one would otherwise be made of small ones.
size_t mappedSize(size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// An anonymous mapping of size bytes (whole huge pages) starting on a huge
// page, which the kernel is asked to back with huge pages; null without
// memory.
void* mapHugePages(size_t size)
{
    // Mapped a huge page larger and trimmed to an aligned start.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const uintptr_t end = start + size + kHugePage;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // Only advice: without huge pages the block is backed as any other.
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

// The shared chunks: blocks are taken from the newest chunk one after the
// other, and a chunk is given back when its last block is. A chunk's first
// bytes count its blocks.
struct ChunkHeader {
    size_t blocks;
};
static_assert(sizeof(ChunkHeader) <= kBlockAlign);

std::mutex chunkLock;
uint8_t* newestChunk = nullptr;
size_t newestUsed = 0;

void* takeShared(size_t bytes)
{
    const size_t size = (bytes + kBlockAlign - 1) & ~(kBlockAlign - 1);
    std::lock_guard<std::mutex> hold(chunkLock);
    if (newestChunk == nullptr || newestUsed + size > kHugePage) {
        auto* chunk = static_cast<uint8_t*>(mapHugePages(kHugePage));
        if (chunk == nullptr)
            return nullptr;
        // The chunk it replaces goes with its last block.
        newestChunk = chunk;
        reinterpret_cast<ChunkHeader*>(newestChunk)->blocks = 0;
        newestUsed = kBlockAlign;
    }
    void* block = newestChunk + newestUsed;
    newestUsed += size;
    ++reinterpret_cast<ChunkHeader*>(newestChunk)->blocks;
    return block;
}

void giveShared(void* block)
{
    auto* chunk =
        reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kHugePage - 1));
    std::lock_guard<std::mutex> hold(chunkLock);
    if (--reinterpret_cast<ChunkHeader*>(chunk)->blocks != 0)
        return;
    if (chunk == newestChunk)
        newestChunk = nullptr;
    ::munmap(chunk, kHugePage);
}

} // namespace

void* allocatePixelMemory(size_t bytes) noexcept
{
    if (bytes > kMaxPixelMemoryBytes)
        return nullptr;
    if (bytes < kSharedFrom)
        return std::malloc(bytes == 0 ? 1 : bytes);
    if (bytes < kMappedFrom)
        return takeShared(bytes);
    return mapHugePages(mappedSize(bytes));
}

void freePixelMemory(void* memory, size_t bytes) noexcept
{
    if (memory == nullptr)
        return;
    if (bytes < kSharedFrom)
        std::free(memory);
    else if (bytes < kMappedFrom)
        giveShared(memory);
    else
        ::munmap(memory, mappedSize(bytes));
}

#else

void* allocatePixelMemory(size_t bytes) noexcept
{
    if (bytes > kMaxPixelMemoryBytes)
        return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void freePixelMemory(void* memory, size_t) noexcept
{
    std::free(memory);
}

#endif

} // namespace platform
