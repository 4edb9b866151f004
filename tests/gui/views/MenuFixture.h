/*
 * Test scaffolding for editor menus: EditorTest builds an EditorViewMan wired to headless menu,
 * prompt, save-form and question dialogs, and addControl registers MenuControl instances with it.
 * A test calls rightPress, which fills a menu through the manager's beginMenu and addMenuItem
 * calls and then calls showMenu; the manager answers through handleMenuCommand, which logs each
 * valid choice into commands. EditorViewMan swaps its focus, multi-selection and undo hooks for
 * plain fields and a calls log, so a test sets focused or multiSelection before acting and reads
 * calls afterwards. The manager is initialised before setDialogs, and vm is reset in the fixture's
 * destructor body before the headless dialog members it points to are destroyed.
 */
#pragma once
// An editor view manager with the headless menus and dialogs, and a
// control that opens menus the way the control classes do: a right press
// in run mode gives the run-mode menu (value names, MIDI learn), in edit
// mode the edit menu (name, layer mask, order, lock, rename). Every chosen
// item is recorded; "Rename Control" opens the name prompt.

#include "ViewManFixture.h"

#include "gui/views/AM_AGG_ViewMan.h"
#include "gui/views/AM_MenuTable.h"
#include "platform/HeadlessMenuPresenter.h"
#include "platform/HeadlessSaveForm.h"
#include "platform/HeadlessTextPrompt.h"
#include "platform/HeadlessThreeWayQuestion.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

// Edit-menu codes the fixture answers.
constexpr uint32_t kCodeRename = 2;
// Codes read back with AM_menuCode. Lock and rename go in as the bare code, while order and layer
// mask are packed with AM_menuCommand together with an index.
constexpr uint32_t kCodeLocked = 11;
constexpr uint32_t kCodeOrder = 12;
constexpr uint32_t kCodeLayerMask = 15;

class MenuControl : public AM_ViewControl {
public:
    // One logged menu choice: the menu it came from, the raw command word, a copy of the item
    // text, the item's userData and the point the menu was opened at.
    struct Command {
        uint32_t menuId;
        uint32_t command;
        std::string text;
        void* userData;
        float x;
        float y;
    };

    MenuControl(AM_ViewMan* viewMan, const AM_Rect* bounds) : AM_ViewControl(viewMan, bounds) {}

    // The right press of the control classes: the run-mode or the edit menu.
    void rightPress(float x, float y)
    {
        const float point[2] = {x, y};
        if ((getState() & kStateEditMode) != 0) {
            buildEditMenu(point);
        } else {
            buildRunMenu(point);
        }
        // Both builders only add items, so showMenu comes last and shows a complete menu.
        viewMan_->showMenu();
    }

    bool handleMenuCommand(const float* point, uint32_t menuId, bool valid,
                           const AM_MenuItem* item) override
    {
        // A callback that is not valid or has no item is not logged and reports the command as
        // unhandled.
        if (!valid || item == nullptr) {
            return false;
        }
        // Every valid choice from either menu is logged before any rename handling runs.
        commands.push_back({menuId, item->command, item->text, item->userData, point[0], point[1]});
        // Rename is matched only in the edit menu and only by the code part of the command, so
        // run-menu items are excluded by the menu id.
        if (menuId == kEditMenuId && AM_menuCode(item->command) == kCodeRename) {
            // The prompt starts from the current name; snprintf truncates it to fit kGuiNameBytes
            // and always terminates it.
            std::snprintf(nameEntry, sizeof nameEntry, "%s", getName());
            beginRename();
            // nameEntry is passed together with its size and is also passed as the starting text.
            viewMan_->beginTextEntry(this, 0, nameEntry, sizeof nameEntry, nameEntry);
        }
        return true;
    }

    // Names for the run menu. currentValue indexes them and marks that item as checked, so the
    // default of 1 checks Square.
    std::vector<std::string> valueNames = {"Saw", "Square", "Noise"};
    int32_t currentValue = 1;
    std::vector<Command> commands;
    char nameEntry[kGuiNameBytes] = {};

private:
    void buildRunMenu(const float* point)
    {
        viewMan_->beginMenu(this, point, kRunMenuId);
        for (size_t k = 0; k < valueNames.size(); ++k) {
            // Each value's index k is packed with the own-command code, so the chosen value can be
            // read back from the command. Only the current value gets kMenuChecked.
            viewMan_->addMenuItem(0, AM_menuCommand(uint32_t(k), kMenuCodeOwnCommand),
                                  valueNames[k].c_str(), 0,
                                  int32_t(k) == currentValue ? kMenuChecked : kMenuCheckable);
        }
        // A separator carries command 0.
        viewMan_->addMenuItem(0, 0, kMenuSeparatorText);
        viewMan_->addMenuItem(0, AM_menuCommand(kMenuSubMidiLearn, kMenuCodeOwnCommand),
                              "MidiLearn");
        viewMan_->addMenuItem(0, AM_menuCommand(kMenuSubMidiUnlearn, kMenuCodeOwnCommand),
                              "MidiUnLearn");
    }

