/*
 * Tests the GSwitch control. On a press it opens a menu of loaded scripts and seven GUI sizes,
 * then writes the chosen script name or scale into the core module's GFile and GScale parameters.
 * Each test builds a MenuViewMan over a CoreInterface that declares those two parameters, installs
 * the standard controls, and puts switches under an 800 x 400 top control. Setting gui->answer
 * before a press picks the item that press chooses, and core records each window size the host is
 * asked for. Menu commands carry an item number in the high 16 bits and a tag in the low bits.
 */
#include "DisplayFixture.h"

#include "gui/controls/AM_View_GSwitch.h"
#include "gui/graphics/AM_Colour.h"

#include <cstring>

namespace AM_View_GSwitch_test {

namespace {

using namespace controltest;

// The fixture's parameters and the core module's GUI file and scale.
class CoreInterface : public NamedInterface {
public:
    // Registers a core module and its two parameters after the fixture's own. GFile is a 64-byte
    // text block, which the cut-name test depends on. GScale is an integer from -3 to 3, which the
    // size menu writes.
    CoreInterface()
    {
        addModule("PCore", "Core", 2);
        add(AM_makeParamInfo(0, "GFile", "GUI FileName", k_typeTextData, 0, 64, 0, 0, 0), 2);
        add(AM_makeParamInfo(0, "GScale", "GUI Scale", k_kindInteger, -3, 3, 0, 0, 0), 2);
    }
    // These indices follow the order of the add calls in the constructor, so reordering those
    // calls would make them name the wrong parameter.
    static constexpr int32_t kFile = kFixtureParameters;
    static constexpr int32_t kScale = kFixtureParameters + 1;
};

class GSwitchTest : public ControlTest {
protected:
    // The process description and init come before registerDefaults and the control registry. The
    // top control must exist before gswitch() can add children to it, and its 800 x 400 size is
    // the one the menu labels normal.
    GSwitchTest()
    {
        gui = std::make_unique<MenuViewMan>(&core, nullptr, nullptr);
        const AM_PluginInfo info = pluginInfo("TestSynth");
        gui->setProcessDescription(&info);
        gui->init(nullptr);
        gui->registerDefaults();
        AM_installStandardControls(gui.get());
        // The GUI's top control, 800 x 400.
        const AM_Rect pane{0, 0, 800, 400};
        root = gui->createControl("Knob", &pane);
        gui->registerControl(root, nullptr);
        root->setVisible(true, kAllLayers, false);
    }
    ~GSwitchTest() override { gui.reset(); }

    // Places a 16 x 16 switch near the top control's right edge and turns edit mode off. The
    // dynamic_cast gives null if the registry made another type.
    AM_View_GSwitch* gswitch()
    {
        const AM_Rect bounds{780, 4, 16, 16};
        auto* control = dynamic_cast<AM_View_GSwitch*>(gui->createControl("GSwitch", &bounds));
        root->addControl(control, kAllLayers, false);
        control->setEditMode(false);
        return control;
    }
    // Collects the texts of the menu built by the last press, in order, including the "-"
    // separators.
    std::vector<std::string> itemTexts() const
    {
        std::vector<std::string> texts;
        for (const MenuViewMan::Item& item : gui->items)
            texts.push_back(item.text);
        return texts;
    }

    CoreInterface core;
    std::unique_ptr<MenuViewMan> gui;
    AM_ViewControl* root = nullptr;
    // Lies inside the switch's bounds (x 780 to 796, y 4 to 20) and is used for every press.
    const float at[2] = {785, 10};
};

TEST_F(GSwitchTest, RegistryMakesSwitchesBoundToTheCoreModule)
{
    AM_View_GSwitch* s = gswitch();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getTypeName(), "GSwitch");
    EXPECT_EQ(std::string(s->getName()), "GSwitch " + std::to_string(s->getId()));
    ASSERT_EQ(s->getNumPorts(), 2);
    EXPECT_STREQ(s->getPortDescriptor(0)->name, "File");
    EXPECT_STREQ(s->getPortDescriptor(1)->name, "Scale");
    ASSERT_NE(s->getPort(0)->parameter, nullptr);
    EXPECT_STREQ(s->getPort(0)->parameter->shortName, "GFile");
    ASSERT_NE(s->getPort(1)->parameter, nullptr);
    EXPECT_STREQ(s->getPort(1)->parameter->shortName, "GScale");
    ASSERT_EQ(s->getColourCount(), 2);
    ASSERT_EQ(s->getGraphicCount(), 1);
    EXPECT_STREQ(s->getGraphicName(0), "GSwitchBackground");
    EXPECT_FALSE(s->acceptsMouseWheel());

