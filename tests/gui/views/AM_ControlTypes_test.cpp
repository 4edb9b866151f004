/*
 * Tests the view manager's control-type registry: registerDefaults builds a linked list of type
 * records in menu order, each holding a name, a default size, flags and a factory, and
 * createControl finds a record by its exact name and builds a control through its factory. Further
 * tests register caller-made records, check the default colour list and its saved script, the
 * single value-to-string entry, that a second registerDefaults adds nothing, and the trace
 * placeholders write. Every test opens its own view manager through the fixture and deletes each
 * control it creates.
 */
#include "ViewManFixture.h"

#include "TraceCapture.h"
#include "gui/graphics/AM_ValueToStringObject.h"

#include <cstring>
#include <string>

namespace AM_ControlTypes_test {

// The fixture adds nothing; the subclass only gives these tests their own suite name.
class ControlTypesTest : public viewtest::ViewManTest {};

namespace {

struct ExpectedType {
    const char* name;
    float width;
    float height;
    uint32_t flags;
};

// The registry in menu order.
const ExpectedType kExpectedTypes[] = {
    {"Knob", 28, 28, 0x1700},          {"Pane", 200, 200, 0},
    {"Display", 64, 12, 0x1100},       {"Label", 64, 12, 0},
    {"EditMenus", 64, 12, 0x1100},     {"LayerSelector", 200, 16, 0},
    {"Meter", 103, 16, 0x1700},        {"Button On-Off", 26, 12, 0x1700},
    {"Wire Out", 24, 24, 0x1700},      {"Wire In", 24, 24, 0x1700},
    {"DataGraph", 128, 128, 0x1700},   {"Slider", 24, 103, 0x1700},
    {"PresetManager", 400, 400, 0},    {"PresetSelector", 400, 400, 0},
    {"PresetSaver", 26, 12, 0x1700},   {"Keyboard", 720, 108, 0x1700},
    {"MetaXY", 28, 28, 0x1700},        {"RadiusDial", 64, 64, 0x1700},
    {"EQView", 221, 117, 0x1700},      {"EQ6_View", 221, 117, 0x1700},
    {"SnapshotDial", 129, 129, 0x1700}, {"MultiPoint", 200, 100, 0x1700},
    {"MultiOrder", 200, 16, 0x1700},   {"Grid", 200, 100, 0x1700},
    {"Rack", 200, 400, 0},             {"Scale4", 132, 68, 0x1700},
    {"CollPane", 200, 200, 0},         {"MultiStage", 200, 100, 0x1700},
    {"XY", 167, 167, 0x1700},          {"MetaRange", 167, 167, 0x1700},
    {"Rec_Knob", 28, 28, 0x1700},      {"GenericStep", 132, 68, 0x1700},
    {"FaderBox16", 161, 103, 0x1700},  {"InfoDisplay", 200, 24, 0},
    {"GSwitch", 16, 16, 0x1100},       {"ColourView", 100, 100, 0x1700},
    {"ShapeEditView", 300, 100, 0x1700}, {"Hotspot", 24, 24, 0x1700},
};

// Deletes a control that was never put into a tree.
void discard(AM_ViewControl* control)
{
    // Controls created here never join a tree, so a plain delete is enough; it is also called with
    // nullptr for names that were not found, where delete does nothing.
    delete control;
}

} // namespace

TEST_F(ControlTypesTest, RegistryListsEveryTypeInMenuOrderWithSizeAndFlags)
{
    AM_ViewMan* vm = open();
    vm->registerDefaults();
    const AM_ControlTypeRecord* record = vm->getControlTypes();
    size_t index = 0;
    // The walk follows next until nullptr; the ASSERT_LT inside it stops before kExpectedTypes
    // would be indexed past its end.
    for (; record != nullptr; record = record->next, ++index) {
        ASSERT_LT(index, std::size(kExpectedTypes)) << "extra type " << record->name;
        const ExpectedType& expected = kExpectedTypes[index];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(record->name, expected.name);
        EXPECT_EQ(record->defaultWidth, expected.width);
        EXPECT_EQ(record->defaultHeight, expected.height);
        EXPECT_EQ(record->flags, expected.flags);
        ASSERT_NE(record->factory, nullptr);
        // Every default type reports sizeof(AM_PlaceholderControl) as its object size.
        EXPECT_EQ(vm->getControlObjectSize(record->factory), sizeof(AM_PlaceholderControl));
        // Each type creates a control that answers with its own type name.
        AM_ViewControl* control = vm->createControl(expected.name, nullptr);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->getTypeName(), expected.name);
        // The created control keeps the factory it came from, so it can be traced back to its
        // record.
        EXPECT_EQ(control->getFactory(), record->factory);
        discard(control);
    }
    // Together with the ASSERT_LT above, this requires exactly as many records as expected rows.
    EXPECT_EQ(index, std::size(kExpectedTypes));
}