    using AM_ViewControl::buildEditMenu;
    // Hides the base buildEditMenu with this one-argument builder; the using declaration above
    // keeps the base overloads visible.
    void buildEditMenu(const float* point)
    {
        viewMan_->beginMenu(this, point, kEditMenuId);
        viewMan_->addMenuItem(0, 0, getName());
        const uint32_t layers = viewMan_->addSubMenu(0, "LayerMask");
        // One checkable item per bit of the 32-bit layer mask, numbered from 1. With a mask of
        // 0x5, Layer 1 and Layer 3 are checked.
        for (uint32_t n = 0; n < 32; ++n) {
            const std::string text = "Layer " + std::to_string(n + 1);
            viewMan_->addMenuItem(layers, AM_menuCommand(n, kCodeLayerMask), text.c_str(), 0,
                                  (getLayerMask() >> n) & 1 ? kMenuChecked : kMenuCheckable);
        }
        viewMan_->addMenuItem(layers, 0, kMenuSeparatorText);
        // Index 32, one past the last bit, is the all-layers item.
        viewMan_->addMenuItem(layers, AM_menuCommand(32, kCodeLayerMask), "all layers");
        viewMan_->addMenuItem(0, 0, kMenuSeparatorText);
        // Both order items share one code: index 0 brings the control to front and index 1 sends
        // it to back.
        viewMan_->addMenuItem(0, AM_menuCommand(0, kCodeOrder), "bring to front");
        viewMan_->addMenuItem(0, AM_menuCommand(1, kCodeOrder), "send to back");
        viewMan_->addMenuItem(0, kCodeLocked, "locked", 0,
                              (getState() & kStateLocked) != 0 ? kMenuChecked : kMenuCheckable);
        viewMan_->addMenuItem(0, kCodeRename, "Rename Control");
    }
};

// The editor's view manager, with the selection and undo it is asked for
// recorded.
class EditorViewMan : public AM_AGG_ViewMan {
public:
    EditorViewMan(AM_View_Interface* interface)
        : AM_AGG_ViewMan(interface, nullptr, nullptr, nullptr)
    {
    }
    AM_ViewControl* getFocusedControl() override { return focused; }
    bool hasMultiSelection() override { return multiSelection; }
    void undo() override { calls.push_back("undo"); }
    void redo() override { calls.push_back("redo"); }
    // Takes the record: its name is logged and the record is deleted at once, so no undo history
    // builds up.
    void addUndo(AM_GuiObject* record) override
    {
        calls.push_back(std::string("addUndo ") + record->getName());
        delete record;
    }
    void closeUndo() override { calls.push_back("closeUndo"); }
    // Lets a test set the base's alternative_ directly.
    void setAlternativeForTest(uint32_t alternative) { alternative_ = alternative; }

    AM_ViewControl* focused = nullptr;
    bool multiSelection = false;
    std::vector<std::string> calls;
};

class EditorTest : public ViewManTest {
protected:
    // The process description is set and init is run before setDialogs. The dialogs struct is a
    // local copy, but its pointers refer to this fixture's headless members.
    EditorTest()
    {
        vm = std::make_unique<EditorViewMan>(&interface);
        const AM_PluginInfo info = pluginInfo("TestSynth");
        vm->setProcessDescription(&info);
        vm->init(nullptr);
        AM_PlatformDialogs dialogs;
        dialogs.menus = &menus;
        dialogs.prompt = &prompt;
        dialogs.saveForm = &form;
        dialogs.question = &question;
        vm->setDialogs(dialogs);
    }
    ~EditorTest() override { vm.reset(); }

    // A control of the tree at (x, y), w x h.
    MenuControl* addControl(const char* name, float x, float y, float w = 40, float h = 30)
    {
        const AM_Rect bounds{x, y, w, h};
        // The control is built on the heap and registered with a null second argument; addControl
        // keeps no pointer to it and never deletes it.
        auto* control = new MenuControl(vm.get(), &bounds);
        control->setName(name);
        vm->registerControl(control, nullptr);
        return control;
    }

    platform::HeadlessMenuPresenter menus;
    platform::HeadlessTextPrompt prompt;
    platform::HeadlessSaveForm form;
    platform::HeadlessThreeWayQuestion question;
    std::unique_ptr<EditorViewMan> vm;
};

} // namespace viewtest
