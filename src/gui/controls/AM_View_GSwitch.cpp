/*
 * Builds the GUI switch. A click opens a run menu listing the view manager's scripts, a "make
 * default" item and the seven size steps, and the chosen item comes back through
 * handleMenuCommand. A script choice sets the manager's script index and writes the script name
 * into the file port's text block. A size choice writes its offset from the normal step to the
 * scale port and asks the manager for that step's zoom. sizeTexts_ holds the item labels that
 * onMouseDown formats each time the menu opens, and drawing layers one graphic, a fill colour and
 * a border.
 */
#include "gui/controls/AM_View_GSwitch.h"

#include "gui/controls/AM_ControlMenu.h"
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
#include <vector>

namespace {

constexpr const char* kTypeName = "GSwitch";

constexpr uint32_t kFileTypes[] = {k_typeTextData};
constexpr uint32_t kScaleTypes[] = {k_kindInteger};
// Port 0 takes a text-data parameter holding the script name; port 1 takes an integer parameter
// holding the size offset.
const AM_PortDescriptor kPorts[] = {{0, "File", 1, kFileTypes}, {1, "Scale", 1, kScaleTypes}};

enum ColourSlot : int32_t { kBackground = 0, kBorder = 1 };
constexpr char kColourNames[][kGuiNameBytes] = {"Background", "Border"};
constexpr char kGraphicNames[][kGuiNameBytes] = {"GSwitchBackground"};

struct SizeStep {
    const char* name;
    float factor;
};
// Indexed by step minus one: step 1 is "cute" and step 4 is "normal", matching kNormalStep, so
// moving entries shifts the scale values that get stored.
constexpr SizeStep kSizes[AM_View_GSwitch::kSizeCount] = {
    {"cute", 0.5f},  {"tiny", 0.6666667f}, {"small", 0.75f},    {"normal", 1.0f},
    {"large", 1.5f}, {"huge", 2.0f},       {"cinematic", 2.5f},
};
// The scale parameter's value of size step i is i - kNormalStep.
constexpr int32_t kNormalStep = 4;

constexpr uint32_t kEditOwnCommand = 1;

} // namespace

AM_View_GSwitch::AM_View_GSwitch(AM_ViewMan* viewMan, const AM_Rect* bounds)
    : AM_ViewControl(viewMan, bounds)
{
    char name[kGuiNameBytes];
    // The id keeps the default names of several switches apart.
    std::snprintf(name, sizeof name, "GSwitch %u", unsigned(getId()));
    setName(name);
    initControl(0, 2, kPorts, 0, nullptr, 2, kColourNames, 1, kGraphicNames, false);
    // Both bindings are optional: without a view manager, an interface or the named parameters,
    // the ports stay unbound.
    AM_View_Interface* host = viewMan_ != nullptr ? viewMan_->getInterface() : nullptr;
    if (host != nullptr) {
        if (const AM_ParamInfo* file = host->findParameter("PCore", "GFile")) {
            setPortParameter(kFilePort, file);
        }
        if (const AM_ParamInfo* scale = host->findParameter("PCore", "GScale")) {
            setPortParameter(kScalePort, scale);
        }
    }
}

AM_View_GSwitch::~AM_View_GSwitch() = default;

AM_ViewControl* AM_View_GSwitch::create(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    auto* control = new AM_View_GSwitch(viewMan, bounds);
    control->setFactory(&AM_View_GSwitch::create);
    return control;
}

const char* AM_View_GSwitch::getTypeName() const
{
    return kTypeName;
}

const char* AM_View_GSwitch::sizeName(int32_t i)
{
    return i >= 1 && i <= kSizeCount ? kSizes[i - 1].name : nullptr;
}

float AM_View_GSwitch::sizeFactor(int32_t i)
{
    return i >= 1 && i <= kSizeCount ? kSizes[i - 1].factor : 0.0f;
}

// Returns the first step within the tolerance; a zoom between steps, such as 1.2, gives 0, so no
// size item is checked.
int32_t AM_View_GSwitch::sizeOfZoom(float zoom)
{
    for (int32_t i = 1; i <= kSizeCount; ++i) {
        if (std::fabs(zoom - kSizes[i - 1].factor) < kZoomTolerance) {
            return i;
        }
    }
    return 0;
}

const char* AM_View_GSwitch::getSizeText(int32_t i) const
{
    return i >= 1 && i <= kSizeCount ? sizeTexts_[i - 1] : nullptr;
}

