/*
 * Tests for AM_View_Rack, a control that stacks unit panes in one column and glides them into
 * place over repeated calls to arrangeUnits. Its units are named through "layer" properties and
 * picked out by bits of each pane's layer mask. RackTest builds racks and panes through the view
 * manager, and settle() drives the layout ticks until the panes stop moving. The cases cover
 * hiding and showing units by name, wheel and scroll-bar scrolling, selection messages and scroll
 * modes, the run and edit menus, embedding, clip balance, drawing, and script round trips. Two
 * small contexts observe drawing without rendering anything.
 */
#include "DisplayFixture.h"
#include "TraceCapture.h"

#include "gui/controls/AM_View_Pane.h"
#include "gui/controls/AM_View_Rack.h"
#include "gui/graphics/AM_Colour.h"
#include "gui/graphics/AM_Context.h"

#include <algorithm>
#include <string>
#include <vector>

namespace AM_View_Rack_test {

namespace {

using namespace controltest;

// A context that only counts its clip pushes and pops.
class ClipCountingContext : public AM_Context {
public:
    // An empty override, so this context draws no lines.
    void drawPolyline(const float*, int, float, bool) override {}
    // Each push raises depth and each pop lowers it, so zero means the pushes and pops balanced
    // and a negative value would mean a pop with no matching push.
    void pushClip() override { ++depth; }
    void popClip() override { --depth; }
    int depth = 0;
};

// A context that keeps the texts drawn.
class TextRecordingContext : public AM_Context {
public:
    void drawPolyline(const float*, int, float, bool) override {}
    // Keeps every drawn text in the order it was drawn and ignores the rectangle and flags.
    void drawText(const char* text, const AM_Rect*, int, bool) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// Helpers for building racks and unit panes through the fixture's view manager, and for reading
// its recorded menus.
class RackTest : public ControlTest {
protected:
    AM_View_Rack* rack(AM_Rect bounds = {0, 0, 200, 400})
    {
        return make<AM_View_Rack>("Rack", bounds);
    }
    // A unit pane of the height on the unit mask.
    AM_View_Pane* unit(AM_View_Rack* r, uint32_t mask, float height, float y = 0,
                       float width = 150)
    {
        // The pane's x is always 0, because the rack sets the column position itself; y, height
        // and width come from the caller, and width defaults to 150.
        AM_Rect bounds{0, y, width, height};
        // Created by type name through the view manager's factory, then downcast so pane-only
        // calls can be made on it.
        auto* p = dynamic_cast<AM_View_Pane*>(vm->createControl("Pane", &bounds));
        // Clears only the edit-mode state bit and leaves the pane's other state bits as they were.
        p->setState(p->getState() & ~kStateEditMode);
        // The mask decides which unit the pane belongs to: 0x1 is unit 0, 0x2 is unit 1, 0x4 is
        // unit 2.
        r->addControl(p, mask, false);
        return p;
    }
    // Ticks until nothing moves (at most 50).
    static void settle(AM_View_Rack* r)
    {
        // The loop never stops early; the tests expect a tick after arrival to leave positions
        // alone.
        for (int i = 0; i < 50; ++i)
            r->arrangeUnits(nullptr);
    }
    AM_Colour* colour(const char* name, uint32_t rgba)
    {
        // Registered with the view manager before a control is given it.
        auto* c = new AM_Colour(vm.get(), name, rgba);
        vm->addColour(c);
        return c;
    }
    std::vector<std::string> menuTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& i : vm->items)
            texts.push_back(i.text);
        return texts;
    }
    static AM_MenuItem ownCommand(uint32_t sub)
    {
        AM_MenuItem chosen;
        // Packs the sub-command with kMenuCodeOwnCommand, the form handleMenuCommand receives for
        // a control's own menu entries.
        chosen.command = AM_menuCommand(sub, kMenuCodeOwnCommand);
        return chosen;
    }
};

TEST_F(RackTest, UnitsGlideToTheirPlaces)
{
    AM_View_Rack* r = rack({0, 0, 200, 400});
    AM_View_Pane* far = unit(r, 0x1, 50, 25);
    // Far: 25 units off glides 0.75 of the way (truncated), then arrives.
    EXPECT_EQ(far->getBounds().y, 25 - 18) << "the add lays it out once";
    EXPECT_EQ(far->getBounds().x, 6) << "the margin of a column that fits";
    // The remaining gap of 7 is within the 8-unit snap, so this single tick lands the pane at 0.
    r->arrangeUnits(nullptr);
    EXPECT_EQ(far->getBounds().y, 0);
    r->arrangeUnits(nullptr);
    EXPECT_EQ(r->getApproach(), 0.35f) << "a tick without a move settles the approach";

    // Near: 8 units arrive in one tick, whatever the approach.
    far->moveBy(0, 8, false, false);
    // The 8-unit push snaps straight back; this is the largest gap that still arrives in one tick.
    r->arrangeUnits(nullptr);
    EXPECT_EQ(far->getBounds().y, 0);

    // A second unit stacks below the first without a gap.
    AM_View_Pane* next = unit(r, 0x2, 40, 300);
    settle(r);
    EXPECT_EQ(next->getBounds().y, 50);
    EXPECT_EQ(r->getColumnHeight(), 90);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(RackTest, HiddenUnitsLeaveTheColumn)
{
    AM_View_Rack* r = rack();
    // Names units 0 to 2; the masks 0x1, 0x2 and 0x4 below select them in the same order.
    r->setProperty("layer", 0, "Osc");
    r->setProperty("layer", 1, "Env");
    r->setProperty("layer", 2, "Filter");
    AM_View_Pane* osc = unit(r, 0x1, 60);
    AM_View_Pane* env = unit(r, 0x2, 60);
    AM_View_Pane* filter = unit(r, 0x4, 60);
    settle(r);
    // Stacked 60 units each, so Filter, the third unit, sits at 120.
    EXPECT_EQ(filter->getBounds().y, 120);

    // The message clears the unit's shown bit at once; the column closes up only on later ticks.
    r->receiveMessage(nullptr, kPaneMsgRackUnit, AM_View_Rack::kHideUnit, const_cast<char*>("Env"));
    EXPECT_EQ(r->getShownUnits() & 0x2u, 0u);
    settle(r);
    EXPECT_FALSE(env->isVisible());
    EXPECT_EQ(filter->getBounds().y, 60);
    EXPECT_TRUE(osc->isVisible());

    r->receiveMessage(nullptr, kPaneMsgRackUnit, AM_View_Rack::kShowUnit, const_cast<char*>("Env"));
    settle(r);
    EXPECT_TRUE(env->isVisible());
    EXPECT_EQ(filter->getBounds().y, 120);

    // A name that is no unit changes nothing.
    const uint32_t shown = r->getShownUnits();
    // An unknown name is ignored, so the shown mask keeps every bit it had.
    r->setUnitState("Nothing", AM_View_Rack::kHideUnit);
    EXPECT_EQ(r->getShownUnits(), shown);
}

TEST_F(RackTest, ATallColumnScrollsWithinItsRange)
{
    AM_View_Rack* r = rack({0, 0, 200, 100});
    // Two 80-unit units give a 160-unit column in a 100-unit rack, which cannot fit, so the 6-unit
    // margin seen in the first test is dropped.
    AM_View_Pane* first = unit(r, 0x1, 80);
    AM_View_Pane* second = unit(r, 0x2, 80);
    settle(r);
    EXPECT_EQ(r->getColumnHeight(), 160);
    EXPECT_FALSE(r->contentFits());
    EXPECT_EQ(first->getBounds().x, 0) << "no margin while the column does not fit";
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible() && second->getBounds().y > 100);

    struct Step {
        float steps;
        float expected;
    };
    // Each wheel step scrolls 30 units, and the offset is clamped between 100 - 160 = -60 and 0,
    // so the third -1 stays at -60 and +3 stops at 0.
    const Step steps[] = {{-1, -30}, {-1, -60}, {-1, -60}, {3, 0}};
    for (const Step& s : steps) {
        r->onMouseWheel(s.steps);
        EXPECT_EQ(r->getScrollOffset(), s.expected) << s.steps;
    }
    // Wheeling the rack makes it the view manager's wheel control.
    EXPECT_EQ(vm->getWheelControl(), r);
    r->onMouseWheel(-2);
    settle(r);
    // At offset -60 the second unit's top is 80 - 60 = 20.
    EXPECT_EQ(second->getBounds().y, 20);
    EXPECT_FALSE(first->isVisible() && first->getBounds().y + 80 < 0);

    // The scroll bar: a press within 12 units of the right edge drags it.
    const float grip[2] = {195, 10};
    // x = 195 lies within 12 units of the right edge at 200, so the press grabs the scroll bar and
    // returns true.
    EXPECT_TRUE(r->onMouseDown(grip, 0));
    const float down[2] = {195, 0};
    r->onMouseDrag(down, 0);
    // The offset was -60; moving the grip up 10 units scrolls back 10 × 160 / 100 = 16, which
    // gives -44.
    EXPECT_EQ(r->getScrollOffset(), -44) << "10 units x 160 / 100, truncated";
    r->onMouseUp(down, 0);
    const float inside[2] = {100, 10};
    // A press away from the bar is refused, so the drag that follows leaves the offset where it
    // was.
    EXPECT_FALSE(r->onMouseDown(inside, 0));
    r->onMouseDrag(down, 0);
    EXPECT_EQ(r->getScrollOffset(), -44);
}

TEST_F(RackTest, AShortColumnDoesNotScroll)
{
    AM_View_Rack* r = rack({0, 0, 200, 400});
    unit(r, 0x1, 80);
    settle(r);
    // 80 units fit in 400, so neither the wheel nor a press at the bar's place has any effect.
    EXPECT_TRUE(r->contentFits() || r->getColumnHeight() <= 400);
    r->onMouseWheel(-3);
    EXPECT_EQ(r->getScrollOffset(), 0);
    const float grip[2] = {195, 10};
    EXPECT_FALSE(r->onMouseDown(grip, 0));
}

TEST_F(RackTest, SelectingAUnitAnnouncesItOnceAndBringsItForward)
{
    AM_View_Rack* r = rack({0, 0, 200, 100});
    r->setProperty("layer", 0, "Osc");
    r->setProperty("layer", 1, "Env");
    r->setProperty("layer", 2, "Filter");
    unit(r, 0x1, 80);
    unit(r, 0x2, 80);
    AM_View_Pane* filter = unit(r, 0x4, 80);
    settle(r);
    // Registered so that it records the messages the rack sends.
    auto* recorder = new RecordingControl(vm.get(), nullptr);
    vm->registerControl(recorder, nullptr);

    r->setUnitState("Filter", AM_View_Rack::kSelectUnit);
    r->setUnitState("Filter", AM_View_Rack::kSelectUnit);
    r->setUnitState("Env", AM_View_Rack::kSelectUnit);
    std::vector<std::pair<uint32_t, std::string>> seen;
    for (const auto& m : recorder->received)
        if (m.message == kPaneMsgModuleSelected)
            seen.emplace_back(m.arg, m.text);
    // Each change of selection sends a deselect (arg 0) for the old unit before the select (arg 1)
    // for the new one; selecting Filter a second time sends nothing.
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {1, "Filter"}, {0, "Filter"}, {1, "Env"}};
    EXPECT_EQ(seen, expected);
    EXPECT_STREQ(r->getSelectedUnit(), "Env");

