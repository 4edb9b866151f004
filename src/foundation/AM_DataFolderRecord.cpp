#include "foundation/AM_DataFolderRecord.h"

#include "foundation/AM_WholeFile.h"
#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kFormatLine[] = "KestanK4 factory files 1";
constexpr char kAboutLine[] =
    "# Kept by the plug-in: the factory files of this copy (digest, size, time, path).";
// A record is a few hundred lines; anything far larger is no record.
constexpr uint64_t kMostRecordBytes = 16u << 20;
constexpr int kDigestDigits = 16;
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

std::string recordPath(const std::string& copy)
{
    return platform::joinedPath(copy, kAM_FactoryRecordName);
}

// One line "<digest> <size> <time> <path>"; false when it is not one.
bool readLine(const std::string& line, std::string& path, AM_FactoryFile& file)
{
    const char* text = line.c_str();
    char* end = nullptr;
    if (line.size() <= kDigestDigits || text[kDigestDigits] != ' ')
        return false;
    file.digest = std::strtoull(text, &end, 16);
    if (end != text + kDigestDigits)
        return false;
    const char* size = end + 1;
    file.size = std::strtoull(size, &end, 10);
    if (end == size || *end != ' ')
        return false;
    const char* time = end + 1;
    file.modifiedMs = std::strtoll(time, &end, 10);
    if (end == time || *end != ' ' || end[1] == 0)
        return false;
    path = end + 1;
    return true;
}

} // namespace

platform::FileError AM_readFileBytes(const std::string& path, uint64_t most,
                                     std::vector<char>& bytes)
{
    const AM_WholeFileResult result = AM_readWholeFile(AM_String(path.c_str()), bytes, most);
    if (result.ok()) {
        bytes.pop_back(); // the zero that ends the text
        return 0;
    }
    bytes.clear();
    if (result.step == AM_WholeFileStep::kAllocate)
        return platform::fileerror::kFileTooLarge;
    return result.error != 0 ? result.error : platform::fileerror::kGeneralFailure;
}

uint64_t AM_factoryDigest(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t digest = kFnvOffset;
    for (size_t i = 0; i < size; ++i) {
        digest ^= bytes[i];
        digest *= kFnvPrime;
    }
    return digest;
}

AM_FactoryRecordState AM_readFactoryRecord(const std::string& copy, AM_FactoryRecord& record)
{
    record.clear();
    const std::string path = recordPath(copy);
    if (platform::queryEntry(path.c_str()) == platform::EntryKind::missing)
        return AM_FactoryRecordState::missing;
    std::vector<char> bytes;
    if (AM_readFileBytes(path, kMostRecordBytes, bytes) != 0)
        return AM_FactoryRecordState::unreadable;
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (line != kFormatLine) {
                record.clear();
                return AM_FactoryRecordState::unreadable;
            }
            continue;
        }
        std::string name;
        AM_FactoryFile file;
        if (line.empty() || line[0] == '#' || !readLine(line, name, file))
            continue;
        record[name] = file;
    }
    if (first)
        return AM_FactoryRecordState::unreadable;
    return AM_FactoryRecordState::read;
}

platform::FileError AM_writeFactoryRecord(const std::string& copy, const AM_FactoryRecord& record)
{
    std::string text = std::string(kFormatLine) + "\n" + kAboutLine + "\n";
    char numbers[64];
    for (const auto& [name, file] : record) {
        std::snprintf(numbers, sizeof numbers, "%016" PRIx64 " %" PRIu64 " %" PRId64 " ",
                      file.digest, file.size, file.modifiedMs);
        text += numbers;
        text += name;
        text += '\n';
    }
    return platform::writeFileReplacing(recordPath(copy).c_str(), text.data(), text.size());
}
