/*
 * Checks the three file filters against a table of paths, where each row is built either as a file
 * entry or as a folder entry, and checks that all three filters refuse a null entry. The rows show
 * that matching looks only at the trailing letters of the name, that it is case-sensitive, and
 * that a folder entry is refused whatever its name.
 */
#include "presets/folders/PresetFileFilters.h"

#include "foundation/AM_File.h"

#include <gtest/gtest.h>

#include <memory>

namespace PresetFileFilters_test {

namespace {

// One table row: the path, whether to build it as a folder, and the expected answers of
// isPresetFile, isNativePresetFile and isTuningFile, in that order.
struct FilterCase {
    const char* path;
    bool folder;
    bool preset;
    bool native;
    bool tuning;
};

const FilterCase kFilterCases[] = {
    {"/p/a.fxp", false, true, false, false},
    {"/p/a.h2p", false, true, true, false},
    {"/p/a.aupreset", false, true, false, false},
    {"/p/a.tun", false, false, false, true},
    // The test is on the last letters only.
    {"/p/bigfxp", false, true, false, false},
    {"/p/notun", false, false, false, true},
    // Case matters: the loader recognises the lower-case extensions only.
    {"/p/a.FXP", false, false, false, false},
    {"/p/a.H2P", false, false, false, false},
    {"/p/a.fxp.txt", false, false, false, false},
    {"/p/a.fxp.bak0", false, false, false, false},
    // Folders are refused whatever their name.
    {"/p/a.h2p", true, false, false, false},
    {"/p/a.tun", true, false, false, false},
    {"/p/a.aupreset", true, false, false, false},
};

// Folder rows become AM_Directory and the rest become AM_File. Both are held as AM_FileObject, so
// the filters always receive the same pointer type.
std::unique_ptr<AM_FileObject> entryFor(const FilterCase& c)
{
    if (c.folder)
        return std::make_unique<AM_Directory>(AM_String(c.path));
    return std::make_unique<AM_File>(AM_String(c.path));
}

TEST(PresetFileFilters, AcceptByEndingAndRefuseFolders)
{
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(std::string(c.path) + (c.folder ? " (folder)" : " (file)"));
        const std::unique_ptr<AM_FileObject> entry = entryFor(c);
        EXPECT_EQ(isPresetFile(entry.get()), c.preset);
        EXPECT_EQ(isNativePresetFile(entry.get()), c.native);
        EXPECT_EQ(isTuningFile(entry.get()), c.tuning);
    }
}

TEST(PresetFileFilters, NoEntryIsRefused)
{
    EXPECT_FALSE(isPresetFile(nullptr));
    EXPECT_FALSE(isNativePresetFile(nullptr));
    EXPECT_FALSE(isTuningFile(nullptr));
}

} // namespace

} // namespace PresetFileFilters_test
