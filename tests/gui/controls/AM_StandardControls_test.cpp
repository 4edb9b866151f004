/*
 * Checks that installing the standard controls into a view manager swaps registered placeholder
 * types for the built control classes. The fixture's manager already has them installed, so a
 * repeat install and a null manager both report zero. A fresh manager with its defaults registered
 * reports at least nineteen. A script of CONTROL and PROPERTY lines is then parsed into the
 * installed types, and each property is read back through the control's own accessor.
 */
#include "ControlFixture.h"

#include "gui/controls/AM_View_Button.h"
#include "gui/controls/AM_View_Knob.h"
#include "gui/controls/AM_View_Label.h"
#include "gui/controls/AM_View_Meter.h"
#include "gui/controls/AM_View_Slider.h"

namespace AM_StandardControls_test {

namespace {

using namespace controltest;

class StandardControlsTest : public ControlTest {};

TEST_F(StandardControlsTest, BuiltTypesReplaceTheirPlaceholdersOnce)
{
    // The fixture installed them already: a second call changes nothing.
    EXPECT_EQ(AM_installStandardControls(vm.get()), 0);
    // A null manager is accepted and counts as nothing installed.
    EXPECT_EQ(AM_installStandardControls(nullptr), 0);

    const AM_Rect bounds{0, 0, 20, 20};
    std::unique_ptr<AM_ViewControl> knob(vm->createControl("Knob", &bounds));
    std::unique_ptr<AM_ViewControl> label(vm->createControl("Label", &bounds));
    std::unique_ptr<AM_ViewControl> button(vm->createControl("Button On-Off", &bounds));
    std::unique_ptr<AM_ViewControl> meter(vm->createControl("Meter", &bounds));
    std::unique_ptr<AM_ViewControl> slider(vm->createControl("Slider", &bounds));
    // The dynamic_cast checks prove that each type name now yields the built class rather than a
    // placeholder.
    EXPECT_NE(dynamic_cast<AM_View_Knob*>(knob.get()), nullptr);
    EXPECT_NE(dynamic_cast<AM_View_Label*>(label.get()), nullptr);
    EXPECT_NE(dynamic_cast<AM_View_Button*>(button.get()), nullptr);
    EXPECT_NE(dynamic_cast<AM_View_Meter*>(meter.get()), nullptr);
    EXPECT_NE(dynamic_cast<AM_View_Slider*>(slider.get()), nullptr);
    // The factory recorded on the control is the class's own create function, not a placeholder's.
    EXPECT_EQ(knob->getFactory(), &AM_View_Knob::create);
}

TEST_F(StandardControlsTest, AFreshRegistryIsInstalledOverItsPlaceholders)
{
    NamedInterface other;
    MenuViewMan fresh(&other, nullptr, nullptr);
    const AM_PluginInfo info = pluginInfo("OtherSynth");
    fresh.setProcessDescription(&info);
    fresh.init(nullptr);
    // registerDefaults fills the registry before the install, and the count returned is the number
    // of types replaced, so 19 is a lower bound rather than an exact total.
    fresh.registerDefaults();
    EXPECT_GE(AM_installStandardControls(&fresh), 19);
}

TEST_F(StandardControlsTest, ScriptWithBuiltControlsReadsAndWritesBack)
{
    const std::string script =
        "CONTROL type='Knob' name='Cutoff' bounds='10 10 28 28'\n"
        "CONTROL type='Label' name='Title' bounds='10 50 64 12'\n"
        "CONTROL type='Button On-Off' name='Power' bounds='10 70 26 12'\n"
        "PROPERTY control='Cutoff' name='touchSelect' id='0' value='NO'\n"
        "PROPERTY control='Title' name='labeltext' id='0' value='Filter'\n"
        "PROPERTY control='Power' name='PushOnly' id='1' value='Yes'\n";
    vm->parseScript(script.c_str(), static_cast<int32_t>(script.size()), true);
    AM_ViewControl* top = vm->getTopControl();
    ASSERT_NE(top, nullptr);
    auto* knob = dynamic_cast<AM_View_Knob*>(top->findByName("Cutoff"));
    auto* label = dynamic_cast<AM_View_Label*>(top->findByName("Title"));
    auto* button = dynamic_cast<AM_View_Button*>(top->findByName("Power"));
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    // The value 'NO' reads as touch select off.
    EXPECT_FALSE(knob->getTouchSelect());
    EXPECT_STREQ(label->getText(), "Filter");
    EXPECT_TRUE(button->isPushOnly());
}

} // namespace

} // namespace AM_StandardControls_test
