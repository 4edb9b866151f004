#include "LibraryFixture.h"

#include "presets/library/PresetFxp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace librarytest::PresetImport_test {
namespace {

// Sets the size of a file below the folder (a sparse file where the file
// system has them).
void resizeFile(const testsupport::TempDir& dir, const std::string& relative, uintmax_t size)
{
    const std::string path = dir.file(relative);
    std::filesystem::resize_file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                                 size);
}

// A state text as the plug-in writes it, told apart by its last line.
std::string state(const std::string& mark)
{
    return "#AM=KestanK4\n#Vers=10020\n// " + mark + "\n";
}

class ImportTest : public LibraryTest {
protected:
    ImportTest()
    {
        write(presets() + "/Bass.h2p", state("bass"));
        write(presets() + "/Lead.h2p", state("lead"));
        write(presets() + "/Keys/Bass.h2p", state("other bass"));
        write(presets() + "/Keys/Bass 1.h2p", state("other bass 1"));
        write("outside/Bass.h2p", state("outside bass"));
        list = library->addModulePresetList("Presets", PresetListType::kPatch);
        root = list->folders();
        keys = root->findByPath("Local/Keys");
        library->setCurrentFolder(root, "Presets");
        list->setTag(list->items(), "Favourites", true);   // Bass.h2p
        list->setTag(list->items()->next(), "Junk", true); // Lead.h2p
    }
    std::string source(const std::string& name) const { return dir.file(presets() + "/" + name); }
    std::string inKeys(const std::string& name) const
    {
        return dir.readFile(presets() + "/Keys/" + name);
    }
    ModulePresetList* list;
    PresetFolder* root;
    PresetFolder* keys;
};

TEST_F(ImportTest, CopyNumbersClashesAndAddsTheTag)
{
    const std::string paths = source("Bass.h2p") + "\r\n" + source("Lead.h2p") + "\n\n";
    EXPECT_EQ(list->importFiles(paths.c_str(), keys, true), 2);
    EXPECT_EQ(inKeys("Bass 2.h2p"), state("bass")); // "Bass.h2p" and "Bass 1.h2p" are taken
    EXPECT_EQ(inKeys("Lead.h2p"), state("lead"));
    EXPECT_EQ(inKeys("Bass.h2p"), state("other bass"));
    EXPECT_EQ(dir.readFile(presets() + "/Bass.h2p"), state("bass")); // the source stays
    EXPECT_TRUE(list->favouritesTagger()->hasTag("/Keys/", "Bass 2.h2p"));
    EXPECT_TRUE(list->favouritesTagger()->hasTag("/", "Bass.h2p")); // and keeps its tag
    EXPECT_TRUE(list->junkTagger()->hasTag("/Keys/", "Lead.h2p"));
    EXPECT_TRUE(trace.contains("copying '" + source("Bass.h2p") + "'"));

    // A copy within one folder gets a number too.
    EXPECT_EQ(list->importFiles(source("Lead.h2p").c_str(), root, true), 1);
    EXPECT_EQ(dir.readFile(presets() + "/Lead 1.h2p"), state("lead"));
}

TEST_F(ImportTest, MoveCarriesTheTagOnlyAfterSuccess)
{
    PresetImportReport report;
    EXPECT_EQ(list->importFiles(source("Bass.h2p").c_str(), keys, false, &report), 1);
    EXPECT_EQ(report.moved, 1);
    EXPECT_FALSE(dir.exists(presets() + "/Bass.h2p"));
    EXPECT_EQ(inKeys("Bass 2.h2p"), state("bass"));
    EXPECT_FALSE(list->favouritesTagger()->hasTag("/", "Bass.h2p"));
    EXPECT_TRUE(list->favouritesTagger()->hasTag("/Keys/", "Bass 2.h2p"));

    // A move that fails keeps the tag where it was.
    ASSERT_EQ(std::rename(dir.file(presets() + "/Lead.h2p").c_str(), dir.file("gone.h2p").c_str()),
              0);
    EXPECT_EQ(list->importFiles(source("Lead.h2p").c_str(), keys, false), 0);
    EXPECT_TRUE(trace.contains("' does not exist; it is passed over"));
    EXPECT_TRUE(list->junkTagger()->hasTag("/", "Lead.h2p"));
    EXPECT_FALSE(list->junkTagger()->hasTag("/Keys/", "Lead.h2p"));

    // Within the same folder a move does nothing.
    write(presets() + "/Keys/Pad.h2p", state("pad"));
    EXPECT_EQ(list->importFiles((dir.file(presets() + "/Keys/Pad.h2p")).c_str(), keys, false), 0);
    EXPECT_TRUE(trace.contains("copy within same folder, nothing to do here..."));

    // Written back with the tags where they are now.
    library.reset();
    EXPECT_EQ(dir.readFile(presets() + "/Favourites.db.txt"), "/Keys/\nBass 2.h2p\n");
}

