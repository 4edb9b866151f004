// The user's copy of an installed data folder: updates of the installed
// files reach it, and what the user made or changed stays.
#include "foundation/AM_DataFolderCopy.h"
#include "foundation/AM_DataFolderRecord.h"

#include "platform/FileSystem.h"

#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace AM_DataFolderCopy_test {

namespace {

using Counts = std::array<int, 4>; // added, replaced, kept, failed

Counts counts(const AM_DataFolderUpdate& report)
{
    return {report.added, report.replaced, report.kept, report.failed};
}

// The installed folder and the user's copy, both below a temporary folder.
class DataFolderCopyTest : public ::testing::Test {
protected:
    DataFolderCopyTest() { dir.makeDir("installed"); }

    AM_DataFolderUpdate update(bool expectWhole = true)
    {
        AM_DataFolderUpdate report;
        EXPECT_EQ(AM_updateDataFolderCopy(dir.file("installed"), dir.file("copy"), &report),
                  expectWhole);
        return report;
    }
    void install(const std::string& name, const std::string& text)
    {
        dir.writeFile("installed/" + name, text);
    }
    std::string inCopy(const std::string& name) const { return dir.readFile("copy/" + name); }
    bool copyHas(const std::string& name) const { return dir.exists("copy/" + name); }

