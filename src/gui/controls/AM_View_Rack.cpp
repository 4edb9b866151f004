#include "gui/controls/AM_View_Rack.h"

#include "foundation/AM_STD.h"
#include "gui/graphics/AM_Colour.h"
#include "gui/graphics/AM_Context.h"
#include "gui/graphics/AM_Graphic.h"
#include "gui/views/AM_ControlMessages.h"
#include "gui/views/AM_ViewMan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTypeName = "Rack";

enum ColourSlot : int32_t { kBackground = 0, kBorder = 1, kScrollBorder = 2, kScrollBar = 3 };
constexpr char kColourNames[][kGuiNameBytes] = {"Background", "Border", "ScrollBorder",
                                                "ScrollBar"};
constexpr char kGraphicNames[][kGuiNameBytes] = {"RackBackground"};

// Moves longer than this glide by the approach fraction per tick.
constexpr float kGlideDistance = 10.0f;
constexpr float kSettledApproach = 0.35f;
constexpr float kSelectApproach = 0.75f;

} // namespace

AM_View_Rack::AM_View_Rack(AM_ViewMan* viewMan, const AM_Rect* bounds)
    : AM_LayerContainer(viewMan, bounds, {kTypeName, "RackUnit", "unit", true, false})
{
    numLayers_ = 0;
    initControl(0, 0, nullptr, 0, nullptr, 4, kColourNames, 1, kGraphicNames, true);
}

AM_View_Rack::~AM_View_Rack() = default;

AM_ViewControl* AM_View_Rack::create(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    auto* rack = new AM_View_Rack(viewMan, bounds);
    rack->setFactory(&AM_View_Rack::create);
    return rack;
}

const char* AM_View_Rack::getTypeName() const
{
    return kTypeName;
}

template <class F>
void AM_View_Rack::clipped(F&& operation)
{
    if (viewMan_ != nullptr) {
        viewMan_->setClipRect(&bounds_);
    }
    operation();
    if (viewMan_ != nullptr) {
        viewMan_->setClipRect(nullptr);
    }
}

// --- Layout.

void AM_View_Rack::onTimer()
{
    if (visible_ != 0) {
        arrangeUnits(nullptr);
    }
}

void AM_View_Rack::arrangeUnits(AM_ViewControl* child)
{
    (void)child;
    const float margin = bounds_.h < columnHeight_ ? 0.0f : kMargin;
    const float top = bounds_.y;
    float y = top + scrollOffset_;
    bool moved = false;
    for (AM_ViewControl* c = getFirstChildControl(); c != nullptr; c = c->getNextControl()) {
        if ((c->getLayerMask() & shownUnits_) == 0) {
            if (c->isVisible()) {
                clipped([c] { c->setVisible(false, kAllLayers, false); });
            }
            continue;
        }
        AM_Rect b = c->getBounds();
        float dy = y - b.y;
        const float dx = bounds_.x - b.x + margin;
        if (dx != 0.0f || dy != 0.0f) {
            if (dy > kGlideDistance || dy < -kGlideDistance) {
                dy *= approach_;
            }
            dy = std::trunc(dy);
            clipped([c, dx, dy] { c->moveBy(dx, dy, false, false); });
            b.y += dy;
            moved = true;
        }
        y += b.h;
        const bool inside = top <= b.y + b.h && b.y <= top + bounds_.h;
        if (inside != c->isVisible()) {
            clipped([c, inside] { c->setVisible(inside, kAllLayers, false); });
        }
    }
    columnHeight_ = y;
    if (!moved) {
        approach_ = kSettledApproach;
    }
    const float h = columnHeight_ - (scrollOffset_ + top);
    columnHeight_ = h;
    if (h > bounds_.h) {
        scrollOffset_ = std::max(scrollOffset_, bounds_.h - h);
        if (margin == 0.0f) {
            return;
        }
    } else {
        scrollOffset_ = 0.0f;
        if (margin == kMargin) {
            return;
        }
    }
    // The column started or stopped fitting: the margin changes.
    float shift = 0.0f;
    if (h <= bounds_.h) {
        if (!contentFits_) {
            redraw();
        }
        contentFits_ = true;
        shift = kMargin;
    } else {
        shift = -kMargin;
        if (contentFits_) {
            redraw();
        }
        contentFits_ = false;
    }
    if (AM_ViewControl* first = getFirstChildControl()) {
        clipped([first, shift] { first->moveBy(shift, 0.0f, true, false); });
    }
}

void AM_View_Rack::scrollTo(float offset)
{
    if (!std::isfinite(offset)) {
        return;
    }
    offset = std::min(offset, 0.0f);
    offset = std::max(offset, std::min(0.0f, bounds_.h - columnHeight_));
    scrollOffset_ = offset;
    redraw();
    approach_ = 1.0f;
}

