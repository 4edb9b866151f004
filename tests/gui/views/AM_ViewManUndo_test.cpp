/*
 * Tests the view manager's undo and redo. The fixture builds a FieldViewMan over the test
 * interface, registers its defaults and adds a 400 by 300 root paint control. Each test binds port
 * controls to interface parameters and performs a gesture: a drag, a wheel turn, a block write or
 * a delete step. It then checks the undo list's group count and names, and the values after undo
 * and redo. Further tests tear down a control tree that is still referenced, announce disposed
 * controls and hand a parameter to MIDI learn.
 */
#include "PortFixture.h"

#include "TraceCapture.h"
#include "gui/graphics/AM_Graphic.h"
#include "gui/views/AM_ControlMessages.h"

#include <string>

namespace AM_ViewManUndo_test {

namespace {

using namespace viewtest;

// A view manager whose wheel and active controls a test can set.
class FieldViewMan : public TestViewMan {
public:
    using TestViewMan::TestViewMan;
    // These setters write the base class's protected active and wheel fields directly, so a test
    // can point them at a control without a real gesture; the teardown test uses them to check
    // that deleting the control clears both fields.
    void setActive(AM_ViewControl* control) { activeControl_ = control; }
    void setWheel(AM_ViewControl* control) { wheelControl_ = control; }
    AM_ViewControl* getWheel() const { return wheelControl_; }
};

class ViewManUndoTest : public ParameterTest {
protected:
    // The view takes ownership of the manager through view.reset; fields keeps a typed pointer and
    // vm a base pointer to the same object, so neither of them may be deleted.
    ViewManUndoTest()
    {
        fields = new FieldViewMan(&interface, nullptr, nullptr);
        view.reset(fields);
        const AM_PluginInfo info = pluginInfo("TestSynth");
        view->setProcessDescription(&info);
        view->init(nullptr);
        view->registerDefaults();
        vm = fields;
        root = addPaintControl(vm, nullptr, "Root", {0, 0, 400, 300}, true);
    }

    // Non-owning pointers into objects owned by view; after view.reset() they dangle and must not
    // be used.
    FieldViewMan* fields = nullptr;
    AM_ViewMan* vm = nullptr;
    PaintControl* root = nullptr;
};

TEST_F(ViewManUndoTest, ADragLeavesOneGroupThatUndoAndRedoApply)
{
    PortControl* knob = addPortControl(vm, "Knob");
    knob->setPortParameter(0, interface.param(kTune));
    interface.engineSets(kTune, 0.1f);

    // The drag leaves the parameter at 0.5, and the whole drag is recorded as a single group named
    // "Change Parameter".
    knob->drag(60.0f);
    EXPECT_FLOAT_EQ(interface.value(kTune), 0.5f);
    EXPECT_EQ(vm->getUndoList().groupCount(), 1);
    EXPECT_STREQ(vm->getUndoList().first()->getName(), "Change Parameter");

    // The capture starts before undo so that it catches the "undo!" and "redo!" trace lines the
    // two calls write.
    testsupport::TraceCapture trace;
    vm->undo();
    EXPECT_TRUE(trace.contains("undo!\n"));
    EXPECT_FLOAT_EQ(interface.value(kTune), 0.1f);
    EXPECT_FLOAT_EQ(knob->current, 0.1f) << "the control follows the engine";
    vm->redo();
    EXPECT_TRUE(trace.contains("redo!\n"));
    EXPECT_FLOAT_EQ(interface.value(kTune), 0.5f);
}

// A press that ends where the value started records nothing, so the undo list stays empty.
TEST_F(ViewManUndoTest, APressThatChangesNothingLeavesNoGroup)
{
    PortControl* knob = addPortControl(vm, "Knob");
    knob->setPortParameter(0, interface.param(kTune));
    knob->drag(100.0f); // back where it started
    EXPECT_EQ(vm->getUndoList().groupCount(), 0);

    // With keepPress cleared, the second drag also leaves no group.
    knob->keepPress = false;
    knob->drag(0.0f);
    EXPECT_EQ(vm->getUndoList().groupCount(), 0);
}

// A control whose drag writes a whole data block.
class BlockControl : public PortControl {
public:
    using PortControl::PortControl;
    // The drag ignores the pointer position and writes a whole block to port 1 through the user
    // path, which records undo; any entries past the eight listed are zero.
    void onMouseDrag(const float*, uint32_t) override
    {
        uint8_t block[kCurveBytes] = {9, 8, 7, 6, 5, 4, 3, 2};
        setValueFromUser(1, block);
    }
};

// Undo restores all eight bytes of the earlier block at once, so the step keeps the whole previous
// block rather than a single value.
TEST_F(ViewManUndoTest, ABlockParameterIsUndoneAsAWholeBlock)
{
    const AM_Rect bounds{0, 0, 40, 40};
    auto* editor = new BlockControl(vm, &bounds);
    vm->registerControl(editor, nullptr);
    editor->setVisible(true, kAllLayers, false);
    editor->setEditMode(false);
    editor->setPortParameter(1, interface.param(kCurve));
    const std::vector<uint8_t> before{1, 1, 2, 3, 5, 8, 13, 21};
    interface.setBlock(kCurve, before);

    editor->drag(50.0f);
    EXPECT_EQ(interface.block(kCurve), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}));
    ASSERT_EQ(vm->getUndoList().groupCount(), 1);
    vm->undo();
    EXPECT_EQ(interface.block(kCurve), before);
}