TEST_F(ImportTest, FilesFromElsewhereAreAlwaysCopied)
{
    PresetImportReport report;
    EXPECT_EQ(list->importFiles(dir.file("outside/Bass.h2p").c_str(), root, false, &report), 1);
    EXPECT_EQ(report.moved, 0) << "copied, though a move was asked for";
    EXPECT_TRUE(trace.contains("file comes from outer space - we duplicate anyway!"));
    EXPECT_EQ(dir.readFile("outside/Bass.h2p"), state("outside bass"));
    EXPECT_EQ(dir.readFile(presets() + "/Bass 1.h2p"), state("outside bass"));
    EXPECT_EQ(dir.readFile(presets() + "/Bass.h2p"), state("bass")); // never replaced
    EXPECT_FALSE(list->favouritesTagger()->hasTag("/", "Bass 1.h2p"));
}

TEST_F(ImportTest, BadLinesAndTargetsAreRefused)
{
    const std::string longLine = "/" + std::string(600, 'x');
    const std::string paths = "relative/Bass.h2p\n" + longLine + "\n" + dir.file("outside/") +
                              "\n" + dir.file("outside/missing.h2p");
    EXPECT_EQ(list->importFiles(paths.c_str(), keys, true), 0);
    EXPECT_TRUE(trace.contains("is not a full path"));
    EXPECT_TRUE(trace.contains("too long"));
    EXPECT_TRUE(trace.contains("Refused the dropped file name ''"));
    EXPECT_TRUE(trace.contains("missing.h2p' does not exist; it is passed over"));
    // Only files the list shows are taken, from any line of the text.
    write("outside/notes.txt", "not a preset");
    const std::string chunk = state("warm");
    const std::vector<uint8_t> program =
        PresetFxp::buildProgram(chunk.data(), uint32_t(chunk.size()), kPluginId, 0, "Warm");
    write("outside/Warm.fxp", std::string(program.begin(), program.end()));
    const std::string mixed = dir.file("outside/notes.txt") + "\n" + dir.file("outside/Warm.fxp");
    EXPECT_EQ(list->importFiles(mixed.c_str(), keys, false), 1);
    EXPECT_TRUE(trace.contains("notes.txt' is not a preset file of this list; it is passed over"));
    EXPECT_FALSE(dir.exists(presets() + "/Keys/notes.txt"));
    EXPECT_EQ(inKeys("Warm.fxp"), std::string(program.begin(), program.end()));
    EXPECT_EQ(list->importFiles(source("Bass.h2p").c_str(), nullptr, true), 0);
    EXPECT_TRUE(trace.contains("couldn't copy files into non-existing directory!"));
    EXPECT_EQ(list->importFiles(nullptr, keys, true), 0);
    EXPECT_EQ(list->importFiles(dir.file(presets() + "/Keys").c_str(), root, false), 0);
    EXPECT_TRUE(trace.contains("is a folder; only files are taken"));
    EXPECT_TRUE(dir.exists(presets() + "/Keys/Bass.h2p"));
    // A folder of another list is not a target of this one.
    library->addModulePresetList("LFO1", PresetListType::kModule);
    EXPECT_EQ(
        list->importFiles(source("Bass.h2p").c_str(), library->getPresetFolders("LFO1"), true), 0);
}

