#include "gui/controls/AM_View_LabelLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace AM_View_LabelLines_test {

namespace {

using Lines = std::vector<std::string>;

// Every byte 6 units wide.
const AM_TextWidth kMeasure = [](const char* text) { return 6.0f * float(std::strlen(text)); };

Lines all(const AM_LabelLines& lines)
{
    Lines out = lines.head;
    out.insert(out.end(), lines.tail.begin(), lines.tail.end());
    return out;
}

TEST(LabelLines, TextIsWrappedAtSpacesAndLineEnds)
{
    const std::string wide(20, 'w');
    const struct {
        const char* name;
        std::string text;
        float width;
        Lines lines;
    } cases[] = {
        {"one line", "short words", 120, {"short words"}},
        {"at the last space that fits", "one two three four", 60, {"one two", "three four"}},
        {"line ends and their pairs", "a\nb\r\nc\n\rd\re", 120, {"a", "b", "c", "d", "e"}},
        {"a blank line between parts", "a\n\nb", 120, {"a", "", "b"}},
        {"no last empty line", "a\n", 120, {"a"}},
        {"a word wider than the box is broken", wide, 60, {wide.substr(0, 10), wide.substr(10)}},
        {"a character wider than the box ends the text", "abc", 4, {}},
        {"whole characters", "\xC3\xA9\xC3\xA9\xC3\xA9", 24, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"at most the line's bytes", std::string(130, 'x'), 1000,
         {std::string(127, 'x'), std::string(3, 'x')}},
    };
    for (const auto& c : cases) {
        const AM_LabelLines lines = AM_wrapLabelText(c.text, std::string::npos, c.width, kMeasure);
        EXPECT_EQ(lines.head, c.lines) << c.name;
        EXPECT_TRUE(lines.tail.empty()) << c.name;
    }
}

TEST(LabelLines, ACutTextEndsInAnEllipsisAndKeepsItsTail)
{
    // Head "one two three / four five six / seven eight" and a blank line,
    // tail "Author Name" at a width of 14 bytes.
    const std::string text = "one two three four five six seven eight\n\nAuthor Name";
    const size_t tail = text.find("Author");
    const AM_LabelLines lines = AM_wrapLabelText(text, tail, 84, kMeasure);
    ASSERT_EQ(all(lines), (Lines{"one two three", "four five six", "seven eight", "", "Author Name"}));
    ASSERT_EQ(lines.tail, Lines{"Author Name"});

    const struct {
        const char* name;
        size_t fit;
        Lines shown;
    } cases[] = {
        {"all fit", 5, {"one two three", "four five six", "seven eight", "", "Author Name"}},
        {"more room than lines", 9, {"one two three", "four five six", "seven eight", "", "Author Name"}},
        {"cut before the tail", 4, {"one two three", "four five...", "", "Author Name"}},
        {"one line of the head", 3, {"one two...", "", "Author Name"}},
        {"no room for the tail", 2, {"one two three", "four five..."}},
        {"one line", 1, {"one two..."}},
        {"no line", 0, {}},
    };
    for (const auto& c : cases) {
        const Lines shown = AM_cutLabelLines(lines, c.fit, 84, kMeasure);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_LE(shown.size(), c.fit) << c.name;
        for (const std::string& line : shown)
            EXPECT_LE(kMeasure(line.c_str()), 84.0f) << c.name << ": " << line;
    }
}

TEST(LabelLines, AnEllipsisFitsTheWidthWhateverTheLastLine)
{
    const struct {
        const char* name;
        std::string text;
        float width;
        std::string last;
    } cases[] = {
        {"a long word is cut by characters", "abcdefghij\nmore", 60, "abcdefg..."},
        {"a blank line is only the ellipsis", "a\n\nmore", 60, "..."},
        {"a box narrower than the ellipsis", "ab\nmore", 12, "..."},
    };
    for (const auto& c : cases) {
        const AM_LabelLines lines = AM_wrapLabelText(c.text, std::string::npos, c.width, kMeasure);
        const Lines shown = AM_cutLabelLines(lines, lines.count() - 1, c.width, kMeasure);
        ASSERT_FALSE(shown.empty()) << c.name;
        EXPECT_EQ(shown.back(), c.last) << c.name;
    }
}

} // namespace

} // namespace AM_View_LabelLines_test
