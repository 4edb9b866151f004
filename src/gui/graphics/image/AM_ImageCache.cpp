/*
 * Keeps the decoded images in one list, newest first, with running byte totals for the images in
 * use and the idle ones, held against two budgets. acquire and add raise a record's count; release
 * lowers it and at zero either frees the record or marks it idle with a release number, after
 * which trimIdle frees idle records, the earliest released first. The file stamp taken by add
 * decides whether acquire may take an idle image back.
 */
#include "gui/graphics/image/AM_ImageCache.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <forward_list>

namespace AM_ImageCache {
namespace {

// The file's size and last change when it was decoded; an image whose file
// has no such stamp (it could not be asked) is never kept idle.
struct Stamp {
    // Two unknown stamps compare equal, but a record without a known stamp is freed at its last
    // release, so it is never idle when acquire compares stamps.
    bool known = false;
    uint64_t size = 0;
    int64_t modifiedMs = 0;

    bool operator==(const Stamp&) const = default;
};

struct Record {
    std::string path;
    std::string fileName;
    std::unique_ptr<AM_PixelMap> image;
    int references = 0; // 0: idle, kept for the next editor that names it
    Stamp stamp;
    // Taken from a counter that release raises, so the smallest value among idle records marks the
    // one released longest ago: with records numbered 3 and 5, trimIdle frees 3 first.
    uint64_t idleSince = 0; // order in which idle records were released
};

// Newest first.
std::forward_list<Record>& records()
{
    static std::forward_list<Record> list;
    return list;
}

// Each subtraction from these totals is clamped with std::min, so a total never wraps below zero.
uint64_t g_bytesInUse = 0;
uint64_t g_bytesIdle = 0;
uint64_t g_budgetBytes = kDefaultBudgetBytes;
uint64_t g_idleBudgetBytes = kDefaultIdleBytes;
uint64_t g_releases = 0;

uint64_t bytesOf(const AM_PixelMap& image)
{
    return uint64_t(image.stride()) * image.height();
}

Stamp stampOf(const std::string& path)
{
    platform::EntryInfo info;
    if (platform::getEntryInfo(path.c_str(), info) != platform::fileerror::kNone ||
        info.kind != platform::EntryKind::file)
        return {};
    return {true, info.size, info.modifiedMs};
}

Record* recordOf(const AM_PixelMap* image)
{
    if (image == nullptr)
        return nullptr;
    for (Record& record : records())
        if (record.image.get() == image)
            return &record;
    return nullptr;
}

void drop(const Record* gone)
{
    records().remove_if([gone](const Record& r) { return &r == gone; });
}

// Frees the longest idle records until the idle ones take at most `idle`
// bytes and all together at most the budget.
void trimIdle(uint64_t idle)
{
    // Idle images are freed even when the in-use bytes alone strain the budget: with a budget of
    // 256 MiB, 250 in use and 10 idle, 260 exceeds 256, so idle records go until the sum fits or
    // none remain.
    while (g_bytesIdle > 0 && (g_bytesIdle > idle || g_bytesIdle + g_bytesInUse > g_budgetBytes)) {
        const Record* oldest = nullptr;
        for (const Record& record : records())
            if (record.references == 0 &&
                (oldest == nullptr || record.idleSince < oldest->idleSince))
                oldest = &record;
        // Ends the loop when the idle total is above zero but no idle record is left to free.
        if (oldest == nullptr)
            break;
        g_bytesIdle -= std::min(g_bytesIdle, bytesOf(*oldest->image));
        drop(oldest);
    }
}

} // namespace

AM_PixelMap* acquire(const std::string& path, const std::string& fileName)
{
    for (Record& record : records()) {
        if (record.fileName != fileName || record.path != path)
            continue;
        if (record.references > 0) {
            ++record.references;
            return record.image.get();
        }
        // An idle image comes back when its file is unchanged and the
        // budget still holds it; otherwise it is decoded afresh.
        const uint64_t bytes = bytesOf(*record.image);
        // Subtracted before the check, since the record leaves the idle set whether it is taken
        // back or dropped.
        g_bytesIdle -= std::min(g_bytesIdle, bytes);
        // The file is stamped again on every take-back; an image the remaining budget cannot hold
        // is freed too, and null sends the caller to decode afresh.
        if (record.stamp != stampOf(path) || bytes > bytesLeft()) {
            drop(&record);
            return nullptr;
        }
        record.references = 1;
        g_bytesInUse += bytes;
        return record.image.get();
    }
    return nullptr;
}

AM_PixelMap* add(const std::string& path, const std::string& fileName,
                 std::unique_ptr<AM_PixelMap> image)
{
    if (image == nullptr)
        return nullptr;
    g_bytesInUse += bytesOf(*image);
    // The new record counts as in use at once, so the trim that follows frees only idle records
    // and the returned pointer stays valid.
    records().push_front(Record{path, fileName, std::move(image), 1, stampOf(path), 0});
    AM_PixelMap* added = records().front().image.get();
    trimIdle(g_idleBudgetBytes);
    return added;
}

bool release(const AM_PixelMap* image)
{
    Record* record = recordOf(image);
    if (record == nullptr || record->references <= 0)
        return false;
    if (--record->references > 0)
        return true;
    const uint64_t bytes = bytesOf(*record->image);
    g_bytesInUse -= std::min(g_bytesInUse, bytes);
    // An idle budget of 0 frees every image at its last release here.
    if (!record->stamp.known || bytes > g_idleBudgetBytes) {
        drop(record);
        return true;
    }
    record->idleSince = ++g_releases;
    g_bytesIdle += bytes;
    trimIdle(g_idleBudgetBytes);
    return true;
}

uint64_t bytesInUse()
{
    return g_bytesInUse;
}

uint64_t bytesLeft()
{
    return g_budgetBytes > g_bytesInUse ? g_budgetBytes - g_bytesInUse : 0;
}

uint64_t budgetBytes()
{
    return g_budgetBytes;
}

void setBudgetBytes(uint64_t bytes)
{
    g_budgetBytes = bytes;
    // A lower budget frees idle records at once.
    trimIdle(g_idleBudgetBytes);
}

uint64_t bytesIdle()
{
    return g_bytesIdle;
}

void setIdleBudgetBytes(uint64_t bytes)
{
    g_idleBudgetBytes = bytes;
    trimIdle(g_idleBudgetBytes);
}

int referenceCount(const AM_PixelMap* image)
{
    const Record* record = recordOf(image);
    return record != nullptr ? record->references : 0;
}

size_t recordCount()
{
    size_t count = 0;
    for (const Record& record : records())
        count += record.references > 0 ? 1 : 0;
    return count;
}

size_t idleCount()
{
    size_t count = 0;
    for (const Record& record : records())
        count += record.references == 0 ? 1 : 0;
    return count;
}

void reset()
{
    records().clear();
    g_bytesInUse = 0;
    g_bytesIdle = 0;
    g_budgetBytes = kDefaultBudgetBytes;
    g_idleBudgetBytes = kDefaultIdleBytes;
    g_releases = 0;
}

} // namespace AM_ImageCache