// Any client of the display can send a drop: only regular files that read
// as presets of this instrument come in, each refusal counted with its
// reason for the user.
TEST_F(ImportTest, OnlyRegularFilesThatReadAsPresetsComeIn)
{
    write("outside/secret", "root:x:0:0:secret\n");
    write("outside/not a state.h2p", "root:x:0:0:secret\n#AMx\n");
    write("outside/words.aupreset", "just words");
    const std::string chunk = state("foreign");
    const std::vector<uint8_t> foreign =
        PresetFxp::buildProgram(chunk.data(), uint32_t(chunk.size()), kPluginId + 1, 0, "F");
    write("outside/Foreign.fxp", std::string(foreign.begin(), foreign.end()));
    struct RefusedCase {
        const char* name;
        const char* reason;
    };
    std::vector<RefusedCase> cases;
#ifndef _WIN32
    // Links and pipes are POSIX's here.
    ASSERT_EQ(::symlink(dir.file("outside/secret").c_str(), dir.file("outside/shadow.h2p").c_str()),
              0);
    // A link to a real preset is refused as well: what it points to may change.
    ASSERT_EQ(::symlink(dir.file("outside/Bass.h2p").c_str(), dir.file("outside/link.h2p").c_str()),
              0);
    ASSERT_EQ(::mkfifo(dir.file("outside/pipe.h2p").c_str(), 0600), 0);
    cases.push_back({"shadow.h2p", "is a link"});
    cases.push_back({"link.h2p", "is a link"});
    cases.push_back({"pipe.h2p", "is not a regular file"});
#endif
    // Larger than the library ever loads: a sparse file, nothing on disk.
    write("outside/huge.h2p", state("huge"));
    resizeFile(dir, "outside/huge.h2p", kMaxPresetFileBytes + 1);
    cases.push_back({"huge.h2p", "is larger than the 256 KiB"});
    cases.push_back({"not a state.h2p", "does not read as a preset"});
    cases.push_back({"Foreign.fxp", "does not read as a preset"});
    cases.push_back({"words.aupreset", "does not read as a preset"});
    for (const auto& c : cases) {
        PresetImportReport report;
        EXPECT_EQ(list->importFiles(dir.file(std::string("outside/") + c.name).c_str(), keys, true,
                                    &report),
                  0)
            << c.name;
        EXPECT_EQ(report.refused, 1) << c.name;
        EXPECT_NE(report.firstReason.find(std::string("\"") + c.name + "\" " + c.reason),
                  std::string::npos)
            << report.firstReason;
        EXPECT_FALSE(dir.exists(presets() + "/Keys/" + c.name)) << c.name;
    }
}

TEST_F(ImportTest, AFileNamedManyTimesComesInOnce)
{
    std::string paths;
    for (size_t i = 0; i + 2 < ModulePresetList::kMaxImportLines; ++i)
        paths += dir.file("outside/Bass.h2p") + "\n";
    paths += dir.file("outside/./Bass.h2p") + "\n" + dir.file("outside/../outside/Bass.h2p");
    PresetImportReport report;
    EXPECT_EQ(list->importFiles(paths.c_str(), keys, true, &report), 1);
    EXPECT_EQ(report.refused, 0);
    EXPECT_EQ(inKeys("Bass 2.h2p"), state("outside bass"));
    EXPECT_FALSE(dir.exists(presets() + "/Keys/Bass 3.h2p"));
}

TEST_F(ImportTest, ADropBringsInABoundedNumberOfFilesAndBytes)
{
    const int32_t over = ModulePresetList::kMaxImportFiles + 10;
    std::string paths;
    for (int32_t i = 0; i < over; ++i) {
        const std::string name = "many/P" + std::to_string(i) + ".h2p";
        write(name, state(name));
        paths += dir.file(name) + "\n";
    }
    PresetImportReport report;
    EXPECT_EQ(list->importFiles(paths.c_str(), keys, true, &report),
              ModulePresetList::kMaxImportFiles);
    EXPECT_EQ(report.refused, 10);
    EXPECT_NE(report.firstReason.find("at most " +
                                      std::to_string(ModulePresetList::kMaxImportFiles) + " files"),
              std::string::npos)
        << report.firstReason;

    // Files of the largest size a preset may have, one more than the bytes
    // left to the editor allow: the last is refused unread.
    paths.clear();
    for (int32_t i = 0; i < 3; ++i) {
        const std::string name = "big/B" + std::to_string(i) + ".h2p";
        write(name, state(name));
        resizeFile(dir, name, kMaxPresetFileBytes);
        paths += dir.file(name) + "\n";
    }
    auto run = list->startImport(paths.c_str(), root, true,
                                 PresetImportLimits{10, 2 * kMaxPresetFileBytes});
    ASSERT_NE(run, nullptr);
    bool done = false;
    for (int calls = 0; !done && calls < 100000; ++calls)
        done = list->continueImport(*run, UINT32_MAX);
    ASSERT_TRUE(done);
    EXPECT_EQ(run->report.imported, 2);
    EXPECT_EQ(run->report.refused, 1);
    EXPECT_NE(run->report.firstReason.find("\"B2.h2p\" was not taken: this editor has imported as "
                                           "much as it may"),
              std::string::npos)
        << run->report.firstReason;
    EXPECT_TRUE(dir.exists(presets() + "/B1.h2p"));
    EXPECT_FALSE(dir.exists(presets() + "/B2.h2p"));
}

