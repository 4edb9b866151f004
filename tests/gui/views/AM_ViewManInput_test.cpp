// Input routing of the view manager: zoomed points, run-mode tracking,
// edit-mode selection painting, the wheel gesture, drag and drop and keys.

#include "PortFixture.h"
#include "TraceCapture.h"

#include <string>
#include <vector>

namespace AM_ViewManInput_test {

namespace {

using namespace viewtest;

// A control that records what reaches it.
class InputControl : public PaintControl {
public:
    // Setting acceptsWheel_ makes every InputControl opt into wheel input; the wheel test relies
    // on this when it expects A and B to receive steps.
    InputControl(AM_ViewMan* vm, const AM_Rect& bounds) : PaintControl(vm, bounds)
    {
        acceptsWheel_ = 1;
    }
    // Returning keepPress lets a test decide whether the manager goes on tracking the press; the
    // zoom test turns it off to get an untracked press.
    bool onMouseDown(const float* point, uint32_t) override
    {
        events.push_back("down " + at(point));
        return keepPress;
    }
    void onMouseDrag(const float* point, uint32_t) override { events.push_back("drag " + at(point)); }
    void onMouseUp(const float* point, uint32_t) override { events.push_back("up " + at(point)); }
    // The log truncates steps with int(), so a 1.7 step is recorded as "wheel 1" and -1.0 as
    // "wheel -1".
    void onMouseWheel(float steps) override { events.push_back("wheel " + std::to_string(int(steps))); }
    // The gesture edges are logged before the base call, so PaintControl's own wheel bookkeeping
    // still runs.
    void beginWheel() override
    {
        events.push_back("begin wheel");
        PaintControl::beginWheel();
    }
    void endWheel() override
    {
        events.push_back("end wheel");
        PaintControl::endWheel();
    }
    // Modifiers are appended only when nonzero and the state only when it is not kDragStateOver. A
    // plain hover logs "over 50,30", while modifiers 4 give "over 130,30 keys 4"; any other state
    // would show as an extra " state n" suffix.
    void onDragOver(const float* point, uint32_t modifiers, uint32_t state) override
    {
        std::string event = "over " + at(point);
        if (modifiers != 0)
            event += " keys " + std::to_string(modifiers);
        if (state != kDragStateOver)
            event += " state " + std::to_string(int32_t(state));
        events.push_back(event);
    }
    void onDragLeave() override { events.push_back("leave"); }
    // A null text is logged as an empty string after the space, so the event line is always built.
    void onDrop(const float* point, const char* text) override
    {
        events.push_back("drop " + at(point) + " " + (text != nullptr ? text : ""));
    }
    bool onKeyDown(uint32_t key, uint32_t modifiers) override
    {
        events.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers));
        return true;
    }
    void onDoubleClick(const float* point, uint32_t) override { events.push_back("double " + at(point)); }

    // Coordinates are truncated to int, so only whole GUI units can be compared; (150.0, 40.0)
    // gives "150,40".
    static std::string at(const float* p)
    {
        return std::to_string(int(p[0])) + "," + std::to_string(int(p[1]));
    }

    // keepPress defaults to true so presses are tracked unless a test says otherwise; events keeps
    // arrival order for whole-sequence comparisons.
    bool keepPress = true;
    std::vector<std::string> events;
};

// InputViewMan exposes protected manager state to the tests. setPending(-1) clears the pending
// script, and optionByte 1 is the same switch the load tests use to start GUI editing.
class InputViewMan : public TestViewMan {
public:
    using TestViewMan::TestViewMan;
    void setPending(int32_t index) { pendingScript_ = index; }
    void setLoading(bool on) { scriptLoading_ = on ? 1 : 0; }
    void setGuiEditing(bool on) { pluginInfo_.optionByte = on ? 1 : 0; }
};

