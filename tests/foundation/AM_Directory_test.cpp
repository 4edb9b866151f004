/*
 * Exercises AM_Directory and AM_DirectoryIterator on a temporary folder: creating, entering and
 * removing folders, getting and creating files, and listing entries, checking the returned codes,
 * the resulting paths and the message boxes that TraceCapture records. The fixture resets
 * AM_FileMessages before and after each test so one test's messages don't suppress or add to
 * another's. The list helper owns and deletes each object the iterator hands out.
 */
#include "foundation/AM_Directory.h"
#include "foundation/AM_DirectoryIterator.h"
#include "foundation/AM_File.h"
#include "foundation/AM_FileMessages.h"

#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace AM_Directory_test {

namespace {

std::string narrow(const AM_String& s)
{
    std::string out(static_cast<size_t>(s.getNarrowLength()) + 1, 0);
    s.getNarrow(out.data(), static_cast<int32_t>(out.size()) - 1);
    out.pop_back();
    return out;
}

// Paths that AM_Directory reports end in a slash, so root() adds one to the temporary path for
// comparisons.
class DirectoryTest : public ::testing::Test {
protected:
    DirectoryTest() { AM_FileMessages::reset(); }
    ~DirectoryTest() override { AM_FileMessages::reset(); }
    std::string root() const { return dir.path() + "/"; }

