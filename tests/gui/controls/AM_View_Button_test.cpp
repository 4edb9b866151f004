/*
 * Exercises the on-off button control against the fixture's recording interface and view manager.
 * boundButton binds a button to a copy of the list parameter with a chosen minimum and has the
 * engine report that minimum first, so clicks can be traced as toggles between one and the
 * minimum. Other tests drive push-only presses, a client pane whose visibility mirrors the button
 * state, action codes handed to the view manager or opened through a menu first, edit-menu
 * commands and script write-back. The last test compares rendered pictures at two zoom levels.
 */
#include "DisplayFixture.h"

#include "TraceCapture.h"
#include "gui/controls/AM_View_Button.h"
#include "gui/views/AM_ActionTable.h"

namespace AM_View_Button_test {

namespace {

using namespace controltest;

class ButtonTest : public ControlTest {
protected:
    // Copies kWave into the list member and overrides its range to [minimum, 1]. The button keeps
    // a pointer to list, so the copy lives in the fixture rather than in a local that would vanish
    // before the clicks.
    AM_View_Button* boundButton(float minimum)
    {
        list = *interface.param(kWave);
        list.min = minimum;
        list.max = 1;
        AM_View_Button* button = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
        button->setPortParameter(0, &list);
        // The engine reports the minimum first, so every bound button starts off and its first
        // click sends 1.
        interface.engineSets(kWave, minimum);
        return button;
    }
    // A full click is a press and a release at the same point, well inside the 26 by 12 bounds.
    void click(AM_View_Button* button)
    {
        const float point[2] = {5, 5};
        button->handleMouseDown(point, 0, 0);
        button->handleMouseUp(point, 0, 0);
    }
    // The values written to the list parameter, in order.
    std::vector<float> sent;
    AM_ParamInfo list{};
};

TEST_F(ButtonTest, RegistryMakesButtonsWithTheirPortAndSlots)
{
    AM_View_Button* button = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getTypeName(), "Button On-Off");
    // The default name is "Button " followed by the control id.
    EXPECT_EQ(std::string(button->getName()), "Button " + std::to_string(button->getId()));
    EXPECT_STREQ(button->getPortDescriptor(0)->name, "Button Value");
    ASSERT_EQ(button->getColourCount(), 5);
    EXPECT_STREQ(button->getColourName(3), "BackgroundHilite");
    EXPECT_STREQ(button->getGraphicName(1), "ButtonForeGround");
    EXPECT_STREQ(button->getOffText(), "Off");
    EXPECT_STREQ(button->getOnText(), "On");
    // Binding kTune is refused, so the port stays without a parameter.
    button->setPortParameter(0, interface.param(kTune));
    EXPECT_EQ(button->getPort(0)->parameter, nullptr);
}

TEST_F(ButtonTest, ClicksToggleBetweenOneAndTheMinimum)
{
    // The same three clicks run with minimum 0 and with -1. Off is written as the minimum, so with
    // -1 the trace is 1, -1, 1.
    for (const float minimum : {0.0f, -1.0f}) {
        AM_View_Button* button = boundButton(minimum);
        std::vector<float> values;
        for (int i = 0; i < 3; ++i) {
            click(button);
            values.push_back(interface.value(kWave));
        }
        EXPECT_EQ(values, (std::vector<float>{1.0f, minimum, 1.0f})) << minimum;
    }
}

TEST_F(ButtonTest, PushOnlySendsOneOnPressAndTheMinimumOnRelease)
{
    AM_View_Button* button = boundButton(0);
    // "Yes" turns push only on; the read-back test below shows that "yes" does not, so the match
    // is case sensitive.
    button->setProperty("PushOnly", 1, "Yes");
    ASSERT_TRUE(button->isPushOnly());
    const float point[2] = {5, 5};
    // The press is reported as handled and writes 1 at once, before any release.
    EXPECT_TRUE(button->handleMouseDown(point, 0, 0));
    EXPECT_FLOAT_EQ(interface.value(kWave), 1.0f);
    button->handleMouseUp(point, 0, 0);
    EXPECT_FLOAT_EQ(interface.value(kWave), 0.0f);

    // A double click is one more press and release.
    const size_t before = interface.writes.size();
    button->onDoubleClick(point, 0);
    // Two writes are recorded, one for the press and one for the release, and the value ends at
    // the minimum.
    EXPECT_EQ(interface.writes.size(), before + 2);
    EXPECT_FLOAT_EQ(interface.value(kWave), 0.0f);
}

TEST_F(ButtonTest, ClientPaneVisibilityIsTheButtonsState)
{
    AM_View_Button* button = boundButton(0);
    AM_View_Button* pane = make<AM_View_Button>("Button On-Off", {40, 0, 60, 60});
    pane->setName("Settings");
    // The pane is found by control name, so it must be named before this property is set.
    button->setProperty("clientpane", 1, "Settings");
    ASSERT_EQ(button->getClientPane(), pane);

    click(button);
    // With a client pane, the drawn on state follows the pane's visibility. After the first click
    // the pane is hidden, and the button draws as off.
    EXPECT_FALSE(pane->isVisible());
    testsupport::HeadlessCanvas canvas(100, 60, 1);
    canvas.begin();
    button->draw(&canvas.context());
    EXPECT_FALSE(button->isOn());
    click(button);
    EXPECT_TRUE(pane->isVisible());
    // The pane is visible, so the button draws as on even though the parameter is 0.
    interface.engineSets(kWave, 0); // the parameter says off
    button->draw(&canvas.context());
    EXPECT_TRUE(button->isOn());

    std::string script;
    button->setName("Show");
    button->writeProperties(&script);
    EXPECT_NE(script.find("\nPROPERTY control='Show' name='clientpane' id='1' value='Settings'"),
              std::string::npos);

    // A pane that goes away is forgotten.
    pane->unlink();
    // unlink takes the pane out of the tree before deletion. The button then drops its pointer, so
    // getClientPane returns null rather than a deleted object.
    delete pane;
    EXPECT_EQ(button->getClientPane(), nullptr);
}

TEST_F(ButtonTest, MissingClientPaneIsReportedAndLeftNull)
{
    AM_View_Button* button = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
    button->setName("Show");
    testsupport::TraceCapture trace;
    // A name that matches no control is reported on the trace and leaves the pane null.
    button->setProperty("clientpane", 1, "Nowhere");
    EXPECT_EQ(button->getClientPane(), nullptr);
    EXPECT_NE(trace.text().find("WOOOPS... Show wants clientpane Nowhere, but it doesn't exist..."),
              std::string::npos);
}

TEST_F(ButtonTest, ActionCodesAreHandedOnWrittenAndReadBack)
{
    AM_View_Button* button = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
    button->setName("Undo");
    std::string script;
    button->writeProperties(&script);
    // With no action set and push only off, neither property is written.
    EXPECT_EQ(script.find("ActionID"), std::string::npos);
    EXPECT_EQ(script.find("PushOnly"), std::string::npos);

    // Setting an action also turns push only on and uses the given title as both the on and the
    // off text.
    button->setAction(0x756E646F /* 'undo' */, "Undo");
    EXPECT_TRUE(button->isPushOnly());
    EXPECT_STREQ(button->getOnText(), "Undo");
    EXPECT_STREQ(button->getOffText(), "Undo");
    const float point[2] = {5, 5};
    // The press hands the code to the view manager's action list.
    EXPECT_TRUE(button->onMouseDown(point, 0));
    EXPECT_EQ(vm->actions, std::vector<int32_t>{0x756E646F});

    script.clear();
    button->writeProperties(&script);
    // The action code is written as eight hex digits.
    EXPECT_NE(script.find("\nPROPERTY control='Undo' name='ActionID' id='1' value='756E646F'"),
              std::string::npos);
    EXPECT_NE(script.find("\nPROPERTY control='Undo' name='PushOnly' id='1' value='Yes'"),
              std::string::npos);

    AM_View_Button* copy = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
    copy->setProperty("ActionID", 1, "756E646F");
    copy->setProperty("PushOnly", 1, "yes");
    EXPECT_EQ(copy->getActionCode(), 0x756E646Fu);
    // The hex action code is read back, but lowercase "yes" leaves push only off.
    EXPECT_FALSE(copy->isPushOnly());
}

TEST_F(ButtonTest, WebActionOpensItsMenuFirst)
{
    AM_View_Button* button = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
    // This action code makes the press open a one-item menu before anything is handed on.
    button->setProperty("ActionID", 1, "5F776562");
    const float point[2] = {5, 5};
    // No answer matches yet, so nothing is handed on and the press reports false.
    EXPECT_FALSE(button->onMouseDown(point, 0));
    ASSERT_EQ(vm->items.size(), 1u);
    EXPECT_EQ(vm->items[0].text, "visit website");
    EXPECT_EQ(vm->items[0].command, (616 << 16) | 5);
    EXPECT_TRUE(vm->actions.empty());

    // The chosen item comes to the button, which hands its code on; a
    // button named by a web address gives that page.
    vm->answer = (616 << 16) | 5;
    EXPECT_FALSE(button->onMouseDown(point, 0));
    EXPECT_EQ(vm->actions, std::vector<int32_t>{0x5F776562});
    // The button's default name is not a web address, so an empty address is recorded.
    EXPECT_EQ(vm->addresses, std::vector<std::string>{""});
    button->setName("https://example.org/manual");
    button->onMouseDown(point, 0);
    EXPECT_EQ(vm->addresses.back(), "https://example.org/manual");
}

TEST_F(ButtonTest, EditCommandsSetTheActionPushOnlyAndPane)
{
    AM_View_Button* pane = make<AM_View_Button>("Button On-Off", {40, 0, 60, 60});
    AM_View_Button* button = make<AM_View_Button>("Button On-Off", {0, 0, 26, 12});
    const AM_ActionTableEntry* redo = AM_findAction(kActionRedo);
    ASSERT_NE(redo, nullptr);
    // Command 1 with a table entry as its data sets the action code from that entry, and the call
    // returns false.
    EXPECT_FALSE(button->applyMenuCommand(kControlEditMenu, AM_controlCommand(1),
                                          const_cast<AM_ActionTableEntry*>(redo)));
    EXPECT_EQ(button->getActionCode(), kActionRedo);
    // Command 100 turns push only on.
    button->applyMenuCommand(kControlEditMenu, AM_controlCommand(100), nullptr);
    EXPECT_TRUE(button->isPushOnly());
    // This command, with a control as its data, attaches that control as the client pane and
    // returns true.
    EXPECT_TRUE(button->applyMenuCommand(kControlEditMenu, AM_controlCommand(0, 16), pane));
    EXPECT_EQ(button->getClientPane(), pane);
    // There are three edit items, and the Push Only item is checked once push only is on.
    const AM_ControlMenu items = button->buildEditItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].text, "Push Only");
    EXPECT_TRUE(items[1].checked);
}

