#include "foundation/AM_DataFolder.h"

#include "platform/Module.h"

#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace AM_DataFolder_test {

namespace {

constexpr char kMaker[] = "Orlen";
constexpr char kProduct[] = "KestanK4";

std::string narrow(const AM_String& s)
{
    std::string out(static_cast<size_t>(s.getNarrowLength()) + 1, 0);
    s.getNarrow(out.data(), static_cast<int32_t>(out.size()) - 1);
    out.pop_back();
    return out;
}

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

// Sets an environment variable for the scope and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = ::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The module lives in <tmp>/plugins/; the data home and the home folder are
// below <tmp> too.
class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest()
    {
        dir.makeDir("plugins");
        platform::overrideModulePath(dir.file("plugins/KestanK4.so").c_str());
        resetDataFolderSearch();
    }
    ~DataFolderTest() override
    {
        platform::overrideModulePath(nullptr);
        resetDataFolderSearch();
    }

    std::string special(int32_t kind, AM_FileErr* error = nullptr)
    {
        AM_Directory folder;
        const AM_FileErr result = getSpecialFolder(folder, kind, 1, kMaker, kProduct);
        if (error)
            *error = result;
        else
            EXPECT_EQ(result, 0u) << "kind " << kind;
        return narrow(folder.path());
    }

    testsupport::TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("share")};
    ScopedEnv home{"HOME", dir.file("home")};
    testsupport::TraceCapture capture;
};

TEST_F(DataFolderTest, NormalLayoutBelowTheDataHome)
{
    const std::string share = dir.file("share") + "/";
    struct Case {
        int32_t kind;
        std::string path;
    };
    const Case cases[] = {
        {1, share + "Orlen/KestanK4/Data/"},
        {2, share + "Orlen/Presets/KestanK4/"},
        {3, share + "Orlen/KestanK4/Modules/"},
        {4, share + "Orlen/KestanK4/MetaAssignment/"},
        {5, share + "Orlen/Tunefiles/"},
        {6, share + "Orlen/CCMaps/"},
        {7, dir.file("home/Documents") + "/"},
        {8, share + "Orlen/Support/"},
        {9, share + "VST/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(special(c.kind), c.path) << "kind " << c.kind;
        EXPECT_TRUE(dir.exists(c.path.substr(dir.path().size() + 1))) << c.path;
    }
    EXPECT_EQ(capture.count("TRYING TO RETRIEVE\n"), 1); // the search runs once
    EXPECT_TRUE(capture.contains("DOESN'T USE ALT LINK\n"));
    EXPECT_FALSE(capture.contains("going back from ProductApp Support"));
}

TEST_F(DataFolderTest, AlternateFolderBesideTheModule)
{
    dir.makeDir("plugins/KestanK4.data");
    const std::string root = dir.file("plugins/KestanK4.data") + "/";
    struct Case {
        int32_t kind;
        std::string path;
    };
    const Case cases[] = {
        {1, root + "Data/"},
        {2, root + "Presets/KestanK4/"},
        {3, root + "Modules/"},
        {4, root + "MetaAssignment/"},
        {5, root + "Tunefiles/"},
        {6, root + "CCMaps/"},
        {7, dir.file("home/Documents") + "/"},
        {8, root + "Support/"},
        {9, root + "VST/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(special(c.kind), c.path) << "kind " << c.kind;
        EXPECT_TRUE(dir.exists(c.path.substr(dir.path().size() + 1))) << c.path;
    }
    EXPECT_EQ(capture.count("TRYING TO RETRIEVE\n"), 1);
    EXPECT_TRUE(capture.contains("ALTERNATE_DIRECTORY, HERE WE GO:\n" + root + "\n" +
                                 "using ALTERNATE_DIRECTORY\n"));
    // Data, Modules and MetaAssignment skip the maker and product levels.
    EXPECT_EQ(capture.count("going back from ProductApp Support\n"), 3);
    EXPECT_FALSE(dir.exists("share/Orlen"));
}

TEST_F(DataFolderTest, LinkToAFolderElsewhere)
{
    dir.makeDir("elsewhere");
    ASSERT_EQ(
        ::symlink(dir.file("elsewhere").c_str(), dir.file("plugins/KestanK4.data.lnk").c_str()), 0);
    const std::string target = realPath(dir.file("elsewhere"));
    EXPECT_EQ(special(2), target + "/Presets/KestanK4/");
    EXPECT_TRUE(capture.contains("Link found, HERE WE GO:\n" +
                                 dir.file("plugins/KestanK4.data.lnk") + "\n" + target + "\n"));
}

TEST_F(DataFolderTest, BrokenLinkFallsBackForTheWholeProcess)
{
    ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file("plugins/KestanK4.data.lnk").c_str()),
              0);
    EXPECT_EQ(special(2), dir.file("share") + "/Orlen/Presets/KestanK4/");
    EXPECT_TRUE(capture.contains("WRONG Link\n" + dir.file("plugins/KestanK4.data.lnk") + "\n"));

    // The root never moves back to an alternate folder while the process runs.
    dir.makeDir("plugins/KestanK4.data");
    EXPECT_EQ(special(2), dir.file("share") + "/Orlen/Presets/KestanK4/");
    EXPECT_EQ(capture.count("TRYING TO RETRIEVE"), 1);
}