    // Auto scroll centres a unit that lies outside.
    r->setUnitState("Osc", AM_View_Rack::kSelectUnit);
    settle(r);
    r->onMouseWheel(-10);
    settle(r);
    ASSERT_LT(r->getScrollOffset(), 0);
    r->setScrollMode(AM_View_Rack::kAutoScroll);
    r->setUnitState("Osc", AM_View_Rack::kSelectUnit);
    // Osc is the first unit and its top is at 0, so centring it is clamped to the column's top.
    EXPECT_EQ(r->getScrollOffset(), 0) << "held at the column's top";

    // Selected on top moves the unit to the front of the column.
    r->setScrollMode(AM_View_Rack::kSelectedOnTop);
    r->setUnitState("Filter", AM_View_Rack::kSelectUnit);
    // Selected on top reorders the rack's children, so Filter becomes the first child and then
    // settles at y = 0.
    EXPECT_EQ(r->getFirstChildControl(), filter);
    settle(r);
    EXPECT_EQ(filter->getBounds().y, 0);
}

TEST_F(RackTest, ARackMemberIsPutIntoItsModulesUnit)
{
    AM_View_Rack* r = rack();
    r->setProperty("layer", 0, "Osc");
    r->setProperty("layer", 1, "Env");
    AM_View_Pane* member = unit(r, 0x1, 60);
    member->setRackMember(true);
    const float at[2] = {5, 5};
    AM_MenuItem env;
    // Sub-command 1 names unit index 1, Env, so the member's mask becomes 1 << 1 = 0x2.
    env.command = AM_menuCommand(1, AM_View_Pane::kAssignModuleCode);
    testsupport::TraceCapture trace;
    EXPECT_TRUE(member->handleMenuCommand(at, kEditMenuId, true, &env));
    EXPECT_EQ(member->getLayerMask(), 0x2u);
    EXPECT_TRUE(trace.contains("asking parent to set us straight from 1"));
    EXPECT_TRUE(trace.contains("to 2"));
    // A unit name the rack does not have leaves the member where it is.
    r->receiveMessage(member, kPaneMsgRackMemberUnit, 0, const_cast<char*>("Nowhere"));
    EXPECT_EQ(member->getLayerMask(), 0x2u);
}

