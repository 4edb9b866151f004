/*
 * Exercises the XY pad control through a meta fixture. Pads are built by the registry and bound to
 * parameters. They are then driven by simulated mouse gestures, the right-button menu and the
 * wizard. Results are checked through the parameter values, meta slots, label texts and trace
 * lines the fixture records. The wizard tests rely on pad p writing its X rows to meta 2p-1 and
 * its Y rows to meta 2p, filling slots in table order. Drawing is checked both with recording
 * graphics and against stored reference pictures at zoom one and two.
 */
#include "MetaFixture.h"
#include "TraceCapture.h"

#include "gui/controls/AM_View_XY.h"
#include "gui/controls/AM_XYWizard.h"
#include "gui/graphics/AM_Graphic.h"

#include <cmath>
#include <limits>

namespace AM_View_XY_test {

namespace {

using namespace controltest;

// Fixture with helpers that bind a pad to the PCore X_n and Y_n parameters of a numbered pad and
// replay a whole mouse press on it.
class XYTest : public MetaTest {
protected:
    // A pad whose handle travels 100 units on each axis, bound to the axes
    // of pad `pad`.
    AM_View_XY* boundPad(int pad = 2)
    {
        // A 107 px side minus the 7 px the handle travel loses leaves exactly 100 px of travel,
        // from 13 to 113, so each pixel is 2 value units on a -100..100 axis.
        AM_View_XY* xy = make<AM_View_XY>("XY", {10, 10, 107, 107});
        const std::string n = std::to_string(pad);
        xy->setPortParameter(AM_View_XY::kXPort, param("PCore", ("X_" + n).c_str()));
        xy->setPortParameter(AM_View_XY::kYPort, param("PCore", ("Y_" + n).c_str()));
        return xy;
    }
    // Replays one press: a mouse-down at the first point, a drag to each later point and a
    // mouse-up at the last point, with the same flags throughout. The list must hold at least one
    // point, because the first is read unconditionally.
    void press(AM_View_XY* xy, std::initializer_list<std::pair<float, float>> points,
               uint32_t flags = 0)
    {
        auto it = points.begin();
        const float down[2] = {it->first, it->second};
        xy->handleMouseDown(down, flags, 0);
        // With a single point, no drag happens and the up lands where the down did.
        float last[2] = {down[0], down[1]};
        for (++it; it != points.end(); ++it) {
            last[0] = it->first;
            last[1] = it->second;
            xy->handleMouseDrag(last, flags, 0);
        }
        xy->handleMouseUp(last, flags, 0);
    }
};

TEST_F(XYTest, RegistryMakesPadsWithTheirPortsAndSlots)
{
    // A freshly made pad, before any binding, reports the registry's type name, factory, two
    // ports, three colours and two graphics. It also reports its default -100..100 ranges and no
    // pad number.
    AM_View_XY* xy = make<AM_View_XY>("XY", {0, 0, 167, 167});
    ASSERT_NE(xy, nullptr);
    EXPECT_STREQ(xy->getTypeName(), "XY");
    EXPECT_EQ(xy->getFactory(), &AM_View_XY::create);
    ASSERT_EQ(xy->getNumPorts(), 2);
    EXPECT_STREQ(xy->getPortDescriptor(0)->name, "X Value");
    EXPECT_STREQ(xy->getPortDescriptor(1)->name, "Y Value");
    ASSERT_EQ(xy->getColourCount(), 3);
    EXPECT_STREQ(xy->getColourName(0), "Background");
    EXPECT_STREQ(xy->getColourName(1), "Border");
    EXPECT_STREQ(xy->getColourName(2), "Value");
    ASSERT_EQ(xy->getGraphicCount(), 2);
    EXPECT_STREQ(xy->getGraphicName(0), "XYBackground");
    EXPECT_STREQ(xy->getGraphicName(1), "XYPuck");
    EXPECT_FLOAT_EQ(xy->getXMinimum(), -100.0f);
    EXPECT_FLOAT_EQ(xy->getYMaximum(), 100.0f);
    EXPECT_EQ(xy->getPadNumber(), -1);
}

TEST_F(XYTest, BindingTakesTheRangesAndThePadNumber)
{
    AM_View_XY* xy = make<AM_View_XY>("XY", {0, 0, 167, 167});
    // Binding a list parameter to X leaves the port empty, so the later binding to Cut is the
    // first that takes effect.
    xy->setPortParameter(AM_View_XY::kXPort, interface.param(kWave));
    EXPECT_EQ(xy->getPort(0)->parameter, nullptr) << "a list parameter is refused";
    xy->setPortParameter(AM_View_XY::kXPort, param("VCF1", "Cut"));
    xy->setPortParameter(AM_View_XY::kYPort, param("ENV1", "Sus"));
    EXPECT_FLOAT_EQ(xy->getXMaximum(), 127.0f);
    EXPECT_FLOAT_EQ(xy->getYMinimum(), 0.0f);
    EXPECT_EQ(xy->getPadNumber(), -1) << "Cut does not name a pad";
    // Only the X port's name decides the pad number: X_3 yields 3 here.
    xy->setPortParameter(AM_View_XY::kXPort, param("PCore", "X_3"));
    EXPECT_EQ(xy->getPadNumber(), 3);

    const struct {
        const char* name;
        int32_t pad;
    } names[] = {{"X_1", 1}, {"X_4", 4},   {"X_0", -1},        {"Y_2", -1},
                 {"X_", -1}, {"X_-2", -1}, {"X_99999", 99999}, {"X_999999", 999999}};
    // Zero, negative, empty and Y-prefixed names all give -1, while large positive numbers pass
    // through unchanged.
    for (const auto& c : names)
        EXPECT_EQ(AM_View_XY::padNumberOf(c.name), c.pad) << c.name;
    // Eight characters with no terminator still parse to 123456, so padNumberOf reads no further
    // than those eight bytes.
    const char unterminated[8] = {'X', '_', '1', '2', '3', '4', '5', '6'};
    EXPECT_EQ(AM_View_XY::padNumberOf(unterminated), 123456);
}

TEST_F(XYTest, DraggingMovesBothParametersWithinThePad)
{
    // The handle's travel starts 3 px in and is 7 px shorter than the side;
    // points outside pin it to the nearest edge.
    const struct {
        float x, y;
        float xValue, yValue;
    } cases[] = {
        {13, 113, -100, -100}, {113, 13, 100, 100},  {63, 63, 0, 0},       {38, 88, -50, -50},
        {88, 38, 50, 50},      {0, 500, -100, -100}, {500, -50, 100, 100}, {10, 38, -100, 50},
    };
    // Worked case: x = 38 is 25 px into the 100 px travel, which gives -100 + 200 * 0.25 = -50. y
    // = 88 is 25 px above the bottom edge at 113, which also gives -50.
    AM_View_XY* xy = boundPad(2);
    for (const auto& c : cases) {
        // Each case is a single click, so only the mouse-down and mouse-up positions matter.
        press(xy, {{c.x, c.y}});
        EXPECT_FLOAT_EQ(meta.valueOf("PCore", "X_2"), c.xValue) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(meta.valueOf("PCore", "Y_2"), c.yValue) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(xy->getXValue(), c.xValue);
        EXPECT_FLOAT_EQ(xy->getYValue(), c.yValue);
    }

    // A drag along one axis sends only that axis, bracketed by the host's
    // edits of both ports.
    press(xy, {{63, 63}});
    // The press at the centre leaves both values at 0, so the next press's mouse-down at 63,63
    // changes nothing. Clearing here leaves only the writes from the two drag steps.
    meta.writes.clear();
    meta.edits.clear();
    // x moves 0 -> 20 at 73 and 20 -> 40 at 83. y stays at 0 on every step, so Y is never written
    // and exactly two writes remain.
    press(xy, {{63, 63}, {73, 63}, {83, 63}});
    const int32_t x = meta.indexOf("PCore", "X_2");
    for (const int32_t written : meta.writes)
        EXPECT_EQ(written, x);
    EXPECT_EQ(meta.writes.size(), 2u);
    EXPECT_FLOAT_EQ(meta.valueOf("PCore", "X_2"), 40.0f);
    EXPECT_EQ(meta.edits.size(), 4u);
}

TEST_F(XYTest, DraggingThroughTheViewManagerAtZoomTwo)
{
    AM_View_XY* xy = boundPad(1);
    // The gesture is replayed by the view manager at zoom two. It ends at 88,38, the same pad
    // point that gives 50,50 in the unzoomed cases, so the manager converts the points into the
    // pad's own units before the pad sees them.
    gesture(2.0f, {{38, 88}, {88, 38}});
    EXPECT_FLOAT_EQ(meta.valueOf("PCore", "X_1"), 50.0f);
    EXPECT_FLOAT_EQ(meta.valueOf("PCore", "Y_1"), 50.0f);
    EXPECT_FLOAT_EQ(xy->getXValue(), 50.0f);
}

TEST_F(XYTest, DoubleClickRestoresBothDefaults)
{
    AM_View_XY* xy = make<AM_View_XY>("XY", {10, 10, 107, 107});
    xy->setPortParameter(AM_View_XY::kXPort, param("VCF1", "Cut"));
    xy->setPortParameter(AM_View_XY::kYPort, param("ENV2", "Dec"));
    // The bottom-right corner pins Cut to its maximum and Dec to its minimum. Both values
    // therefore differ from their defaults before the double-click.
    press(xy, {{113, 113}});
    EXPECT_FLOAT_EQ(meta.valueOf("VCF1", "Cut"), 127.0f);
    EXPECT_FLOAT_EQ(meta.valueOf("ENV2", "Dec"), 0.0f);
    const float point[2] = {20, 20};
    // A double-click anywhere inside the pad puts both bound parameters back to their defaults, 64
    // for Cut and 50 for Dec.
    xy->onDoubleClick(point, 0);
    EXPECT_FLOAT_EQ(meta.valueOf("VCF1", "Cut"), 64.0f);
    EXPECT_FLOAT_EQ(meta.valueOf("ENV2", "Dec"), 50.0f);
}

TEST_F(XYTest, EmptyRangesAndTinyPadsNeverDivide)
{
    // A local copy of Cut with min, max and default all 5 gives the X axis an empty range.
    AM_ParamInfo flat = *param("VCF1", "Cut");
    flat.min = flat.max = flat.defaultValue = 5.0f;
    // A 7 x 4 pad leaves zero horizontal travel and negative vertical travel. The click at 3,2
    // must therefore cope with both without dividing by zero.
    AM_View_XY* tiny = make<AM_View_XY>("XY", {0, 0, 7, 4});
    tiny->setPortParameter(AM_View_XY::kXPort, &flat);
    const float point[2] = {3, 2};
    tiny->handleMouseDown(point, 0, 0);
    tiny->handleMouseUp(point, 0, 0);
    EXPECT_FLOAT_EQ(meta.valueOf("VCF1", "Cut"), 5.0f);
    EXPECT_FLOAT_EQ(tiny->getYValue(), -100.0f) << "no travel pins the handle low";
    float x = -1, y = -1;
    // A 7 x 7 handle on a 7 x 4 pad still gets a finite origin.
    tiny->handleOrigin(7, 7, &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN X value places the handle at the left edge, x = 0, rather than propagating NaN.
    tiny->setParameterValue(AM_View_XY::kXPort, &nan);
    tiny->handleOrigin(7, 7, &x, &y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    // Unbinding here means the pad no longer points at the local `flat` once the test ends.
    tiny->setPortParameter(AM_View_XY::kXPort, nullptr);
}

TEST_F(XYTest, RunMenuLearnsPerAxisAndOffersTheWizard)
{
    AM_View_XY* xy = make<AM_View_XY>("XY", {10, 10, 107, 107});
    xy->setPortParameter(AM_View_XY::kXPort, param("PCore", "X_1"));
    // The fixture's view manager answers the pop-up menu by choosing the item with this text.
    vm->answerText = "MidiLearn Y Axis";
    const float point[2] = {50, 50};
    // Flags 2 are the right button, which opens the menu instead of moving the handle.
    xy->handleMouseDown(point, 2, 0);
    xy->handleMouseUp(point, 2, 0);
    std::vector<std::string> texts;
    for (const auto& item : vm->items)
        texts.push_back(item.text);
    const std::vector<std::string> expected = {
        "MidiLearn X Axis", "MidiLearn Y Axis", "-", "Filters", "FilterMod", "EnvSpeed", "EnvDyn"};
    EXPECT_EQ(texts, expected);
    // The learn items carry command 1 and the wizard items carry their table codes 1000 to 1003.
    // That is why the last item, EnvDyn, is 1003.
    EXPECT_EQ(vm->items[0].command, static_cast<int32_t>(AM_controlCommand(1)));
    EXPECT_EQ(vm->items[6].command, static_cast<int32_t>(AM_controlCommand(1003)));
    // Choosing Y learn with no Y binding records nothing.
    EXPECT_TRUE(meta.learned.empty()) << "the Y axis is unbound";

    vm->answerText = "MidiLearn X Axis";
    xy->handleMouseDown(point, 2, 0);
    xy->handleMouseUp(point, 2, 0);
    ASSERT_EQ(meta.learned.size(), 1u);
    EXPECT_EQ(meta.learned[0].first, param("PCore", "X_1"));
    EXPECT_FLOAT_EQ(meta.valueOf("PCore", "X_1"), 0.0f) << "the right button moves nothing";

    // handleMenuCommand reports the run-menu command as handled both with no item and with an item
    // the pad does not act on.
    EXPECT_TRUE(xy->handleMenuCommand(point, kControlRunMenu, false, nullptr));
    AM_MenuItem other;
    other.command = AM_controlCommand(1000, 6);
    EXPECT_TRUE(xy->handleMenuCommand(point, kControlRunMenu, true, &other));
    // Meta 1 slot 1 stays cleared, so an item with sub-code 6 starts no wizard even though its
    // first code is 1000.
    EXPECT_FLOAT_EQ(meta.slot("MT", 1, 1), -1.0f) << "another code runs no wizard";
}

TEST_F(XYTest, WizardFillsTheMetaSlotsOfItsPad)
{
    testsupport::TraceCapture trace;
    AM_View_XY* xy = boundPad(2);
    // VCF2's resonance is moved off its default before the wizard runs, so its modulation amounts
    // are worked out from 80 rather than 0.
    meta.engineSets(meta.indexOf("VCF2", "Res"), 80.0f);
    vm->answerText = "Filters";
    const float point[2] = {50, 50};
    xy->handleMouseDown(point, 2, 0);
    xy->handleMouseUp(point, 2, 0);

    // Pad 2: X rows go to meta 3, Y rows to meta 4, slots in table order.
    for (int32_t s = 1; s <= 4; ++s) {
        const std::string vcf = "VCF" + std::to_string(s);
        // Row s of the Filters table targets VCF s: Res on the X meta and Cut on the Y meta.
        EXPECT_FLOAT_EQ(meta.slot("MT", 3, s), float(meta.indexOf(vcf.c_str(), "Res"))) << s;
        EXPECT_FLOAT_EQ(meta.slot("MT", 4, s), float(meta.indexOf(vcf.c_str(), "Cut"))) << s;
        // Cut 0..127 at 64: +50 % reaches 127 (clipped), -50 % reaches 0.5.
        EXPECT_FLOAT_EQ(meta.slot("ML", 4, s), 63.0f) << s;
        // Worked: 64 + 63.5 = 127.5 clips to 127, giving ML = 63. 64 - 63.5 = 0.5 stays, giving MR
        // = -63.5.
        EXPECT_FLOAT_EQ(meta.slot("MR", 4, s), -63.5f) << s;
    }
    // Res 0..100 at 0 (VCF2 at 80): +50 % and -100 %, clipped to the range.
    EXPECT_FLOAT_EQ(meta.slot("ML", 3, 1), 50.0f);
    // VCF1 Res at 0: +50 reaches 50, and -100 clips to 0, giving an amount of 0. At 80, +50 clips
    // to 100 (ML 20) and -100 clips to 0 (MR -80).
    EXPECT_FLOAT_EQ(meta.slot("MR", 3, 1), 0.0f);
    EXPECT_FLOAT_EQ(meta.slot("ML", 3, 2), 20.0f);
    EXPECT_FLOAT_EQ(meta.slot("MR", 3, 2), -80.0f);
    for (int32_t s = 5; s <= 8; ++s) {
        // Slots past the four table rows are cleared to -1 on both metas.
        EXPECT_FLOAT_EQ(meta.slot("MT", 3, s), -1.0f) << s;
        EXPECT_FLOAT_EQ(meta.slot("MT", 4, s), -1.0f) << s;
    }
    EXPECT_FLOAT_EQ(meta.slot("MT", 1, 1), -1.0f) << "other pads' metas stay";
    // The label and title go to the ZMas texts named after the pad, XY2L and XY2T. Pad 1's texts
    // stay empty.
    EXPECT_EQ(meta.text("ZMas", "XY2L"), "Filters");
    EXPECT_EQ(meta.text("ZMas", "XY2T"), "Cutoff & Resonance");
    EXPECT_EQ(meta.text("ZMas", "XY1L"), "");
    // Each row traces the meta slot names it fills and its target. The meta number comes first,
    // then the slot.
    EXPECT_TRUE(trace.contains("XY Setup: MT31 - ML31 - MR31 -> VCF1 Resonance\n"));
    EXPECT_TRUE(trace.contains("XY Setup: MT44 - ML44 - MR44 -> VCF4 Cutoff\n"));
    EXPECT_TRUE(trace.contains("setting MT41 to "));
}

TEST_F(XYTest, WizardTablesNameTheirTargets)
{
    const struct {
        uint32_t sub;
        const char* label;
        const char* title;
        const char* x;
        const char* y;
    } tables[] = {
        {1000, "Filters", "Cutoff & Resonance", "Res", "Cut"},
        {1001, "FilterMod", "Filter Modulation", "FM1", "FM2"},
        {1002, "EnvSpeed", "Envelope Decay & Release Times", "Dec", "Rel"},
        {1003, "EnvDyn", "Envelope Velocity & Sustain", "Vel", "Sus"},
    };
    // Pad 4 writes metas 7 and 8. Slot 3 checks the third table row, which targets module 3 of the
    // table's kind.
    AM_View_XY* xy = boundPad(4);
    for (const auto& t : tables) {
        xy->runWizard(t.sub);
        // Codes 1000 and 1001 target filters, and 1002 and 1003 target envelopes.
        const char* module = t.sub < 1002 ? "VCF3" : "ENV3";
        EXPECT_FLOAT_EQ(meta.slot("MT", 7, 3), float(meta.indexOf(module, t.x))) << t.label;
        EXPECT_FLOAT_EQ(meta.slot("MT", 8, 3), float(meta.indexOf(module, t.y))) << t.label;
        EXPECT_EQ(meta.text("ZMas", "XY4L"), t.label);
        EXPECT_EQ(meta.text("ZMas", "XY4T"), t.title);
    }
    // EnvSpeed's release: 0..100 at 50, +50 % to 100, -25 % to 25.
    xy->runWizard(1002);
    EXPECT_FLOAT_EQ(meta.slot("ML", 8, 1), 50.0f);
    EXPECT_FLOAT_EQ(meta.slot("MR", 8, 1), -25.0f);
}

TEST_F(XYTest, WizardReportsWhatItCannotDo)
{
    // No parameter is bound, so the pad number is -1 and the wizard has no meta to write.
    AM_View_XY* unnamed = make<AM_View_XY>("XY", {0, 0, 50, 50});
    {
        testsupport::TraceCapture trace;
        unnamed->runWizard(1000);
        EXPECT_TRUE(trace.contains("XY Wizard: Meta out of range...\n"));
        EXPECT_EQ(trace.count("Meta out of range"), 1) << "the wizard stops at the first row";
        // Codes just below and above the table range 1000..1003 select no wizard.
        unnamed->runWizard(999);
        unnamed->runWizard(1004);
        EXPECT_EQ(trace.count("NO WIZARD SELECTED\n"), 2);
    }
    EXPECT_EQ(meta.text("ZMas", "XY1L"), "");

    AM_View_XY* xy = boundPad(1);
    {
        // Inactive modules are skipped: with no Y row left the labels and
        // the remaining slots stay as they were.
        testsupport::TraceCapture trace;
        for (const char* module : {"VCF1", "VCF2", "VCF3", "VCF4"})
            meta.setActive(module, false);
        // A value placed in the last slot of meta 1 shows whether the wizard cleared the remaining
        // slots.
        meta.engineSets(meta.indexOf("PCore", "MT18"), 12.0f);
        xy->runWizard(1001);
        // Four filters with an X row and a Y row each give eight inactive-module traces.
        EXPECT_EQ(trace.count("XY Wizard: Module inactive: VCF"), 8);
        EXPECT_FLOAT_EQ(meta.slot("MT", 1, 1), -1.0f);
        EXPECT_FLOAT_EQ(meta.slot("MT", 1, 8), 12.0f);
        EXPECT_EQ(meta.text("ZMas", "XY1L"), "");
    }
    {
        // Two active filters fill two slots per axis and clear the rest.
        testsupport::TraceCapture trace;
        meta.setActive("VCF2", true);
        meta.setActive("VCF4", true);
        xy->runWizard(1001);
        // Active rows fill slots in order of the rows still active. VCF2 takes slot 1 and VCF4
        // takes slot 2, skipping the inactive VCF1 and VCF3.
        EXPECT_FLOAT_EQ(meta.slot("MT", 1, 1), float(meta.indexOf("VCF2", "FM1")));
        EXPECT_FLOAT_EQ(meta.slot("MT", 2, 2), float(meta.indexOf("VCF4", "FM2")));
        EXPECT_FLOAT_EQ(meta.slot("MT", 1, 3), -1.0f);
        EXPECT_FLOAT_EQ(meta.slot("MT", 1, 8), -1.0f);
        EXPECT_EQ(meta.text("ZMas", "XY1L"), "FilterMod");
    }
}

TEST_F(XYTest, WizardStopsWhereTheMetaParametersEnd)
{
    // Four slots per meta and no label module.
    MetaInterface small(MetaInterface::Options{4, false});
    {
        testsupport::TraceCapture trace;
        // The four envelope rows fill all four slots, and the run fails only when it goes on to
        // clear a fifth. The rows written so far stay in place.
        EXPECT_FALSE(AM_XYWizard::run(&small, 1, 1002));
        EXPECT_TRUE(trace.contains("XY Wizard: Can't find X meta parameters for clearing...\n"));
        EXPECT_FLOAT_EQ(small.slot("MT", 1, 3), float(small.indexOf("ENV3", "Dec")));
    }
    {
        // Four X rows need a fourth slot.
        testsupport::TraceCapture trace;
        // Two slots per meta, with a label module present.
        MetaInterface tiny(MetaInterface::Options{2, true});
        // Pad 3 writes meta 5. The first two rows fit, and the third finds no slot.
        EXPECT_FALSE(AM_XYWizard::run(&tiny, 3, 1003));
        EXPECT_TRUE(trace.contains("XY Wizard: Can't find meta parameters...\n"));
        EXPECT_FLOAT_EQ(tiny.slot("MT", 5, 2), float(tiny.indexOf("ENV2", "Vel")));
        EXPECT_EQ(tiny.text("ZMas", "XY3L"), "") << "a stopped table labels nothing";
    }
    {
        testsupport::TraceCapture trace;
        // Pad 5 would need metas 9 and 10, which the small interface does not have. Negative and
        // maximal pad numbers are refused the same way.
        EXPECT_FALSE(AM_XYWizard::run(&small, 5, 1000));
        EXPECT_FALSE(AM_XYWizard::run(&small, -3, 1000));
        EXPECT_FALSE(AM_XYWizard::run(&small, std::numeric_limits<int32_t>::max(), 1000));
        EXPECT_EQ(trace.count("XY Wizard: Meta out of range...\n"), 3);
        // A null interface is refused without a trace line.
        EXPECT_FALSE(AM_XYWizard::run(nullptr, 1, 1000));
    }
}

TEST_F(XYTest, ScriptLinesRoundTrip)
{
    // reload loads the script and returns the script saved back from the loaded controls. A second
    // reload of that output must reproduce it exactly.
    const std::string first =
        reload("CONTROL type='XY' name='Pad' bounds='10 10 167 167'\n"
               "PARAMETER control='Pad' port='X Value' module='PCore' parameter='X_2'\n"
               "PARAMETER control='Pad' port='Y Value' module='PCore' parameter='Y_2'\n"
               "PROPERTY control='Pad' name='colours' id='1' value='white'\n");
    AM_ViewControl* top = vm->getTopControl();
    ASSERT_NE(top, nullptr);
    auto* pad = dynamic_cast<AM_View_XY*>(top->findByName("Pad"));
    ASSERT_NE(pad, nullptr);
    // The pad number comes from the loaded X binding, X_2.
    EXPECT_EQ(pad->getPadNumber(), 2);
    EXPECT_EQ(pad->getPort(1)->parameter, param("PCore", "Y_2"));
    EXPECT_NE(first.find("CONTROL type='XY' name='Pad'"), std::string::npos) << first;
    EXPECT_NE(first.find("value='white'"), std::string::npos) << first;
    EXPECT_NE(first.find("parameter='Y_2'"), std::string::npos) << first;
    // Saving is stable: the saved script reloads to the same text.
    EXPECT_EQ(reload(first), first);
}

// A graphic that records where it is drawn.
class PlacedGraphic : public AM_Graphic {
public:
    PlacedGraphic(AM_GuiServices* services, float w, float h) : AM_Graphic(services, 0)
    {
        setWidth(w);
        setHeight(h);
    }
    // Records each placement rectangle and the value passed in, without drawing anything.
    void draw(AM_Context*, const AM_Rect* rect, float value) override
    {
        places.push_back(*rect);
        values.push_back(value);
    }
    std::vector<AM_Rect> places;
    std::vector<float> values;
};

TEST_F(XYTest, GraphicsFillTheBoundsAndThePuckFollowsTheValues)
{
    AM_View_XY* xy = boundPad(1);
    // The graphics are locals, so both are detached at the end of the test before they are
    // destroyed.
    PlacedGraphic background(vm.get(), 10, 10);
    PlacedGraphic puck(vm.get(), 17, 7);
    xy->setGraphic(&background, 0);
    xy->setGraphic(&puck, 1);
    // 38,38 gives x = -50 and y = 50, which are fractions 0.25 and 0.75 of their ranges.
    press(xy, {{38, 38}});
    testsupport::HeadlessCanvas canvas(200, 200, 1);
    canvas.begin();
    xy->draw(&canvas.context());
    ASSERT_EQ(background.places.size(), 1u);
    // The background is drawn over the pad's full 107 px bounds, not at its own 10 px size.
    EXPECT_FLOAT_EQ(background.places[0].w, 107.0f);
    ASSERT_EQ(puck.places.size(), 1u);
    // x: 10 + (107 - 17) * 0.25, y: 10 + (107 - 7) * (1 - 0.75).
    EXPECT_FLOAT_EQ(puck.places[0].x, 32.5f);
    EXPECT_FLOAT_EQ(puck.places[0].y, 35.0f);
    EXPECT_FLOAT_EQ(puck.places[0].w, 17.0f);
    // The puck is drawn with value 1.0 at this position.
    EXPECT_FLOAT_EQ(puck.values[0], 1.0f);
    xy->setGraphic(nullptr, 0);
    xy->setGraphic(nullptr, 1);
}

TEST_F(XYTest, PadsMatchTheirReferencePictures)
{
    // Drawn pads at the centre, a corner and an edge, and one of plain
    // colours with the frame handle.
    AM_ViewControl* root = make<AM_ViewControl>("XY", {0, 0, 1, 1});
    const struct {
        AM_Rect bounds;
        float x, y;
    } pads[] = {
        {{8, 8, 120, 120}, 0, 0},
        {{136, 8, 120, 120}, -70, 85},
        {{264, 8, 72, 72}, 100, -100},
    };
    for (const auto& p : pads) {
        AM_View_XY* xy = make<AM_View_XY>("XY", p.bounds);
        xy->setParameterValue(0, &p.x);
        xy->setParameterValue(1, &p.y);
    }
    // The coloured pad overrides all three colour slots: background, border and value.
    AM_View_XY* coloured = make<AM_View_XY>("XY", {264, 88, 72, 40});
    const float x = 40, y = 20;
    coloured->setParameterValue(0, &x);
    coloured->setParameterValue(1, &y);
    AM_Colour background(vm.get(), "xb", 0x30343AFF), border(vm.get(), "xf", 0x9098A0FF),
        value(vm.get(), "xv", 0x7FC97FFF);
    coloured->setColour(&background, 0);
    coloured->setColour(&border, 1);
    coloured->setColour(&value, 2);
    for (const float zoom : {1.0f, 2.0f})
        EXPECT_EQ(paint(root, 344, 136, "xy_pads", zoom), "") << zoom;
    for (int i = 0; i < 3; ++i)
        coloured->setColour(nullptr, i);
}

} // namespace

} // namespace AM_View_XY_test
