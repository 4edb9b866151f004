#include "gui/controls/AM_LayerContainer.h"

#include "foundation/AM_STD.h"
#include "gui/graphics/AM_Colour.h"
#include "gui/graphics/AM_Context.h"
#include "gui/views/AM_ControlMessages.h"
#include "gui/views/AM_ScriptWriter.h"
#include "gui/views/AM_ViewMan.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kMovableKey = "movable";
constexpr const char* kHideOnInitKey = "hideOnInit";

} // namespace

AM_LayerContainer::AM_LayerContainer(AM_ViewMan* viewMan, const AM_Rect* bounds,
                                     const Kind& kind)
    : AM_ViewControl(viewMan, bounds), kind_(kind)
{
    char name[kGuiNameBytes];
    std::snprintf(name, sizeof name, "%s %u", kind_.control, unsigned(getId()));
    setName(name);
    for (int32_t n = 0; n < kMaxLayers; ++n) {
        std::snprintf(layerNames_[n], kLayerNameBytes, "%s %d", kind_.layer, int(n + 1));
    }
    isContainer_ = 1;
}

AM_LayerContainer::~AM_LayerContainer() = default;

// --- Layers.

bool AM_LayerContainer::layerInRange(int32_t layer) const
{
    if (layer >= 0 && layer < kMaxLayers) {
        return true;
    }
    AM_STD::printv("%s: %s %d refused (%ss 0 to %d)\n", getName(), kind_.word, int(layer),
                   kind_.word, int(kMaxLayers - 1));
    return false;
}

const char* AM_LayerContainer::getLayerName(int32_t layer)
{
    return layer >= 0 && layer < kMaxLayers ? layerNames_[layer] : nullptr;
}

void AM_LayerContainer::addLayer(const char* name)
{
    if (numLayers_ >= kMaxLayers) {
        AM_STD::printv("%s: no %s added, it has %d already\n", getName(), kind_.word,
                       int(kMaxLayers));
        return;
    }
    ++numLayers_;
    if (name != nullptr && name[0] != '\0') {
        std::snprintf(layerNames_[numLayers_ - 1], kLayerNameBytes, "%s", name);
    }
    selectLayer(numLayers_ - 1);
}

// --- Children and visibility.

void AM_LayerContainer::setVisible(bool visible, uint32_t layers, bool withSiblings)
{
    if ((layerMask_ & layers) != 0) {
        if (visible_ != 0 && !visible) {
            redraw();
        }
        if (!visible) {
            state_ &= ~kStateSelected;
        }
        visible_ = visible ? 1 : 0;
        showChildrenOnLayers(followingLayers(), visible);
    }
    if (withSiblings) {
        setSiblingsVisible(visible, layers);
    }
    redraw();
}

// --- Messages.

void AM_LayerContainer::receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg,
                                       void* ptr)
{
    switch (message) {
    case kPaneMsgEmbed:
        embed(dynamic_cast<AM_ViewControl*>(sender), arg);
        break;
    case kPaneMsgGuiLoaded:
        if (hideOnInit_) {
            setVisible(false, kAllLayers, false);
        }
        break;
    default:
        break;
    }
    AM_ViewControl::receiveMessage(sender, message, arg, ptr);
}

bool AM_LayerContainer::takeRename(const void* data)
{
    char* current = layerNames_[currentLayer_];
    if (data == nullptr || data != static_cast<const void*>(current)) {
        return false;
    }
    if (!AM_isWritableScriptName(current)) {
        AM_STD::printv("%s: %s name refused, a script line cannot hold it\n", getName(),
                       kind_.word);
        std::memcpy(current, renameBackup_, kLayerNameBytes);
    }
    return true;
}

void AM_LayerContainer::embed(AM_ViewControl* sender, uint32_t mask)
{
    if (sender == nullptr || sender == this || (state_ & kStateInsideSelected) != 0) {
        return;
    }
    // A container cannot be moved into its own subtree.
    for (AM_ViewControl* up = this; up != nullptr; up = up->getParentControl()) {
        if (up == sender) {
            AM_STD::printv("%s cannot take %s: it lies inside it\n", getName(),
                           sender->getName());
            return;
        }
    }
    const float before = sender->getBounds().x;
    sender->redraw();
    sender->unlink();
    addControl(sender, mask, kind_.embedOffset);
    if (kind_.traceEmbed) {
        AM_STD::printv("%s - %f %f\n", sender->getName(), double(before),
                       double(sender->getBounds().x));
    }
}

// --- Mouse and menus.

bool AM_LayerContainer::pressOpensRunMenu(const float* point, uint32_t buttons)
{
    if (point == nullptr) {
        return true;
    }
    if ((buttons & 2u) != 0) {
        showRunMenu(point);
        return true;
    }
    return false;
}

uint32_t AM_LayerContainer::checkFlags(bool on)
{
    return on ? uint32_t(kMenuChecked) : uint32_t(kMenuCheckable);
}