TEST_F(RackTest, UnitCountsStayWithinThirtyTwo)
{
    AM_View_Rack* r = rack();
    testsupport::TraceCapture trace;
    // Unit indices run from 0 to 31, one for each bit of a 32-bit mask, so index 32 is refused and
    // no unit is added.
    r->setProperty("layer", 32, "Far");
    EXPECT_EQ(r->getNumLayers(), 0);
    EXPECT_TRUE(trace.contains("unit 32 refused"));
    // Each add with kAllLayers adds a unit; the 33rd add is refused, so the count stops at 32.
    for (int n = 0; n < 33; ++n)
        unit(r, kAllLayers, 10);
    EXPECT_EQ(r->getNumLayers(), 32);
    EXPECT_TRUE(trace.contains("no unit added, it has 32 already"));
    // An index past the end is clamped to the last unit, 31.
    r->selectLayer(40);
    EXPECT_EQ(r->getCurrentLayer(), 31);
}

TEST_F(RackTest, TheClipIsClosedOnlyWhenItWasOpened)
{
    AM_View_Rack* r = rack();
    ClipCountingContext context;
    // Drawing opens a clip that only drawOverlay closes, so the depth stays at 1 between the two
    // calls.
    r->draw(&context);
    EXPECT_EQ(context.depth, 1);
    r->drawOverlay(&context);
    EXPECT_EQ(context.depth, 0);
    r->drawOverlay(&context);
    EXPECT_EQ(context.depth, 0) << "an overlay without a drawing pops nothing";
    r->draw(&context);
    // The second draw closes the clip left open by the first before opening its own, so the depth
    // stays at 1.
    r->draw(&context);
    EXPECT_EQ(context.depth, 1) << "a drawing whose overlay never came closes its clip";
    ClipCountingContext other;
    // An overlay on a context the rack did not draw into pops nothing there and leaves the open
    // clip on the first context.
    r->drawOverlay(&other);
    EXPECT_EQ(other.depth, 0) << "another context's clip is not touched";
    r->drawOverlay(&context);
    EXPECT_EQ(context.depth, 0);

    // Painted as a tree, with children, the clips balance.
    unit(r, 0x1, 50);
    const AM_Rect all{0, 0, 1000, 1000};
    // Painted as a tree with a child, the draw and overlay clips balance back to 0.
    r->paintTree(&context, &all);
    EXPECT_EQ(context.depth, 0);
}

