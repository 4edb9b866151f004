/*
 * Exercises the four-band and six-band equaliser editors through the EditorTest fixture. It covers
 * port tables and starting values, handle drags that write frequency, gain, width and output gain,
 * alt-click takeover of meter values, timer polling, the context menu with mode items and
 * per-class clipboards, and curve building checked against a recomputation from the curve helpers.
 * It also covers reference pictures and a script round trip. The fixture helpers bind ports to
 * consecutive parameters of a fixture equaliser, attach square handle graphics, and read back the
 * float held in a parameter block.
 */
#include "EditorFixture.h"

#include "gui/editors/AM_EQCurves.h"
#include "gui/editors/AM_View_EQ6_View.h"
#include "gui/editors/AM_View_EQView.h"
#include "gui/graphics/AM_Context.h"
#include "gui/graphics/AM_Graphic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editortest::AM_View_EQView_test {
namespace {

// A handle: a square with a dark edge.
class HandleGraphic : public AM_Graphic {
public:
    // Fixed 9 x 9 size; the output gain test relies on this width when it expects the handle's
    // left edge at 221 - 9.
    HandleGraphic(AM_GuiServices* services, uint32_t rgba) : AM_Graphic(services, 0), rgba_(rgba)
    {
        setWidth(9);
        setHeight(9);
    }
    void draw(AM_Context* context, const AM_Rect* rect, float value) override
    {
        (void)value;
        context->setColourPacked(rgba_);
        context->fillRect(rect);
        context->setColourPacked(0x101010FF);
        // Corners are inset by half a pixel so the closed 1 px outline stays within rect.
        const float edge[8] = {rect->x + 0.5f,           rect->y + 0.5f,
                               rect->x + rect->w - 0.5f, rect->y + 0.5f,
                               rect->x + rect->w - 0.5f, rect->y + rect->h - 0.5f,
                               rect->x + 0.5f,           rect->y + rect->h - 0.5f};
        context->drawPolyline(edge, 4, 1.0f, true);
    }

private:
    uint32_t rgba_;
};

class EQViewTest : public EditorTest {
protected:
    int32_t addEqualiser(int bands) const
    {
        // Returns the first parameter index of the fixture's four- or six-band equaliser; any
        // count other than 4 gets the six-band one.
        return bands == 4 ? interface.eq4First : interface.eq6First;
    }
    // Binds every port of the view to the equaliser's parameters.
    void bindAll(AM_View_EQBase* view, int32_t first)
    {
        // Port p goes to parameter first + p up to and including the mode port, so the view's port
        // order must match the equaliser's parameter order.
        for (int32_t port = 0; port <= view->modePort(); ++port)
            view->setPortParameter(port, interface.param(first + port));
    }
    void giveHandles(AM_View_EQBase* view)
    {
        const uint32_t tints[] = {0xE0A040FF, 0x60C0E0FF, 0x80E080FF, 0xE080C0FF,
                                  0xC0C060FF, 0xA0A0FFFF, 0xF0F0F0FF};
        // bandCount() + 1 handles, one per band plus the output gain handle, which takes the last
        // tint; handle h goes into graphic slot h + 1.
        for (int h = 0; h <= view->bandCount(); ++h) {
            auto* g = new HandleGraphic(vm.get(), h == view->bandCount() ? tints[6] : tints[h]);
            vm->addGraphic(g);
            view->setGraphic(g, h + 1);
        }
    }
    float stored(int32_t index)
    {
        float v = 0;
        // Reads the first four bytes of the parameter's block as the float it currently holds.
        std::memcpy(&v, interface.block(index).data(), sizeof v);
        return v;
    }
    // The centre of a handle as drawn.
    std::pair<float, float> centre(AM_View_EQBase* view, int handle)
    {
        AM_Rect r{};
        // If handleRect cannot place the handle, the test fails here instead of going on with an
        // empty rect.
        EXPECT_TRUE(view->handleRect(handle, &r));
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST_F(EQViewTest, PortsNamesAndStartingValuesOfBothClasses)
{
    auto* four = make<AM_View_EQView>("EQView", AM_Rect{0, 0, 221, 117});
    auto* six = make<AM_View_EQ6_View>("EQ6_View", AM_Rect{0, 120, 221, 117});
    ASSERT_NE(four, nullptr);
    ASSERT_NE(six, nullptr);
    EXPECT_STREQ(four->getTypeName(), "EQView");
    EXPECT_STREQ(six->getTypeName(), "EQ6_View");
    // Four bands give 4 frequencies, 4 gains, 4 S/Q and the output gain (0..12), the same 13 as
    // meters (13..25) and the mode (26), 27 in all; six bands give 19 settings, 19 meters and the
    // mode, 39.
    EXPECT_EQ(four->getNumPorts(), 27);
    EXPECT_EQ(six->getNumPorts(), 39);
    EXPECT_TRUE(four->hasTimer());
    EXPECT_EQ(std::string(four->getName()), "EQView " + std::to_string(four->getId()));

    struct Row {
        AM_View_EQBase* view;
        int32_t port;
        const char* name;
    };
    const Row rows[] = {
        {four, 0, "Freq LowShelf"},   {four, 2, "Freq Mid2"},      {four, 3, "Freq HiShelf"},
        {four, 4, "Gain LowShelf"},   {four, 8, "S/Q Low"},        {four, 9, "Q Mid1"},
        {four, 11, "S/Q High"},       {four, 12, "Output Gain"},   {four, 13, "Freq LowShelf M"},
        {four, 25, "Output Gain M"},  {four, 26, "EQ Mode"},       {six, 4, "Freq Mid4"},
        {six, 5, "Freq HiShelf"},     {six, 9, "Gain Mid3"},       {six, 17, "S/Q High"},
        {six, 18, "Output Gain"},     {six, 19, "Freq LowShelf M"}, {six, 37, "Output Gain M"},
        {six, 38, "EQ Mode"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(row.view->getPortDescriptor(row.port)->name, row.name) << row.port;
    EXPECT_EQ(four->getPortDescriptor(12)->types[0], uint32_t(k_kindFloat));
    EXPECT_EQ(four->getPortDescriptor(13)->types[0], uint32_t(k_meter));
    EXPECT_EQ(four->getPortDescriptor(26)->types[0], uint32_t(k_kindInteger));

    const float fourStart[] = {20, 40, 60, 80};
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(four->value(b), fourStart[b]);
        // currentPort maps a setting port to its meter port; in the four-band view both start at
        // 20, 40, 60, 80.
        EXPECT_EQ(four->value(four->currentPort(b)), fourStart[b]);
    }
    const float sixSet[] = {0, 20, 40, 60, 80, 100};
    // The six-band settings start at 0..100 in steps of 20, while the meters run 20..80 and then
    // repeat 20 and 40 for Mid4 and HiShelf.
    const float sixCurrent[] = {20, 40, 60, 80, 20, 40};
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(six->value(b), sixSet[b]);
        EXPECT_EQ(six->value(six->currentPort(b)), sixCurrent[b]);
    }
    // bandCount() + 2 slots: slot 0 plus the handle slots 1..bandCount() + 1, the last of which is
    // the gain handle.
    EXPECT_EQ(four->getGraphicCount(), 6);
    EXPECT_EQ(six->getGraphicCount(), 8);
    EXPECT_STREQ(six->getGraphicName(7), "EQ6_ViewGainHandle");
    EXPECT_STREQ(four->getColourName(3), "Meter");
    // Only the settings have value storage.
    EXPECT_NE(four->getValuePointer(12), nullptr);
    EXPECT_EQ(four->getValuePointer(13), nullptr);
    EXPECT_EQ(four->getValuePointer(26), nullptr);
}

TEST_F(EQViewTest, HandleDragSetsFrequencyAndGainHeldToTheirRanges)
{
    const int32_t first = addEqualiser(4);
    auto* view = make<AM_View_EQView>("EQView", AM_Rect{10, 20, 221, 117});
    bindAll(view, first);
    giveHandles(view);
    for (int b = 0; b < 4; ++b) {
        const float f = 20.0f * float(b + 1);
        view->setValueFromUser(b, &f);
    }
    struct Case {
        float x, y;
        float frequency, gain;
    };
    // Top 20 plus (117 - 1) / 2 = 58 puts gain 0 at y 78; gain moves 2 px per dB, with up
    // positive.
    const float middle = 20 + 58; // gain 0
    // x is the left 10, plus 10, plus 2 px per frequency unit, so 20 + 2 * 30 is frequency 30; the
    // last two cases test the 0..100 and -24..24 clamps.
    const Case cases[] = {
        {20 + 2 * 30.0f, middle - 2 * 6.0f, 30.0f, 6.0f},
        {20 + 2 * 75.5f, middle + 2 * 10.0f, 75.5f, -10.0f},
        {0.0f, 0.0f, 0.0f, 24.0f},     // beyond the left and top edges
        {400.0f, 300.0f, 100.0f, -24.0f}, // beyond left + 210 and the bottom
    };
    for (const Case& c : cases) {
        // Each drag starts on handle 1's current centre, which has moved to where the previous
        // case left it.
        const auto [hx, hy] = centre(view, 1);
        gesture(view, {{hx, hy}, {c.x, c.y}}, 0);
        EXPECT_FLOAT_EQ(stored(first + 1), c.frequency);
        EXPECT_FLOAT_EQ(stored(first + 4 + 1), c.gain);
        EXPECT_FLOAT_EQ(view->value(1), c.frequency);
        // grabbed() is back at -1 once the gesture has released.
        EXPECT_EQ(view->grabbed(), -1);
    }
    // The handle is drawn where the drag left it, so a press there hits it.
    const float at[2] = {20 + 2 * 100.0f, middle + 2 * 24.0f};
    EXPECT_EQ(view->handleAt(at), 1);

    // With the secondary button the drag edits the width: up raises it.
    const float w = 10.0f;
    view->setParameterValue(9, &w);
    const auto [wx, wy] = centre(view, 1);
    // The width follows the total rise from the press: 20 px up takes it from 10 to 30, one unit
    // per pixel on this trace.
    gesture(view, {{wx, wy}, {wx, wy - 15}, {wx, wy - 20}}, kRightButton);
    EXPECT_FLOAT_EQ(stored(first + 8 + 1), 30.0f);
    EXPECT_EQ(vm->menusShown, 0); // a handle takes the press, no menu
}

TEST_F(EQViewTest, OutputGainHandleIsClampedWhereDrawnAndDragsRelatively)
{
    const int32_t first = addEqualiser(4);
    auto* view = make<AM_View_EQView>("EQView", AM_Rect{0, 0, 221, 117});
    bindAll(view, first);
    giveHandles(view);
    const float thirty = 30.0f;
    view->setParameterValue(12, &thirty);
    AM_Rect r{};
    ASSERT_TRUE(view->handleRect(4, &r));
    // 30 dB is drawn clamped at 28: the middle at 58 minus 2 * 28 gives 2.
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 58.0f - 56.0f); // shown as 28
    EXPECT_FLOAT_EQ(r.x, 221.0f - 9.0f);
    const float minus = -40.0f;
    view->setParameterValue(12, &minus);
    ASSERT_TRUE(view->handleRect(4, &r));
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 58.0f + 56.0f);

