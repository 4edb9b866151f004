/*
 * Checks AM_ScriptExtent, which works out the editor size a GUI script asks for. ofText reads
 * CONTROL lines and takes only those at the root: lines with no parent, with the editor's root
 * pane as parent, or with a parent not named on an earlier line. It returns the box around their
 * bounds, cut to whole units and held between the editor's smallest and largest sides. It passes
 * over lines whose bounds are not four finite numbers and lines with no type. ofFile gives the
 * same result for a file, and the smallest editor when the file is missing or is a pipe.
 */
#include "gui/views/AM_ScriptExtent.h"

#include "gui/views/AM_ViewMan.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>

namespace AM_ScriptExtent_test {

namespace {

// One extent case: a label for SCOPED_TRACE, the script text, and the width and height expected.
struct Case {
    const char* what;
    std::string script;
    float width;
    float height;
};

TEST(ScriptExtentTest, TheRootsControlsTellTheGuiSizeAsFittingGivesIt)
{
    constexpr float kMinW = AM_ViewMan::kMinEditorWidth;
    constexpr float kMinH = AM_ViewMan::kMinEditorHeight;
    // In the box case, A spans x 100 to 300 and y 50 to 150, and B spans x -20 to 30 and y 10 to
    // 60. The box is therefore 300 - (-20) = 320 wide and 150 - 10 = 140 high.
    const Case cases[] = {
        {"no controls", "# nothing\nCOLOUR name='x' rgba='000000ff'\n", kMinW, kMinH},
        {"one pane under the editor's root pane, whole units",
         "CONTROL type='Pane' name='P' bounds='0 0 640.7 360.2' parent='editRootControl'\n", 640,
         360},
        {"no parent named: at the root", "CONTROL type='Pane' name='P' bounds='0 0 500 320'\n", 500,
         320},
        {"children do not count, however far they reach",
         "CONTROL type='Pane' name='P' bounds='0 0 500 320'\n"
         "CONTROL type='Knob' name='K' bounds='450 300 400 400' parent='P'\n",
         500, 320},
        {"a parent no line before names: at the root, as the reader puts it",
         "CONTROL type='Knob' name='K' bounds='0 0 700 340' parent='Later'\n"
         "CONTROL type='Pane' name='Later' bounds='0 0 100 100'\n",
         700, 340},
        {"the box of every root control, wherever it starts",
         "CONTROL type='Pane' name='A' bounds='100 50 200 100'\n"
         "CONTROL type='Pane' name='B' bounds='-20 10 50 50'\r\n",
         320, 140},
        {"bounds that are not four finite numbers are passed over",
         "CONTROL type='Pane' name='A' bounds='0 0 600'\n"
         "CONTROL type='Pane' name='B' bounds='0 0 inf 400'\n"
         "CONTROL type='Pane' name='C' bounds='0 0 420 310'\n"
         "CONTROL name='D' bounds='0 0 900 900'\n",
         420, 310},
        {"a control no larger than the smallest side gets it",
         "CONTROL type='Pane' name='A' bounds='0 0 2 2'\n"
         "CONTROL type='Pane' name='B' bounds='600 300 0 0'\n",
         606, 306},
        {"held to the largest side",
         "CONTROL type='Pane' name='A' bounds='0 0 100000 200'\n", AM_ViewMan::kMaxEditorSide,
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float width = 0.0f;
        float height = 0.0f;
        // width and height are out parameters, written on every call whatever the script holds.
        AM_ScriptExtent::ofText(c.script.data(), c.script.size(), width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(ScriptExtentTest, AFileIsReadAndAMissingOneGivesTheSmallestEditor)
{
    testsupport::TempDir dir;
    dir.writeFile("gui.txt", "CONTROL type='Pane' name='P' bounds='0 0 1260 658'\n");
    float width = 0.0f;
    float height = 0.0f;
    AM_ScriptExtent::ofFile(dir.file("gui.txt").c_str(), width, height);
    EXPECT_EQ(width, 1260.0f);
    EXPECT_EQ(height, 658.0f);
    // The missing file overwrites the earlier 1260 by 658 with the minimum, so a failed read does
    // not keep stale sizes.
    AM_ScriptExtent::ofFile(dir.file("missing.txt").c_str(), width, height);
    EXPECT_EQ(width, AM_ViewMan::kMinEditorWidth);
    EXPECT_EQ(height, AM_ViewMan::kMinEditorHeight);
}

#ifndef _WIN32
// A pipe in the script's place is not opened to wait for a writer: the
// host's call for the editor's size answers at once.
TEST(ScriptExtentTest, APipeInTheScriptsPlaceGivesTheSmallestEditorWithoutWaiting)
{
    testsupport::TempDir dir;
    // The assert makes sure a real pipe is in place, so the check is never run against a plain or
    // absent file.
    ASSERT_EQ(mkfifo(dir.file("gui.txt").c_str(), 0600), 0);
    float width = 0.0f;
    float height = 0.0f;
    AM_ScriptExtent::ofFile(dir.file("gui.txt").c_str(), width, height);
    EXPECT_EQ(width, AM_ViewMan::kMinEditorWidth);
    EXPECT_EQ(height, AM_ViewMan::kMinEditorHeight);
}
#endif

} // namespace

} // namespace AM_ScriptExtent_test