bool AM_View_GSwitch::onMouseDown(const float* point, uint32_t buttons)
{
    (void)buttons;
    if (point == nullptr || viewMan_ == nullptr) {
        return false;
    }
    viewMan_->beginMenu(this, point, kRunMenuId);
    int32_t scripts = 0;
    // Scripts are numbered from 0 until getScript returns null; each item's sub-index is its
    // script number, which handleMenuCommand passes to setScriptIndex.
    while (const AM_ScriptRecord* record = viewMan_->getScript(scripts)) {
        viewMan_->addMenuItem(0, AM_menuCommand(static_cast<uint32_t>(scripts), kScriptCode),
                              record->name.c_str());
        ++scripts;
    }
    // The make-default item and its separators appear only when at least one script was found.
    if (scripts > 0) {
        viewMan_->addMenuItem(0, 0, kMenuSeparatorText, 0, kMenuSeparator);
        viewMan_->addMenuItem(0, AM_menuCommand(kMakeDefault, kScriptCode), "make default");
        viewMan_->addMenuItem(0, 0, kMenuSeparatorText, 0, kMenuSeparator);
    }
    // Sizes come from the top control's bounds; with no top control every label reads 0 x 0.
    float w = 0.0f;
    float h = 0.0f;
    if (AM_ViewControl* top = viewMan_->getTopControl()) {
        const AM_Rect b = top->getBounds();
        w = b.w;
        h = b.h;
    }
    const int32_t current = sizeOfZoom(viewMan_->getZoom());
    for (int32_t i = 1; i <= kSizeCount; ++i) {
        const float factor = kSizes[i - 1].factor;
        // Labels are kept in sizeTexts_ so they outlast this loop; with a 400 x 300 top control,
        // step 5 reads "large - 600 x 450".
        std::snprintf(sizeTexts_[i - 1], kItemTextBytes, "%s - %d x %d", kSizes[i - 1].name,
                      static_cast<int>(std::trunc(factor * w)),
                      static_cast<int>(std::trunc(factor * h)));
        // A size whose window would not fit the screen is shown but cannot
        // be chosen: its window would hide parts of the surface, this
        // switch included.
        const uint32_t fits = viewMan_->fitsScreen(factor) ? 0u : uint32_t(kMenuDisabled);
        // The sub-index is the 1-based step; the step that matches the current zoom is checked.
        viewMan_->addMenuItem(0, AM_menuCommand(static_cast<uint32_t>(i), kMenuCodeOwnCommand),
                              sizeTexts_[i - 1], 0,
                              (i == current ? kMenuChecked : kMenuCheckable) | fits);
    }
    return viewMan_->showMenu();
}

void AM_View_GSwitch::onMouseWheel(float steps)
{
    (void)steps;
}

void AM_View_GSwitch::sendScriptName(const char* name)
{
    const AM_PortRecord* port = getPort(kFilePort);
    if (port == nullptr || port->parameter == nullptr || name == nullptr) {
        return;
    }
    // The whole block goes to the parameter: the name is copied into one of
    // its size, cut to fit with its terminator.
    const float size = port->parameter->max;
    // The block size is the parameter's maximum, capped at 65536; a maximum below 1 or not finite
    // gives a one-byte block holding only the terminator. A maximum of 64 keeps at most 63
    // characters.
    const size_t bytes =
        size >= 1.0f && std::isfinite(size) ? static_cast<size_t>(std::min(size, 65536.0f)) : 1;
    std::vector<char> block(bytes, '\0');
    std::memcpy(block.data(), name, std::min(std::strlen(name), bytes - 1));
    setValueFromUser(kFilePort, block.data());
}

bool AM_View_GSwitch::handleMenuCommand(const float* point, uint32_t menuId, bool valid,
                                        const AM_MenuItem* item)
{
    // A cancelled or empty choice counts as handled.
    if (!valid || item == nullptr) {
        return true;
    }
    const uint32_t code = AM_menuCode(item->command);
    const uint32_t sub = AM_menuSubIndex(item->command);
    if (menuId == kRunMenuId && code == kMenuCodeOwnCommand) {
        const auto step = static_cast<int32_t>(sub);
        if (step < 1 || step > kSizeCount || viewMan_ == nullptr) {
            return false;
        }
        // "cute" (step 1) stores -3, "normal" stores 0 and "cinematic" stores 3; the scale is
        // written before the zoom is requested.
        const float scale = static_cast<float>(step - kNormalStep);
        setValueFromUser(kScalePort, &scale);
        viewMan_->setZoom(kSizes[step - 1].factor);
        return true;
    }
    if (menuId == kRunMenuId && code == kScriptCode && viewMan_ != nullptr) {
        // kMakeDefault (999) shares the script code, so it is tested before the sub-index is taken
        // as a script number.
        if (sub == kMakeDefault) {
            viewMan_->makeDefault();
            return true;
        }
        const auto index = static_cast<int32_t>(sub);
        viewMan_->setScriptIndex(index);
        if (const AM_ScriptRecord* record = viewMan_->getScript(index)) {
            sendScriptName(record->name.c_str());
        }
        return true;
    }
    // The class's own edit command and attach-control are taken here without action, so the base
    // never handles them for this class.
    if (menuId == kEditMenuId && ((code == kMenuCodeOwnCommand && sub == kEditOwnCommand) ||
                                  code == kMenuCodeAttachControl)) {
        return true;
    }
    return AM_ViewControl::handleMenuCommand(point, menuId, valid, item);
}

void AM_View_GSwitch::buildEditMenu(const float* point, bool open, uint32_t extra)
{
    AM_buildClassEditMenu(this, point, open, extra, {});
}

void AM_View_GSwitch::draw(AM_Context* context)
{
    if (context == nullptr) {
        return;
    }
    AM_Graphic* background = getGraphic(0);
    AM_Colour* fill = getColour(kBackground);
    AM_Colour* border = getColour(kBorder);
    // The layers go in order: graphic, then the fill over it, then the border.
    if (background != nullptr) {
        background->draw(context, &bounds_, 1.0f);
    }
    if (fill != nullptr) {
        context->setColourFromObject(fill);
        context->fillRect(&bounds_);
    }
    if (border != nullptr) {
        context->setColourFromObject(border);
        // The frame is inset half a unit and shrunk by one so that a one-unit line lands inside
        // the bounds.
        const AM_Rect frame{bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1, bounds_.h - 1};
        context->frameRect(&frame);
    }
}