TEST_F(RackTest, RunMenuSwitchesTheScrollMode)
{
    AM_View_Rack* r = rack();
    const float at[2] = {5, 5};
    // Button 2 opens the run menu; auto scroll is shown checked as the starting mode.
    r->onMouseDown(at, 2);
    ASSERT_EQ(vm->items.size(), 2u);
    EXPECT_EQ(vm->items[0].text, "auto scroll");
    EXPECT_EQ(vm->items[0].flags, uint32_t(kMenuChecked));
    EXPECT_EQ(vm->items[1].text, "selected on top");
    EXPECT_EQ(vm->items[1].flags, uint32_t(kMenuCheckable));
    struct Case {
        uint32_t sub;
        int32_t mode;
    };
    // Each command toggles its own mode: choosing the active mode turns scrolling off (kNoScroll),
    // and choosing the other mode switches to it.
    const Case cases[] = {{AM_View_Rack::kCmdAutoScroll, AM_View_Rack::kNoScroll},
                          {AM_View_Rack::kCmdSelectedOnTop, AM_View_Rack::kSelectedOnTop},
                          {AM_View_Rack::kCmdSelectedOnTop, AM_View_Rack::kNoScroll},
                          {AM_View_Rack::kCmdAutoScroll, AM_View_Rack::kAutoScroll}};
    for (const Case& c : cases) {
        AM_MenuItem chosen;
        chosen.command = AM_menuCommand(c.sub, kMenuCodeOwnCommand);
        EXPECT_TRUE(r->handleMenuCommand(at, kRunMenuId, true, &chosen));
        EXPECT_EQ(r->getScrollMode(), c.mode);
    }
}

