/*
 * Pins the text formats that the script and preference code read and write. It covers splitting
 * preference text at unescaped colons and joining it back, and the attribute lines and section
 * banners that AM_ScriptWriter appends to a string and AM_ScriptLine parses again. It also covers
 * AM_ScriptIncludeGuard's bookkeeping for one load of nested script files. The guard is driven in
 * the order a loader uses it: enter a path, charge the bytes read, then leave. Depth returning to
 * zero ends the load, and the next enter starts a fresh one.
 */
#include "TraceCapture.h"
#include "gui/views/AM_PreferenceText.h"
#include "gui/views/AM_ScriptIncludeGuard.h"
#include "gui/views/AM_ScriptLine.h"
#include "gui/views/AM_ScriptWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AM_ScriptWriter_test {

namespace {

using Parts = std::vector<std::string>;

TEST(PreferenceTextTest, CutsAtEveryUnescapedColon)
{
    struct Case {
        std::string text;
        Parts parts;
    };
    // A colon at the very start is no cut, so ":x" stays whole. The backslash of an escaped colon
    // stays in its part. Two colons in a row give an empty part, and empty text still gives one
    // empty part.
    const Case cases[] = {
        {"View:zoom:2", {"View", "zoom", "2"}},
        {"Look:skin\\:dark:on", {"Look", "skin\\:dark", "on"}},
        {":x:y:z", {":x", "y", "z"}},
        {"a::b", {"a", "", "b"}},
        {"two:parts", {"two", "parts"}},
        {"", {""}},
        {"a:b:c:d", {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AM_splitPreferenceText(c.text.c_str()), c.parts) << c.text;
    // At most 254 characters are taken apart.
    const std::string longText = "a:b:" + std::string(300, 'v');
    const Parts parts = AM_splitPreferenceText(longText.c_str());
    ASSERT_EQ(parts.size(), 3u);
    // The 4 characters of "a:b:" count toward the limit, so only kPreferenceTextChars - 4 of the
    // 300 'v's survive in the third part.
    EXPECT_EQ(parts[2].size(), kPreferenceTextChars - 4);
    EXPECT_TRUE(AM_splitPreferenceText(nullptr).empty());
}

TEST(PreferenceTextTest, JoinedTextsSplitBackIntoThemselves)
{
    const Parts texts = {"Look", "skin\\:dark", "on"};
    // Joining must write the already escaped colon of the second text so that splitting yields
    // exactly the three texts again.
    EXPECT_EQ(AM_splitPreferenceText(AM_joinPreferenceText(texts[0], texts[1], texts[2]).c_str()),
              texts);
}

TEST(ScriptWriterTest, WritesLinesThatReadBackAsWritten)
{
    std::string out;
    AM_ScriptWriter writer(out);
    const float bounds[4] = {10.0f, 20.5f, -3.25f, 1.0f / 3.0f};
    // Each call appends one space-separated name='value' pair after the prefix and keyword. Floats
    // get two decimals, so 1/3 becomes 0.33. Hex is lower case with no prefix, and a null text
    // gives an empty value.
    writer.line("\n\n", "CONTROL")
        .text("type", "Button On-Off")
        .text("name", std::string("A name"))
        .floats("bounds", bounds, 4)
        .hex("layerMask", 0xFFFFFFFFu)
        .integer("id", -7)
        .text("empty", nullptr);
    EXPECT_EQ(out, "\n\nCONTROL type='Button On-Off' name='A name' "
                   "bounds='10.00 20.50 -3.25 0.33' layerMask='ffffffff' id='-7' empty=''");

    AM_ScriptLine line;
    // The two leading newlines are skipped so that reading starts at the keyword.
    line.read(out.data() + 2, out.size() - 2);
    EXPECT_STREQ(line.value(kRowControlType), "Button On-Off");
    EXPECT_STREQ(line.value(kRowControlName), "A name");
    float read[4] = {};
    EXPECT_EQ(line.numbers(kRowControlBounds, read, 4), 4);
    // Only exactly representable values are compared, since 0.33 read back is not 1/3.
    EXPECT_EQ(read[1], 20.5f);
    EXPECT_EQ(read[2], -3.25f);
    uint32_t mask = 0;
    // The written 'ffffffff' comes back as the full 32-bit mask through the same numbers call.
    EXPECT_EQ(line.numbers(kRowControlLayerMask, &mask, 1), 1);
    EXPECT_EQ(mask, 0xFFFFFFFFu);
    EXPECT_STREQ(line.value("empty"), "");
}

TEST(ScriptWriterTest, BannersAreCommentsToTheReader)
{
    for (AM_ScriptSection section :
         {AM_ScriptSection::kPreferences, AM_ScriptSection::kColours, AM_ScriptSection::kGraphics,
          AM_ScriptSection::kControls, AM_ScriptSection::kProperties}) {
        std::string out;
        AM_ScriptWriter(out).banner(section);
        size_t position = 0;
        int lines = 0;
        AM_ScriptLine line;
        while (position < out.size()) {
            // read returns the bytes it consumed, so the loop walks the banner line by line. Blank
            // lines have no tokens and are not counted, which leaves five text lines per section.
            position += line.read(out.data() + position, out.size() - position);
            EXPECT_TRUE(line.isComment());
            lines += line.tokenCount() > 0 ? 1 : 0;
        }
        EXPECT_EQ(lines, 5);
    }
}

TEST(ScriptIncludeGuardTest, RefusesAFileThatIsOpenAndChainsTooDeep)
{
    AM_ScriptIncludeGuard guard;
    EXPECT_TRUE(guard.enter("/s/main.txt"));
    // The dotted, parent-step and backslash spellings all name the open /s/main.txt, so each is
    // refused.
    EXPECT_FALSE(guard.enter("/s/./main.txt"));
    EXPECT_FALSE(guard.enter("/s/sub/../main.txt"));
    EXPECT_FALSE(guard.enter("\\s\\main.txt"));
    EXPECT_TRUE(guard.enter("/s/part.txt"));
    EXPECT_EQ(guard.depth(), 2u);
    guard.leave();
    EXPECT_TRUE(guard.enter("/s/part.txt")) << "a file closed again may be read again";
    guard.leave();
    // With main.txt still open, this loop opens kMaxDepth - 1 more files and fills the chain. The
    // last one is "/s/7.txt", so the innermost check holds only while kMaxDepth is 8.
    for (size_t i = 1; i < AM_ScriptIncludeGuard::kMaxDepth; ++i)
        EXPECT_TRUE(guard.enter(("/s/" + std::to_string(i) + ".txt").c_str()));
    EXPECT_FALSE(guard.enter("/s/one-too-many.txt"));
    EXPECT_EQ(guard.outermost(), "/s/main.txt");
    EXPECT_EQ(guard.innermost(), "/s/7.txt");
    while (guard.depth() > 0)
        guard.leave();
    EXPECT_EQ(guard.outermost(), "");
}

TEST(ScriptIncludeGuardTest, ALoadReadsNoMoreThanItsBudget)
{
    constexpr uint64_t kMin = AM_ScriptIncludeGuard::kMinFileCost;
    testsupport::TraceCapture trace;
    AM_ScriptIncludeGuard guard;
    // Budget trace: main charges 3 kMin, and each of the six 10-byte reads is charged the minimum
    // kMin, for 9 kMin in all. big.txt's kMin + 1 would reach 10 kMin + 1, one byte past the 10
    // kMin budget.
    guard.setLoadBudget(10 * kMin);
    ASSERT_TRUE(guard.enter("/s/main.txt"));
    EXPECT_TRUE(guard.charge(3 * kMin));
    for (int i = 0; i < 6; ++i) {
        // The same short file again and again: each read costs the least.
        ASSERT_TRUE(guard.enter("/s/part.txt"));
        EXPECT_TRUE(guard.charge(10)) << i;
        guard.leave();
    }
    EXPECT_EQ(guard.bytesCharged(), 9 * kMin);
    EXPECT_EQ(guard.filesRead(), 7u);
    ASSERT_TRUE(guard.enter("/s/big.txt"));
    EXPECT_FALSE(guard.charge(kMin + 1)) << "past the budget";
    guard.leave();
    // 36864 is the 9 kMin already charged, so this message fixes kMinFileCost at 4096. The refused
    // big.txt is not counted, which keeps filesRead at 7.
    EXPECT_TRUE(trace.contains("Script /s/big.txt not read: this load has read 36864 bytes"))
        << trace.text();
    // The load stops there: nothing more is opened, and it is traced once.
    EXPECT_FALSE(guard.enter("/s/part.txt"));
    trace.clear();
    EXPECT_FALSE(guard.charge(0));
    EXPECT_EQ(trace.text(), "");
    EXPECT_EQ(guard.filesRead(), 7u);
    guard.leave();
    // The next load starts afresh.
    ASSERT_TRUE(guard.enter("/s/main.txt"));
    // A charge of exactly the whole budget is accepted, and the file count restarts at one for the
    // new load.
    EXPECT_TRUE(guard.charge(10 * kMin));
    EXPECT_EQ(guard.filesRead(), 1u);
}

} // namespace

} // namespace AM_ScriptWriter_test
