#include "gui/controls/AM_View_Pane.h"

#include "foundation/AM_STD.h"
#include "gui/views/AM_ControlMessages.h"
#include "gui/views/AM_ScriptWriter.h"
#include "gui/views/AM_ViewMan.h"
#include "params/object/AM_ParamInfo.h"
#include "presets/AM_View_Interface.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kPaneType = "Pane";
constexpr const char* kCollPaneType = "CollPane";
constexpr const char* kCollapsedName = "-";

constexpr uint32_t kLayerTypes[] = {k_kindInteger};
const AM_PortDescriptor kPorts[] = {{0, "LayerMem", 1, kLayerTypes}};

constexpr char kColourNames[][kGuiNameBytes] = {"Background", "Border", "BackHighlight"};

// Slot 0 is the pane's background; slot n that of layer n.
struct GraphicNames {
    char names[AM_View_Pane::kMaxLayers][kGuiNameBytes] = {};
    GraphicNames()
    {
        std::snprintf(names[0], kGuiNameBytes, "PaneBackground");
        for (int32_t n = 1; n < AM_View_Pane::kMaxLayers; ++n) {
            std::snprintf(names[n], kGuiNameBytes, "PaneBackground%d", int(n));
        }
    }
};
const GraphicNames kGraphicNames;

constexpr const char* kRackMemberKey = "RackMember";

} // namespace

AM_View_Pane::AM_View_Pane(AM_ViewMan* viewMan, const AM_Rect* bounds)
    : AM_LayerContainer(viewMan, bounds, {kPaneType, "Layer", "layer", false, true})
{
    numLayers_ = 1;
    initControl(0, 1, kPorts, 0, nullptr, 3, kColourNames, kMaxLayers, kGraphicNames.names,
                false);
}

AM_View_Pane::~AM_View_Pane() = default;

AM_ViewControl* AM_View_Pane::create(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    auto* pane = new AM_View_Pane(viewMan, bounds);
    pane->setFactory(&AM_View_Pane::create);
    return pane;
}

AM_ViewControl* AM_View_Pane::createCollPane(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    auto* pane = new AM_View_Pane(viewMan, bounds);
    pane->setFactory(&AM_View_Pane::createCollPane);
    pane->makeCollapsible();
    return pane;
}

const char* AM_View_Pane::getTypeName() const
{
    return collapsible_ ? kCollPaneType : kPaneType;
}

void AM_View_Pane::makeCollapsible()
{
    collapsible_ = true;
    setTimer(true);
}

// --- Layers.

void AM_View_Pane::selectLayer(int32_t layer)
{
    const float value = static_cast<float>(layer);
    AM_PortRecord* port = getPort(0);
    AM_View_Interface* host = viewMan_ != nullptr ? viewMan_->getInterface() : nullptr;
    if (port != nullptr && port->parameter != nullptr && host != nullptr) {
        host->setParameterValue(static_cast<int32_t>(port->parameter->index), &value);
    }
    setParameterValue(0, &value);
}

void AM_View_Pane::setParameterValue(int32_t i, const void* value)
{
    AM_ViewControl::setParameterValue(i, value);
    if (i != 0 || value == nullptr) {
        return;
    }
    float v = 0.0f;
    std::memcpy(&v, value, sizeof v);
    // Not-a-number and values far outside the layers select layer 0.
    const int32_t layer =
        std::isfinite(v) && v > -1.0f && v < float(kMaxLayers) ? static_cast<int32_t>(v) : 0;
    applyLayer(layer);
}

void AM_View_Pane::changeParentHeight(float delta)
{
    AM_ViewControl* parent = getParentControl();
    if (parent == nullptr) {
        return;
    }
    parent->redraw();
    parent->growBy(0.0f, 0.0f, 0.0f, delta, false);
    parent->redraw();
}

void AM_View_Pane::applyLayer(int32_t layer)
{
    if (layer < 0 || layer >= numLayers_) {
        layer = 0;
    }
    if (collapsible_) {
        if (AM_ViewControl* parent = getParentControl()) {
            const AM_Rect own = bounds_;
            const AM_Rect outer = parent->getBounds();
            const float ownBottom = own.y + own.h - 5.0f;
            const float parentBottom = outer.y + outer.h;
            if (std::strcmp(layerNames_[layer], kCollapsedName) == 0) {
                if (ownBottom < parentBottom) {
                    changeParentHeight(-own.h);
                }
                collapsed_ = true;
            } else {
                if (parentBottom < ownBottom) {
                    changeParentHeight(own.h);
                }
                collapsed_ = false;
            }
        }
    }
    const uint32_t oldBit = 1u << currentLayer_;
    if (AM_ViewControl* child = getFirstChildControl()) {
        child->setVisible(false, oldBit, true);
    }
    currentLayer_ = static_cast<uint8_t>(layer);
    if (AM_ViewControl* child = getFirstChildControl()) {
        child->setVisible(visible_ != 0, 1u << currentLayer_, true);
    }
    sendMessage(AM_ViewManServices::kControlsClassMask, kPaneMsgLayerChanged,
                static_cast<uint32_t>(layer), nullptr);
    redraw();
}

bool AM_View_Pane::setLayerName(int32_t layer, const char* name)
{
    if (!layerInRange(layer)) {
        return false;
    }
    std::snprintf(layerNames_[layer], kLayerNameBytes, "%s", name != nullptr ? name : "");
    if (layer == currentLayer_) {
        applyLayer(layer);
    }
    return true;
}

// --- Children and visibility.

