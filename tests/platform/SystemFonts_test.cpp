/*
 * findSystemFontFile maps a font file name, compared without regard to case, or a family name with
 * or without ".ttf", to the path of an installed face. Unknown, empty or null names fail and leave
 * the path untouched. resetSystemFonts makes later lookups load the configuration again, and
 * repeated resets are harmless.
 */
#include "platform/SystemFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace SystemFonts_test {

namespace {

// Used because only the file name at the end of the path is predictable across installations.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The build needs the Bitstream Vera package, so its faces are installed
// (under Wine too: Wine lists the machine's fonts in the registry).
TEST(SystemFonts, FindsInstalledFontsByFileOrFamily)
{
    struct Case {
        const char* name;
        const char* fileName;
    };
    // "VERA.TTF" finds Vera.ttf regardless of case, and a lowercase family name resolves just as
    // the capitalised one does.
    for (const Case c :
         {Case{"Vera.ttf", "/Vera.ttf"}, Case{"VERA.TTF", "/Vera.ttf"},
          Case{"VeraBd.ttf", "/VeraBd.ttf"}, Case{"Bitstream Vera Sans", "/Vera.ttf"},
          Case{"Bitstream Vera Sans.ttf", "/Vera.ttf"},
          Case{"bitstream vera sans mono", "/VeraMono.ttf"}}) {
        std::string path;
        EXPECT_TRUE(platform::findSystemFontFile(c.name, path)) << c.name;
        EXPECT_TRUE(endsWith(path, c.fileName)) << c.name << " -> " << path;
    }
}

TEST(SystemFonts, UnknownNamesAreNotSubstituted)
{
    // Neither the empty name nor a bare ".ttf" matches anything; no near match is substituted.
    for (const char* name : {"l_10646.ttf", "No Such Family At All", "", ".ttf"}) {
        std::string path = "unchanged";
        EXPECT_FALSE(platform::findSystemFontFile(name, path)) << name;
        EXPECT_EQ(path, "unchanged");
    }
    std::string path = "unchanged";
    EXPECT_FALSE(platform::findSystemFontFile(nullptr, path));
}

TEST(SystemFonts, ResetLoadsTheConfigurationAgain)
{
    platform::resetSystemFonts();
    std::string path;
    EXPECT_TRUE(platform::findSystemFontFile("Vera.ttf", path));
    // Two resets in a row leave lookups working.
    platform::resetSystemFonts();
    platform::resetSystemFonts();
    EXPECT_TRUE(platform::findSystemFontFile("Vera.ttf", path));
}

} // namespace

} // namespace SystemFonts_test
