// Several threads asking for the data root at once see one search and one
// answer; concurrent open failures show one message.
#include "foundation/AM_DataFolder.h"
#include "foundation/AM_File.h"
#include "foundation/AM_FileMessages.h"

#include "platform/Module.h"

#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace AM_DataFolder_mt_test {

namespace {

constexpr int kThreads = 8;

// Sizes the buffer one byte past the narrow length but passes only that length to getNarrow, then
// drops the spare byte, so the string holds exactly getNarrowLength() characters.
std::string narrow(const AM_String& s)
{
    std::string out(static_cast<size_t>(s.getNarrowLength()) + 1, 0);
    s.getNarrow(out.data(), static_cast<int32_t>(out.size()) - 1);
    out.pop_back();
    return out;
}

// A folder named after the module with a .data suffix sits beside it, so the search should pick
// it; resetting first keeps a result cached by an earlier test from answering.
TEST(AM_DataFolderThreads, OneSearchForConcurrentRequests)
{
    testsupport::TempDir dir;
    dir.makeDir("plugins/KestanK4.data");
    platform::overrideModulePath(dir.file("plugins/KestanK4.so").c_str());
    resetDataFolderSearch();
    testsupport::TraceCapture capture;

    // Each thread writes only its own slot, so no lock is needed; a slot left empty by a failing
    // call fails the comparison below.
    std::vector<std::string> roots(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&roots, i] {
            AM_Directory folder;
            if (getSpecialFolder(folder, kAM_FolderPresets, 1, "Orlen", "KestanK4") == 0)
                roots[static_cast<size_t>(i)] = narrow(folder.path());
        });
    for (auto& t : threads)
        t.join();
    for (const auto& root : roots)
        EXPECT_EQ(root, dir.file("plugins/KestanK4.data/Presets/KestanK4/"));
    // One trace line for eight callers shows that they shared a single search.
    EXPECT_EQ(capture.count("TRYING TO RETRIEVE"), 1);

    // Restores the real module path and clears the cached result so later tests start fresh.
    platform::overrideModulePath(nullptr);
    resetDataFolderSearch();
}

TEST(AM_DataFolderThreads, OneOpenMessageForConcurrentFailures)
{
    testsupport::TempDir dir;
    // Clears the message state so a message already shown by an earlier test can't hide or add to
    // this count.
    AM_FileMessages::reset();
    testsupport::TraceCapture capture;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&dir, i] {
            // Each thread opens a different missing name, so the single message isn't explained by
            // the threads sharing one file.
            AM_File file(AM_String(dir.file("missing" + std::to_string(i)).c_str()));
            file.open(AM_File::kModeRead);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(capture.messageBoxes().size(), 1u);
    AM_FileMessages::reset();
}

} // namespace

} // namespace AM_DataFolder_mt_test