    testsupport::TempDir dir;
    testsupport::TraceCapture capture;
    // Declared after dir so the temporary folder exists before this member is built from its path.
    AM_Directory folder{AM_String(dir.path().c_str())};
};

TEST_F(DirectoryTest, CreatingANewFileTwice)
{
    AM_File file;
    EXPECT_EQ(folder.createFile("new.txt", file, false), 0u);
    EXPECT_EQ(narrow(file.path()), root() + "new.txt");
    EXPECT_FALSE(file.isOpen());
    AM_File again;
    // A second create without overwrite fails and leaves the target's path empty; the third
    // failure adds no second message box, as the single-entry expectation shows.
    EXPECT_EQ(folder.createFile("new.txt", again, false), 80u);
    EXPECT_EQ(again.path().length(), 0);
    EXPECT_EQ(folder.createFile("new.txt", again, false), 80u);
    EXPECT_EQ(capture.messageBoxes(),
              (std::vector<std::string>{"Orlen Error|file couldn't be created to " + root() +
                                        "new.txt"}));
}

TEST_F(DirectoryTest, OverwritingCreationEmptiesTheFile)
{
    dir.writeFile("old.txt", "old contents");
    AM_File file;
    // With overwrite set, an existing file is truncated, not kept.
    EXPECT_EQ(folder.createFile("old.txt", file, true), 0u);
    EXPECT_EQ(dir.readFile("old.txt"), "");
}

TEST_F(DirectoryTest, SubFolders)
{
    EXPECT_EQ(folder.createSubDirectory("sub"), 0u);
    EXPECT_EQ(folder.createSubDirectory("sub"), 183u);
    bool isFolder = false;
    EXPECT_TRUE(folder.exists("sub", &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_FALSE(folder.exists("nothing", &isFolder));

    dir.writeFile("sub/x", "");
    AM_Directory sub(AM_String((root() + "sub").c_str()));
    // A folder that still holds a file can't be removed.
    EXPECT_EQ(sub.remove(), 145u);
}

TEST_F(DirectoryTest, EnteringChildren)
{
    // Missing without create: success, nothing changes (the caller checks).
    EXPECT_EQ(folder.enterSubDirectory("missing", false), 0u);
    // The caller has to compare the path to tell a missing child from one that was entered.
    EXPECT_EQ(narrow(folder.path()), root());

    EXPECT_EQ(folder.enterSubDirectory("made", true), 0u);
    EXPECT_EQ(narrow(folder.path()), root() + "made/");
    EXPECT_TRUE(dir.exists("made"));

    // A file where a folder is expected is an error, not a silent success.
    dir.writeFile("made/plain", "");
    EXPECT_EQ(folder.enterSubDirectory("plain", true), 267u);
    // The failed enter leaves the folder where it was.
    EXPECT_EQ(narrow(folder.path()), root() + "made/");

    EXPECT_EQ(folder.createAndEnter("deeper"), 0u);
    EXPECT_EQ(narrow(folder.path()), root() + "made/deeper/");
    EXPECT_EQ(folder.moveToParent(), 0u);
    // After moving back up, createAndEnter on an existing child fails like createSubDirectory
    // does, rather than entering it.
    EXPECT_EQ(folder.createAndEnter("deeper"), 183u);
}

TEST_F(DirectoryTest, GettingFiles)
{
    dir.writeFile("there.txt", "x");
    dir.makeDir("folder");
    AM_File file;
    EXPECT_EQ(folder.getFile("there.txt", file, false), 0u);
    EXPECT_EQ(narrow(file.path()), root() + "there.txt");

    AM_File untouched(AM_String("/unchanged"));
    // Without create, a missing file still returns 0 and the AM_File keeps its old path.
    EXPECT_EQ(folder.getFile("missing.txt", untouched, false), 0u);
    EXPECT_EQ(narrow(untouched.path()), "/unchanged");
    // A folder in place of the file is refused, and the AM_File is left unchanged.
    EXPECT_EQ(folder.getFile("folder", untouched, true), 5u);
    EXPECT_EQ(narrow(untouched.path()), "/unchanged");

    EXPECT_EQ(folder.getFile("created.txt", file, true), 0u);
    EXPECT_TRUE(dir.exists("created.txt"));
}

TEST_F(DirectoryTest, EmptyNamesAndPathlessFoldersAreRefused)
{
    AM_File file;
    EXPECT_EQ(folder.enterSubDirectory("", true), 123u);
    EXPECT_EQ(folder.createSubDirectory(""), 123u);
    AM_Directory pathless;
    // A default-built directory has no path, and every call on it fails.
    EXPECT_EQ(pathless.enterSubDirectory("x", true), 3u);
    EXPECT_EQ(pathless.getFile("x", file, true), 3u);
    EXPECT_FALSE(pathless.exists("x"));
}

std::vector<std::string> list(const AM_Directory& folder, AM_FileFilter filter,
                              std::vector<int32_t>* types = nullptr)
{
    AM_DirectoryIterator it(folder, filter);
    std::vector<std::string> names;
    // next() hands ownership to the caller and returns null at the end; the check after the loop
    // shows it stays null on later calls.
    while (AM_FileObject* object = it.next()) {
        std::unique_ptr<AM_FileObject> owned(object);
        AM_String name;
        object->getName(name);
        names.push_back(narrow(name));
        if (types)
            types->push_back(object->getType());
    }
    EXPECT_EQ(it.next(), nullptr);
    return names;
}

TEST_F(DirectoryTest, ListingIsSortedAndTyped)
{
    for (const char* name : {"beta.h2p", "Alpha.h2p", "alpha.fxp", "zeta.txt"})
        dir.writeFile(name, "");
    dir.makeDir("Bank");
    ASSERT_EQ(symlink((root() + "Bank").c_str(), (root() + "link").c_str()), 0);
    std::vector<int32_t> types;
    // The order ignores case: "alpha.fxp" comes before "Alpha.h2p" because f sorts before h, and
    // "Bank" falls between the a and b names.
    EXPECT_EQ(list(folder, nullptr, &types),
              (std::vector<std::string>{"alpha.fxp", "Alpha.h2p", "Bank", "beta.h2p", "link",
                                        "zeta.txt"}));
    // The link to Bank is typed 2 like the folder itself, so a link takes its target's type.
    EXPECT_EQ(types, (std::vector<int32_t>{1, 1, 2, 1, 2, 1}));

    // A refused object is deleted (the sanitizer build checks for leaks).
    auto onlyPresets = [](AM_FileObject* object) {
        // Returning true keeps the object; the refused ones are freed by the iterator.
        return object->path().endsWith(AM_String(".h2p"));
    };
    EXPECT_EQ(list(folder, onlyPresets), (std::vector<std::string>{"Alpha.h2p", "beta.h2p"}));
}

TEST_F(DirectoryTest, ListingAMissingFolderIsEmpty)
{
    AM_Directory missing(AM_String((root() + "missing").c_str()));
    // Both a missing folder and a pathless one list as empty instead of failing.
    EXPECT_TRUE(list(missing, nullptr).empty());
    AM_Directory pathless;
    EXPECT_TRUE(list(pathless, nullptr).empty());
}

} // namespace

} // namespace AM_Directory_test
