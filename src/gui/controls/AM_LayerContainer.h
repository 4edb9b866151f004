#pragma once
// What the two layered containers, the pane (AM_View_Pane) and the rack
// (AM_View_Rack), have in common: up to 32 named layers (a rack calls them
// units), the "movable" and "hideOnInit" switches, taking controls in by
// "embed to Layer", the rename of the current layer's name, the edit menu,
// the script lines of all this and the edit-mode caption.
//
// A derived class says which of its children follow its visibility, builds
// its run menu and handles its own menu commands; the words it uses (its
// default name, its layers' default names, the word in trace lines) come
// with its Kind.
//
// Layer indices and counts from scripts or menus are held to 0..31;
// anything outside is refused with a trace line.
//
// GUI thread only.

#include "gui/views/AM_ViewControl.h"

#include <cstdint>

class AM_Colour;
class AM_ScriptWriter;

// Messages panes, racks and layer selectors send and answer.
enum AM_PaneMessage : uint32_t {
    // Show or hide or select a rack unit; data: the unit's name, arg: how.
    kPaneMsgRackUnit = 15,
    // A container switched its layer; arg: the new layer.
    kPaneMsgLayerChanged = 25,
    // Move the sender into this container; arg: the layer mask it gets.
    kPaneMsgEmbed = 38,
    // The GUI script has loaded.
    kPaneMsgGuiLoaded = 48,
    // A module was selected (on) or left (off); data: its name.
    kPaneMsgModuleSelected = 49,
    // A rack member asks its rack for the unit of that name; data: the name.
    kPaneMsgRackMemberUnit = 66,
};

class AM_LayerContainer : public AM_ViewControl {
public:
    static constexpr int32_t kMaxLayers = 32;
    static constexpr int32_t kLayerNameBytes = 32;
    // Sub-indices of the menu commands (code 5) every container has.
    enum LayerCommand : uint32_t {
        kCmdMovable = 1,
        kCmdEmbed = 2,
        kCmdHideOnInit = 3,
        kCmdRename = 4,
    };
    // The text entry id of renames.
    static constexpr uint32_t kRenameEntryId = 32;

    ~AM_LayerContainer() override;

    // Messages 38 (embed) and 48 (hide on init), then the control's own.
    void receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg, void* ptr) override;
    // Nothing chosen is taken as handled; otherwise the derived class's
    // commands, then the control's.
    bool handleMenuCommand(const float* point, uint32_t menuId, bool valid,
                           const AM_MenuItem* item) override;
    // The edit menu: the name, the selection's "embed to Layer", the rename
    // of the current layer and the switches (the derived class adds its
    // own after "hideOnInit").
    void buildEditMenu(const float* point, bool open, uint32_t extra) override;
    // In edit mode, the caption "<name> - Layer <current + 1>".
    void drawEditFrame(AM_Context* context) override;
    // Only the children on followingLayers() follow the container's
    // visibility; the others stay hidden.
    void setVisible(bool visible, uint32_t layers, bool withSiblings) override;
    // Name of layer n; null outside 0..31.
    const char* getLayerName(int32_t layer) override;
    // One more layer (at most 32), which is selected; with a name, the new
    // layer takes it.
    void addLayer(const char* name) override;

    // Layer names, "movable" and "hideOnInit" (YES only), then the derived
    // class's lines.
    void writeControl(std::string* script) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    bool isMovable() const { return movable_; }
    bool isHideOnInit() const { return hideOnInit_; }
    void setMovable(bool on) { movable_ = on; }
    void setHideOnInit(bool on) { hideOnInit_ = on; }

protected:
    // The words of a kind of container.
    struct Kind {
        // The default name is "<control> <id>".
        const char* control;
        // Layer n is named "<layer> <n + 1>" at first.
        const char* layer;
        // The word for a layer in trace lines ("layer", "unit").
        const char* word;
        // An embedded control is offset into the container.
        bool embedOffset;
        // An embed traces the control's x before and after.
        bool traceEmbed;
    };
    static constexpr const char* kLayerKey = "layer";
    static constexpr const char* kYes = "YES";

    AM_LayerContainer(AM_ViewMan* viewMan, const AM_Rect* bounds, const Kind& kind);

    // The layers whose children are shown with the container.
    virtual uint32_t followingLayers() const = 0;
    // Fills the run-mode menu and shows it.
    virtual void showRunMenu(const float* point) = 0;
    // A chosen command of one of the container's menus; false when it is
    // not the container's.
    virtual bool handleOwnCommand(uint32_t menuId, uint32_t code, uint32_t sub,
                                  const AM_MenuItem* item) = 0;
    // Edit menu items after the shared switches.
    virtual void addOwnEditItems() {}
    // Script lines after the shared ones.
    virtual void writeOwnProperties(AM_ScriptWriter& writer) { (void)writer; }

    // False (trace line) when the layer is outside 0..31.
    bool layerInRange(int32_t layer) const;
    // Handles a press that leaves nothing for the container: none at all,
    // or one of the right button, which opens the run menu.
    bool pressOpensRunMenu(const float* point, uint32_t buttons);
    // The shared edit commands (movable, embed, hide on init, rename).
    bool handleLayerEditCommand(uint32_t sub);
    // The end of a rename when data is the current layer's name: a name a
    // script cannot hold is refused (trace line) and the old one restored.
    // False when data is not the current layer's name.
    bool takeRename(const void* data);
    // Moves the sender here, onto the layers of the mask; a control is never
    // moved into its own subtree.
    void embed(AM_ViewControl* sender, uint32_t mask);

    static uint32_t checkFlags(bool on);
    // An outline of the rectangle.
    static void drawFrame(AM_Context* context, const AM_Rect& r, float width);
    // The border just inside the bounds (nothing without a colour).
    void drawBorder(AM_Context* context, AM_Colour* colour);

    char layerNames_[kMaxLayers][kLayerNameBytes] = {};
    bool movable_ = false;
    bool hideOnInit_ = false;
    // The name the layer had when its rename started (restored when the
    // entry is not a name a script can hold).
    char renameBackup_[kLayerNameBytes] = {};

private:
    const Kind kind_;
};