TEST_F(RackTest, EditCommandsToggleTheSwitchesAndRenameTheCurrentUnit)
{
    AM_View_Pane* root = make<AM_View_Pane>("Pane", {0, 0, 400, 400});
    auto* r = make<AM_View_Rack>("Rack", {10, 10, 200, 300}, root);
    r->setProperty("layer", 0, "Osc");
    r->setProperty("layer", 1, "Env");
    // Makes Env the current unit, so the edit menu offers "rename Env".
    r->selectLayer(1);
    vm->setRootViewForTest(root);
    vm->setEditMode(true);
    ASSERT_TRUE(vm->isEditMode());
    const float at[2] = {5, 5};
    r->buildEditMenu(at, true, 0);
    // The name first; the rack's items end the menu.
    const std::vector<std::string> texts = menuTexts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts.front(), r->getName());
    // The rack adds the last five entries after the edit menu's other items.
    const std::vector<std::string> tail(texts.end() - 5, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-", "rename Env", "-", "movable", "hideOnInit"}));

    // Each command flips its own switch only.
    struct Step {
        uint32_t sub;
        bool movable;
        bool hideOnInit;
    };
    const Step steps[] = {{AM_View_Rack::kCmdMovable, true, false},
                          {AM_View_Rack::kCmdHideOnInit, true, true},
                          {AM_View_Rack::kCmdMovable, false, true},
                          {AM_View_Rack::kCmdHideOnInit, false, false}};
    for (const Step& s : steps) {
        const AM_MenuItem chosen = ownCommand(s.sub);
        EXPECT_TRUE(r->handleMenuCommand(at, kEditMenuId, true, &chosen));
        EXPECT_EQ(r->isMovable(), s.movable) << s.sub;
        EXPECT_EQ(r->isHideOnInit(), s.hideOnInit) << s.sub;
    }

    // The rename edits the current unit's name; a name a script cannot hold
    // is refused and the one before stays.
    struct Typed {
        const char* text;
        const char* kept;
        bool refused;
    };
    // An apostrophe is refused because script lines wrap their values in single quotes.
    const Typed typed[] = {{"Lfo", "Lfo", false}, {"Bad'Name", "Lfo", true}};
    const AM_MenuItem rename = ownCommand(AM_View_Rack::kCmdRenameUnit);
    for (const Typed& t : typed) {
        EXPECT_TRUE(r->handleMenuCommand(at, kEditMenuId, true, &rename));
        ASSERT_TRUE(vm->isTextEntryOpen());
        testsupport::TraceCapture trace;
        // Typing into the open text entry commits it; a refused name leaves "Lfo" and writes the
        // refusal to the trace.
        vm->typeEntry(t.text);
        EXPECT_STREQ(r->getLayerName(1), t.kept) << t.text;
        EXPECT_EQ(trace.contains("unit name refused"), t.refused) << t.text;
    }

    // In edit mode the frame carries the name and the current unit.
    r->setEditMode(true);
    TextRecordingContext context;
    r->drawEditFrame(&context);
    // The current unit, index 1, is shown one-based as "Layer 2".
    EXPECT_NE(std::find(context.texts.begin(), context.texts.end(),
                        std::string(r->getName()) + " - Layer 2"),
              context.texts.end());
}