// The buttons are found by the names "UndoButton" and "RedoButton", and the "UndoHighlight"
// graphic marks a button with something to do; with no "RedoHighlight" registered, the redo
// button's graphic is left alone while redo is possible.
TEST_F(ViewManUndoTest, TheUndoAndRedoButtonsShowWhatCanBeDone)
{
    auto* highlight = new AM_Graphic(vm, 0);
    highlight->setName("UndoHighlight");
    vm->addGraphic(highlight);
    PaintControl* undoButton = addPaintControl(vm, root, "UndoButton", {0, 0, 20, 20});
    PaintControl* redoButton = addPaintControl(vm, root, "RedoButton", {30, 0, 20, 20});
    auto* plain = new AM_Graphic(vm, 0);
    plain->setName("Plain");
    vm->addGraphic(plain);
    redoButton->setGraphic(plain, 0);

    PortControl* knob = addPortControl(vm, "Knob");
    knob->setPortParameter(0, interface.param(kTune));
    knob->drag(50.0f);
    knob->drag(20.0f);
    EXPECT_EQ(undoButton->getGraphic(0), highlight);
    EXPECT_EQ(redoButton->getGraphic(0), nullptr) << "nothing to redo";

    // One of the two drag groups is still undoable, so the undo button keeps its highlight.
    vm->undo();
    EXPECT_EQ(undoButton->getGraphic(0), highlight);
    redoButton->setGraphic(plain, 0);
    vm->undo();
    EXPECT_EQ(undoButton->getGraphic(0), nullptr) << "nothing left to undo";
    EXPECT_EQ(redoButton->getGraphic(0), plain) << "no \"RedoHighlight\": the graphic stays";
    // Clearing the list leaves nothing to redo, and the redo button's graphic is then set to null.
    vm->clearUndo();
    EXPECT_EQ(redoButton->getGraphic(0), nullptr);
}

TEST_F(ViewManUndoTest, DeletingWithUndoThenClosingRunsClean)
{
    PaintControl* pane = addPaintControl(vm, root, "Pane", {10, 10, 100, 100}, true);
    PaintControl* doomed = addPaintControl(vm, pane, "Doomed", {5, 5, 20, 20});
    addPaintControl(vm, doomed, "Inner", {1, 1, 5, 5});
    PortControl* knob = addPortControl(vm, "Knob");
    knob->setPortParameter(0, interface.param(kTune));
    knob->drag(80.0f);

    // This records a delete step for doomed, and closing the group takes doomed, together with its
    // child Inner, out of pane; undo links it back and redo removes it again.
    doomed->addUndo("Delete", AM_ViewControl::kUndoDelete, false, false);
    vm->closeUndo();
    EXPECT_EQ(pane->getFirstChild(), nullptr);
    vm->undo();
    EXPECT_EQ(pane->getFirstChild(), doomed);
    vm->redo();
    EXPECT_EQ(pane->getFirstChild(), nullptr);
    // The view manager closes with the deleted control in its list.
    view.reset();
}