TEST_F(DataFolderTest, FolderWinsOverLinkAndAPlainFileSelectsNothing)
{
    dir.writeFile("plugins/KestanK4.data", "not a folder");
    EXPECT_EQ(special(5), dir.file("share") + "/Orlen/Tunefiles/");

    resetDataFolderSearch();
    ::unlink(dir.file("plugins/KestanK4.data").c_str());
    dir.makeDir("plugins/KestanK4.data");
    dir.makeDir("elsewhere");
    ASSERT_EQ(
        ::symlink(dir.file("elsewhere").c_str(), dir.file("plugins/KestanK4.data.lnk").c_str()), 0);
    capture.clear();
    EXPECT_EQ(special(5), dir.file("plugins/KestanK4.data") + "/Tunefiles/");
    EXPECT_FALSE(capture.contains("Link found"));
}

TEST_F(DataFolderTest, OtherKindsLeaveTheFolderAlone)
{
    for (int32_t kind : {0, 10, -1}) {
        AM_Directory folder(AM_String("/unchanged/"));
        EXPECT_EQ(getSpecialFolder(folder, kind, 1, kMaker, kProduct), 0u);
        EXPECT_EQ(narrow(folder.path()), "/unchanged/");
    }
    EXPECT_FALSE(capture.contains("TRYING TO RETRIEVE"));
}

TEST_F(DataFolderTest, AFileInTheWayIsAnError)
{
    dir.writeFile("share/Orlen", "a file where the maker folder belongs");
    AM_FileErr error = 0;
    const std::string path = special(2, &error);
    EXPECT_EQ(error, 267u);
    EXPECT_EQ(path, dir.file("share") + "/"); // left where the failing step left it
}

TEST_F(DataFolderTest, UnknownModulePathUsesTheDataHome)
{
    platform::overrideModulePath("");
    AM_Directory root;
    EXPECT_EQ(getDataRootFolder(root), 0u);
    EXPECT_EQ(narrow(root.path()), dir.file("share") + "/");
    EXPECT_EQ(narrow(getAlternateDataFolder()), "");
}

TEST_F(DataFolderTest, RootFailureIsReportedNotHidden)
{
    dir.writeFile("blocked", "");
    ScopedEnv blocked("XDG_DATA_HOME", dir.file("blocked/share"));
    AM_Directory root(AM_String("/unchanged/"));
    EXPECT_NE(getDataRootFolder(root), 0u);
    EXPECT_EQ(narrow(root.path()), "/unchanged/");
}

// Runs check in a child process as a user without special rights (root,
// who may write anywhere, becomes nobody there): what the child answers is
// its failure, "" when all held.
template <typename Check>
void asUnprivilegedUser(const testsupport::TempDir& dir, Check check)
{
    // The child, whoever it runs as, reaches the test's folders.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EXIT(
        {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                std::fprintf(stderr, "can't become an unprivileged user\n");
                std::_Exit(2);
            }
            const std::string failure = check();
            std::fprintf(stderr, "%s\n", failure.c_str());
            std::_Exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Gives the folder and everything below it the modes.
void setModes(const std::string& path, mode_t folderMode, mode_t fileMode)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> names;
        if (DIR* folder = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(folder))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.push_back(entry->d_name);
            ::closedir(folder);
        }
        for (const std::string& name : names)
            setModes(path + "/" + name, folderMode, fileMode);
        ::chmod(path.c_str(), folderMode);
    } else {
        ::chmod(path.c_str(), fileMode);
    }
}

