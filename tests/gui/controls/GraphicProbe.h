#pragma once
// A graphic for the tests of controls that draw their graphics and nothing
// of their own: it keeps every rectangle and value it is drawn with, and
// paints a simple look in one colour so that reference pictures show where
// a control put it: its whole rectangle, a disc in it, or a dot on the ring
// inside it at the value's angle (a turn per 1.0, clockwise from the top).

#include "gui/graphics/AM_Context.h"
#include "gui/graphics/AM_Graphic.h"
#include "gui/views/AM_ViewMan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace controltest {

class ProbeGraphic : public AM_Graphic {
public:
    enum class Look { fill, disc, dot };
    struct Drawn {
        AM_Rect rect;
        float value;
    };

    ProbeGraphic(AM_GuiServices* services, Look look, uint32_t colour, float width = 16,
                 float height = 16)
        : AM_Graphic(services, 0), look_(look), colour_(colour)
    {
        setWidth(width);
        setHeight(height);
    }

    void draw(AM_Context* context, const AM_Rect* rect, float value) override
    {
        drawn.push_back({*rect, value});
        context->setColourPacked(colour_);
        const float side = std::min(rect->w, rect->h);
        const float centre[2] = {rect->x + rect->w / 2, rect->y + rect->h / 2};
        switch (look_) {
        case Look::fill:
            context->fillRect(rect);
            break;
        case Look::disc:
            context->fillRingSegment(centre, 0, side / 2, 0, 360);
            break;
        case Look::dot: {
            constexpr float kTurn = 6.28318530717959f;
            const float reach = side * 0.38f;
            const float at[2] = {centre[0] + std::sin(value * kTurn) * reach,
                                 centre[1] - std::cos(value * kTurn) * reach};
            context->fillRingSegment(at, 0, std::max(1.5f, side * 0.08f), 0, 360);
            break;
        }
        }
    }

    std::vector<Drawn> drawn;

private:
    Look look_;
    uint32_t colour_;
};

// A rectangle as "x y w h", for comparisons that print what they saw.
inline std::string rectText(const AM_Rect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", double(r.x), double(r.y), double(r.w),
                  double(r.h));
    return text;
}

// A probe owned by the view manager, as a script's graphics are.
inline ProbeGraphic* addProbe(AM_ViewMan& vm, ProbeGraphic::Look look, uint32_t colour,
                              float width = 16, float height = 16)
{
    auto* probe = new ProbeGraphic(&vm, look, colour, width, height);
    vm.addGraphic(probe);
    return probe;
}

} // namespace controltest