// The knob is referenced from many places: listener, prototype, next selection, active and wheel
// fields, top layer, info line and an open undo step. Deleting its pane must clear every one of
// them.
TEST_F(ViewManUndoTest, ATreeTornDownWhileInUseLeavesNoLinkBehind)
{
    PaintControl* pane = addPaintControl(vm, root, "Pane", {10, 10, 100, 100}, true);
    PortControl* knob = new PortControl(vm, nullptr);
    pane->addControl(knob, kAllLayers, false);
    knob->setPortParameter(0, interface.param(kTune));
    PortControl* display = addPortControl(vm, "Display");
    display->setListener(0, knob->getPort(0));
    display->setPrototype(knob);
    display->setNextSelected(knob);
    knob->nextInTimerChain = nullptr;
    fields->setActive(knob);
    fields->setWheel(knob);
    vm->setTopLayerControl(knob, true);
    vm->showInfoLine(1, knob, "Bounds", "x", true);
    // A press in progress: its undo step refers to the knob.
    const float point[2] = {1, 1};
    knob->setEditMode(false);
    // A press in run mode opens an undo step that refers to the knob.
    knob->handleMouseDown(point, 0, 0);

    // The pane is unlinked from root before deletion, and deleting it deletes the knob inside it;
    // every check below reads a reference the deletion had to clear.
    pane->unlink();
    delete pane;
    EXPECT_EQ(vm->getActiveControl(), nullptr);
    EXPECT_EQ(fields->getWheel(), nullptr);
    EXPECT_EQ(vm->getTopLayerControl(0), nullptr);
    EXPECT_EQ(vm->getInfoLine(1)->subject, nullptr);
    EXPECT_EQ(display->getListener(0), nullptr);
    EXPECT_EQ(display->getPrototype(), nullptr);
    EXPECT_EQ(display->getNextSelected(), nullptr);
    // None of the interface's listener places for kTune still points at the deleted knob's port.
    for (int32_t place = 0; place < AM_View_Interface::kListenerPlaces; ++place)
        EXPECT_EQ(interface.getListener(kTune, place), nullptr);
    // The open group's step forgot the knob: closing and undoing are safe.
    interface.engineSets(kTune, 0.7f);
    // Closing and undoing the group whose step lost its knob must run without touching the deleted
    // control.
    vm->closeUndo();
    vm->undo();
    view.reset();
}

} // namespace

namespace {

using namespace viewtest;

// Values set between beginWheel and endWheel form one group named "Wheel Parameter", and undo
// returns kTune to 0.0, its value before the gesture.
TEST_F(ViewManUndoTest, AWheelGestureLeavesOneWheelGroup)
{
    PortControl* knob = addPortControl(vm, "Knob");
    knob->setPortParameter(0, interface.param(kTune));
    knob->beginWheel();
    const float v = 0.3f;
    knob->setValueFromUser(0, &v);
    knob->endWheel();
    ASSERT_EQ(vm->getUndoList().groupCount(), 1);
    EXPECT_STREQ(vm->getUndoList().first()->getName(), "Wheel Parameter");
    vm->undo();
    EXPECT_FLOAT_EQ(interface.value(kTune), 0.0f);
}

TEST_F(ViewManUndoTest, MidiLearnHandsThePortsParameterToTheInterface)
{
    PortControl* knob = addPortControl(vm, "Knob");
    knob->setPortParameter(0, interface.param(kAttack));
    // midiLearn(0) gives the interface port 0's parameter together with the knob as the port
    // owner.
    knob->midiLearn(0);
    ASSERT_EQ(interface.learned.size(), 1u);
    EXPECT_EQ(interface.learned[0].first, interface.param(kAttack));
    EXPECT_EQ(interface.learned[0].second, static_cast<AM_PortOwner*>(knob));
}

TEST_F(ViewManUndoTest, DisposedControlsAnnounceTheirEndWhenAsked)
{
    PortControl* knob = addPortControl(vm, "Knob");
    PortControl* display = addPortControl(vm, "Display");
    display->setListener(0, knob->getPort(0));
    // Deleting with undo only marks the knob disposed, because the undo list still holds it; the
    // display keeps listening to its port until the announce message is sent.
    knob->addUndo("Delete", AM_ViewControl::kUndoDelete, false, false);
    vm->closeUndo();
    EXPECT_TRUE(knob->isDisposed());
    EXPECT_NE(display->getListener(0), nullptr) << "still waiting in the undo list";
    // The message sent from root makes the display drop its listener on the disposed knob's port.
    root->sendMessage(kGuiControlBit, kCtlMsgAnnounceDisposed, 0, nullptr);
    EXPECT_EQ(display->getListener(0), nullptr);
}

} // namespace

} // namespace AM_ViewManUndo_test
