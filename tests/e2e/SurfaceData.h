#pragma once
// What the surface tests share on every platform: the plug-in's data folder
// made from the project's (the GUI scripts, the factory presets, the default
// face), and the controls of the open surface found by the parameter they
// are bound to.

#include "editor/AM_EditorViewMan.h"
#include "gui/views/AM_ViewControl.h"
#include "presets/AM_PortRecord.h"
#include "presets/AM_VST_View_Interface.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace surfacetest {

// The surface the tests open: the data folder's own, or, while the data
// folder holds none, the small stand-in of the tests' folder.
inline std::string surfaceScriptSource()
{
    const std::string own = std::string(KK_SOURCE_DATA) + "/Scripts/KestanK4.txt";
    if (std::filesystem::exists(own))
        return own;
    const char* folder = std::getenv("KK_TEST_DATA");
    return std::string(folder != nullptr ? folder : ".") + "/StandInSurface.txt";
}

inline bool usingStandIn()
{
    return surfaceScriptSource().find("StandInSurface.txt") != std::string::npos;
}

// Copies the project's data folder into a plug-in's data folder, with the
// surface script and the default face.
inline void populateDataFolder(const std::string& data)
{
    namespace fs = std::filesystem;
    fs::create_directories(data);
    fs::copy(KK_BUILD_DATA, data,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(data + "/Scripts");
    fs::copy_file(surfaceScriptSource(), data + "/Scripts/KestanK4.txt",
                  fs::copy_options::overwrite_existing);
    fs::create_directories(data + "/Fonts");
    fs::copy_file(KK_VERA_TTF, data + "/Fonts/Vera.ttf", fs::copy_options::overwrite_existing);
}

// The default preset every new instance starts with: here it only carries
// switches ("!EDITOR=YES" opens the GUI for editing).
inline void writeDefaultPreset(const std::string& data, const std::string& switches)
{
    std::ofstream out(data + "/Presets/KestanK4/default.h2p");
    out << "#AM=KestanK4\n" << switches;
}

// Every control of the GUI whose port is bound to the parameter.
inline std::vector<AM_ViewControl*> controlsBoundTo(AM_EditorViewMan& vm,
                                                    const AM_ParamInfo* parameter)
{
    std::vector<AM_ViewControl*> found;
    std::function<void(AM_ViewControl*)> walk = [&](AM_ViewControl* c) {
        for (; c != nullptr; c = c->getNextControl()) {
            for (int32_t p = 0; p < c->getNumPorts(); ++p) {
                const AM_PortRecord* port = c->getPort(p);
                if (port != nullptr && port->parameter == parameter) {
                    found.push_back(c);
                    break;
                }
            }
            walk(c->getFirstChildControl());
        }
    };
    if (AM_ViewControl* root = vm.getRootView())
        walk(root->getFirstChildControl());
    return found;
}

// The first visible control of the given type bound to the parameter.
inline AM_ViewControl* controlFor(AM_EditorViewMan& vm, AM_VST_View_Interface& ui,
                                  const char* module, const char* parameter,
                                  const char* type = nullptr)
{
    const AM_ParamInfo* info = ui.findParameter(module, parameter);
    if (info == nullptr)
        return nullptr;
    for (AM_ViewControl* c : controlsBoundTo(vm, info))
        if (c->isVisible() && (type == nullptr || std::string(c->getTypeName()) == type))
            return c;
    return nullptr;
}

// The control's centre in the editor window's pixels.
inline void centreOf(AM_EditorViewMan& vm, AM_ViewControl* c, int& x, int& y)
{
    const AM_Rect b = c->getBounds();
    const float zoom = vm.getZoom();
    x = int((b.x + b.w * 0.5f) * zoom);
    y = int((b.y + b.h * 0.5f) * zoom);
}

} // namespace surfacetest