// A drop of many lines naming one preset: only the first lines are looked
// at, the file comes in once, and what lies past them (a file that would
// otherwise come in) is refused unread.
TEST_F(ImportTest, AHugeDropIsReadOnlyUpToItsLineBound)
{
    write("outside/Last.h2p", state("last"));
    std::string paths;
    for (size_t i = 0; i < 200000; ++i)
        paths += dir.file("outside/Bass.h2p") + "\n";
    paths += dir.file("outside/Last.h2p") + "\n";
    PresetImportReport report;
    EXPECT_EQ(list->importFiles(paths.c_str(), keys, true, &report), 1);
    EXPECT_EQ(report.refused, 1);
    EXPECT_NE(
        report.firstReason.find("at most " + std::to_string(ModulePresetList::kMaxImportLines)),
        std::string::npos)
        << report.firstReason;
    EXPECT_EQ(inKeys("Bass 2.h2p"), state("outside bass"));
    EXPECT_FALSE(dir.exists(presets() + "/Keys/Last.h2p"));
}

// Dropping the same file again and again brings it in once; a file whose
// bytes are those of a preset of the folder under another name is not
// brought in either. A copy of a file of that very folder still is.
TEST_F(ImportTest, BytesTheFolderHoldsAlreadyAreNotImportedAgain)
{
    for (int drop = 0; drop < 16; ++drop) {
        SCOPED_TRACE(drop);
        PresetImportReport report;
        EXPECT_EQ(list->importFiles(dir.file("outside/Bass.h2p").c_str(), keys, true, &report),
                  drop == 0 ? 1 : 0);
        EXPECT_EQ(report.refused, drop == 0 ? 0 : 1);
        if (drop > 0) {
            EXPECT_EQ(report.firstReason, "\"Bass.h2p\" is in the folder already");
        }
    }
    EXPECT_EQ(inKeys("Bass 2.h2p"), state("outside bass"));
    EXPECT_FALSE(dir.exists(presets() + "/Keys/Bass 3.h2p"));

    write("outside/Renamed.h2p", state("other bass 1")); // the bytes of Keys/Bass 1.h2p
    write("outside/Longer.h2p", state("other bass 12")); // one byte more: another preset
    const std::string both =
        dir.file("outside/Renamed.h2p") + "\n" + dir.file("outside/Longer.h2p");
    EXPECT_EQ(list->importFiles(both.c_str(), keys, false), 1);
    EXPECT_FALSE(dir.exists(presets() + "/Keys/Renamed.h2p"));
    EXPECT_TRUE(dir.exists("outside/Renamed.h2p"));
    EXPECT_EQ(inKeys("Longer.h2p"), state("other bass 12"));

    // Within one drop, two files of the same bytes come in once.
    write("a/Twin.h2p", state("twin"));
    write("b/Twin.h2p", state("twin"));
    const std::string twins = dir.file("a/Twin.h2p") + "\n" + dir.file("b/Twin.h2p");
    EXPECT_EQ(list->importFiles(twins.c_str(), keys, true), 1);
    EXPECT_FALSE(dir.exists(presets() + "/Keys/Twin 1.h2p"));

    const std::string keysBass = dir.file(presets() + "/Keys/Bass.h2p");
    EXPECT_EQ(list->importFiles(keysBass.c_str(), keys, true), 1);
    EXPECT_EQ(inKeys("Bass 3.h2p"), state("other bass"));
}