// A 400 x 300 top pane in run mode holding a root view with two controls,
// "A" at (40, 20) and "B" at (120, 20), each 40 x 40.
class InputTest : public ParameterTest {
protected:
    // The process description is set before init and the defaults are registered after it. The
    // root view's flags are ORed onto whatever state it has after the top pane is switched to run
    // mode, so the root ends up edit-mode, locked, handle-less and marked as the root view.
    InputTest()
    {
        view = std::make_unique<InputViewMan>(&interface, nullptr, nullptr);
        vm = static_cast<InputViewMan*>(view.get());
        const AM_PluginInfo info = pluginInfo("TestSynth");
        vm->setProcessDescription(&info);
        vm->init(nullptr);
        vm->registerDefaults();
        top = addPaintControl(vm, nullptr, "Top", {0, 0, 400, 300}, true);
        root = addPaintControl(vm, top, "Root", {0, 0, 400, 300}, true);
        vm->setRootViewForTest(root);
        a = add("A", {40, 20, 40, 40});
        b = add("B", {120, 20, 40, 40});
        // C at (200, 20) is the control right of B; the painting, blocking and wheel tests use it
        // as a third target.
        c = add("C", {200, 20, 40, 40});
        top->setEditMode(false);
        // The root view stays in edit mode, locked, without handles.
        root->setState(root->getState() | kStateEditMode | kStateLocked |
                       kStateNoResizeHandles | kStateRootView);
    }

    // Each control is added straight under the root on all layers, so tree order is A, B, C; the
    // selection and focus tests depend on that order.
    InputControl* add(const char* name, const AM_Rect& bounds)
    {
        auto* control = new InputControl(vm, bounds);
        control->setName(name);
        root->addControl(control, kAllLayers, false);
        return control;
    }

    void editMode() { vm->setEditMode(true); }
    // Reads only the kStateSelected bit, ignoring the other state flags.
    static bool selected(const AM_ViewControl* control)
    {
        return (control->getState() & kStateSelected) != 0;
    }

    InputViewMan* vm = nullptr;
    PaintControl* top = nullptr;
    PaintControl* root = nullptr;
    InputControl* a = nullptr;
    InputControl* b = nullptr;
    InputControl* c = nullptr;
};

using Events = std::vector<std::string>;

// At zoom 2 each window point is halved before hit-testing. (100, 60) becomes (50, 30), which lies
// in A's 40..80 by 20..60 box. (300, 80) becomes (150, 40), which is over B, but the tracked press
// keeps the drag on A. The release at (310, 90) arrives as (155, 45).
TEST_F(InputTest, AtZoomTwoAPressDragAndReleaseReachTheControlUnderThePointInGuiUnits)
{
    vm->setZoom(2.0f);
    EXPECT_TRUE(vm->handleMouseDown(100, 60, 0)); // GUI (50, 30): inside A
    EXPECT_TRUE(vm->isPressTracked());
    EXPECT_EQ(vm->getActiveControl(), a);
    vm->handleMouseDrag(300, 80, 0); // over B: still A's drag
    vm->handleMouseUp(310, 90, 0);
    EXPECT_FALSE(vm->isPressTracked());
    EXPECT_EQ(a->events, (Events{"down 50,30", "drag 150,40", "up 155,45"}));
    EXPECT_TRUE(b->events.empty());

    // A press the control does not keep is not tracked.
    a->keepPress = false;
    // Because A returns false from onMouseDown, handleMouseDown reports false and nothing is
    // tracked.
    EXPECT_FALSE(vm->handleMouseDown(100, 60, 0));
    EXPECT_FALSE(vm->isPressTracked());
    // A press on nothing: the top pane takes no press either.
    EXPECT_FALSE(vm->handleMouseDown(780, 580, 0));
}

// With no tracked press, a release returns false, logs its trace line and reaches no control.
TEST_F(InputTest, AReleaseWithoutAPressCallsNoControl)
{
    testsupport::TraceCapture trace;
    EXPECT_FALSE(vm->handleMouseUp(50, 30, 0));
    EXPECT_TRUE(trace.contains("MouseUp Without Tracking\n"));
    EXPECT_TRUE(a->events.empty());
}

// Two separate gates are checked: a pending script index of 0 or more, and the loading flag. Each
// logs its own trace. Both are reset at the end so the fixture is left accepting input again.
TEST_F(InputTest, EventsDuringAScriptLoadAreDropped)
{
    testsupport::TraceCapture trace;
    vm->setPending(0);
    EXPECT_FALSE(vm->handleMouseDown(50, 30, 0));
    EXPECT_TRUE(trace.contains("omg... handleMouseDown during timed setup"));
    EXPECT_FALSE(vm->handleMouseWheel(50, 30, 1, 0));
    EXPECT_FALSE(vm->handleKey('a', 0, 0));
    vm->setPending(-1);
    vm->setLoading(true);
    EXPECT_FALSE(vm->handleMouseDown(50, 30, 0));
    EXPECT_TRUE(trace.contains("omg... handleMouseDown during absolutelyNoDrawing"));
    EXPECT_FALSE(vm->handleDrop(50, 30, 0, 1, 4, "TEXT"));
    vm->setLoading(false);
    EXPECT_TRUE(a->events.empty());
}