// "" when the presets folder is the one of the data root given, else what
// it is.
std::string presetsAreIn(const std::string& root)
{
    AM_Directory folder;
    if (getSpecialFolder(folder, kAM_FolderPresets, 1, kMaker, kProduct) != 0)
        return "no presets folder";
    if (narrow(folder.path()) != root + "/Presets/KestanK4/")
        return "presets in " + narrow(folder.path());
    return "";
}

void makeReadOnly(const std::string& path)
{
    setModes(path, 0555, 0444);
}

// A plug-in installed where its user may not write (Program Files,
// /usr/lib/vst): the user gets a copy of the data folder below the data home,
// with the factory content, and saves there; a copy cut short by an earlier
// process is finished, keeping what it holds.
TEST_F(DataFolderTest, AFolderBesideThatCannotBeWrittenIsCopiedForTheUserWhoSavesThere)
{
    dir.writeFile("plugins/KestanK4.data/Presets/KestanK4/Factory/Bass.kk4", "factory bass");
    dir.writeFile("plugins/KestanK4.data/Scripts/main.txt", "factory script");
    dir.writeFile("share/KestanK4.data.incomplete/Scripts/main.txt", "the user's script");
    makeReadOnly(dir.file("plugins"));
    ASSERT_EQ(::chmod(dir.file("share").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.file("share/KestanK4.data.incomplete").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.file("share/KestanK4.data.incomplete/Scripts").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.file("share/KestanK4.data.incomplete/Scripts/main.txt").c_str(), 0666),
              0);

    const std::string copy = dir.file("share/KestanK4.data");
    asUnprivilegedUser(dir, [&]() -> std::string {
        if (const std::string failure = presetsAreIn(copy); !failure.empty())
            return failure;
        if (dir.readFile("share/KestanK4.data/Presets/KestanK4/Factory/Bass.kk4") != "factory bass")
            return "the factory preset was not copied";
        if (dir.readFile("share/KestanK4.data/Scripts/main.txt") != "the user's script")
            return "a file of the user's was replaced";
        if (dir.exists("share/KestanK4.data.incomplete"))
            return "the copy was left under its building name";
        dir.writeFile("share/KestanK4.data/Presets/KestanK4/Mine.kk4", "saved");
        if (dir.readFile("share/KestanK4.data/Presets/KestanK4/Mine.kk4") != "saved")
            return "a preset could not be saved in the copy";
        if (dir.exists("plugins/KestanK4.data/Presets/KestanK4/Mine.kk4"))
            return "the folder beside the plug-in was written";
        return "";
    });
}

void makeWritable(const std::string& path)
{
    setModes(path, 0755, 0644);
}

// The installed folder is updated (a new version of the plug-in): the
// user's copy gets the new surface script and the new factory preset, and
// keeps the user's own preset and the factory preset the user saved over,
// whose new version is put beside it.
TEST_F(DataFolderTest, AnUpdateOfTheReadOnlyFolderReachesTheUsersCopy)
{
    dir.writeFile("plugins/KestanK4.data/Scripts/KestanK4.txt", "script 1");
    dir.writeFile("plugins/KestanK4.data/Presets/KestanK4/Basses/Bass.h2p", "bass 1");
    makeReadOnly(dir.file("plugins"));
    dir.makeDir("share");
    ASSERT_EQ(::chmod(dir.file("share").c_str(), 0777), 0);
    const std::string copy = dir.file("share/KestanK4.data");
    asUnprivilegedUser(dir, [&]() -> std::string {
        if (const std::string failure = presetsAreIn(copy); !failure.empty())
            return failure;
        dir.writeFile("share/KestanK4.data/Presets/KestanK4/Mine.h2p", "my own");
        dir.writeFile("share/KestanK4.data/Presets/KestanK4/Basses/Bass.h2p", "my bass");
        return "";
    });

    makeWritable(dir.file("plugins"));
    dir.writeFile("plugins/KestanK4.data/Scripts/KestanK4.txt", "script 2, new controls");
    dir.writeFile("plugins/KestanK4.data/Presets/KestanK4/Leads/New.h2p", "a new preset");
    dir.writeFile("plugins/KestanK4.data/Presets/KestanK4/Basses/Bass.h2p", "bass 2, levelled");
    makeReadOnly(dir.file("plugins"));

    asUnprivilegedUser(dir, [&]() -> std::string {
        resetDataFolderSearch();
        AM_Directory root;
        if (getDataRootFolder(root) != 0 || narrow(root.path()) != copy + "/")
            return "the root is " + narrow(root.path());
        const std::string presets = "share/KestanK4.data/Presets/KestanK4/";
        const std::pair<std::string, std::string> expected[] = {
            {"share/KestanK4.data/Scripts/KestanK4.txt", "script 2, new controls"},
            {presets + "Leads/New.h2p", "a new preset"},
            {presets + "Mine.h2p", "my own"},
            {presets + "Basses/Bass.h2p", "my bass"},
            {presets + "Basses/Bass.h2p.factory", "bass 2, levelled"},
        };
        for (const auto& [file, text] : expected)
            if (dir.readFile(file) != text)
                return file + " holds " + dir.readFile(file);
        return "";
    });
}