int32_t AM_View_Rack::findUnit(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    for (int32_t n = 0; n < kMaxUnits; ++n) {
        if (std::strncmp(layerNames_[n], name, kUnitNameBytes) == 0) {
            return n;
        }
    }
    return -1;
}

void AM_View_Rack::setUnitState(const char* name, int32_t how)
{
    approach_ = kSelectApproach;
    const int32_t unit = findUnit(name);
    if (unit < 0) {
        return;
    }
    const uint32_t bit = 1u << unit;
    switch (how) {
    case kHideUnit:
        shownUnits_ &= ~bit;
        redraw();
        break;
    case kShowUnit:
        shownUnits_ |= bit;
        redraw();
        break;
    case kSelectUnit:
        if (std::strcmp(layerNames_[unit], selectedUnit_) != 0) {
            announcing_ = true;
            if (selectedUnit_[0] != '\0') {
                char old[kUnitNameBytes];
                std::memcpy(old, selectedUnit_, sizeof old);
                sendMessage(AM_ViewManServices::kControlsClassMask, kPaneMsgModuleSelected, 0, old);
            }
            std::memcpy(selectedUnit_, layerNames_[unit], kUnitNameBytes);
            char now[kUnitNameBytes];
            std::memcpy(now, selectedUnit_, sizeof now);
            sendMessage(AM_ViewManServices::kControlsClassMask, kPaneMsgModuleSelected, 1, now);
            announcing_ = false;
        }
        bringUnitForward(unit);
        break;
    default:
        break;
    }
}

void AM_View_Rack::bringUnitForward(int32_t unit)
{
    if (scrollMode_ == kNoScroll || unit < 0 || unit >= kMaxUnits) {
        return;
    }
    const uint32_t bit = 1u << unit;
    AM_ViewControl* c = getFirstChildControl();
    while (c != nullptr) {
        AM_ViewControl* next = c->getNextControl();
        if ((c->getLayerMask() & bit) != 0) {
            const AM_Rect b = c->getBounds();
            if (scrollMode_ == kAutoScroll) {
                const bool inside = b.y >= bounds_.y && b.y + b.h <= bounds_.y + bounds_.h;
                if (!inside && overflows()) {
                    scrollTo(scrollOffset_ + (bounds_.h - b.h) * 0.5f + (bounds_.y - b.y));
                }
            } else if (scrollMode_ == kSelectedOnTop) {
                scrollOffset_ = 0.0f;
                c->moveToFirst();
                redraw();
            }
        }
        c = next;
    }
}

// --- Children and visibility.

void AM_View_Rack::addControl(AM_ViewControl* child, uint32_t layerMask, bool offset)
{
    if (child == nullptr || child == this) {
        return;
    }
    uint32_t mask = layerMask;
    if (mask == kAllLayers) {
        addLayer(nullptr);
        mask = 1u << currentLayer_;
    }
    AM_ViewControl::addControl(child, mask, offset);
    if (visible_ != 0 && (mask & shownUnits_) != 0) {
        arrangeUnits(child);
    } else {
        child->setVisible(false, kAllLayers, false);
    }
}

void AM_View_Rack::selectLayer(int32_t layer)
{
    if (!layerInRange(layer)) {
        return;
    }
    currentLayer_ = static_cast<uint8_t>(layer);
    sendMessage(AM_ViewManServices::kControlsClassMask, kPaneMsgLayerChanged,
                static_cast<uint32_t>(layer), nullptr);
    redraw();
}

// --- Messages.

void AM_View_Rack::receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg, void* ptr)
{
    switch (message) {
    case kPaneMsgRackUnit:
        if (ptr != nullptr) {
            char name[kUnitNameBytes];
            std::snprintf(name, sizeof name, "%s", static_cast<const char*>(ptr));
            setUnitState(name, static_cast<int32_t>(arg));
        }
        break;
    case kCtlMsgRename:
        takeRename(ptr);
        redraw();
        break;
    case kPaneMsgModuleSelected:
        if (!announcing_ && arg > 0 && scrollMode_ > 0 && ptr != nullptr) {
            char name[kUnitNameBytes];
            std::snprintf(name, sizeof name, "%s", static_cast<const char*>(ptr));
            bringUnitForward(findUnit(name));
        }
        break;
    case kPaneMsgRackMemberUnit:
        if (auto* member = dynamic_cast<AM_ViewControl*>(sender); member != nullptr && ptr) {
            char name[kUnitNameBytes];
            std::snprintf(name, sizeof name, "%s", static_cast<const char*>(ptr));
            const int32_t unit = findUnit(name);
            if (unit >= 0) {
                member->setLayerMask(1u << unit);
            } else {
                AM_STD::printv("%s has no unit %s for %s\n", getName(), name,
                               member->getName());
            }
        }
        break;
    default:
        break;
    }
    AM_LayerContainer::receiveMessage(sender, message, arg, ptr);
}