// At zoom 1 the block covers x 30..130 and y 10..110, so (50, 30) inside A is refused while (210,
// 30) inside C is not.
TEST_F(InputTest, TheInputBlockRectangleStopsPressesWheelAndKeys)
{
    const AM_Rect block{30, 10, 100, 100};
    vm->setInputBlockRect(&block);
    EXPECT_FALSE(vm->handleMouseDown(50, 30, 0));
    EXPECT_FALSE(vm->handleMouseWheel(50, 30, 1, 0));
    EXPECT_FALSE(vm->handleKey('a', 0, 0));
    EXPECT_TRUE(vm->handleMouseDown(210, 30, 0)) << "C lies outside the block";
    // The press on C is released so no tracking is left over once the block is removed.
    vm->handleMouseUp(210, 30, 0);
    vm->setInputBlockRect(nullptr);
    EXPECT_TRUE(a->events.empty());
}

// Each wheel step sets the hold count to 20 and each onTimer tick lowers it. After the second
// step, 19 ticks leave A holding the gesture, and the 20th releases it, logging "end wheel".
TEST_F(InputTest, AWheelStepKeepsItsControlUntilTwentyTicksThePointerLeavesOrAPress)
{
    EXPECT_TRUE(vm->handleMouseWheel(50, 30, 1.7f, 0));
    EXPECT_EQ(vm->getWheelControl(), a);
    EXPECT_EQ(vm->getWheelHoldCount(), 20);
    for (int i = 0; i < 5; ++i)
        vm->onTimer();
    EXPECT_TRUE(vm->handleMouseWheel(60, 40, -1.0f, 0));
    EXPECT_EQ(vm->getWheelHoldCount(), 20) << "a step restarts the count";
    for (int i = 0; i < 19; ++i)
        vm->onTimer();
    EXPECT_EQ(vm->getWheelControl(), a);
    vm->onTimer();
    EXPECT_EQ(vm->getWheelControl(), nullptr);
    EXPECT_EQ(a->events, (Events{"begin wheel", "wheel 1", "wheel -1", "end wheel"}));

    // Leaving the control ends the gesture and starts one on the next.
    a->events.clear();
    // The second step at (130, 30) lands on B, which ends A's gesture and begins one on B.
    vm->handleMouseWheel(50, 30, 1, 0);
    vm->handleMouseWheel(130, 30, 1, 0);
    EXPECT_EQ(a->events, (Events{"begin wheel", "wheel 1", "end wheel"}));
    EXPECT_EQ(vm->getWheelControl(), b);
    // A press ends it too.
    vm->handleMouseDown(210, 30, 0);
    EXPECT_EQ(vm->getWheelControl(), nullptr);
    EXPECT_EQ(b->events.back(), "end wheel");
}

// Moving the drag from A to B gives A its leave. The drop on B is followed by B's leave, so the
// drag ends there. The double click goes straight to the control under the point.
TEST_F(InputTest, DragOverAndDropReachTheControlUnderThePoint)
{
    EXPECT_TRUE(vm->handleDragOver(50, 30, 0, kDragStateOver));
    EXPECT_TRUE(vm->handleDragOver(130, 30, 4, kDragStateOver));
    EXPECT_TRUE(vm->handleDrop(140, 40, 0, 1, 4, "TEXT"));
    EXPECT_EQ(a->events, (Events{"over 50,30", "leave"}));
    EXPECT_EQ(b->events, (Events{"over 130,30 keys 4", "drop 140,40 TEXT", "leave"}));
    EXPECT_TRUE(vm->handleDoubleClick(210, 30, 0));
    EXPECT_EQ(c->events, (Events{"double 210,30"}));
}