void AM_LayerContainer::buildEditMenu(const float* point, bool open, uint32_t extra)
{
    if (viewMan_ == nullptr) {
        return;
    }
    if (open) {
        viewMan_->beginMenu(this, point, kEditMenuId);
        viewMan_->addMenuItem(0, 0, getName());
    }
    AM_ViewControl::buildEditMenu(point, false, extra);
    if (viewMan_->isEditMode()) {
        if (viewMan_->getFocusedControl() != nullptr) {
            viewMan_->addMenuItem(0, 0, kMenuSeparatorText, 0, kMenuSeparator);
            const uint32_t selection = viewMan_->addSubMenu(0, "Selection");
            viewMan_->addMenuItem(selection, AM_menuCommand(kCmdEmbed, kMenuCodeOwnCommand),
                                  "embed to Layer");
        }
        viewMan_->addMenuItem(0, 0, kMenuSeparatorText, 0, kMenuSeparator);
        char rename[64];
        std::snprintf(rename, sizeof rename, "rename %s", layerNames_[currentLayer_]);
        viewMan_->addMenuItem(0, AM_menuCommand(kCmdRename, kMenuCodeOwnCommand), rename);
        viewMan_->addMenuItem(0, 0, kMenuSeparatorText, 0, kMenuSeparator);
        viewMan_->addMenuItem(0, AM_menuCommand(kCmdMovable, kMenuCodeOwnCommand), "movable", 0,
                              checkFlags(movable_));
        viewMan_->addMenuItem(0, AM_menuCommand(kCmdHideOnInit, kMenuCodeOwnCommand), "hideOnInit",
                              0, checkFlags(hideOnInit_));
        addOwnEditItems();
    }
    if (open) {
        viewMan_->showMenu();
    }
}

bool AM_LayerContainer::handleMenuCommand(const float* point, uint32_t menuId, bool valid,
                                          const AM_MenuItem* item)
{
    if (!valid || item == nullptr) {
        return true;
    }
    const uint32_t code = AM_menuCode(item->command);
    const uint32_t sub = AM_menuSubIndex(item->command);
    if (handleOwnCommand(menuId, code, sub, item)) {
        return true;
    }
    return AM_ViewControl::handleMenuCommand(point, menuId, valid, item);
}

bool AM_LayerContainer::handleLayerEditCommand(uint32_t sub)
{
    if (viewMan_ == nullptr) {
        return false;
    }
    char* current = layerNames_[currentLayer_];
    switch (sub) {
    case kCmdMovable:
        movable_ = !movable_;
        return true;
    case kCmdEmbed:
        if (AM_ViewControl* focused = viewMan_->getFocusedControl()) {
            focused->visitSelection(this, kPaneMsgEmbed, 1u << currentLayer_, nullptr);
        }
        return true;
    case kCmdHideOnInit:
        hideOnInit_ = !hideOnInit_;
        return true;
    case kCmdRename:
        std::memcpy(renameBackup_, current, kLayerNameBytes);
        viewMan_->beginTextEntry(this, kRenameEntryId, current, kLayerNameBytes, current);
        return true;
    default:
        return false;
    }
}

// --- Drawing.

void AM_LayerContainer::drawFrame(AM_Context* context, const AM_Rect& r, float width)
{
    const float points[] = {r.x, r.y, r.x + r.w, r.y, r.x + r.w, r.y + r.h, r.x, r.y + r.h};
    context->drawPolyline(points, 4, width, true);
}

void AM_LayerContainer::drawBorder(AM_Context* context, AM_Colour* colour)
{
    if (colour == nullptr) {
        return;
    }
    context->setColourFromObject(colour);
    drawFrame(context, AM_Rect{bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1, bounds_.h - 1},
              0.8f);
}

void AM_LayerContainer::drawEditFrame(AM_Context* context)
{
    AM_ViewControl::drawEditFrame(context);
    if (context == nullptr || (state_ & kStateEditMode) == 0) {
        return;
    }
    char caption[80];
    std::snprintf(caption, sizeof caption, "%s - Layer %d", getName(), int(currentLayer_) + 1);
    context->setFontSize(12.0f);
    context->setColour(0.0f, 0.0f, 0.4f, 0.2f);
    context->drawText(caption, &bounds_, 1, false);
}

// --- The script.

void AM_LayerContainer::writeControl(std::string* script)
{
    AM_ViewControl::writeControl(script);
    if (script == nullptr) {
        return;
    }
    AM_ScriptWriter writer(*script);
    // The layers' background graphics are among the slot lines above.
    for (int32_t n = 0; n < numLayers_; ++n) {
        writer.property(getName(), kLayerKey, n, layerNames_[n]);
    }
    if (movable_) {
        writer.property(getName(), kMovableKey, 0, kYes);
    }
    if (hideOnInit_) {
        writer.property(getName(), kHideOnInitKey, 0, kYes);
    }
    writeOwnProperties(writer);
}

void AM_LayerContainer::setProperty(const char* name, int32_t id, const char* value)
{
    AM_ViewControl::setProperty(name, id, value);
    if (name == nullptr || value == nullptr) {
        return;
    }
    const bool yes = std::strcmp(value, kYes) == 0;
    if (std::strcmp(name, kLayerKey) == 0) {
        if (!layerInRange(id)) {
            return;
        }
        if (id >= numLayers_) {
            numLayers_ = static_cast<uint8_t>(id + 1);
        }
        std::snprintf(layerNames_[id], kLayerNameBytes, "%s", value);
    } else if (std::strcmp(name, kMovableKey) == 0 && yes) {
        movable_ = true;
    } else if (std::strcmp(name, kHideOnInitKey) == 0 && yes) {
        hideOnInit_ = true;
    }
}