// --- Mouse.

bool AM_View_Rack::onMouseDown(const float* point, uint32_t buttons)
{
    if (pressOpensRunMenu(point, buttons)) {
        return false;
    }
    lastPoint_[0] = point[0];
    lastPoint_[1] = point[1];
    dragFromScrollbar_ = -1;
    if (point[0] - bounds_.x - bounds_.w > -kScrollBarWidth && overflows()) {
        dragFromScrollbar_ = 0;
        return true;
    }
    return false;
}

void AM_View_Rack::onMouseDrag(const float* point, uint32_t buttons)
{
    (void)buttons;
    if (point == nullptr || dragFromScrollbar_ != 0 || bounds_.h <= 0.0f) {
        return;
    }
    const float delta = std::trunc((point[1] - lastPoint_[1]) * (columnHeight_ / bounds_.h));
    if (delta != 0.0f) {
        scrollTo(scrollOffset_ - delta);
    }
    lastPoint_[0] = point[0];
    lastPoint_[1] = point[1];
}

void AM_View_Rack::onMouseUp(const float* point, uint32_t buttons)
{
    (void)point;
    (void)buttons;
    dragFromScrollbar_ = -1;
}

void AM_View_Rack::onMouseWheel(float steps)
{
    if (!overflows()) {
        return;
    }
    scrollTo(scrollOffset_ + steps * kWheelStep);
    if (viewMan_ != nullptr) {
        viewMan_->setWheelControl(this);
    }
}

// --- Menus.

void AM_View_Rack::showRunMenu(const float* point)
{
    if (viewMan_ == nullptr) {
        return;
    }
    viewMan_->beginMenu(this, point, kRunMenuId);
    viewMan_->addMenuItem(0, AM_menuCommand(kCmdAutoScroll, kMenuCodeOwnCommand), "auto scroll", 0,
                          checkFlags(scrollMode_ == kAutoScroll));
    viewMan_->addMenuItem(0, AM_menuCommand(kCmdSelectedOnTop, kMenuCodeOwnCommand),
                          "selected on top", 0, checkFlags(scrollMode_ == kSelectedOnTop));
    viewMan_->showMenu();
}

bool AM_View_Rack::handleOwnCommand(uint32_t menuId, uint32_t code, uint32_t sub,
                                    const AM_MenuItem* item)
{
    (void)item;
    if (code != kMenuCodeOwnCommand) {
        return false;
    }
    if (menuId == kRunMenuId && (sub == kCmdAutoScroll || sub == kCmdSelectedOnTop)) {
        const int32_t mode = sub == kCmdAutoScroll ? kAutoScroll : kSelectedOnTop;
        scrollMode_ = scrollMode_ == mode ? kNoScroll : mode;
        return true;
    }
    return menuId == kEditMenuId && handleLayerEditCommand(sub);
}

// --- Drawing.

void AM_View_Rack::draw(AM_Context* context)
{
    if (context == nullptr) {
        return;
    }
    if (clipPushed_ == context) {
        // The overlay of the last drawing never came: close that clip first.
        context->popClip();
    }
    context->pushClip();
    clipPushed_ = context;
    context->intersectClip(&bounds_);
    if (AM_Graphic* background = getGraphic(0)) {
        background->draw(context, &bounds_, 1.0f);
    }
    if (AM_Colour* fill = getColour(kBackground)) {
        context->setColourFromObject(fill);
        context->fillRect(&bounds_);
    }
    drawBorder(context, getColour(kBorder));
    const AM_Rect track{bounds_.x + 0.5f + bounds_.w - kScrollBarWidth, bounds_.y + 0.5f,
                        kScrollBarWidth, bounds_.h - 1};
    if (AM_Colour* trackColour = getColour(kScrollBorder)) {
        context->setColourFromObject(trackColour);
        drawFrame(context, track, 0.8f);
    }
    AM_Colour* thumbColour = getColour(kScrollBar);
    if (thumbColour != nullptr && overflows() && columnHeight_ > 0.0f) {
        const float ratio = bounds_.h / columnHeight_;
        const AM_Rect thumb{track.x + 1, (bounds_.y + 1.5f) - ratio * scrollOffset_, 10.0f,
                            (bounds_.h - 3) * ratio};
        context->setColourFromObject(thumbColour);
        context->fillRect(&thumb);
    }
}

void AM_View_Rack::drawOverlay(AM_Context* context)
{
    if (context != nullptr && clipPushed_ == context) {
        context->popClip();
        clipPushed_ = nullptr;
    }
    AM_ViewControl::drawOverlay(context);
}