// A drag that leaves the window (or is cancelled) reaches the control it
// was over as its leave, never as one more drag over, wherever the pointer
// was last seen; a later leave finds no control.
TEST_F(InputTest, ADragLeavingTheWindowGivesTheControlItsLeave)
{
    // Every case expects the same logs: one leave on A and nothing on B, whatever lastX is. No
    // "state" suffix appears, so a kDragStateLeft is never forwarded as a drag over.
    struct Case {
        const char* name;
        float lastX; // where the leave is reported
        Events a;
        Events b;
    };
    const Case cases[] = {
        {"leave reported over the control", 50, {"over 50,30", "leave"}, {}},
        {"leave reported over another control", 130, {"over 50,30", "leave"}, {}},
        {"leave reported outside the window", -5, {"over 50,30", "leave"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->events.clear();
        b->events.clear();
        EXPECT_TRUE(vm->handleDragOver(50, 30, 0, kDragStateOver));
        EXPECT_FALSE(vm->handleDragOver(c.lastX, 30, 0, kDragStateLeft));
        // The repeated leave returns false and logs nothing, because the first leave already
        // cleared the active control.
        EXPECT_FALSE(vm->handleDragOver(c.lastX, 30, 0, kDragStateLeft));
        EXPECT_EQ(a->events, c.a);
        EXPECT_EQ(b->events, c.b);
        EXPECT_EQ(vm->getActiveControl(), nullptr);
    }
}

// A press on unselected A selects and focuses it and starts painting. Dragging over B and C
// selects them, linked A to B to C. Shift (modifier 1) on selected B deselects it and paints
// deselection over C and A. A second pass over C changes nothing.
TEST_F(InputTest, InEditModeAPressSelectsAndShiftPaintingDeselectsSiblingsOnce)
{
    editMode();
    EXPECT_TRUE(vm->handleMouseDown(50, 30, 0));
    EXPECT_TRUE(selected(a));
    EXPECT_EQ(vm->getFocusedControl(), a);
    EXPECT_TRUE(vm->isPaintingSelection()) << "a press on an unselected control paints";
    vm->handleMouseDrag(130, 30, 0);
    vm->handleMouseDrag(210, 30, 0);
    vm->handleMouseUp(210, 30, 0);
    EXPECT_TRUE(selected(b));
    EXPECT_TRUE(selected(c));
    EXPECT_TRUE(vm->hasMultiSelection());
    EXPECT_EQ(a->getNextSelected(), b);
    EXPECT_EQ(b->getNextSelected(), c);

    // Shift on a selected control deselects it and paints "deselect".
    EXPECT_TRUE(vm->handleMouseDown(130, 30, 1));
    EXPECT_FALSE(selected(b));
    vm->handleMouseDrag(210, 30, 0);
    vm->handleMouseDrag(220, 30, 0); // C again: nothing more
    vm->handleMouseDrag(50, 30, 0);
    vm->handleMouseUp(50, 30, 0);
    EXPECT_FALSE(selected(c));
    EXPECT_FALSE(selected(a));
    EXPECT_EQ(vm->getFocusedControl(), nullptr);
    EXPECT_FALSE(vm->hasMultiSelection());

    // A plain press replaces the selection; on the root view it clears it.
    vm->handleMouseDown(50, 30, 0);
    vm->handleMouseUp(50, 30, 0);
    vm->handleMouseDown(130, 30, 0);
    EXPECT_FALSE(selected(a));
    EXPECT_EQ(vm->getFocusedControl(), b);
    vm->handleMouseDown(300, 200, 0);
    EXPECT_EQ(vm->getFocusedControl(), nullptr);
    EXPECT_TRUE(a->events.empty()) << "edit-mode presses are not the control's own";
}

// Modifier 2 (right button) makes A active as in run mode instead of selecting it.
TEST_F(InputTest, TheRightButtonReachesAnEditModeControlAsInRunMode)
{
    editMode();
    vm->handleMouseDown(50, 30, 2);
    EXPECT_FALSE(selected(a));
    EXPECT_EQ(vm->getActiveControl(), a);
}

// In run mode and on the root view setFocus is ignored. After focusing B then A, the reported
// focus is A, the earlier in tree order. Dropping A leaves B alone, so the multi-selection ends.
TEST_F(InputTest, FocusIsForEditModeControlsOtherThanTheRootView)
{
    vm->setFocus(a, true);
    EXPECT_EQ(vm->getFocusedControl(), nullptr) << "run mode";
    editMode();
    vm->setFocus(root, true);
    EXPECT_EQ(vm->getFocusedControl(), nullptr);
    vm->setFocus(b, true);
    vm->setFocus(a, true);
    EXPECT_EQ(vm->getFocusedControl(), a) << "the first in tree order";
    EXPECT_TRUE(vm->hasMultiSelection());
    vm->setFocus(a, false);
    EXPECT_EQ(vm->getFocusedControl(), b);
    EXPECT_FALSE(vm->hasMultiSelection());
}

// The press on A makes it active and tracked, so the key is refused with a message until the
// release. The next key reaches A as 'a' = 97 with modifiers 1.
TEST_F(InputTest, KeysGoToTheActiveControlAndNotWhileAPressIsTracked)
{
    EXPECT_FALSE(vm->handleKey('a', 0, 0)) << "no active control";
    vm->handleMouseDown(50, 30, 0);
    testsupport::TraceCapture trace;
    EXPECT_FALSE(vm->handleKey('a', 0, 0));
    EXPECT_EQ(trace.standardOutput(), "no key events while mousing please!\n");
    vm->handleMouseUp(50, 30, 0);
    EXPECT_TRUE(vm->handleKey('a', 1, 0));
    EXPECT_EQ(a->events.back(), "key 97 1");
}

// With GUI editing on, backspace (8) is consumed even with nothing focused. Keys 29 and 31 move
// every selected control by one unit: A's x goes from 40 to 41. Each move is a separate undo step,
// so two undos put B back.
TEST_F(InputTest, TheGuiEditorKeysMoveTheSelectionToggleAndStepTheFocus)
{
    vm->setGuiEditing(true);
    editMode();
    EXPECT_TRUE(vm->handleKey(8, 0, 0)) << "backspace with nothing focused";

    vm->setFocus(a, true);
    vm->setFocus(b, true);
    const AM_Rect before = b->getBounds();
    EXPECT_TRUE(vm->handleKey(29, 0, 0)); // right
    EXPECT_TRUE(vm->handleKey(31, 0, 0)); // down
    EXPECT_EQ(a->getBounds().x, 41.0f);
    EXPECT_EQ(b->getBounds().x, before.x + 1);
    EXPECT_EQ(b->getBounds().y, before.y + 1);
    vm->undo();
    vm->undo();
    EXPECT_EQ(b->getBounds().x, before.x);
    EXPECT_EQ(b->getBounds().y, before.y);

    // Tab steps the focus, but not with several selected.
    EXPECT_TRUE(vm->handleKey(9, 0, 0));
    EXPECT_EQ(vm->getFocusedControl(), a);
    vm->setFocus(b, false);
    EXPECT_TRUE(vm->handleKey(9, 0, 0));
    EXPECT_EQ(vm->getFocusedControl(), b);
    EXPECT_FALSE(selected(a));

    // 'f' toggles select-on-press and escape (27) toggles edit mode. With modifier 1 the same 'f'
    // is refused and leaves the setting alone.
    EXPECT_TRUE(vm->getSelectOnPress());
    EXPECT_TRUE(vm->handleKey('f', 0, 0));
    EXPECT_FALSE(vm->getSelectOnPress());

    const bool wasEdit = (a->getState() & kStateEditMode) != 0;
    EXPECT_TRUE(vm->handleKey(27, 0, 0));
    EXPECT_NE((a->getState() & kStateEditMode) != 0, wasEdit) << "escape toggles edit mode";

    // With a modifier the editor's keys do nothing.
    EXPECT_FALSE(vm->handleKey('f', 1, 0));
    EXPECT_FALSE(vm->getSelectOnPress());
}

// 'c' toggles the pane named editColourLabPane: it starts visible, so the first press hides it and
// the second shows it. 'x' reports the missing tool, while 's' is consumed without printing to
// standard output.
TEST_F(InputTest, TheEditorPanesAreShownAndHiddenByTheirKeys)
{
    vm->setGuiEditing(true);
    PaintControl* colourLab = addPaintControl(vm, top, "editColourLabPane", {0, 200, 50, 50});
    testsupport::TraceCapture trace;
    EXPECT_TRUE(vm->handleKey('c', 0, 0));
    EXPECT_FALSE(colourLab->isVisible());
    EXPECT_TRUE(vm->handleKey('c', 0, 0));
    EXPECT_TRUE(colourLab->isVisible());
    EXPECT_TRUE(vm->handleKey('x', 0, 0));
    EXPECT_TRUE(trace.contains("no XForms tool available"));
    EXPECT_TRUE(vm->handleKey('s', 0, 0));
    EXPECT_EQ(trace.standardOutput(), "");
}

} // namespace

} // namespace AM_ViewManInput_test
