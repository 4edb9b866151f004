/*
 * A box of equal strips, each a fader with its own parameter port and range, plus a step port
 * whose parameter, polled on the timer, lights one fader. Port 0 is the step port and port k
 * (1..count) drives fader k-1; setPortParameter and setParameterValue keep that mapping into the
 * per-fader arrays. A press or drag finds the strip under the pointer and maps the pointer's
 * position across the whole box to that fader's range. The vertical switch decides whether the
 * strips are columns or rows and is set from the edit menu or the script, using slider helpers for
 * both drawing and the script line.
 */
#include "gui/controls/AM_View_FaderBox.h"

#include "gui/controls/AM_View_Slider.h"
#include "gui/graphics/AM_Colour.h"
#include "gui/graphics/AM_Context.h"
#include "gui/graphics/AM_Graphic.h"
#include "gui/views/AM_ViewMan.h"
#include "params/object/AM_ParamInfo.h"
#include "presets/AM_View_Interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTypeName = "FaderBox16";

constexpr uint32_t kStepTypes[] = {k_meter};
constexpr uint32_t kValueTypes[] = {k_kindFloat, k_kindXYAxis};

// Port 0 and one port per fader, "Value 1" .. "Value 16".
struct PortTable {
    // One port more than faders: the step port comes first.
    AM_PortDescriptor ports[AM_View_FaderBox::kMaxFaders + 1] = {};
    PortTable()
    {
        ports[0] = {0, "Hilite Step", 1, kStepTypes};
        for (uint32_t k = 1; k <= uint32_t(AM_View_FaderBox::kMaxFaders); ++k) {
            ports[k].index = k;
            std::snprintf(ports[k].name, sizeof ports[k].name, "Value %u", unsigned(k));
            ports[k].typeCount = 2;
            ports[k].types = kValueTypes;
        }
    }
};
const PortTable& portTable()
{
    // Built once on first use and kept for the program's life, so the port names initControl
    // points to stay valid.
    static const PortTable table;
    return table;
}

enum ColourSlot : int32_t { kBackground = 0, kBorder = 1, kValueColour = 2, kHilite = 3 };
constexpr char kColourNames[][kGuiNameBytes] = {"Background", "Border", "Value", "Hilite"};
enum GraphicSlot : int32_t { kSliderBackground = 0, kSliderValue = 1, kSliderHandle = 2 };
constexpr char kGraphicNames[][kGuiNameBytes] = {"SliderBackground", "SliderValue",
                                                 "SliderHandle"};

constexpr uint32_t kRightButton = 2;

constexpr const char* kVertical = "vertical";

} // namespace

AM_View_FaderBox::AM_View_FaderBox(AM_ViewMan* viewMan, const AM_Rect* bounds, int32_t faderCount)
    : AM_ViewControl(viewMan, bounds)
    , faderCount_(std::clamp(faderCount, int32_t(1), kMaxFaders))
{
    char name[kGuiNameBytes];
    std::snprintf(name, sizeof name, "FaderBox %u", unsigned(getId()));
    setName(name);
    // Until a parameter is bound, each fader spans up to 1.
    std::fill(std::begin(maximum_), std::end(maximum_), 1.0f);
    initControl(0, faderCount_ + 1, portTable().ports, 0, nullptr, 4, kColourNames, 3,
                kGraphicNames, true);
}

AM_View_FaderBox::~AM_View_FaderBox() = default;

AM_ViewControl* AM_View_FaderBox::create(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    // The factory always builds the full count.
    auto* box = new AM_View_FaderBox(viewMan, bounds, kMaxFaders);
    box->setFactory(&AM_View_FaderBox::create);
    return box;
}

const char* AM_View_FaderBox::getTypeName() const
{
    return kTypeName;
}

bool AM_View_FaderBox::portBound(int32_t i) const
{
    // getPort is not const, hence the cast; a port counts as bound only when it has a parameter.
    const AM_PortRecord* port = const_cast<AM_View_FaderBox*>(this)->getPort(i);
    return port != nullptr && port->parameter != nullptr;
}

float AM_View_FaderBox::getFaderValue(int32_t k) const
{
    return k >= 0 && k < faderCount_ ? value_[k] : 0.0f;
}

void AM_View_FaderBox::setPortParameter(int32_t i, const AM_ParamInfo* parameter)
{
    if (parameter != nullptr && i >= 1 && i <= faderCount_) {
        minimum_[i - 1] = parameter->min;
        maximum_[i - 1] = parameter->max;
        default_[i - 1] = parameter->defaultValue;
    }
    AM_ViewControl::setPortParameter(i, parameter);
}