TEST_F(ControlTypesTest, EveryTypeHasItsOwnFactory)
{
    AM_ViewMan* vm = open();
    vm->registerDefaults();
    // Each record is compared with every later one; the 38 default types give 38 * 37 / 2 = 703
    // pairs.
    for (const AM_ControlTypeRecord* a = vm->getControlTypes(); a != nullptr; a = a->next) {
        for (const AM_ControlTypeRecord* b = a->next; b != nullptr; b = b->next) {
            EXPECT_NE(a->factory, b->factory) << a->name << " / " << b->name;
        }
    }
}

TEST_F(ControlTypesTest, CreateControlMatchesNamesExactlyAndGivesTheDefaultRectangle)
{
    AM_ViewMan* vm = open();
    vm->registerDefaults();
    struct Case {
        const char* name;
        bool found;
    };
    // Lookup is exact and case-sensitive: a prefix, a trailing space, a missing space, a changed
    // case or the empty string finds nothing.
    const Case cases[] = {
        {"Knob", true},          {"knob", false},          {"KNOB", false},
        {"Kno", false},          {"Knob ", false},         {"Button On-Off", true},
        {"Wire Out", true},      {"WireOut", false},       {"", false},
        {"NoSuchType", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AM_ViewControl* control = vm->createControl(c.name, nullptr);
        EXPECT_EQ(control != nullptr, c.found);
        discard(control);
    }
    // A null name gives nullptr.
    EXPECT_EQ(vm->createControl(nullptr, nullptr), nullptr);

    AM_ViewControl* knob = vm->createControl("Knob", nullptr);
    ASSERT_NE(knob, nullptr);
    // Without a rectangle the control sits at the origin with its record's default size, 28 by 28
    // for Knob.
    const AM_Rect r = knob->getBounds();
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.w, 28.0f);
    EXPECT_EQ(r.h, 28.0f);
    discard(knob);

    // A given rectangle is used as it is, fractional x included, and overrides the default size.
    const AM_Rect given{10.5f, 20, 33, 44};
    AM_ViewControl* slider = vm->createControl("Slider", &given);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getBounds().x, 10.5f);
    EXPECT_EQ(slider->getBounds().y, 20.0f);
    EXPECT_EQ(slider->getBounds().w, 33.0f);
    EXPECT_EQ(slider->getBounds().h, 44.0f);
    discard(slider);
}

TEST_F(ControlTypesTest, EmptyRegistryCreatesNothing)
{
    AM_ViewMan* vm = open();
    // Before registerDefaults the list is empty, so no name can be found.
    EXPECT_EQ(vm->getControlTypes(), nullptr);
    EXPECT_EQ(vm->createControl("Knob", nullptr), nullptr);
}

namespace {
// Both factories have the same body, but as distinct functions they have distinct addresses, which
// is all getControlObjectSize compares; unregisteredFactory is never registered.
AM_ViewControl* ownFactory(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    return new AM_ViewControl(viewMan, bounds);
}
AM_ViewControl* unregisteredFactory(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    return new AM_ViewControl(viewMan, bounds);
}
} // namespace

TEST_F(ControlTypesTest, RegisteredTypeIsACopyAppendedWithItsObjectSize)
{
    AM_ViewMan* vm = open();
    // The fields are name, width, height, flags, factory and next; second's next points at first,
    // yet the list checked below holds each record once, in registration order.
    AM_ControlTypeRecord first{"First", 10, 11, 0, &ownFactory, nullptr};
    AM_ControlTypeRecord second{"Second", 12, 13, 0x1100, &ownFactory, &first};
    vm->registerControlType(&first, 100);
    vm->registerControlType(&second, 200);
    // The list holds copies: changing the caller's record changes nothing.
    std::strcpy(first.name, "Changed");
    AM_ControlTypeRecord* head = vm->getControlTypes();
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->name, "First");
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->next->name, "Second");
    EXPECT_EQ(head->next->next, nullptr);
    // The first type built by the factory answers.
    EXPECT_EQ(vm->getControlObjectSize(&ownFactory), 100u);
    // An unregistered or null factory gives 0.
    EXPECT_EQ(vm->getControlObjectSize(&unregisteredFactory), 0u);
    EXPECT_EQ(vm->getControlObjectSize(nullptr), 0u);
}

