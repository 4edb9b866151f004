// Controls without graphics or colours are hot spots: over a painted
// background they draw nothing while the surface runs, and show only the
// edit frame while it is being edited.

#include "ControlFixture.h"

#include "gui/controls/AM_View_FaderBox.h"
#include "gui/controls/AM_View_MultiKnob.h"
#include "gui/controls/AM_View_Scale4.h"
#include "gui/graphics/AM_Context.h"

#include <memory>
#include <string>
#include <vector>

namespace AM_InvisibleControls_test {

namespace {

using namespace controltest;

struct Spot {
    const char* type;
    AM_Rect bounds;
    // The leading ports that take a float value: the first at 1, the others
    // at a half.
    int32_t floatPorts = 1;
    // The factory of a type the registry does not make (null: by type).
    AM_ViewControl* (*factory)(AM_ViewMan*, const AM_Rect*) = nullptr;
};

// Every control type whose look comes only from its graphics and colours.
const Spot kSpots[] = {
    {"Knob", {16, 16, 40, 40}},
    {"Slider", {72, 12, 20, 96}},
    {"FaderBox16", {108, 12, 120, 96}},
    {"Button On-Off", {244, 16, 48, 18}},
    {"GSwitch", {244, 48, 18, 18}},
    {"Keyboard", {16, 120, 276, 48}},
    {"MultiKnob", {16, 184, 64, 64}, 6, &AM_View_MultiKnob::create},
    {"Rec_Knob", {92, 188, 28, 28}, 4},
    {"RadiusDial", {132, 184, 64, 64}, 4},
    {"SnapshotDial", {208, 184, 84, 84}, 2},
    {"MetaRange", {16, 280, 132, 40}, 3},
    {"Scale4", {160, 280, 132, 68}, 0},
};

class InvisibleControlsTest : public ControlTest {
protected:
    static constexpr float kWidth = 308;
    static constexpr float kHeight = 360;

    AM_ViewControl* create(const Spot& s)
    {
        return s.factory != nullptr ? s.factory(vm.get(), &s.bounds)
                                    : vm->createControl(s.type, &s.bounds);
    }

    // A skin painted behind the controls: a panel, a well for each hot spot
    // and a stripe across it all.
    static void paintSkin(AM_Context& c)
    {
        c.setColourPacked(0x262A31FF);
        const AM_Rect panel{0, 0, kWidth, kHeight};
        c.fillRect(&panel);
        for (const Spot& s : kSpots) {
            c.setColourPacked(0x3A4250FF);
            c.fillRect(&s.bounds);
            const float centre[2] = {s.bounds.x + s.bounds.w / 2, s.bounds.y + s.bounds.h / 2};
            c.setColourPacked(0xE9A23BFF);
            c.fillRingSegment(centre, 4, 7, 0, 270);
        }
        c.setColourPacked(0x6FB7D980);
        const AM_Rect stripe{0, 100, kWidth, 6};
        c.fillRect(&stripe);
    }

    static std::vector<uint32_t> pixels(const testsupport::HeadlessCanvas& canvas)
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                out.push_back(canvas.pixel(x, y));
        return out;
    }

    // The hot spots, registered at the top of the tree in table order, in
    // states that would show on a drawn control: a button on, faders up, a
    // knob at its maximum, side values and meters away from zero, a shaped
    // curve.
    AM_ViewControl* placeSpots()
    {
        AM_ViewControl* first = nullptr;
        for (const Spot& s : kSpots) {
            AM_ViewControl* c = create(s);
            EXPECT_NE(c, nullptr) << s.type;
            vm->registerControl(c, nullptr);
            c->setVisible(true, kAllLayers, false);
            c->setEditMode(false);
            if (first == nullptr)
                first = c;
            const float one = 1.0f;
            const float half = 0.5f;
            if (auto* scale = dynamic_cast<AM_View_Scale4*>(c)) {
                const uint32_t shaped[4] = {0x24405C6D, 0x20507F60, 0x10306070, 0x10407F7F};
                scale->setParameterValue(AM_View_Scale4::kScalePort, shaped);
                scale->setParameterValue(AM_View_Scale4::kMeterPort, &half);
                continue;
            }
            for (int32_t port = 0; port < s.floatPorts; ++port)
                c->setParameterValue(port, port == 0 ? &one : &half);
            if (auto* box = dynamic_cast<AM_View_FaderBox*>(c)) {
                for (int32_t k = 1; k <= 16; ++k) {
                    const float v = float(k) / 16.0f;
                    box->setParameterValue(k, &v);
                }
            }
        }
        return first;
    }
};

TEST_F(InvisibleControlsTest, RunModeLeavesThePaintedSkinAsItIs)
{
    AM_ViewControl* first = placeSpots();
    ASSERT_NE(first, nullptr);
    for (const float zoom : {1.0f, 2.0f}) {
        testsupport::HeadlessCanvas skin(kWidth, kHeight, zoom);
        skin.begin();
        paintSkin(skin.context());

        testsupport::HeadlessCanvas canvas(kWidth, kHeight, zoom);
        canvas.begin();
        paintSkin(canvas.context());
        const AM_Rect clip{0, 0, kWidth, kHeight};
        first->paintTree(&canvas.context(), &clip);
        EXPECT_EQ(pixels(canvas), pixels(skin)) << "zoom " << zoom;
    }
    // Each alone on white, so that one type's ink cannot hide in another's.
    for (const Spot& s : kSpots) {
        testsupport::HeadlessCanvas canvas(kWidth, kHeight, 2.0f);
        canvas.begin();
        std::unique_ptr<AM_ViewControl> c(create(s));
        ASSERT_NE(c, nullptr) << s.type;
        c->draw(&canvas.context());
        EXPECT_EQ(canvas.inkCount(), 0) << s.type;
    }
}

TEST_F(InvisibleControlsTest, EditModeShowsTheirFramesOverTheSkin)
{
    AM_ViewControl* first = placeSpots();
    ASSERT_NE(first, nullptr);
    first->setEditMode(true);
    for (const float zoom : {1.0f, 2.0f}) {
        testsupport::HeadlessCanvas canvas(kWidth, kHeight, zoom);
        canvas.begin();
        paintSkin(canvas.context());
        const AM_Rect clip{0, 0, kWidth, kHeight};
        first->paintTree(&canvas.context(), &clip);
        EXPECT_EQ(canvas.compare("invisible_controls_edit_z" + std::to_string(int(zoom)), 1), "")
            << zoom;
    }
}

} // namespace

} // namespace AM_InvisibleControls_test