const void* AM_View_FaderBox::getValuePointer(int32_t port)
{
    (void)port;
    // The whole array is returned whatever the port; fader k is at index k.
    return value_;
}

void AM_View_FaderBox::setParameterValue(int32_t i, const void* value)
{
    if (value != nullptr && i >= 1 && i <= faderCount_) {
        // Port i writes fader i-1; port 0 and ports past the count only go to the base.
        std::memcpy(&value_[i - 1], value, sizeof(float));
    }
    AM_ViewControl::setParameterValue(i, value);
}

AM_Rect AM_View_FaderBox::cellRect(int32_t k) const
{
    const float n = static_cast<float>(faderCount_);
    if (vertical_ != 0) {
        // The interior (one unit inset on each side) is split into n strips, each losing one unit
        // as a gap. Example: width 162 and 16 faders give columns of 10; fader 2 starts at x +
        // 21.5 and is 9 wide.
        const float column = (bounds_.w - 2) / n;
        return {bounds_.x + 1 + 0.5f + column * static_cast<float>(k), bounds_.y + 1, column - 1,
                bounds_.h - 2};
    }
    const float row = (bounds_.h - 2) / n;
    return {bounds_.x + 1, bounds_.y + 1 + 0.5f + row * static_cast<float>(k), bounds_.w - 2,
            row - 1};
}

int32_t AM_View_FaderBox::faderAt(const float* point) const
{
    if (point == nullptr) {
        return -1;
    }
    for (int32_t k = 0; k < faderCount_; ++k) {
        const AM_Rect cell = cellRect(k);
        // Only the coordinate across the strips is tested, so a point above or below a column
        // still picks it; a point in the one-unit gap between strips picks none.
        const float c = vertical_ != 0 ? point[0] : point[1];
        const float start = vertical_ != 0 ? cell.x : cell.y;
        const float size = vertical_ != 0 ? cell.w : cell.h;
        if (c >= start && c < start + size) {
            return k;
        }
    }
    return -1;
}

bool AM_View_FaderBox::onMouseDown(const float* point, uint32_t buttons)
{
    // Any press without the right-button bit sets the fader at once and returns true to get drags
    // and the release; a right press only starts MIDI learn on a bound step port.
    if ((buttons & kRightButton) == 0) {
        onMouseDrag(point, buttons);
        return true;
    }
    if (portBound(kHiliteStepPort)) {
        midiLearn(kHiliteStepPort);
    }
    return false;
}

void AM_View_FaderBox::onMouseDrag(const float* point, uint32_t buttons)
{
    (void)buttons;
    const int32_t k = faderAt(point);
    if (k < 0) {
        return;
    }
    const float span = vertical_ != 0 ? bounds_.h - 2 : bounds_.w - 2;
    if (!(span > 0.0f)) {
        return;
    }
    // The fraction runs across the whole interior, not the strip; vertically the bottom is 0 and
    // the top 1. Example: a point a quarter of the span below the top gives 0.75, so min + 0.75 ×
    // range.
    const float f = vertical_ != 0 ? 1.0f - (point[1] - (bounds_.y + 1)) / span
                                   : (point[0] - (bounds_.x + 1)) / span;
    const float v = minimum_[k] + (maximum_[k] - minimum_[k]) * std::clamp(f, 0.0f, 1.0f);
    lastValue_ = v;
    // The value is sent only when it changes, so a still pointer sends nothing.
    if (v != value_[k]) {
        setValueFromUser(k + 1, &v);
    }
}

void AM_View_FaderBox::onMouseUp(const float* point, uint32_t buttons)
{
    // The release sets the value at its final position, like one more drag.
    onMouseDrag(point, buttons);
}

void AM_View_FaderBox::onTimer()
{
    const AM_PortRecord* port = getPort(kHiliteStepPort);
    if (port == nullptr || port->parameter == nullptr || viewMan_ == nullptr ||
        viewMan_->getInterface() == nullptr) {
        return;
    }
    const void* value =
        viewMan_->getInterface()->getParameterValue(static_cast<int32_t>(port->parameter->index));
    if (value == nullptr) {
        return;
    }
    float v = 0.0f;
    std::memcpy(&v, value, sizeof v);
    // A position that is not a number, or beyond what a step counter
    // holds, highlights nothing.
    const int32_t step = std::isfinite(v) && std::fabs(v) < 2147483520.0f
                             ? static_cast<int32_t>(std::trunc(v)) % faderCount_
                             : -1;
    // Only a change of step updates and reports the value, which keeps the timer from redrawing
    // every tick.
    if (step != highlightedStep_) {
        highlightedStep_ = step;
        setParameterValue(kHiliteStepPort, &v);
    }
}