    const float zero = 0.0f;
    view->setParameterValue(12, &zero);
    const auto [x, y] = centre(view, 4);
    // The drag is relative to the press: 10 px up at 0.5 dB per px takes 0 to 5.
    gesture(view, {{x, y}, {x, y - 10}, {x, y - 10}}, 0);
    EXPECT_FLOAT_EQ(stored(first + 12), 5.0f);
    gesture(view, {{x, y - 10}, {x, y - 200}}, 0);
    // Another 190 px up would give 5 + 95 = 100; the stored value stops at 36, beyond the drawn
    // limit of 28.
    EXPECT_FLOAT_EQ(stored(first + 12), 36.0f);
    gesture(view, {{x, 2}, {x, 400}}, 0);
    // The handle of 36 is drawn at y 2 (clamped to 28), so a press there grabs it; 398 px down
    // then clamps at -36.
    EXPECT_FLOAT_EQ(stored(first + 12), -36.0f);
}

TEST_F(EQViewTest, AltClickTakesOverTheCurrentValues)
{
    const int32_t first = addEqualiser(4);
    auto* view = make<AM_View_EQView>("EQView", AM_Rect{0, 0, 221, 117});
    // Settings bound; of the meters only the first frequency.
    for (int32_t port = 0; port < 13; ++port)
        view->setPortParameter(port, interface.param(first + port));
    // Only meter 13 is bound, so it is the only meter that can pick up an engine value.
    view->setPortParameter(13, interface.param(first + 13));
    interface.engineSets(first + 13, 33.0f);
    // onTimer polls the bound meter, so value(13) now reads 33.
    view->onTimer();
    EXPECT_EQ(view->value(13), 33.0f);
    // Alt-click writes each current value into its setting; unbound meters give their starting
    // values, such as 40 for the Mid1 frequency and 0 for the gains.
    click(view, 100, 50, kAltKey);
    EXPECT_FLOAT_EQ(stored(first + 0), 33.0f);
    EXPECT_FLOAT_EQ(stored(first + 1), 40.0f); // unbound meter: its starting value
    EXPECT_FLOAT_EQ(stored(first + 3), 80.0f);
    EXPECT_FLOAT_EQ(stored(first + 4), 0.0f);
}

TEST_F(EQViewTest, TimerPollsOnlyBoundMeters)
{
    const int32_t first = addEqualiser(6);
    auto* view = make<AM_View_EQ6_View>("EQ6_View", AM_Rect{0, 0, 221, 117});
    view->setPortParameter(19 + 7, interface.param(first + 19 + 7)); // "Gain Mid1 M"
    interface.engineSets(first + 19 + 7, 12.0f);
    interface.engineSets(first + 19 + 8, 5.0f); // unbound
    view->onTimer();
    EXPECT_EQ(view->value(19 + 7), 12.0f);
    // Port 27 is unbound, so the engine's 5 never reaches it and it keeps 0.
    EXPECT_EQ(view->value(19 + 8), 0.0f);
    EXPECT_EQ(interface.writes.size(), 0u); // polling never writes
}

TEST_F(EQViewTest, MenuItemsModesAndPerClassClipboards)
{
    const int32_t four = addEqualiser(4);
    const int32_t six = addEqualiser(6);
    auto* view = make<AM_View_EQView>("EQView", AM_Rect{0, 0, 221, 117});
    auto* other = make<AM_View_EQ6_View>("EQ6_View", AM_Rect{0, 120, 221, 117});

    // Without a bound mode port: no mode items.
    click(view, 100, 100, kRightButton);
    EXPECT_EQ(vm->texts(), (std::vector<std::string>{"copy", "paste", "-", "clear"}));
    bindAll(view, four);
    bindAll(other, six);
    click(view, 100, 100, kRightButton);
    // Once the mode port is bound, the four-band view adds five mode entries after a separator,
    // while the six-band view adds only EQ.
    EXPECT_EQ(vm->texts(), (std::vector<std::string>{"copy", "paste", "-", "clear", "-", "EQ",
                                                      "Peaks", "Filter", "Bandpasses",
                                                      "panned BPs"}));
    EXPECT_EQ(vm->items[9].command, 0x80005);
    click(other, 100, 220, kRightButton);
    EXPECT_EQ(vm->texts(), (std::vector<std::string>{"copy", "paste", "-", "clear", "-", "EQ"}));

    vm->answer = 0x60005; // "Filter"
    click(view, 100, 100, kRightButton);
    // The chosen mode is written as 2 to the mode parameter, 26 ports on, and mode() follows it.
    EXPECT_EQ(stored(four + 26), 2.0f);
    EXPECT_EQ(view->mode(), 2);

    // Copy from the four-band view; the six-band view's clipboard is its own.
    const float g = 7.5f;
    view->setValueFromUser(5, &g);
    vm->answer = 0x10005;
    click(view, 100, 100, kRightButton);
    vm->answer = 0x20005;
    click(other, 100, 220, kRightButton);
    // Nothing has been copied from a six-band view, so the paste leaves its port 7 and port 0 at
    // 0.
    EXPECT_EQ(stored(six + 7), 0.0f);
    EXPECT_EQ(stored(six + 0), 0.0f);
    // Pasting into another four-band view takes every setting.
    auto* second = make<AM_View_EQView>("EQView", AM_Rect{230, 0, 221, 117});
    // vm->answer still holds the previous command, so this click pastes the four-band copy into a
    // view that has no ports bound.
    click(second, 330, 100, kRightButton);
    EXPECT_EQ(second->value(5), 7.5f);

    // Clear: the bound settings to their defaults.
    vm->answer = 0x30005;
    click(view, 100, 100, kRightButton);
    // The defaults are frequency 50, gain 0 and width 10.
    EXPECT_EQ(stored(four + 1), 50.0f);
    EXPECT_EQ(stored(four + 5), 0.0f);
    EXPECT_EQ(stored(four + 9), 10.0f);
    EXPECT_EQ(view->value(1), 50.0f);

    // The edit menu's own code is consumed without effect.
    AM_MenuItem item{};
    item.command = 0x40005;
    const float p[2] = {1, 1};
    EXPECT_TRUE(view->handleMenuCommand(p, kEditMenuId, true, &item));
    EXPECT_EQ(view->mode(), 2);
}

// The curve of set values is the baseline plus the shapes of the mode.
TEST_F(EQViewTest, CurvesFollowTheModeTable)
{
    auto* view = make<AM_View_EQView>("EQView", AM_Rect{4, 6, 221, 117});
    auto* six = make<AM_View_EQ6_View>("EQ6_View", AM_Rect{4, 130, 221, 117});
    // Each pair is a port and a value: gains of bands 1 and 2 (ports 5, 6), band 1's width (9) and
    // band 3's gain (7).
    const float values[][2] = {{5, 6.0f}, {6, -4.0f}, {9, 40.0f}, {7, 3.0f}};
    for (const auto& v : values)
        view->setParameterValue(int32_t(v[0]), &v[1]);

    auto expected = [&](int mode, bool current, float outputGain) {
        AM_EQPoint pts[kEQPoints];
        const AM_Rect b = view->getBounds();
        // Modes 2 and up hang the curve 10 px above the bottom; lower modes centre it, and a
        // current curve there is raised 2 px per dB of output gain.
        float base = mode >= 2 ? b.y + b.h - 10 : b.y + (b.h - 1) / 2 - (current ? 2 * outputGain : 0);
        layoutEQPoints(pts, kEQPoints, b, base);
        AM_EQShape shapes[kEQMaxBands];
        eqBandShapes(mode, 4, shapes);
        for (int band = 0; band < 4; ++band) {
            const int32_t off = current ? 13 : 0;
            // In modes 2 and up the current output gain is added to every band's gain instead of
            // moving the baseline.
            float gain = view->value(off + 4 + band) + (current && mode >= 2 ? outputGain : 0);
            // The gain is doubled into pixels, matching 2 px per dB.
            addEQShape(shapes[band], pts, kEQPoints, view->value(off + band), 2 * gain,
                       view->value(off + 8 + band));
        }
        return std::vector<float>{[&] {
            std::vector<float> ys;
            for (const AM_EQPoint& p : pts)
                ys.push_back(p.y);
            return ys;
        }()};
    };
    auto built = [&](bool current) {
        AM_EQPoint pts[kEQPoints];
        view->buildCurve(pts, current);
        std::vector<float> ys;
        for (const AM_EQPoint& p : pts)
            ys.push_back(p.y);
        // Point 100 lies at left + 10 + 200, on the same 2 px per frequency unit as the handles.
        EXPECT_FLOAT_EQ(pts[100].x, 4 + 10 + 200);
        return ys;
    };
    for (int mode = 0; mode <= 5; ++mode) {
        const float m = float(mode);
        view->setParameterValue(26, &m);
        // Each mode write marks the curve dirty.
        EXPECT_TRUE(view->curveDirty());
        EXPECT_EQ(built(false), expected(mode, false, 0)) << mode;
    }
    // Mode 4 is drawn as mode 3.
    const float three = 3, four = 4;
    view->setParameterValue(26, &three);
    const std::vector<float> bandpasses = built(false);
    view->setParameterValue(26, &four);
    EXPECT_EQ(built(false), bandpasses);

    // The current curve rides on the current output gain.
    const float outGain = 5.0f, gain = 3.0f;
    view->setParameterValue(25, &outGain);
    view->setParameterValue(13 + 5, &gain);
    for (int mode : {0, 2}) {
        const float m = float(mode);
        view->setParameterValue(26, &m);
        // Port 25 is the current output gain and port 18 band 1's current gain, both read by the
        // current curve.
        EXPECT_EQ(built(true), expected(mode, true, 5.0f)) << mode;
    }

    // In the six-band view the modes other than "EQ" leave out Mid4 and
    // HiShelf.
    const float one = 1;
    // Port 38 is the six-band mode; mode 1 leaves out Mid4 and HiShelf.
    six->setParameterValue(38, &one);
    AM_EQPoint before[kEQPoints];
    six->buildCurve(before, false);
    const float loud = 20.0f;
    six->setParameterValue(10, &loud); // "Gain Mid4"
    six->setParameterValue(11, &loud); // "Gain HiShelf"
    AM_EQPoint after[kEQPoints];
    six->buildCurve(after, false);
    for (int i = 0; i < kEQPoints; ++i)
        EXPECT_EQ(before[i].y, after[i].y);
    const float zero = 0;
    six->setParameterValue(38, &zero);
    six->buildCurve(after, false);
    EXPECT_LT(after[80].y, before[80].y - 30); // Mid4 at 80 lifts the curve
}

TEST_F(EQViewTest, ReferencePictures)
{
    const std::pair<const char*, const char*> kinds[] = {{"EQView", "eqview"},
                                                         {"EQ6_View", "eq6view"}};
    for (const auto& [type, picture] : kinds) {
        for (float zoom : {1.0f, 2.0f}) {
            SCOPED_TRACE(std::string(picture) + " zoom " + std::to_string(int(zoom)));
            auto* view = make<AM_View_EQBase>(type, AM_Rect{4, 4, 221, 117});
            view->setColour(colour("eq back", 0x1C2026FF), 0);
            view->setColour(colour("eq border", 0x5A6470FF), 1);
            view->setColour(colour("eq value", 0xF0C050FF), 2);
            view->setColour(colour("eq meter", 0x50B0F0FF), 3);
            giveHandles(view);
            const int bands = view->bandCount();
            // Gains alternate between +6 and -5 dB, widths rise 20, 30, ..., and the meters get
            // 0.6 of each gain, so the set and current curves differ.
            for (int b = 0; b < bands; ++b) {
                const float gain = b % 2 == 0 ? 6.0f : -5.0f;
                const float q = 20.0f + 10.0f * float(b);
                const float cur = gain * 0.6f;
                view->setParameterValue(bands + b, &gain);
                view->setParameterValue(2 * bands + b, &q);
                view->setParameterValue(view->currentPort(bands + b), &cur);
                view->setParameterValue(view->currentPort(2 * bands + b), &q);
            }
            const float out = 4.0f;
            view->setParameterValue(view->outputGainPort(), &out);
            view->setParameterValue(view->currentPort(view->outputGainPort()), &out);
            // paint compares the view with the named reference picture at this zoom; an empty
            // string means a match.
            EXPECT_EQ(paint(view, 229, 125, picture, zoom), "");
            // The view is disposed and deleted, so each of the four pictures is painted from a
            // fresh view.
            view->setDisposeFlag(true, false);
            delete view;
        }
    }
}

TEST_F(EQViewTest, ScriptKeepsBothViewsAndTheirBindings)
{
    const int32_t first = addEqualiser(4);
    auto* view = make<AM_View_EQView>("EQView", AM_Rect{0, 0, 221, 117});
    make<AM_View_EQ6_View>("EQ6_View", AM_Rect{0, 120, 221, 117});
    bindAll(view, first);
    // writeAndReload returns the written script, and the views are then looked up again by type.
    const std::string script = writeAndReload();
    EXPECT_NE(script.find("EQView"), std::string::npos);
    auto* again = find<AM_View_EQView>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(find<AM_View_EQ6_View>(), nullptr);
    ASSERT_NE(again->getPort(26)->parameter, nullptr);
    // The mode port keeps its binding to parameter first + 26.
    EXPECT_EQ(again->getPort(26)->parameter->index, uint32_t(first + 26));
}

} // namespace
} // namespace editortest
