/*
 * Checks the two script-text helpers: AM_appendScriptLine formats printf-style arguments onto the
 * end of a string and cuts results that are too long, and AM_scriptValue reads text as a float.
 */
#include "gui/graphics/AM_ScriptLines.h"

#include <gtest/gtest.h>

#include <string>

namespace AM_ScriptLines_test {

namespace {

TEST(ScriptLines, FormatsWithTheFrameworksFormatterAndCutsLongLines)
{
    std::string text = "GRAPHIC";
    AM_appendScriptLine(text, " name='%s' path='%d' value='%.2f'", "knob", 4, 0.125);
    // Halves are rounded to even, as the formatter does.
    EXPECT_EQ(text, "GRAPHIC name='knob' path='4' value='0.12'");

    // A 3000-character argument cannot fit in one line, so the cut keeps the start of the
    // formatted text, the format's own prefix first.
    const std::string longName(3000, 'n');
    std::string cut;
    AM_appendScriptLine(cut, "\nGR_PROPERTY graphic='%s'", longName.c_str());
    EXPECT_EQ(cut.size(), kScriptLineBytes - 1);
    EXPECT_EQ(cut.substr(0, 22), "\nGR_PROPERTY graphic='");
}

TEST(ScriptLines, ValuesReadAsNumbersOrZero)
{
    struct Case {
        const char* text;
        float value;
    };
    // Leading spaces are skipped; non-numeric text, the empty string and null all read as 0.
    for (const Case c : {Case{"12.5", 12.5f}, Case{"-0.25", -0.25f}, Case{"  3", 3.0f},
                         Case{"wide", 0.0f}, Case{"", 0.0f}, Case{nullptr, 0.0f}}) {
        EXPECT_EQ(AM_scriptValue(c.text), c.value) << (c.text ? c.text : "null");
    }
}

} // namespace

} // namespace AM_ScriptLines_test