bool AM_View_FaderBox::handleMenuCommand(const float* point, uint32_t menuId, bool valid,
                                         const AM_MenuItem* item)
{
    if (!valid || item == nullptr) {
        return true;
    }
    // Every class command of the edit menu is taken as handled, even one other than the vertical
    // switch.
    if (menuId == kEditMenuId && AM_menuCode(item->command) == kMenuCodeOwnCommand) {
        if (AM_menuSubIndex(item->command) == kToggleVertical) {
            vertical_ = vertical_ != 0 ? 0 : 1;
            redraw();
        }
        return true;
    }
    return AM_ViewControl::handleMenuCommand(point, menuId, valid, item);
}

void AM_View_FaderBox::buildEditMenu(const float* point, bool open, uint32_t extra)
{
    AM_buildClassEditMenu(this, point, open, extra, buildEditItems());
}

AM_ControlMenu AM_View_FaderBox::buildEditItems() const
{
    AM_ControlMenu menu;
    AM_addMenuSeparator(&menu);
    menu.push_back({kVertical, AM_controlCommand(kToggleVertical), true, vertical_ != 0});
    return menu;
}

float AM_View_FaderBox::position(int32_t k) const
{
    const float r = maximum_[k] - minimum_[k];
    // A zero or non-finite range gives 0 rather than a division; the result is not clamped, so a
    // value outside the range gives a position outside 0..1.
    if (!(r != 0.0f) || !std::isfinite(r)) {
        return 0.0f;
    }
    return (value_[k] - minimum_[k]) / r;
}

void AM_View_FaderBox::draw(AM_Context* context)
{
    if (context == nullptr) {
        return;
    }
    const bool vertical = vertical_ != 0;
    AM_Graphic* background = getGraphic(kSliderBackground);
    AM_Graphic* valueGraphic = getGraphic(kSliderValue);
    AM_Graphic* handle = getGraphic(kSliderHandle);
    AM_Colour* fill = getColour(kBackground);
    AM_Colour* border = getColour(kBorder);
    AM_Colour* bar = getColour(kValueColour);
    AM_Colour* hilite = getColour(kHilite);
    if (background != nullptr) {
        background->draw(context, &bounds_, 1.0f);
    }
    if (fill != nullptr) {
        context->setColourFromObject(fill);
        context->fillRect(&bounds_);
    }
    if (border != nullptr) {
        context->setColourFromObject(border);
        const AM_Rect frame{bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1, bounds_.h - 1};
        context->frameRect(&frame);
    }
    for (int32_t k = 0; k < faderCount_; ++k) {
        const AM_Rect cell = cellRect(k);
        const float p = position(k);
        if (valueGraphic != nullptr) {
            valueGraphic->draw(context, &cell, p);
        }
        const bool lit = k == highlightedStep_ && hilite != nullptr;
        // The highlight colour is used only for the lit step and only when set; with neither
        // colour no bar is drawn.
        if (AM_Colour* colour = lit ? hilite : bar) {
            const AM_Rect inner{cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2};
            AM_Rect place = AM_View_Slider::valueBar(inner, value_[k], minimum_[k],
                                                     maximum_[k] - minimum_[k], vertical);
            // Example: a vertical bar 0.2 high on the lit step becomes one unit centred on its top
            // end for a positive value, its bottom end otherwise.
            if (vertical && k == highlightedStep_ && place.h < 1.0f) {
                // The lit step shows even at zero: one unit about the bar's end.
                const float end = value_[k] > 0 ? place.y : place.y + place.h;
                place.y = end - 0.5f;
                place.h = 1.0f;
            }
            context->setColourFromObject(colour);
            context->fillRect(&place);
        }
        if (handle != nullptr) {
            const float length = AM_View_Slider::handleLength(handle, cell, vertical);
            const AM_Rect at = AM_View_Slider::handleRect(cell, length, p, vertical);
            handle->draw(context, &at, p);
        }
    }
}

void AM_View_FaderBox::writeControl(std::string* script)
{
    AM_ViewControl::writeControl(script);
    // The direction line follows the base lines, the same form sliders use.
    AM_View_Slider::writeDirection(script, getName(), vertical_ != 0);
}

void AM_View_FaderBox::setProperty(const char* name, int32_t id, const char* value)
{
    // The direction is read before the base sees the property, from the same name and value.
    AM_View_Slider::readDirection(name, value, &vertical_);
    AM_ViewControl::setProperty(name, id, value);
}