// A copy made before copies kept a record of their factory files: a file
// that still has the time its factory file had when it was copied is the
// factory's and gets the new version; one written since is the user's.
TEST_F(DataFolderTest, ACopyWithoutARecordTellsTheFactorysFilesByTheirTimes)
{
    dir.writeFile("plugins/KestanK4.data/Scripts/KestanK4.txt", "script 2, new controls");
    dir.writeFile("plugins/KestanK4.data/Presets/KestanK4/Bass.h2p", "bass 2, levelled");
    dir.writeFile("plugins/KestanK4.data/Presets/KestanK4/Lead.h2p", "lead");
    dir.writeFile("share/KestanK4.data/Scripts/KestanK4.txt", "script 1");
    dir.writeFile("share/KestanK4.data/Scripts/KestanK4.txt.bak", "an older backup");
    dir.writeFile("share/KestanK4.data/Presets/KestanK4/Bass.h2p", "my bass");
    dir.writeFile("share/KestanK4.data/Presets/KestanK4/Lead.h2p", "lead");
    // Copied with its factory time, an hour before the copy was made.
    timespec times[2] = {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &times[1]), 0);
    times[1].tv_sec -= 3600;
    times[0] = times[1];
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("share/KestanK4.data/Scripts/KestanK4.txt").c_str(),
                          times, 0),
              0);

    EXPECT_EQ(special(kAM_FolderPresets), dir.file("share/KestanK4.data") + "/Presets/KestanK4/");
    EXPECT_EQ(dir.readFile("share/KestanK4.data/Scripts/KestanK4.txt"), "script 2, new controls");
    // Judged by its times alone, the replaced file is kept (its times could
    // mislead: a copy restored with its times kept); a backup already there
    // stays as it was.
    EXPECT_EQ(dir.readFile("share/KestanK4.data/Scripts/KestanK4.txt.bak"), "an older backup");
    EXPECT_EQ(dir.readFile("share/KestanK4.data/Scripts/KestanK4.txt.bak0"), "script 1");
    EXPECT_EQ(dir.readFile("share/KestanK4.data/Presets/KestanK4/Bass.h2p"), "my bass");
    EXPECT_EQ(dir.readFile("share/KestanK4.data/Presets/KestanK4/Bass.h2p.factory"),
              "bass 2, levelled");
    EXPECT_FALSE(dir.exists("share/KestanK4.data/Presets/KestanK4/Lead.h2p.factory"));
    EXPECT_TRUE(dir.exists("share/KestanK4.data/factory-files.txt"));
}

// Once the user has a copy it is the root for every process of that user,
// whether it may write beside the plug-in (an elevated host) or not.
TEST_F(DataFolderTest, TheUsersCopyIsTheRootEvenWhereTheFolderBesideCanBeWritten)
{
    dir.makeDir("plugins/KestanK4.data");
    dir.makeDir("share/KestanK4.data");
    EXPECT_EQ(special(kAM_FolderData), dir.file("share/KestanK4.data") + "/Data/");
    EXPECT_FALSE(dir.exists("plugins/KestanK4.data/Data"));
    EXPECT_TRUE(capture.contains("using the user's copy of the data folder:\n" +
                                 dir.file("share/KestanK4.data") + "\n"));
}

TEST(ResolveShellLink, ReplacesTheBufferOnlyOnSuccess)
{
    testsupport::TempDir dir;
    dir.makeDir("target");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, "%s", dir.file("link").c_str());
    EXPECT_TRUE(resolveShellLink(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), realPath(dir.file("target")));

    std::snprintf(buffer, sizeof buffer, "%s", dir.file("target").c_str());
    EXPECT_FALSE(resolveShellLink(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), dir.file("target"));

    std::snprintf(buffer, sizeof buffer, "%s", dir.file("link").c_str());
    EXPECT_TRUE(resolveShellLink(buffer, 5));
    EXPECT_EQ(std::string(buffer), realPath(dir.file("target")).substr(0, 4));
}

} // namespace

} // namespace AM_DataFolder_test