TEST_F(ButtonTest, ButtonsMatchTheirReferencePictures)
{
    // A lamp graphic off and on, then coloured buttons off and on with
    // their highlight colours and a border.
    auto* lamp = new BadgeGraphic(vm.get(), "Lamp");
    vm->addGraphic(lamp);
    AM_View_Button* off = make<AM_View_Button>("Button On-Off", {6, 6, 40, 16});
    AM_View_Button* on = make<AM_View_Button>("Button On-Off", {52, 6, 40, 16});
    off->setGraphic(lamp, 1);
    on->setGraphic(lamp, 1);
    const float one = 1;
    // The on state is set through the parameter value directly; no port is bound.
    on->setParameterValue(0, &one);
    auto* panel = new AM_Colour(vm.get(), "Panel", 0x2B2F36FF);
    auto* edge = new AM_Colour(vm.get(), "Edge", 0x808890FF);
    auto* ink = new AM_Colour(vm.get(), "Ink", 0xD8DBE0FF);
    auto* lit = new AM_Colour(vm.get(), "Lit", 0x60B0E0FF);
    auto* litInk = new AM_Colour(vm.get(), "LitInk", 0x102030FF);
    for (AM_Colour* c : {panel, edge, ink, lit, litInk})
        vm->addColour(c);
    for (int i = 0; i < 2; ++i) {
        // x = 98 + 46i places the coloured buttons at 98 and 144. This keeps the 6 pixel gap of
        // the lamp buttons at 6 and 52, each 40 wide.
        AM_View_Button* b = make<AM_View_Button>("Button On-Off", {98.0f + 46 * i, 6, 40, 16});
        b->setColour(panel, 0);
        b->setColour(edge, 1);
        b->setColour(ink, 2);
        b->setColour(lit, 3);
        b->setColour(litInk, 4);
        if (i == 1)
            b->setParameterValue(0, &one);
    }
    for (const float zoom : {1.0f, 2.0f})
        EXPECT_EQ(paint(off, 190, 28, "buttons", zoom), "") << zoom;
}

} // namespace

} // namespace AM_View_Button_test
