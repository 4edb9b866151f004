#pragma once
// The process-wide image cache: one decoded pixel map per (full path, file
// name), shared by every graphic (and every open editor) that names the
// file and reference-counted. After its last release an image stays idle
// (up to the idle budget, the longest idle freed first), so the next editor
// opened takes it without decoding the file again; an idle image whose file
// changed since (size or modification time) is freed and decoded afresh.
//
// GUI thread only; the cache is shared by all editors without locking, as
// everything of the GUI runs on the host's user-interface thread.

#include "gui/graphics/image/AM_PixelMap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AM_ImageCache {

// The decoded bytes all cached images together may take. A GUI whose
// images would pass it gets them up to the budget; the graphics of the rest
// stay without pixels and their controls are drawn without them.
constexpr uint64_t kDefaultBudgetBytes = 256ull << 20;
// The decoded bytes idle images may take; all images together stay within
// the budget above.
constexpr uint64_t kDefaultIdleBytes = 64ull << 20;

// The pixel map cached for the path and file name with its reference count
// raised by one (an idle one taken back when its file is unchanged and the
// budget holds it), or null when the cache holds none.
AM_PixelMap* acquire(const std::string& path, const std::string& fileName);

// Puts a freshly decoded image into the cache with a reference count of one
// and answers it (now owned by the cache). Null when image is null. The
// caller keeps to the budget (bytesLeft) when it decodes.
AM_PixelMap* add(const std::string& path, const std::string& fileName,
                 std::unique_ptr<AM_PixelMap> image);

// Drops one reference to a cached pixel map; after the last one the image
// is kept idle, or freed when its file could not be stamped or the idle
// budget cannot hold it. False when the map is not in use in the cache.
bool release(const AM_PixelMap* image);

// Decoded bytes of the images in use, and what the budget has left for more.
uint64_t bytesInUse();
uint64_t bytesLeft();
uint64_t budgetBytes();
// A different budget (tests); reset() restores the default.
void setBudgetBytes(uint64_t bytes);
// Decoded bytes of the idle images, and a different idle budget (tests;
// reset() restores the default, 0 frees each image after its last release).
uint64_t bytesIdle();
void setIdleBudgetBytes(uint64_t bytes);

// The reference count of the record holding the image, or 0 when none does.
int referenceCount(const AM_PixelMap* image);
// Records of images in use, and of idle ones.
size_t recordCount();
size_t idleCount();

// Frees every record, idle ones too, and restores the default budgets. For
// tests, when no graphic holds an image any more.
void reset();

} // namespace AM_ImageCache