    // Without a core module the ports stay unbound.
    const AM_Rect bounds{0, 0, 16, 16};
    // vm is the base fixture's own view manager, which has no core module, so this switch's ports
    // find no parameter to bind.
    std::unique_ptr<AM_ViewControl> lone(vm->createControl("GSwitch", &bounds));
    ASSERT_NE(dynamic_cast<AM_View_GSwitch*>(lone.get()), nullptr);
    EXPECT_EQ(lone->getPort(0)->parameter, nullptr);
    EXPECT_EQ(lone->getPort(1)->parameter, nullptr);
}

TEST_F(GSwitchTest, TheMenuListsTheSevenSizesOfTheTopControl)
{
    AM_View_GSwitch* s = gswitch();
    // With no answer set, the press reports false but still fills gui->items with the size menu.
    EXPECT_FALSE(s->onMouseDown(at, 0));
    const std::vector<std::string> sizes = {
        "cute - 400 x 200",  "tiny - 533 x 266",  "small - 600 x 300",      "normal - 800 x 400",
        "large - 1200 x 600", "huge - 1600 x 800", "cinematic - 2000 x 1000"};
    EXPECT_EQ(itemTexts(), sizes);
    // Items are numbered 1 to 7 from the smallest. Item 4, normal, matches zoom 1 and is the only
    // checked one. For i = 3 the command is (3 << 16) | 5 = 196613.
    for (int32_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(gui->items[size_t(i - 1)].command, (i << 16) | 5);
        EXPECT_EQ(gui->items[size_t(i - 1)].flags, i == 4 ? kMenuChecked : kMenuCheckable) << i;
        EXPECT_EQ(s->getSizeText(i), sizes[size_t(i - 1)]);
    }
    // A zoom computed elsewhere is matched within the tolerance.
    gui->setZoom(2.0f / 3.0f);
    s->onMouseDown(at, 0);
    EXPECT_EQ(gui->items[1].flags, kMenuChecked);
    EXPECT_EQ(gui->items[3].flags, kMenuCheckable);
    gui->setZoom(1.2f);
    s->onMouseDown(at, 0);
    for (const MenuViewMan::Item& item : gui->items)
        EXPECT_EQ(item.flags, kMenuCheckable) << item.text;
}

TEST_F(GSwitchTest, ScriptsComeFirstWithMakeDefault)
{
    // The scripts exist before the switch is made. The menu lists them first under tag 23 with
    // their index, then a separator, make default as index 999, another separator and the seven
    // sizes: 2 + 1 + 1 + 1 + 7 = 12 items.
    gui->addScript("/themes/a.txt", "Dark", 1, 0);
    gui->addScript("/themes/b.txt", "Light", 2, 0);
    AM_View_GSwitch* s = gswitch();
    s->onMouseDown(at, 0);
    const std::vector<std::string> texts = itemTexts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0], "Dark");
    EXPECT_EQ(gui->items[0].command, (0 << 16) | 23);
    EXPECT_EQ(texts[1], "Light");
    EXPECT_EQ(gui->items[1].command, (1 << 16) | 23);
    EXPECT_EQ(texts[2], "-");
    EXPECT_EQ(texts[3], "make default");
    EXPECT_EQ(gui->items[3].command, (999 << 16) | 23);
    EXPECT_EQ(texts[4], "-");
    EXPECT_EQ(texts[5], "cute - 400 x 200");

    // Choosing a script: it loads on the next tick, and GFile names it.
    gui->answer = (1 << 16) | 23;
    s->onMouseDown(at, 0);
    EXPECT_EQ(gui->getPendingScript(), 1);
    const std::vector<uint8_t> file = core.block(CoreInterface::kFile);
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data()), "Light");
    gui->answer = (999 << 16) | 23;
    s->onMouseDown(at, 0);
    EXPECT_EQ(gui->defaultsMade, 1);
}