void AM_View_Pane::addControl(AM_ViewControl* child, uint32_t layerMask, bool offset)
{
    if (child == nullptr || child == this) {
        return;
    }
    const uint32_t current = 1u << currentLayer_;
    const uint32_t mask = layerMask == kAllLayers ? current : layerMask;
    AM_ViewControl::addControl(child, mask, offset);
    if (visible_ == 0 || (mask & current) == 0) {
        child->setVisible(false, kAllLayers, false);
    }
}

uint32_t AM_View_Pane::followingLayers() const
{
    return 1u << currentLayer_;
}

void AM_View_Pane::setGraphic(AM_Graphic* graphic, int32_t slot)
{
    (void)slot;
    AM_ViewControl::setGraphic(graphic, currentLayer_);
}

// --- Messages.

void AM_View_Pane::receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg, void* ptr)
{
    switch (message) {
    case kCtlMsgRename:
        if (takeRename(ptr)) {
            redraw();
            return;
        }
        break;
    case kPaneMsgModuleSelected:
        moduleSelected(static_cast<const char*>(ptr), arg);
        break;
    case kCtlMsgBringIntoView:
        bringIntoView(dynamic_cast<AM_ViewControl*>(sender));
        break;
    default:
        break;
    }
    AM_LayerContainer::receiveMessage(sender, message, arg, ptr);
}

void AM_View_Pane::moduleSelected(const char* module, uint32_t on)
{
    if (module == nullptr) {
        return;
    }
    char name[kLayerNameBytes];
    std::snprintf(name, sizeof name, "%s", module);
    bool matched = false;
    if (getColour(2) != nullptr) {
        for (int32_t n = 0; n < numLayers_; ++n) {
            if (std::strcmp(layerNames_[n], name) != 0) {
                continue;
            }
            matched = true;
            if (on == 0) {
                highlightLayer_ = kNoHighlight;
            } else if (n == 0) {
                highlightLayer_ = 1;
            } else {
                highlightLayer_ = static_cast<uint32_t>(n);
                if (n != currentLayer_) {
                    selectLayer(n);
                }
            }
            if (visible_ != 0) {
                redraw();
            }
        }
    } else if (numLayers_ >= 2 && on != 0) {
        for (int32_t n = 0; n < numLayers_; ++n) {
            if (std::strcmp(layerNames_[n], name) == 0) {
                matched = true;
                selectLayer(n);
                break;
            }
        }
    }
    if (matched && visible_ == 0) {
        if (AM_ViewControl* parent = getParentControl()) {
            parent->receiveMessage(this, kCtlMsgBringIntoView, 0, nullptr);
        }
    }
}

AM_ViewControl* AM_View_Pane::childHolding(AM_ViewControl* control)
{
    for (AM_ViewControl* c = control; c != nullptr; c = c->getParentControl()) {
        if (c->getParentControl() == this) {
            return c;
        }
    }
    return nullptr;
}

void AM_View_Pane::bringIntoView(AM_ViewControl* sender)
{
    if (sender == nullptr || sender->getParentControl() != this) {
        return;
    }
    const uint32_t mask = sender->getLayerMask();
    int32_t target = currentLayer_;
    if ((mask & (1u << currentLayer_)) == 0) {
        target = 0;
        for (int32_t n = 0; n < numLayers_; ++n) {
            if ((mask & (1u << n)) != 0) {
                target = n;
                break;
            }
        }
    }
    if (target == currentLayer_) {
        return;
    }
    AM_ViewControl* active = viewMan_ != nullptr ? viewMan_->getActiveControl() : nullptr;
    AM_ViewControl* holder = active != nullptr ? childHolding(active) : nullptr;
    if (holder != nullptr && (holder->getLayerMask() & (1u << target)) == 0) {
        AM_STD::printv("Can not switch layer because current control would become invisible\n");
        return;
    }
    selectLayer(target);
}

// --- Clones and the script.

void AM_View_Pane::copyProperties(AM_ViewControl* clone)
{
    AM_ViewControl::copyProperties(clone);
    auto* pane = dynamic_cast<AM_View_Pane*>(clone);
    if (pane == nullptr || pane == this) {
        return;
    }
    pane->numLayers_ = numLayers_;
    std::memcpy(pane->layerNames_, layerNames_, sizeof layerNames_);
    pane->rackMember_ = rackMember_;
    if (collapsible_ && !pane->collapsible_) {
        pane->makeCollapsible();
    }
}

void AM_View_Pane::writeOwnProperties(AM_ScriptWriter& writer)
{
    if (rackMember_) {
        writer.property(getName(), kRackMemberKey, 0, kYes);
    }
}

void AM_View_Pane::setProperty(const char* name, int32_t id, const char* value)
{
    // The shared part refuses layers outside 0..31; a new name of the
    // current layer applies it again on a collapsible pane.
    AM_LayerContainer::setProperty(name, id, value);
    if (name == nullptr || value == nullptr) {
        return;
    }
    if (std::strcmp(name, kLayerKey) == 0) {
        if (collapsible_ && id == currentLayer_) {
            applyLayer(id);
        }
    } else if (std::strcmp(name, kRackMemberKey) == 0 && std::strcmp(value, kYes) == 0) {
        rackMember_ = true;
    }
}

void AM_View_Pane::onTimer()
{
    if (collapseTicks_ <= 0) {
        return;
    }
    const float step = std::trunc(bounds_.h / 5.0f);
    changeParentHeight(collapsed_ ? step : -step);
    if (--collapseTicks_ == 0) {
        collapsed_ = !collapsed_;
    }
}
