/*
 * Tests AM_String, which holds UTF-16 text converted from UTF-8 and gives it back as narrow bytes.
 * An empty string may have no buffer at all, so getWide returns null, yet it compares equal to one
 * holding only a terminator. Invalid UTF-8 bytes survive the round trip. The narrow helper sizes
 * its buffer from getNarrowLength and trims at the first terminator.
 */
#include "foundation/AM_String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace AM_String_test {

namespace {

std::string narrow(const AM_String& s)
{
    // Trims at the first terminator, so if getNarrow writes fewer bytes than getNarrowLength no
    // '?' filler is left in the result.
    std::string out(static_cast<size_t>(s.getNarrowLength()) + 1, '?');
    s.getNarrow(out.data(), static_cast<int32_t>(out.size()) - 1);
    out.resize(std::strlen(out.c_str()));
    return out;
}

TEST(AM_String, ConstructionCopyAndAssignment)
{
    AM_String empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.getWide(), nullptr);

    AM_String a("Pad \xC3\xA9");
    // The two UTF-8 bytes of é become one unit, giving length 5.
    EXPECT_EQ(a.length(), 5);
    EXPECT_EQ(a.charAt(4), u'\u00E9');
    AM_String b(a);
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.getWide(), b.getWide()); // a buffer of its own

    AM_String c("other");
    c = a;
    EXPECT_TRUE(c == a);
    c = empty;
    EXPECT_EQ(c.length(), 0);
    AM_String& same = c; // assigned to itself
    c = same;
    EXPECT_EQ(c.length(), 0);
}

TEST(AM_String, EmptyWithAndWithoutBufferAreEqual)
{
    AM_String null;
    AM_String terminatorOnly("");
    EXPECT_TRUE(null == terminatorOnly);
    EXPECT_FALSE(null != terminatorOnly);
    EXPECT_TRUE(AM_String("ab") != AM_String("aB"));
}

TEST(AM_String, NarrowRoundTripKeepsEveryByte)
{
    const char* texts[] = {"plain", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9",
                           "bad \xE9 byte \xFF\xFE", ""};
    for (const char* t : texts)
        EXPECT_EQ(narrow(AM_String(t)), t);
}

TEST(AM_String, GetNarrowIsBoundedAndTerminated)
{
    AM_String s("ab\xE2\x82\xAC"
                "cd"); // a, b, euro sign, c, d
    char out[8];
    std::memset(out, '#', sizeof out);
    // The limit counts text bytes without the terminator, and a sequence that would not fit is
    // left out. out[4] stays '#', so nothing is written past the terminator.
    EXPECT_EQ(s.getNarrow(out, 3), 2); // the euro sign does not fit in 3 bytes
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(out[4], '#');
    // The third argument is the unit index to start from. A start past the end gives an empty
    // terminated result and a return of 0.
    EXPECT_EQ(s.getNarrow(out, 7, 2), 5); // from the euro sign on
    EXPECT_STREQ(out, "\xE2\x82\xAC"
                      "cd");
    EXPECT_EQ(s.getNarrow(out, 7, 9), 0); // start beyond the end
    EXPECT_STREQ(out, "");
    EXPECT_EQ(s.getNarrowLength(), 7);
}

TEST(AM_String, SearchesAndSuffixes)
{
    AM_String path("/home/u/dir/");
    // The search runs backward from the given index. A start past the end is clamped to the last
    // character, and a negative start or an empty string gives -1.
    EXPECT_EQ(path.lastIndexOf(u'/', path.length() - 1), path.length() - 1);
    EXPECT_EQ(path.lastIndexOf(u'/', path.length() - 2), 7);
    EXPECT_EQ(path.lastIndexOf(u'/', 1000), path.length() - 1);
    EXPECT_EQ(path.lastIndexOf(u'x', 5), -1);
    EXPECT_EQ(path.lastIndexOf(u'/', -1), -1);
    EXPECT_EQ(AM_String().lastIndexOf(u'/', 0), -1);

    EXPECT_TRUE(AM_String("patch.h2p").endsWith(AM_String(".h2p")));
    EXPECT_FALSE(AM_String("h2p").endsWith(AM_String(".h2p")));
    EXPECT_TRUE(AM_String("x").endsWith(AM_String()));
}

TEST(AM_String, Extensions)
{
    struct Case {
        const char* text;
        bool hasExtension;
        const char* extension;
        bool removed;
        const char* withoutExtension;
    };
    // The extension is what follows the last dot and is empty for a trailing dot. When there is
    // none, the argument keeps its old value, and a lone "." counts as no extension.
    const Case cases[] = {
        {"a.b.c", true, "c", true, "a.b"},
        {".fxp", true, "fxp", false, ".fxp"}, // a dot at index 0 counts for one, not the other
        {"name.", true, "", true, "name"},
        {"x", false, "keep", false, "x"},
        {".", false, "keep", false, "."},
        {"noext", false, "keep", false, "noext"},
    };
    for (const auto& c : cases) {
        AM_String s(c.text);
        AM_String extension("keep");
        EXPECT_EQ(s.getExtension(extension), c.hasExtension) << c.text;
        EXPECT_EQ(narrow(extension), c.extension) << c.text;
        EXPECT_EQ(s.removeExtension(), c.removed) << c.text;
        EXPECT_EQ(narrow(s), c.withoutExtension) << c.text;
    }
}

TEST(AM_String, Appending)
{
    AM_String s;
    s.appendNarrow("Pre");
    s.appendWide(u"sets");
    s.appendChar(u'/');
    s.append(AM_String("x"));
    // The arguments are a start and a count, so 2 and 3 take "234"; a count past the end is
    // clamped to the text.
    s.appendSubstring(AM_String("0123456"), 2, 3);
    EXPECT_EQ(narrow(s), "Presets/x234");
    s.appendSubstring(AM_String("abc"), 1, 99); // range limited to the text
    EXPECT_EQ(narrow(s), "Presets/x234bc");
    // Appending a string to itself doubles it.
    s.append(s);
    EXPECT_EQ(narrow(s), "Presets/x234bcPresets/x234bc");
    s.clear();
    // clear drops the buffer, and charAt on the empty string gives 0.
    EXPECT_EQ(s.getWide(), nullptr);
    EXPECT_EQ(s.charAt(0), 0);
}

} // namespace

} // namespace AM_String_test
