// Presets dropped from and into folders whose names are not ASCII: a user
// whose account (and so data folder) or whose own folders are named in any
// script drags presets in as anyone else does.
#include "LibraryFixture.h"

#include <string>

namespace librarytest::PresetImportPaths_test {
namespace {

std::string state(const std::string& mark)
{
    return "#AM=KestanK4\n#Vers=10020\n// " + mark + "\n";
}

// Names outside any single narrow code page: Latin with accents, Greek,
// Japanese, and a character beyond the 16-bit range.
constexpr char kAccountFolder[] = "J\xC3\xB6rg \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9";
constexpr char kKeysFolder[] = "T\xC3\xA4sten";
constexpr char kPreset[] = "B\xC3\xA4ss \xE2\x82\xAC.h2p";

// The library, and so the data folder, below a folder with such a name.
class NonAsciiImportTest : public LibraryTest {
protected:
    NonAsciiImportTest()
    {
        library.reset();
        dir.makeDir(kAccountFolder);
        dir.makeDir(root() + "/KestanK4.data");
        platform::overrideModulePath(dir.file(root() + "/plugin.so").c_str());
        resetDataFolderSearch();
        write(inLibrary(kPreset), state("library"));
        write(inLibrary(std::string(kKeysFolder) + "/Pad.h2p"), state("pad"));
        write(root() + "/" + kKeysFolder + "/Outside " + kPreset, state("outside"));
        library = std::make_unique<PresetLibrary>(host);
        list = library->addModulePresetList("Presets", PresetListType::kPatch);
        keys = list->folders()->findByPath((std::string("Local/") + kKeysFolder).c_str());
    }
    static std::string root() { return kAccountFolder; }
    static std::string inLibrary(const std::string& name)
    {
        return root() + "/" + presets() + "/" + name;
    }

    ModulePresetList* list = nullptr;
    PresetFolder* keys = nullptr;
};

TEST_F(NonAsciiImportTest, PresetsComeInFromAndMoveBetweenSuchFolders)
{
    ASSERT_NE(keys, nullptr);
    const std::string outside = dir.file(root() + "/" + kKeysFolder + "/Outside " + kPreset);
    PresetImportReport report;
    EXPECT_EQ(list->importFiles(outside.c_str(), keys, true, &report), 1) << report.firstReason;
    EXPECT_EQ(dir.readFile(inLibrary(std::string(kKeysFolder) + "/Outside " + kPreset)),
              state("outside"));

    // Moved between two folders of the library: gone from where it was.
    const std::string inRoot = dir.file(inLibrary(kPreset));
    EXPECT_EQ(list->importFiles(inRoot.c_str(), keys, false, &report), 1) << report.firstReason;
    EXPECT_EQ(dir.readFile(inLibrary(std::string(kKeysFolder) + "/" + kPreset)), state("library"));
    EXPECT_FALSE(dir.exists(inLibrary(kPreset)));
    EXPECT_EQ(report.refused, 0) << report.firstReason;
}

// The same file named by two paths (one through "..") comes in once, so the
// paths compared are the same text whatever the names hold.
TEST_F(NonAsciiImportTest, AFileNamedTwiceComesInOnce)
{
    ASSERT_NE(keys, nullptr);
    const std::string outside = dir.file(root() + "/" + kKeysFolder + "/Outside " + kPreset);
    const std::string again =
        dir.file(root() + "/" + kKeysFolder + "/../" + kKeysFolder + "/Outside " + kPreset);
    const std::string paths = outside + "\n" + again;
    EXPECT_EQ(list->importFiles(paths.c_str(), keys, true), 1);
    EXPECT_FALSE(dir.exists(inLibrary(std::string(kKeysFolder) + "/Outside B\xC3\xA4ss \xE2\x82\xAC 1.h2p")));
}

} // namespace
} // namespace librarytest
