/*
 * Tests AM_ShapeValues, the editable values of three shape kinds, together with the functions that
 * turn those values into ring, box and rounded-rectangle geometry. writeLines writes the values as
 * GR_PROPERTY script lines. setProperty reads them back one line at a time, and its Take result
 * separates a taken value, a refused id and a key that belongs to another kind. edit steps one
 * value by an amount within its limits and writes a name and value text. The ring and box geometry
 * also take a value that uses the first set of values at 0 and the second at 1.
 */
#include "gui/graphics/AM_ShapeGeometry.h"
#include "gui/graphics/AM_ShapeValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AM_ShapeValues_test {

namespace {

using Take = AM_ShapeValues::Take;

TEST(ShapeValues, DefaultsNamesAndKinds)
{
    struct Case {
        AM_ShapeKind kind;
        const char* type;
        int links;
        std::vector<float> values;
        std::vector<std::string> names;
    };
    // Circle values come in two sets of four (angle start, angle arc, inner radius, outer radius),
    // with the suffix naming the set; box values pair each side's 0 and 1; the rounded rectangle
    // has one border and one radius.
    const std::vector<Case> cases = {
        {AM_ShapeKind::circ,
         "circ",
         9,
         {-135, 1, 0.4f, 0.4f, -135, 270, 0.45f, 0.45f},
         {"AS0", "AE0", "RI0", "RO0", "AS1", "AE1", "RI1", "RO1"}},
        {AM_ShapeKind::box,
         "box",
         6,
         {0, 0, 0, 0, 1, 1, 1, 1},
         {"left0", "left1", "top0", "top1", "right0", "right1", "bottom0", "bottom1"}},
        {AM_ShapeKind::roundRect, "rounded rect", 2, {0.1f, 0.1f}, {"border", "radius"}},
    };
    for (const Case& c : cases) {
        const AM_ShapeValues values(c.kind);
        EXPECT_STREQ(values.typeName(), c.type);
        EXPECT_EQ(values.linkCount(), c.links);
        ASSERT_EQ(values.count(), int(c.values.size())) << c.type;
        for (int i = 0; i < values.count(); ++i) {
            EXPECT_FLOAT_EQ(values.get(i), c.values[size_t(i)]) << c.type << " " << i;
            EXPECT_EQ(values.name(i), c.names[size_t(i)]);
        }
        // An index outside 0..count()-1 is named "huh?" at either end, and get past the end reads
        // 0.
        EXPECT_STREQ(values.name(-1), "huh?");
        EXPECT_STREQ(values.name(values.count()), "huh?");
        EXPECT_EQ(values.get(values.count()), 0.0f);
    }
}

// Every value written, then read back into a fresh shape through the same
// GR_PROPERTY keys, comes back (to the two decimals written).
TEST(ShapeValues, PropertyLinesRoundTrip)
{
    // The values 0.25 * (i + 1) - 1.5 run from -1.25 upward in quarters (0.5 at i = 7 for the
    // eight-value kinds). They are exact to two decimals, so reading the text back must give them
    // exactly.
    for (const AM_ShapeKind kind :
         {AM_ShapeKind::circ, AM_ShapeKind::box, AM_ShapeKind::roundRect}) {
        AM_ShapeValues written(kind);
        for (int i = 0; i < written.count(); ++i)
            written.set(i, 0.25f * float(i + 1) - 1.5f);
        std::string text;
        written.writeLines(text, "Knob Ring");

        AM_ShapeValues read(kind);
        size_t lines = 0;
        // Each pass finds the next "\nGR_PROPERTY". The line runs to the next newline; for the
        // last line find returns npos, and substr clamps that to the end of the text.
        for (size_t at = text.find("\nGR_PROPERTY"); at != std::string::npos;
             at = text.find("\nGR_PROPERTY", at + 1)) {
            const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
            const auto field = [&line](const std::string& key) {
                // The value begins after the key, "=" and the opening quote (hence + 2) and ends
                // at the next quote.
                const size_t start = line.find(key + "='") + key.size() + 2;
                return line.substr(start, line.find('\'', start) - start);
            };
            EXPECT_EQ(field("graphic"), "Knob Ring");
            // Each line's name, numeric id and value text go to a fresh shape of the same kind,
            // and every one must be taken.
            EXPECT_EQ(read.setProperty(field("name").c_str(), std::stoi(field("id")),
                                       field("value").c_str()),
                      Take::taken)
                << line;
            ++lines;
        }
        // There must be exactly one line per value.
        EXPECT_EQ(lines, size_t(written.count()));
        for (int i = 0; i < written.count(); ++i)
            EXPECT_FLOAT_EQ(read.get(i), written.get(i)) << written.typeName() << " " << i;
    }
}

TEST(ShapeValues, WrittenLinesAreTheScriptsOwn)
{
    AM_ShapeValues box(AM_ShapeKind::box);
    std::string text;
    box.writeLines(text, "Box #3");
    // The two box values of one side share a name and are told apart by id 0 and 1, printed to two
    // decimals.
    const std::string firstTwo = "\nGR_PROPERTY graphic='Box #3' name='left' id='0' value='0.00'"
                                 "\nGR_PROPERTY graphic='Box #3' name='left' id='1' value='0.00'";
    EXPECT_EQ(text.substr(0, firstTwo.size()), firstTwo);
    AM_ShapeValues round(AM_ShapeKind::roundRect);
    text.clear();
    // The rounded rectangle writes each of its two values under its own name, always with id 0.
    round.writeLines(text, "RR");
    EXPECT_EQ(text, "\nGR_PROPERTY graphic='RR' name='border' id='0' value='0.10'"
                    "\nGR_PROPERTY graphic='RR' name='radius' id='0' value='0.10'");
}

TEST(ShapeValues, KeysAndIdsOutOfRange)
{
    struct Case {
        AM_ShapeKind kind;
        const char* key;
        int id;
        Take take;
        int index; // the value set, or -1
    };
    // For the circle, the id picks within the key's values: angles id 0 is index 0 and id 2 is
    // index 4, while radius id 1 is index 3 and id 3 is index 7. Ids 4 and -1 are refused. A key
    // of another kind, or null, gives Take::other, and the rounded rectangle takes any id.
    const std::vector<Case> cases = {
        {AM_ShapeKind::circ, "angles", 0, Take::taken, 0},
        {AM_ShapeKind::circ, "angles", 2, Take::taken, 4},
        {AM_ShapeKind::circ, "radius", 1, Take::taken, 3},
        {AM_ShapeKind::circ, "radius", 3, Take::taken, 7},
        {AM_ShapeKind::circ, "angles", 4, Take::refused, -1},
        {AM_ShapeKind::circ, "radius", -1, Take::refused, -1},
        {AM_ShapeKind::circ, "width", 0, Take::other, -1},
        {AM_ShapeKind::circ, "left", 0, Take::other, -1},
        {AM_ShapeKind::box, "top", 1, Take::taken, 3},
        {AM_ShapeKind::box, "bottom", 0, Take::taken, 6},
        {AM_ShapeKind::box, "right", 2, Take::refused, -1},
        {AM_ShapeKind::box, "radius", 0, Take::other, -1},
        {AM_ShapeKind::roundRect, "radius", 7, Take::taken, 1},
        {AM_ShapeKind::roundRect, "border", -3, Take::taken, 0},
        {AM_ShapeKind::roundRect, "angles", 0, Take::other, -1},
        {AM_ShapeKind::roundRect, nullptr, 0, Take::other, -1},
    };
    for (const Case& c : cases) {
        AM_ShapeValues values(c.kind);
        // An untouched shape of the same kind gives the defaults that every other value must keep,
        // so a refused or foreign key changes nothing.
        const AM_ShapeValues before(c.kind);
        EXPECT_EQ(values.setProperty(c.key, c.id, "0.75"), c.take)
            << (c.key ? c.key : "null") << " " << c.id;
        for (int i = 0; i < values.count(); ++i)
            EXPECT_FLOAT_EQ(values.get(i), i == c.index ? 0.75f : before.get(i))
                << (c.key ? c.key : "null") << " " << c.id << " value " << i;
    }
    // A value that is not a number reads as 0.
    AM_ShapeValues box(AM_ShapeKind::box);
    // Text that is not a number is still taken, and it is stored as 0.
    EXPECT_EQ(box.setProperty("right", 0, "wide"), Take::taken);
    EXPECT_EQ(box.get(4), 0.0f);
}

TEST(ShapeValues, EditingStepsAndLimits)
{
    struct Case {
        AM_ShapeKind kind;
        int index;
        float amount;
        float expected;
        const char* text;
    };
    // Circle radii stay below 0.5 and inner never passes outer. Angles are held to -360..360 and
    // the arc to at most 359, but an arc may go negative (1 - 5 = -4). Box sides and
    // rounded-rectangle values move by a hundredth of the amount: right0 at 1 edited by -30
    // becomes 0.7. Angles move by the amount itself, and the text rounds to two decimals, so 0.499
    // shows as 0.50.
    const std::vector<Case> cases = {
        {AM_ShapeKind::circ, 3, 100, 0.499f, "minRadiusOuter: 0.50"},
        {AM_ShapeKind::circ, 3, -100, 0.4f, "minRadiusOuter: 0.40"}, // not below RI0
        {AM_ShapeKind::circ, 2, 1, 0.4f, "minRadiusInner: 0.40"},    // not above RO0
        {AM_ShapeKind::circ, 6, -100, 0, "maxRadiusInner: 0.00"},
        {AM_ShapeKind::circ, 0, 1000, 360, "minAngleStart: 360.00"},
        {AM_ShapeKind::circ, 4, -1000, -360, "maxAngleStart: -360.00"},
        {AM_ShapeKind::circ, 5, 100, 359, "maxAngleArc: 359.00"},
        {AM_ShapeKind::circ, 1, -5, -4, "minAngleArc: -4.00"},
        {AM_ShapeKind::box, 4, -30, 0.7f, "right0: 0.70"},
        {AM_ShapeKind::box, 0, -30, 0, "left0: 0.00"},
        {AM_ShapeKind::roundRect, 1, 10, 0.2f, "radius: 0.20"},
        {AM_ShapeKind::roundRect, 0, 200, 1, "border: 1.00"},
        {AM_ShapeKind::roundRect, 5, -5, 0.05f, "border: 0.05"},
    };
    for (const Case& c : cases) {
        AM_ShapeValues values(c.kind);
        char text[39] = "";
        EXPECT_TRUE(values.edit(c.index, c.amount, text, sizeof text));
        // On the rounded rectangle any index other than 1 edits the border at index 0, as index 5
        // shows; on the other kinds the index is the value changed.
        const int changed = c.kind == AM_ShapeKind::roundRect && c.index != 1 ? 0 : c.index;
        EXPECT_NEAR(values.get(changed), c.expected, 1e-5f) << values.typeName() << c.index;
        EXPECT_STREQ(text, c.text);
    }
    // Circle and box edits at 8 or -1 return false and leave the text buffer as it was.
    for (const AM_ShapeKind kind : {AM_ShapeKind::circ, AM_ShapeKind::box}) {
        AM_ShapeValues values(kind);
        char text[39] = "untouched";
        EXPECT_FALSE(values.edit(8, 1, text, sizeof text));
        EXPECT_FALSE(values.edit(-1, 1, text, sizeof text));
        EXPECT_STREQ(text, "untouched");
    }
    EXPECT_STREQ(AM_ShapeValues(AM_ShapeKind::circ).editTag(), "CircParam");
    EXPECT_STREQ(AM_ShapeValues(AM_ShapeKind::box).editTag(), "BoxParam");
    EXPECT_STREQ(AM_ShapeValues(AM_ShapeKind::roundRect).editTag(), "RRParam");
}

TEST(ShapeGeometry, NewRingHasNoThicknessAndTurnsWithTheValue)
{
    const AM_ShapeValues circ(AM_ShapeKind::circ);
    const float centre[2] = {0.5f, 0.5f};
    // The centre at half of a 100 by 100 area lands at 50. At value 0 the first set applies: radii
    // of 0.4 give 40, and the 1-degree arc runs from -135 to -134. At value 1 the second set gives
    // radii of 45 and an end of -135 + 270 = 135.
    AM_RingGeometry ring = AM_ringGeometry(circ, centre, 0, 0, 100, 100, 0);
    EXPECT_FLOAT_EQ(ring.centre[0], 50);
    EXPECT_FLOAT_EQ(ring.inner, 40);
    EXPECT_FLOAT_EQ(ring.outer, 40);
    EXPECT_FLOAT_EQ(ring.from, -135);
    EXPECT_FLOAT_EQ(ring.to, -134);
    ring = AM_ringGeometry(circ, centre, 0, 0, 100, 100, 1);
    EXPECT_FLOAT_EQ(ring.inner, 45);
    EXPECT_FLOAT_EQ(ring.outer, 45);
    EXPECT_FLOAT_EQ(ring.from, -135);
    EXPECT_FLOAT_EQ(ring.to, 135);
    // The pointer at 135 degrees points down and to the right.
    EXPECT_GT(ring.pointerEnd[0], 50);
    EXPECT_GT(ring.pointerEnd[1], 50);
    // A negative arc is drawn from its end.
    AM_ShapeValues back(AM_ShapeKind::circ);
    // An arc of -90 from -135 spans -225 to -135. In a 200 by 100 area at (10, 20) the centre is
    // (10 + 100, 20 + 50), and the radius of 0.4 is taken of the 100 side.
    back.set(1, -90);
    ring = AM_ringGeometry(back, centre, 10, 20, 200, 100, 0);
    EXPECT_FLOAT_EQ(ring.from, -225);
    EXPECT_FLOAT_EQ(ring.to, -135);
    EXPECT_FLOAT_EQ(ring.inner, 40); // of the shorter side
    EXPECT_FLOAT_EQ(ring.centre[0], 110);
    EXPECT_FLOAT_EQ(ring.centre[1], 70);
}

TEST(ShapeGeometry, BoxAndRoundedRectangle)
{
    // By default left is 0 and right is 1 in both sets, so any value covers the whole width: x 10,
    // width 100.
    AM_ShapeValues box(AM_ShapeKind::box);
    AM_BoxGeometry whole = AM_boxGeometry(box, 10, 20, 100, 50, 0.3f);
    EXPECT_FLOAT_EQ(whole.x, 10);
    EXPECT_FLOAT_EQ(whole.w, 100);
    box.set(5, 0.5f); // right shrinks to the middle at value 1
    box.set(0, 0.8f); // left starts past right: the box is kept the right way round
    // At value 1 the second set applies: left1 0 and right1 0.5 of 100 give x 0 and width 50. At
    // value 0, left0 0.8 and right0 1 give x 80 and width 20.
    const AM_BoxGeometry half = AM_boxGeometry(box, 0, 0, 100, 50, 1);
    EXPECT_FLOAT_EQ(half.x, 0);
    EXPECT_FLOAT_EQ(half.w, 50);
    const AM_BoxGeometry swapped = AM_boxGeometry(box, 0, 0, 100, 50, 0);
    EXPECT_FLOAT_EQ(swapped.x, 80);
    EXPECT_FLOAT_EQ(swapped.w, 20);

    const AM_ShapeValues round(AM_ShapeKind::roundRect);
    // The default radius comes to 10 in a 30 by 30 area and is cut to half the shorter side in
    // smaller ones: 5 for 10 by 10, 3 for 40 by 6.
    AM_RoundRectGeometry r = AM_roundRectGeometry(round, 30, 30);
    EXPECT_FLOAT_EQ(r.radius, 10);
    EXPECT_FLOAT_EQ(r.border, 2.5f);
    r = AM_roundRectGeometry(round, 10, 10);
    EXPECT_FLOAT_EQ(r.radius, 5);
    r = AM_roundRectGeometry(round, 40, 6);
    EXPECT_FLOAT_EQ(r.radius, 3);
    AM_ShapeValues negative(AM_ShapeKind::roundRect);
    // A negative border value gives a border of 0, not a negative width.
    negative.set(0, -1);
    EXPECT_FLOAT_EQ(AM_roundRectGeometry(negative, 30, 30).border, 0);
}

} // namespace

} // namespace AM_ShapeValues_test