TEST_F(ControlTypesTest, DefaultsHoldFixedUnsavedColoursThenSaveableWireColours)
{
    AM_ViewMan* vm = open();
    vm->registerDefaults();
    struct ColourCase {
        const char* name;
        uint32_t rgba;
        bool saveable;
    };
    // Fifteen fixed colours come first and six saveable wire colours follow, 21 entries in all.
    const ColourCase cases[] = {
        {"black", 0x000000FF, false},       {"white", 0xFFFFFFFF, false},
        {"grey", 0x7F7F7FFF, false},        {"red", 0xFF0000FF, false},
        {"green", 0x00FF00FF, false},       {"blue", 0x0000FFFF, false},
        {"yellow", 0xFFFF00FF, false},      {"orange", 0xFF8800FF, false},
        {"trans white", 0xFFFFFF80, false}, {"trans black", 0x00000080, false},
        {"trans red", 0xFF000080, false},   {"trans green", 0x00FF0080, false},
        {"trans blue", 0x0000FF80, false},  {"trans grey", 0x7F7F7F80, false},
        {"invisible", 0x00000000, false},   {"WireC1", 0xFF8800FF, true},
        {"WireC2", 0x8080FFFF, true},       {"WireC3", 0xFF0000FF, true},
        {"WireC4", 0xFFFF00FF, true},       {"WireC5", 0x60FF60FF, true},
        {"WireC6", 0xAFAFAFFF, true},
    };
    // In this order along the colour list.
    AM_GuiObject* node = vm->getColours();
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(node, nullptr);
        // The list is typed as AM_GuiObject, so each node is cast to check that it is a colour.
        auto* colour = dynamic_cast<AM_Colour*>(node);
        ASSERT_NE(colour, nullptr);
        EXPECT_STREQ(colour->getName(), c.name);
        EXPECT_EQ(colour->getPacked(), c.rgba);
        EXPECT_EQ(colour->isSaveable(), c.saveable);
        // Lookup by name returns this same node, not a copy.
        EXPECT_EQ(vm->getColour(c.name), colour);
        node = node->getNext();
    }
    EXPECT_EQ(node, nullptr);

    // A saved script holds the wire colours only.
    std::string script;
    // Together the two calls fill script with the colour list's saved form; the checks below look
    // for quoted names in it.
    vm->getColours()->sendMessage(kGuiColourBit, 19, 0, &script);
    vm->getColours()->receiveMessage(nullptr, 19, 0, &script);
    // black and invisible are the first and last of the fixed colours, and neither appears in the
    // script.
    EXPECT_EQ(script.find("'black'"), std::string::npos);
    EXPECT_EQ(script.find("'invisible'"), std::string::npos);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NE(script.find("name='WireC" + std::to_string(i) + "'"), std::string::npos) << i;
    }

    // The value-to-string list holds one entry, generic, at its head.
    AM_ValueToStringObject* generic = vm->getValueToString("generic");
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(vm->getValueToStrings(), generic);
    EXPECT_EQ(generic->getNext(), nullptr);
}

TEST_F(ControlTypesTest, DefaultsAreRegisteredOnce)
{
    AM_ViewMan* vm = open();
    vm->registerDefaults();
    // The capture starts after the first registration, so it only sees what the second call
    // writes.
    testsupport::TraceCapture trace;
    vm->registerDefaults();
    size_t types = 0;
    for (const AM_ControlTypeRecord* r = vm->getControlTypes(); r != nullptr; r = r->next) {
        ++types;
    }
    // The second call leaves the count at the 38 default types.
    EXPECT_EQ(types, std::size(kExpectedTypes));
    EXPECT_EQ(vm->getColour("black")->getNext()->getName(), std::string("white"));
    EXPECT_TRUE(trace.contains("Defaults registered already"));
}

TEST_F(ControlTypesTest, PlaceholderAnnouncesEachTypeOnceAndKeepsItsTypeName)
{
    AM_ViewMan* vm = open();
    vm->registerDefaults();
    testsupport::TraceCapture trace;
    discard(vm->createControl("Knob", nullptr));
    discard(vm->createControl("Knob", nullptr));
    discard(vm->createControl("Wire Out", nullptr));
    // Knob is created twice but announced once; a type is announced on its first creation.
    EXPECT_EQ(trace.count("Control type 'Knob' not built yet"), 1);
    EXPECT_EQ(trace.count("Control type 'Wire Out' not built yet"), 1);
}

} // namespace AM_ControlTypes_test