TEST_F(RackTest, AnEmbeddedControlIsOffsetIntoTheRackOnTheGivenUnit)
{
    AM_View_Rack* r = rack({20, 30, 200, 300});
    r->setProperty("layer", 0, "Osc");
    r->setProperty("layer", 1, "Env");
    // A hidden unit is not laid out, so the control stays where the embed
    // put it.
    r->setUnitState("Env", AM_View_Rack::kHideUnit);
    auto* other = make<AM_View_Pane>("Pane", {300, 0, 100, 100});
    AM_Rect bounds{5, 5, 20, 20};
    AM_ViewControl* moved = vm->createControl("Knob", &bounds);
    other->addControl(moved, kAllLayers, false);
    testsupport::TraceCapture trace;
    // The control being moved is the sender, and the argument is the unit mask it gets, 0x2, which
    // is Env.
    r->receiveMessage(moved, kPaneMsgEmbed, 0x2, nullptr);
    // Offset by the rack's corner.
    const AM_Rect placed = moved->getBounds();
    // The control kept its own (5, 5) and gained the rack's corner (20, 30).
    EXPECT_EQ(placed.x, 25);
    EXPECT_EQ(placed.y, 35);
    EXPECT_EQ(moved->getParentControl(), r);
    EXPECT_EQ(moved->getLayerMask(), 0x2u);
    // Env is hidden, so the control on that unit is not visible.
    EXPECT_FALSE(moved->isVisible());
    EXPECT_FALSE(trace.contains(std::string(moved->getName()) + " - ")) << trace.text();

    // A rack is never moved into its own subtree.
    AM_View_Pane* inner = unit(r, 0x1, 40);
    // The rack is the inner pane's parent, so embedding the rack inside that pane is refused and
    // both parents stay as they were.
    inner->receiveMessage(r, kPaneMsgEmbed, 0x1, nullptr);
    EXPECT_EQ(inner->getParentControl(), r);
    EXPECT_EQ(r->getParentControl(), nullptr);
}

