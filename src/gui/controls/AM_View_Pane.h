#pragma once
// The general container of the GUI: a rectangle whose children live on up
// to 32 named layers, one of which is shown at a time. Its one port binds
// the current layer to an integer parameter, so a layer switch is stored
// with the patch and other controls (layer selectors, buttons) can switch
// it. The same class is registered twice: "Pane" and "CollPane", a pane
// that collapses into its parent while its current layer is named "-".
//
// A pane can be dragged by the user (movable), hide itself once the GUI has
// loaded (hideOnInit) and be a member of a rack: a press on its top or
// bottom strip moves it one place up or down among its visible siblings,
// and it can ask its rack to put it into the unit of a module. Its run-mode
// menu carries the GUI-wide choices: alternative GUI scripts, "make
// default" and the zoom sizes.
//
// Layer counts and indices that come from scripts or menus are held to
// 0..31; anything outside is refused with a trace line.
//
// GUI thread only; the drag of a movable pane uses one process-wide record
// (one drag at a time).

#include "gui/controls/AM_LayerContainer.h"

#include <cstdint>

class AM_View_Pane : public AM_LayerContainer {
public:
    // highlightLayer when no layer is highlighted.
    static constexpr uint32_t kNoHighlight = 32;
    // Sub-indices of the pane's own menu commands (code 5), after the
    // shared ones.
    enum Command : uint32_t {
        kCmdRenameLayer = kCmdRename,
        kCmdRackMember = 5,
        kCmdCollapsible = 6,
        kCmdSaveToFile = 7,
        kCmdEditScript = 8,
    };
    // Command codes of the run menu and of a module chosen for a rack
    // member.
    static constexpr uint32_t kZoomCode = 5;
    static constexpr uint32_t kScriptCode = 23;
    static constexpr uint32_t kMakeDefaultIndex = 999;
    static constexpr uint32_t kAssignModuleCode = 22;
    // Zoom sizes of the run menu (k = 1..7).
    struct ZoomSize {
        const char* name;
        float factor;
    };
    static constexpr int32_t kZoomSizes = 7;
    static const ZoomSize kZoom[kZoomSizes];

    AM_View_Pane(AM_ViewMan* viewMan, const AM_Rect* bounds);
    ~AM_View_Pane() override;

    static AM_ViewControl* create(AM_ViewMan* viewMan, const AM_Rect* bounds);
    static AM_ViewControl* createCollPane(AM_ViewMan* viewMan, const AM_Rect* bounds);

    const char* getTypeName() const override;
    void receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg, void* ptr) override;
    // Port 0: the layer switch.
    void setParameterValue(int32_t i, const void* value) override;
    // The graphic of the current layer.
    void setGraphic(AM_Graphic* graphic, int32_t slot) override;

    void onDoubleClick(const float* point, uint32_t buttons) override;
    bool onMouseDown(const float* point, uint32_t buttons) override;
    void onMouseDrag(const float* point, uint32_t buttons) override;
    void onMouseUp(const float* point, uint32_t buttons) override;
    // The collapse animation (runs only while collapseTicks is above 0).
    void onTimer() override;

    void draw(AM_Context* context) override;
    // A mask of all ones puts the child on the current layer.
    void addControl(AM_ViewControl* child, uint32_t layerMask, bool offset) override;

    // Sets the bound parameter (when port 0 is bound) and switches.
    void selectLayer(int32_t layer) override;
    // Layer count and names, rack membership and collapsibility.
    void copyProperties(AM_ViewControl* clone) override;

    void setProperty(const char* name, int32_t id, const char* value) override;

    // Puts the pane into the timer chain and makes it collapsible.
    void makeCollapsible();
    // Layer n takes the name (cut to 31 bytes); when n is the current layer
    // the layer is applied again, so a collapsible pane re-evaluates "-".
    // False (trace line) when n is outside 0..31.
    bool setLayerName(int32_t layer, const char* name);

    bool isRackMember() const { return rackMember_; }
    void setRackMember(bool on) { rackMember_ = on; }
    bool isCollapsible() const { return collapsible_; }
    bool isCollapsed() const { return collapsed_; }
    bool isForwardingMouse() const { return forwardingMouse_; }
    uint32_t getHighlightLayer() const { return highlightLayer_; }

    // The drag record (tests).
    static void resetDragScratch();

protected:
    // Only the children of the current layer follow the pane's visibility.
    uint32_t followingLayers() const override;
    void showRunMenu(const float* point) override;
    bool handleOwnCommand(uint32_t menuId, uint32_t code, uint32_t sub,
                          const AM_MenuItem* item) override;
    // The pane's switches and the script commands.
    void addOwnEditItems() override;
    void writeOwnProperties(AM_ScriptWriter& writer) override;

    // Switches to the layer (out of range: 0): the collapse rule, the
    // children's visibility, message 25 and a redraw. No parameter write.
    void applyLayer(int32_t layer);
    bool handleEditCommand(uint32_t code, uint32_t sub, const AM_MenuItem* item);
    bool handleRunCommand(uint32_t code, uint32_t sub);
    // A module chosen for a rack member: layer 0 takes its name and the
    // parent is asked for the unit.
    void reassignRackMember(uint32_t moduleIndex);
    // Messages 49 and 67.
    void moduleSelected(const char* module, uint32_t on);
    void bringIntoView(AM_ViewControl* sender);
    // The child of this pane that holds the control (null when it is not a
    // descendant).
    AM_ViewControl* childHolding(AM_ViewControl* control);
    // Nearest visible sibling before / after this pane.
    AM_ViewControl* previousVisibleSibling() const;
    AM_ViewControl* nextVisibleSibling() const;
    // Parent's height grows by delta (negative shrinks).
    void changeParentHeight(float delta);

    uint32_t highlightLayer_ = kNoHighlight;
    int32_t collapseTicks_ = 0;
    int32_t highlightRadius_ = 12;
    bool rackMember_ = false;
    bool collapsible_ = false;
    bool collapsed_ = false;
    bool forwardingMouse_ = false;
    // The control's name offered to the rename entry.
    char nameEntry_[kGuiNameBytes] = {};
};