    testsupport::TempDir dir;
    testsupport::TraceCapture capture;
};

TEST_F(DataFolderCopyTest, TheFirstUpdateCopiesEverythingAndAnUnchangedInstallCostsNoRead)
{
    install("Scripts/KestanK4.txt", "script 1");
    install("Presets/KestanK4/Leads/Lead.h2p", "lead 1");
    install("Images/knob.png", "png");
    dir.makeDir("installed/Tunefiles");

    AM_DataFolderUpdate first = update();
    EXPECT_TRUE(first.compared);
    EXPECT_EQ(first.added, 3);
    EXPECT_EQ(inCopy("Scripts/KestanK4.txt"), "script 1");
    EXPECT_EQ(inCopy("Presets/KestanK4/Leads/Lead.h2p"), "lead 1");
    EXPECT_TRUE(copyHas("Tunefiles"));
    EXPECT_TRUE(copyHas(kAM_FactoryRecordName));

    // Sizes and times agree with the record: nothing is read or written.
    const std::string record = inCopy(kAM_FactoryRecordName);
    capture.clear();
    const AM_DataFolderUpdate second = update();
    EXPECT_FALSE(second.compared);
    EXPECT_EQ(inCopy(kAM_FactoryRecordName), record);
    EXPECT_EQ(capture.text(), "");
}

// One factory file, as the copy holds it when version 2 is installed over
// version 1. (Each new version here differs in size: two writes within one
// tick of the file system's clock may carry the same time, which a real
// install never does.)
TEST_F(DataFolderCopyTest, EachFileIsReplacedOrKeptByWhatTheCopyHoldsOfIt)
{
    struct Case {
        const char* what;
        const char* name;
        // What happens to the copy between the two installs (the path is
        // below the temporary folder).
        std::function<void(const testsupport::TempDir&, const std::string&)> meanwhile;
        const char* heldAfter;   // nullptr: no file
        const char* besideAfter; // the ".factory" file; nullptr: none
        Counts counts;
    };
    const auto leave = [](const testsupport::TempDir&, const std::string&) {};
    const auto change = [](const testsupport::TempDir& d, const std::string& path) {
        d.writeFile(path, "the user's version");
    };
    const auto remove = [](const testsupport::TempDir& d, const std::string& path) {
        platform::removeFile(d.file(path).c_str());
    };
    const Case cases[] = {
        {"untouched factory file",
         "Scripts/KestanK4.txt",
         leave,
         "version two",
         nullptr,
         {0, 1, 0, 0}},
        {"factory preset the user saved over",
         "Presets/KestanK4/Bass.h2p",
         change,
         "the user's version",
         "version two",
         {0, 0, 1, 0}},
        {"factory file the user removed", "Presets/KestanK4/Pad.h2p", remove, nullptr, nullptr, {}},
        {"tags the plug-in keeps for the user",
         "Presets/KestanK4/Favourites.db.txt",
         change,
         "the user's version",
         nullptr,
         {}},
        {"controller map",
         "Support/com.Orlen.KestanK4.midimap.txt",
         change,
         "the user's version",
         nullptr,
         {}},
        {"a preset's backup",
         "Presets/KestanK4/Bass.h2p.bak2",
         change,
         "the user's version",
         nullptr,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir d;
        const std::string installed = d.file("installed");
        const std::string copy = d.file("copy");
        d.writeFile(std::string("installed/") + c.name, "version 1");
        ASSERT_TRUE(AM_updateDataFolderCopy(installed, copy));
        c.meanwhile(d, std::string("copy/") + c.name);
        d.writeFile(std::string("installed/") + c.name, "version two");

        AM_DataFolderUpdate report;
        EXPECT_TRUE(AM_updateDataFolderCopy(installed, copy, &report));
        const std::string held = std::string("copy/") + c.name;
        if (c.heldAfter != nullptr)
            EXPECT_EQ(d.readFile(held), c.heldAfter);
        else
            EXPECT_FALSE(d.exists(held));
        if (c.besideAfter != nullptr)
            EXPECT_EQ(d.readFile(held + ".factory"), c.besideAfter);
        else
            EXPECT_FALSE(d.exists(held + ".factory"));
        EXPECT_EQ(counts(report), c.counts);

        // Whatever was decided stays decided while the install stays as it is.
        AM_DataFolderUpdate again;
        EXPECT_TRUE(AM_updateDataFolderCopy(installed, copy, &again));
        EXPECT_FALSE(again.compared);
    }
}

TEST_F(DataFolderCopyTest, AnUpdateReachesTheCopyWithTheUsersOwnFilesUntouched)
{
    install("Scripts/KestanK4.txt", "script 1");
    install("Presets/KestanK4/Leads/Lead.h2p", "lead 1");
    install("Presets/KestanK4/Basses/Bass.h2p", "bass 1");
    update();
    dir.writeFile("copy/Presets/KestanK4/Leads/Mine.h2p", "my own preset");
    dir.writeFile("copy/Presets/KestanK4/Basses/Bass.h2p", "bass as the user saved it");

    install("Scripts/KestanK4.txt", "script 2, longer");
    install("Presets/KestanK4/Leads/New Lead.h2p", "a new factory preset");
    install("Presets/KestanK4/Basses/Bass.h2p", "bass two");
    const AM_DataFolderUpdate report = update();
    EXPECT_EQ(counts(report), (Counts{1, 1, 1, 0}));
    EXPECT_EQ(inCopy("Scripts/KestanK4.txt"), "script 2, longer");
    EXPECT_EQ(inCopy("Presets/KestanK4/Leads/New Lead.h2p"), "a new factory preset");
    EXPECT_EQ(inCopy("Presets/KestanK4/Leads/Mine.h2p"), "my own preset");
    EXPECT_EQ(inCopy("Presets/KestanK4/Basses/Bass.h2p"), "bass as the user saved it");
    EXPECT_EQ(inCopy("Presets/KestanK4/Basses/Bass.h2p.factory"), "bass two");
    EXPECT_EQ(inCopy("Presets/KestanK4/Leads/Lead.h2p"), "lead 1");
    EXPECT_TRUE(
        capture.contains("kept the user's " + dir.file("copy/Presets/KestanK4/Basses/Bass.h2p")));

    // The user takes the new version in its place: from then on it is the
    // factory's again, and the next version replaces it.
    dir.writeFile("copy/Presets/KestanK4/Basses/Bass.h2p", "bass two");
    install("Presets/KestanK4/Basses/Bass.h2p", "bass three");
    const AM_DataFolderUpdate third = update();
    EXPECT_EQ(third.replaced, 1);
    EXPECT_EQ(inCopy("Presets/KestanK4/Basses/Bass.h2p"), "bass three");
}

TEST_F(DataFolderCopyTest, AFileOfTheUsersWithANewFactoryFilesNameIsKept)
{
    install("Scripts/KestanK4.txt", "script");
    update();
    dir.writeFile("copy/Presets/KestanK4/Warm.h2p", "the user's Warm");
    install("Presets/KestanK4/Warm.h2p", "the factory's Warm");
    const AM_DataFolderUpdate report = update();
    EXPECT_EQ(report.kept, 1);
    EXPECT_EQ(inCopy("Presets/KestanK4/Warm.h2p"), "the user's Warm");
    EXPECT_EQ(inCopy("Presets/KestanK4/Warm.h2p.factory"), "the factory's Warm");
}

// An update cut short (the host quit half-way) left some files new and the
// record old: the next update finishes it without taking the new files for
// the user's.
TEST_F(DataFolderCopyTest, AnUpdateCutShortIsFinishedByTheNext)
{
    install("Scripts/KestanK4.txt", "script 1");
    install("Images/knob.png", "knob 1");
    update();
    install("Scripts/KestanK4.txt", "script two");
    install("Images/knob.png", "knob two");
    install("Images/slider.png", "slider");
    dir.writeFile("copy/Scripts/KestanK4.txt", "script two");    // written before the cut
    dir.writeFile("copy/Scripts/.kk-4242-0.tmp", "half a file"); // the writer's leftover

    const AM_DataFolderUpdate report = update();
    EXPECT_EQ(counts(report), (Counts{1, 1, 0, 0}));
    EXPECT_EQ(inCopy("Scripts/KestanK4.txt"), "script two");
    EXPECT_EQ(inCopy("Images/knob.png"), "knob two");
    EXPECT_EQ(inCopy("Images/slider.png"), "slider");
}

// A file that cannot be written is tried again by the next update, the
// others are done; the copy stays usable in between.
TEST_F(DataFolderCopyTest, WhatCouldNotBeWrittenIsTriedAgain)
{
    install("Scripts/KestanK4.txt", "script 1");
    update();
    install("Scripts/KestanK4.txt", "script two");
    install("Images/knob.png", "knob");
    dir.makeDir("copy/Images/knob.png"); // a folder in the way

    const AM_DataFolderUpdate report = update(false);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(inCopy("Scripts/KestanK4.txt"), "script two");

    platform::removeFolder(dir.file("copy/Images/knob.png").c_str());
    const AM_DataFolderUpdate next = update();
    EXPECT_TRUE(next.compared);
    EXPECT_EQ(next.added, 1);
    EXPECT_EQ(inCopy("Images/knob.png"), "knob");
}

// A record that cannot be read names no factory versions: every file that
// differs from the installed one is taken for the user's.
TEST_F(DataFolderCopyTest, AnUnreadableRecordReplacesNothing)
{
    install("Scripts/KestanK4.txt", "script 1");
    update();
    dir.writeFile(std::string("copy/") + kAM_FactoryRecordName, "garbage\n");
    install("Scripts/KestanK4.txt", "script two");
    const AM_DataFolderUpdate report = update();
    EXPECT_EQ(report.kept, 1);
    EXPECT_EQ(inCopy("Scripts/KestanK4.txt"), "script 1");
    EXPECT_EQ(inCopy("Scripts/KestanK4.txt.factory"), "script two");

    AM_FactoryRecord record;
    EXPECT_EQ(AM_readFactoryRecord(dir.file("copy"), record), AM_FactoryRecordState::read);
    EXPECT_EQ(record.count("Scripts/KestanK4.txt"), 1u);
}

TEST(AM_FactoryRecord, WritesAndReadsEveryEntryAndSkipsBrokenLines)
{
    testsupport::TempDir dir;
    AM_FactoryRecord record;
    record["Presets/KestanK4/Leads/A name with spaces.h2p"] = {0x0123456789abcdefull, 42,
                                                               1700000000123};
    record["Images/knob.png"] = {~0ull, 0, -5};
    ASSERT_EQ(AM_writeFactoryRecord(dir.path(), record), 0u);
    AM_FactoryRecord read;
    ASSERT_EQ(AM_readFactoryRecord(dir.path(), read), AM_FactoryRecordState::read);
    ASSERT_EQ(read.size(), 2u);
    for (const auto& [name, file] : record) {
        EXPECT_EQ(read[name].digest, file.digest) << name;
        EXPECT_EQ(read[name].size, file.size) << name;
        EXPECT_EQ(read[name].modifiedMs, file.modifiedMs) << name;
    }

    const std::string text = dir.readFile(kAM_FactoryRecordName);
    dir.writeFile(kAM_FactoryRecordName,
                  text + "12 34 56\nnot a line at all\n" + "0123456789abcdefX 1 2 name\n");
    ASSERT_EQ(AM_readFactoryRecord(dir.path(), read), AM_FactoryRecordState::read);
    EXPECT_EQ(read.size(), 2u);

    dir.writeFile(kAM_FactoryRecordName, "");
    EXPECT_EQ(AM_readFactoryRecord(dir.path(), read), AM_FactoryRecordState::unreadable);
    EXPECT_TRUE(read.empty());
    platform::removeFile(dir.file(kAM_FactoryRecordName).c_str());
    EXPECT_EQ(AM_readFactoryRecord(dir.path(), read), AM_FactoryRecordState::missing);
}

} // namespace

} // namespace AM_DataFolderCopy_test