TEST_F(RackTest, RacksDrawTheirColumnAndScrollBar)
{
    AM_View_Rack* r = rack({0, 0, 160, 120});
    r->setColour(colour("RackBack", 0x1E2126FF), 0);
    r->setColour(colour("RackEdge", 0x5A606BFF), 1);
    r->setColour(colour("RackTrack", 0x3A3F47FF), 2);
    r->setColour(colour("RackThumb", 0xE9A23BFF), 3);
    const uint32_t fills[] = {0x343A44FF, 0x2D4050FF, 0x3F3550FF};
    auto* face = new BadgeGraphic(vm.get(), "Face");
    vm->addGraphic(face);
    int k = 0;
    for (uint32_t fill : fills) {
        // As wide as the rack leaves beside its scroll bar.
        AM_View_Pane* p = unit(r, 1u << k, 56, 0, 147);
        // The knob's rectangle is set relative to its pane: 10 units in and 14 units down.
        AM_Rect knob{p->getBounds().x + 10, p->getBounds().y + 14, 28, 28};
        AM_ViewControl* dial = vm->createControl("Knob", &knob);
        dial->setGraphic(face, 1);
        p->addControl(dial, kAllLayers, false);
        dial->setState(dial->getState() & ~kStateEditMode);
        p->setColour(colour(("UnitFill" + std::to_string(k)).c_str(), fill), 0);
        p->setColour(colour(("UnitEdge" + std::to_string(k)).c_str(), 0x6A717DFF), 1);
        ++k;
    }
    settle(r);
    // One wheel step scrolls the column, so the picture shows the scroll bar away from its top.
    r->onMouseWheel(-1);
    settle(r);
    for (float zoom : {1.0f, 2.0f})
        EXPECT_EQ(paint(r, 160, 120, "racks", zoom), "") << zoom;
}

TEST_F(RackTest, ScriptLinesRoundTrip)
{
    const std::string script =
        "CONTROL type='Rack' name='Column' bounds='0 0 200 300'\n"
        "CONTROL type='Pane' name='First' bounds='0 0 150 60' parent='Column' layerMask='1'\n"
        "CONTROL type='Pane' name='Second' bounds='0 0 150 60' parent='Column' layerMask='2'\n"
        "PROPERTY control='Column' name='layer' id='0' value='Osc'\n"
        "PROPERTY control='Column' name='layer' id='1' value='Env'\n"
        "PROPERTY control='Column' name='movable' id='0' value='YES'\n"
        "PROPERTY control='Column' name='hideOnInit' id='0' value='YES'\n"
        "PROPERTY control='Second' name='RackMember' id='0' value='YES'\n";
    // Builds the rack, its two panes and their properties from the script.
    vm->parseScript(script.c_str(), int32_t(script.size()), true);
    auto* column = dynamic_cast<AM_View_Rack*>(vm->getTopControl()->findByName("Column"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getNumLayers(), 2);
    EXPECT_TRUE(column->isMovable());
    EXPECT_TRUE(column->isHideOnInit());
    std::string text;
    column->writeControl(&text);
    for (const char* line : {"CONTROL type='Rack' name='Column'",
                             "\nPROPERTY control='Column' name='layer' id='0' value='Osc'",
                             "\nPROPERTY control='Column' name='layer' id='1' value='Env'",
                             "\nPROPERTY control='Column' name='movable' id='0' value='YES'",
                             "\nPROPERTY control='Column' name='hideOnInit' id='0' value='YES'"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    std::string whole;
    column->writeControlTree(&whole);
    // Writes the control lines first and the property lines after them, so the panes exist before
    // the properties that name them.
    column->writePropertyTree(&whole);
    NamedInterface other;
    // A second view manager with its own interface, set up in the same order as the other
    // fixture's: process description, init, defaults, then standard controls.
    MenuViewMan fresh(&other, nullptr, nullptr);
    const AM_PluginInfo info = pluginInfo("OtherSynth");
    fresh.setProcessDescription(&info);
    fresh.init(nullptr);
    fresh.registerDefaults();
    AM_installStandardControls(&fresh);
    fresh.parseScript(whole.c_str(), int32_t(whole.size()), true);
    auto* again = dynamic_cast<AM_View_Rack*>(fresh.getTopControl()->findByName("Column"));
    ASSERT_NE(again, nullptr);
    std::string copy;
    again->writeControlTree(&copy);
    again->writePropertyTree(&copy);
    // Writing the parsed copy must give back the same text, character for character.
    EXPECT_EQ(copy, whole);

    // With hideOnInit set, the GUI-loaded message hides the rack.
    column->receiveMessage(nullptr, kPaneMsgGuiLoaded, 0, nullptr);
    EXPECT_FALSE(column->isVisible());
}

} // namespace

} // namespace AM_View_Rack_test