// In steps: with no time to spare each call takes one line, the limits
// given bound the import, and a folder that goes away ends it.
TEST_F(ImportTest, AnImportRunsInStepsWithinItsLimits)
{
    std::string paths;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "steps/S" + std::to_string(i) + ".h2p";
        write(name, state(name));
        paths += dir.file(name) + "\n";
    }
    auto run = list->startImport(paths.c_str(), keys, true, PresetImportLimits{3, 1u << 20});
    ASSERT_NE(run, nullptr);
    int calls = 1;
    while (!list->continueImport(*run, 0))
        ++calls;
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(run->report.imported, 3);
    EXPECT_EQ(run->report.refused, 1);
    EXPECT_NE(run->report.firstReason.find("\"S3.h2p\" was not taken: this editor"),
              std::string::npos)
        << run->report.firstReason;

    auto gone = list->startImport(paths.c_str(), root, true, PresetImportLimits{10, 1u << 20});
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(list->continueImport(*gone, 0));
    list->setFolders(nullptr);
    EXPECT_TRUE(list->continueImport(*gone, 0));
    EXPECT_EQ(gone->report.imported, 1);
    EXPECT_EQ(gone->report.refused, 3);
    EXPECT_NE(gone->report.firstReason.find("its folder is gone"), std::string::npos);
    EXPECT_EQ(list->startImport(paths.c_str(), keys, true, PresetImportLimits{10, 1u << 20}),
              nullptr);
}

// A path list carries a path whole only when reading it back, line by line
// as an import does, gives that path and nothing else.
TEST(PathList, CarriesAPathOnlyWhenItReadsBackWhole)
{
    struct Case {
        const char* path;
        bool carried;
    };
    const Case cases[] = {
        {"/presets/Bass.h2p", true},
        {"/presets/B\ras\rs.h2p", true},          // a carriage return inside stays
        {"/presets/Aa.h2p\nb.h2p", false},         // read as "/presets/Aa.h2p" and "b.h2p"
        {"/presets/Bass.h2p\r", false},            // read as "/presets/Bass.h2p"
        {"/presets/Pads\n/Bass.h2p", false},       // a line break in a folder's name
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathListCarries(c.path), c.carried) << c.path;
}

// Files of one size dropped onto a folder of many files of that size: the
// comparison that keeps bytes the folder holds from coming in again is
// spread over the calls, each doing at most its budget and one piece more
// (a file read, hashed, compared or written). Counted in bytes, not time.
TEST_F(ImportTest, ComparingWithAFolderOfFilesOfOneSizeIsSpreadOverCalls)
{
    constexpr int kHeld = 40;
    constexpr size_t kSize = 64u << 10;
    // A state text made exactly kSize bytes long by its last comment.
    const auto preset = [&](const std::string& mark) {
        std::string text = state(mark) + "//";
        text.resize(kSize - 1, 'x');
        return text + "\n";
    };
    for (int i = 0; i < kHeld; ++i)
        write(presets() + "/Keys/Held " + std::to_string(i) + ".h2p", preset("held " + std::to_string(i)));
    std::string paths;
    for (int i = 0; i < kHeld; ++i) {
        const std::string name = "same/New " + std::to_string(i) + ".h2p";
        write(name, preset("new " + std::to_string(i)));
        paths += dir.file(name) + "\n";
    }
    write("same/Again.h2p", preset("held 7")); // the bytes of Keys/Held 7.h2p
    paths += dir.file("same/Again.h2p");

    constexpr uint64_t kBudget = 256u << 10;
    auto run = list->startImport(paths.c_str(), keys, true,
                                 PresetImportLimits{ModulePresetList::kMaxImportFiles,
                                                    ModulePresetList::kMaxImportBytes});
    ASSERT_NE(run, nullptr);
    int calls = 0;
    uint64_t most = 0;
    bool done = false;
    while (!done && calls < 100000) {
        done = list->continueImport(*run, UINT32_MAX, kBudget);
        ++calls;
        most = std::max(most, run->stepBytes);
    }
    ASSERT_TRUE(done);
    EXPECT_LT(most, kBudget + ModulePresetList::importPieceBytes(kSize));
    EXPECT_GT(calls, 1);
    EXPECT_EQ(run->report.imported, kHeld);
    EXPECT_EQ(run->report.refused, 1);
    EXPECT_EQ(run->report.firstReason, "\"Again.h2p\" is in the folder already");
    EXPECT_EQ(inKeys("New 39.h2p"), preset("new 39"));
    EXPECT_FALSE(dir.exists(presets() + "/Keys/Again.h2p"));
}

} // namespace
} // namespace librarytest