TEST_F(GSwitchTest, ChoosingASizeWritesTheScaleAndAsksTheHostForTheSize)
{
    // Each case gives a menu item, the scale written to GScale, the zoom set and the window size
    // asked of the host. The scale is the item minus 4, so item 1 gives -3. Item 7 gives zoom 2.5,
    // and 800 x 2.5 by 400 x 2.5 is 2000 x 1000.
    struct Case {
        int32_t item;
        float scale;
        float zoom;
        std::pair<int32_t, int32_t> window;
    };
    const Case cases[] = {{2, -2, 0.6666667f, {533, 266}},
                          {1, -3, 0.5f, {400, 200}},
                          {7, 3, 2.5f, {2000, 1000}},
                          {4, 0, 1.0f, {800, 400}}};
    AM_View_GSwitch* s = gswitch();
    for (const Case& c : cases) {
        gui->answer = (c.item << 16) | 5;
        // Cleared so that each press has to ask the host for exactly one size.
        core.windowSizes.clear();
        s->onMouseDown(at, 0);
        EXPECT_FLOAT_EQ(core.value(CoreInterface::kScale), c.scale) << c.item;
        EXPECT_FLOAT_EQ(gui->getZoom(), c.zoom) << c.item;
        ASSERT_EQ(core.windowSizes.size(), 1u) << c.item;
        EXPECT_EQ(core.windowSizes[0], c.window) << c.item;
    }
    // Items outside the table are not the switch's.
    AM_MenuItem item;
    item.command = (8u << 16) | 5;
    EXPECT_FALSE(s->handleMenuCommand(at, kRunMenuId, true, &item));
    EXPECT_TRUE(s->handleMenuCommand(at, kRunMenuId, false, nullptr));
    item.command = 16;
    EXPECT_TRUE(s->handleMenuCommand(at, kEditMenuId, true, &item));
    item.command = (1u << 16) | 5;
    EXPECT_TRUE(s->handleMenuCommand(at, kEditMenuId, true, &item));
    EXPECT_FLOAT_EQ(gui->getZoom(), 1.0f);
}

TEST_F(GSwitchTest, ANameLongerThanTheFileBlockIsCut)
{
    // A 100-character name meets a 64-byte block: 63 characters are kept and the last byte is a
    // zero.
    const std::string longName(100, 'x');
    gui->addScript("/themes/long.txt", longName.c_str(), 1, 0);
    AM_View_GSwitch* s = gswitch();
    gui->answer = (0 << 16) | 23;
    s->onMouseDown(at, 0);
    const std::vector<uint8_t> file = core.block(CoreInterface::kFile);
    ASSERT_EQ(file.size(), 64u);
    EXPECT_EQ(file[63], 0);
    ASSERT_NE(gui->getScript(0), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())),
              gui->getScript(0)->name.substr(0, 63));
}

TEST_F(GSwitchTest, ScriptLinesRoundTrip)
{
    // Reads two script lines, writes them out, then checks that a second pass writes the same
    // text.
    const std::string first =
        readAndWrite("CONTROL type='Knob' name='Pane' bounds='0 0 200 100'\n"
                     "CONTROL type='GSwitch' name='Size' bounds='180 4 16 16' parent='Pane'\n");
    EXPECT_NE(first.find("type='GSwitch' name='Size'"), std::string::npos) << first;
    EXPECT_EQ(readAndWrite(first), first);
}

TEST_F(GSwitchTest, SwitchesMatchTheirReferencePictures)
{
    // A face graphic, the two colours, and a border alone.
    AM_ViewControl* top = make<AM_ViewControl>("Knob", {0, 0, 1, 1});
    auto* face = new BadgeGraphic(vm.get(), "Face");
    vm->addGraphic(face);
    make<AM_View_GSwitch>("GSwitch", {4, 4, 16, 16})->setGraphic(face, 0);
    AM_View_GSwitch* coloured = make<AM_View_GSwitch>("GSwitch", {28, 2, 20, 20});
    AM_View_GSwitch* framed = make<AM_View_GSwitch>("GSwitch", {56, 4, 16, 16});
    AM_Colour background(vm.get(), "gb", 0x6FB7D9FF), border(vm.get(), "gf", 0x202226FF);
    coloured->setColour(&background, 0);
    coloured->setColour(&border, 1);
    framed->setColour(&border, 1);
    for (const float zoom : {1.0f, 2.0f})
        EXPECT_EQ(paint(top, 80, 24, "gswitches", zoom), "") << zoom;
    // The two colours are locals, so they are unset from the switches before the test returns.
    coloured->setColour(nullptr, 0);
    coloured->setColour(nullptr, 1);
    framed->setColour(nullptr, 1);
}

} // namespace

} // namespace AM_View_GSwitch_test
