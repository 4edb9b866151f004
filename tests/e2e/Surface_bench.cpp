// The cost of the instrument's own surface in its editor: a full repaint at
// zooms 1 and 2, one tick of a knob drag (the drag step, the parameter sent
// to the engine, the repaint of what it changed), an idle tick with nothing
// changed, and an idle tick while notes play (the LFO meters move: a tick
// repaints them and nothing else). The plug-in comes from the module's entry with the real
// editor over a headless window; its data folder is a copy of the project's.
//
// The host calls that a musician waits on are measured one by one, the
// longest single call reported (counter longest_ms): opening the editor up
// to its first paint (again, and as the process's first editor), a click
// on a preset row (the load and the repaint; a preset as large as one may
// be, and one far larger), a drop of 256 preset files onto a folder until
// all are imported, one large file dropped, files compared with a folder of
// files of their size, a drop of a 60 MB patch list, and a click on a
// preset that cannot be loaded, whose notice is the editor's first or a
// later one.
//
//   build/release/bin/Surface_bench

#include "TempDir.h"
#include "editor/AM_EditorViewMan.h"
#include "editor/AM_EditorWindowOpener.h"
#include "editor/AM_VST_Editor.h"
#include "foundation/AM_DataFolder.h"
#include "gui/controls/AM_View_PresetManager.h"
#include "gui/graphics/image/AM_ImageCache.h"
#include "gui/graphics/text/AM_FontSettings.h"
#include "gui/views/AM_ViewControl.h"
#include "platform/HeadlessEditorWindow.h"
#include "platform/Module.h"
#include "plugin/AM_VST_Edit.h"
#include "plugin/vst/PluginEntry.h"
#include "plugin/vst/VstEvents.h"
#include "presets/AM_View_Interface.h"
#include "presets/folders/PresetFileFilters.h"
#include "presets/folders/PresetFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kBlock = 256;

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    if (opcode == audioMasterVersion)
        return kVstVersion;
    if (opcode == audioMasterCanDo)
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0;
    return opcode == audioMasterSizeWindow || opcode == audioMasterAutomate ||
                   opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit
               ? 1
               : 0;
}

std::unique_ptr<platform::EditorWindow> openHeadless(uintptr_t, int width, int height)
{
    return std::make_unique<platform::HeadlessEditorWindow>(width, height);
}

// The plug-in with its editor open over a headless window at a zoom.
class OpenSurface {
public:
    explicit OpenSurface(float zoom)
    {
        namespace fs = std::filesystem;
        const std::string data = dir_.file("KestanK4.data");
        fs::copy(KK_BUILD_DATA, data, fs::copy_options::recursive);
        fs::create_directories(data + "/Fonts");
        fs::copy_file(KK_VERA_TTF, data + "/Fonts/Vera.ttf", fs::copy_options::overwrite_existing);
        if (!fs::exists(data + "/Scripts/KestanK4.txt")) {
            fs::create_directories(data + "/Scripts");
            fs::copy_file(KK_STAND_IN_SURFACE, data + "/Scripts/KestanK4.txt");
        }
        platform::overrideModulePath(dir_.file("KestanK4.so").c_str());
        resetDataFolderSearch();
        // The font files are found afresh, in this copy's data folder, as
        // in a new process: those found for an earlier copy went with it.
        AM_FontSettings::reset();
        AM_VST_setEditorFactory(&AM_VST_Editor::create);
        AM_setEditorWindowOpener(&openHeadless);
        effect_ = vst::createPluginEffect(hostCallback, createEffectInstance);
        if (effect_ == nullptr)
            return;
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, kSampleRate);
        dispatch(effSetBlockSize, 0, kBlock);
        dispatch(effMainsChanged, 0, 1);
        openEditor();
        if (vm_ == nullptr)
            return;
        vm_->setZoom(zoom);
        for (int i = 0; i < 4; ++i)
            dispatch(effEditIdle);
    }

    // Opens the editor (effEditOpen); false when it did not.
    bool openEditor()
    {
        static int parent = 0;
        dispatch(effEditOpen, 0, 0, &parent);
        editor_ = static_cast<AM_VST_Editor*>(
            static_cast<AM_VST_Edit*>(effect_->object)->getEditorSeam());
        vm_ = editor_ != nullptr ? editor_->getViewManager() : nullptr;
        return vm_ != nullptr;
    }
    void closeEditor()
    {
        dispatch(effEditClose);
        vm_ = nullptr;
    }
    // The headless window under the editor.
    platform::HeadlessEditorWindow* window()
    {
        return editor_ != nullptr
                   ? dynamic_cast<platform::HeadlessEditorWindow*>(editor_->editorWindow())
                   : nullptr;
    }
    // A press and release of the primary button at a point of the GUI,
    // reaching the editor with the next idle call.
    void click(float x, float y)
    {
        platform::WindowEvent event;
        event.kind = platform::WindowEventKind::ButtonDown;
        event.button = platform::PointerButton::Primary;
        event.x = int(x * vm_->getZoom());
        event.y = int(y * vm_->getZoom());
        window()->post(event);
        event.kind = platform::WindowEventKind::ButtonUp;
        window()->post(event);
    }
    const std::string& folder() const { return dir_.path(); }
    ~OpenSurface()
    {
        if (effect_ != nullptr) {
            dispatch(effEditClose);
            dispatch(effClose);
        }
        AM_setEditorWindowOpener(nullptr);
        AM_VST_setEditorFactory(nullptr);
        platform::overrideModulePath(nullptr);
    }
    OpenSurface(const OpenSurface&) = delete;
    OpenSurface& operator=(const OpenSurface&) = delete;

    bool ready() const { return vm_ != nullptr; }
    AM_EditorViewMan& vm() { return *vm_; }
    AM_EditorSurface& editorSurface() { return editor_->editorSurface(); }
    void idle() { dispatch(effEditIdle); }

    // Note ons at velocity 100, delivered with the next process call.
    void holdNotes(std::initializer_list<int> keys)
    {
        midi_.clear();
        for (const int key : keys) {
            VstMidiEvent e{};
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.midiData[0] = 0x90;
            e.midiData[1] = static_cast<unsigned char>(key);
            e.midiData[2] = 100;
            midi_.push_back(e);
        }
        std::vector<uint64_t> storage((vstEventsBytes(midi_.size()) + 7) / 8);
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = VstInt32(midi_.size());
        for (size_t i = 0; i < midi_.size(); ++i)
            vstEventList(events)[i] = reinterpret_cast<VstEvent*>(&midi_[i]);
        dispatch(effProcessEvents, 0, 0, events);
    }
    // The audio of `frames` samples (in blocks of kBlock).
    void render(int frames)
    {
        std::vector<float> left(kBlock), right(kBlock), silence(kBlock);
        float* inputs[] = {silence.data(), silence.data()};
        float* outputs[] = {left.data(), right.data()};
        for (int done = 0; done < frames; done += kBlock)
            effect_->processReplacing(effect_, inputs, outputs, std::min(kBlock, frames - done));
    }

    // The first knob of the GUI bound to a parameter.
    AM_ViewControl* boundKnob()
    {
        std::function<AM_ViewControl*(AM_ViewControl*)> walk = [&](AM_ViewControl* c) {
            for (; c != nullptr; c = c->getNextControl()) {
                const AM_PortRecord* port = c->getNumPorts() > 0 ? c->getPort(0) : nullptr;
                if (std::strcmp(c->getTypeName(), "Knob") == 0 && port != nullptr &&
                    port->parameter != nullptr && c->isVisible())
                    return c;
                if (AM_ViewControl* found = walk(c->getFirstChildControl()))
                    return found;
            }
            return static_cast<AM_ViewControl*>(nullptr);
        };
        return vm_->getRootView() != nullptr ? walk(vm_->getRootView()->getFirstChildControl())
                                             : nullptr;
    }

private:
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f)
    {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    testsupport::TempDir dir_;
    AEffect* effect_ = nullptr;
    std::vector<VstMidiEvent> midi_;
    AM_VST_Editor* editor_ = nullptr;
    AM_EditorViewMan* vm_ = nullptr;
};

// The longest of the host calls timed through it, in milliseconds.
class LongestCall {
public:
    template <typename Call> void time(Call&& call)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        longest_ = std::max(longest_, took.count());
    }
    double ms() const { return longest_; }

private:
    double longest_ = 0.0;
};

float zoomOf(const benchmark::State& state)
{
    return float(state.range(0));
}

void BM_SurfaceFullRepaint(benchmark::State& state)
{
    OpenSurface surface(zoomOf(state));
    if (!surface.ready()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    for (auto _ : state)
        surface.vm().repaintAll();
}
BENCHMARK(BM_SurfaceFullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SurfaceKnobDragTick(benchmark::State& state)
{
    const float zoom = zoomOf(state);
    OpenSurface surface(zoom);
    AM_ViewControl* knob = surface.ready() ? surface.boundKnob() : nullptr;
    if (knob == nullptr) {
        state.SkipWithError("no knob bound to a parameter");
        return;
    }
    const AM_Rect b = knob->getBounds();
    const float x = (b.x + b.w / 2) * zoom;
    const float y = (b.y + b.h / 2) * zoom;
    surface.vm().handleMouseDown(x, y, 0);
    int step = 0;
    for (auto _ : state) {
        // Up and down by a few pixels: the value keeps changing.
        const float dy = float((step++ % 8) < 4 ? -(step % 4) : (step % 4)) * 3.0f;
        surface.vm().handleMouseDrag(x, y + dy, 0);
        surface.idle();
    }
    surface.vm().handleMouseUp(x, y, 0);
}
BENCHMARK(BM_SurfaceKnobDragTick)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SurfaceIdleTick(benchmark::State& state)
{
    OpenSurface surface(zoomOf(state));
    if (!surface.ready()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    for (int i = 0; i < 200; ++i)
        surface.idle();
    for (auto _ : state)
        surface.idle();
}
BENCHMARK(BM_SurfaceIdleTick)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// An idle tick at 60 Hz while a chord plays: between ticks (not timed) the
// engine renders a tick's audio, so both LFO meters move and each tick
// repaints them.
void BM_SurfaceMeterTick(benchmark::State& state)
{
    OpenSurface surface(zoomOf(state));
    if (!surface.ready()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    constexpr int kTickFrames = int(kSampleRate) / 60;
    surface.holdNotes({48, 55, 60, 64});
    for (int i = 0; i < 60; ++i) {
        surface.render(kTickFrames);
        surface.idle();
    }
    for (auto _ : state) {
        state.PauseTiming();
        surface.render(kTickFrames);
        state.ResumeTiming();
        surface.idle();
    }
}
BENCHMARK(BM_SurfaceMeterTick)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Opening the editor, the zoom switched, and the idle calls until its first
// paint is shown (and a few after): the longest of these calls. The second
// argument 1 opens as the first editor of the process does: the decoded
// images an editor closed before leaves in the cache are dropped first.
void BM_SurfaceFirstPaintLongestCall(benchmark::State& state)
{
    const float zoom = zoomOf(state);
    OpenSurface surface(zoom);
    if (!surface.ready()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    constexpr int kIdles = 10;
    LongestCall open, idle;
    for (auto _ : state) {
        state.PauseTiming();
        surface.closeEditor();
        if (state.range(1) != 0)
            AM_ImageCache::reset();
        state.ResumeTiming();
        bool opened = false;
        open.time([&] { opened = surface.openEditor(); });
        if (!opened) {
            state.SkipWithError("the editor did not open again");
            return;
        }
        open.time([&] { surface.vm().setZoom(zoom); });
        for (int i = 0; i < kIdles; ++i)
            idle.time([&] { surface.idle(); });
    }
    state.counters["longest_ms"] = std::max(open.ms(), idle.ms());
    state.counters["open_ms"] = open.ms();
    state.counters["idle_ms"] = idle.ms();
}
BENCHMARK(BM_SurfaceFirstPaintLongestCall)
    ->ArgNames({"zoom", "cold"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// A click on a row of the preset list, taken turn about on the first two
// rows: the idle call that takes it loads the preset and repaints.
void BM_SurfacePresetClickLongestCall(benchmark::State& state)
{
    OpenSurface surface(zoomOf(state));
    AM_ViewControl* list = surface.ready()
                               ? surface.vm().findControl(surface.vm().getRootView(), "PresetList")
                               : nullptr;
    if (list == nullptr || surface.window() == nullptr) {
        state.SkipWithError("no preset list on the surface");
        return;
    }
    // A click is a drag that ends where it began: nothing takes it.
    surface.window()->setDragResult(platform::DragResult::Refused);
    AM_View_Interface* host = surface.vm().getInterface();
    // The list shows a folder of factory presets.
    PresetFolder* folders = host != nullptr ? host->getPresetFolders(nullptr) : nullptr;
    PresetFolder* basses = folders != nullptr ? folders->findByName("Basses") : nullptr;
    if (basses == nullptr) {
        state.SkipWithError("no folder of presets");
        return;
    }
    host->setCurrentFolder(basses, nullptr);
    for (int i = 0; i < 4; ++i)
        surface.idle();
    const AM_Rect b = list->getBounds();
    constexpr int kIdles = 4;
    LongestCall longest;
    int turn = 0;
    std::string before;
    int loads = 0;
    for (auto _ : state) {
        const float y = b.y + 8.0f + float(turn++ % 2) * 16.0f;
        surface.click(b.x + 20.0f, y);
        for (int i = 0; i < kIdles; ++i)
            longest.time([&] { surface.idle(); });
        const char* name = host != nullptr ? host->getCurrentPresetName(nullptr) : nullptr;
        const std::string now = name != nullptr ? name : "";
        loads += now != before ? 1 : 0;
        before = now;
    }
    // Each click loads the other row's preset.
    if (loads != int(state.iterations()))
        state.SkipWithError("a click loaded no preset");
    state.counters["longest_ms"] = longest.ms();
}
BENCHMARK(BM_SurfacePresetClickLongestCall)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The surface's folder list, the first folder row's point and its folder,
// where the import benchmarks drop; null view when there is none.
struct FolderRow {
    explicit FolderRow(OpenSurface& surface)
    {
        view = surface.ready() ? dynamic_cast<AM_View_PresetManager*>(surface.vm().findControl(
                                     surface.vm().getRootView(), "PresetFolders"))
                               : nullptr;
        if (view == nullptr)
            return;
        const AM_Rect b = view->getBounds();
        point[0] = b.x + 40.0f;
        point[1] = b.y + 8.0f;
        folder = view->folderAtPoint(point);
        if (folder == nullptr)
            view = nullptr;
        source = surface.folder() + "/dropped/";
        std::filesystem::create_directories(source);
    }
    // False, with the benchmark skipped, when the surface has no folder row.
    bool usable(benchmark::State& state) const
    {
        if (view == nullptr)
            state.SkipWithError("no preset folders on the surface");
        return view != nullptr;
    }
    // Drops the path list (a copy), then idles until it is imported, each
    // call timed; false when the drop was still pending after all of them.
    bool dropAndImport(OpenSurface& surface, const std::string& list, LongestCall& longest,
                       int* idles = nullptr)
    {
        surface.vm().importTally() = {};
        longest.time([&] {
            view->dropData(point, AM_View_PresetManager::kDropCopyFlag,
                           AM_View_PresetManager::kDropKindFiles, uint32_t(list.size()),
                           list.c_str());
        });
        for (int i = 0; i < 100000 && view->hasPendingDrop(); ++i) {
            longest.time([&] { surface.idle(); });
            if (idles != nullptr)
                ++*idles;
        }
        return !view->hasPendingDrop();
    }
    // Removes the folder's files whose names begin with the prefix.
    void removeFiles(const std::string& prefix) const
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(folder->path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                fs::remove(entry.path());
    }

    AM_View_PresetManager* view = nullptr;
    float point[2] = {0.0f, 0.0f};
    PresetFolder* folder = nullptr;
    // Where the dropped files come from, outside the library.
    std::string source;
};

// The editor's first notice draws its font once: shown before timing, so
// that the calls timed are those of the work itself.
void showFirstNotice(OpenSurface& surface)
{
    surface.vm().showAlert("Bench", "warm");
    surface.idle();
    surface.editorSurface().closeNotice();
    surface.idle();
}

// A preset file of `bytes` bytes that reads as a state text of the
// instrument: its lines, then a comment as long as it takes.
void writePreset(const std::string& path, size_t bytes, const std::string& mark)
{
    std::string text = "#AM=KestanK4\n#Vers=10020\n// " + mark + "\n/*";
    text.resize(bytes > text.size() + 3 ? bytes - 3 : text.size(), 'x');
    text += "*/\n";
    std::ofstream(path, std::ios::binary) << text;
}

// 256 preset files from outside the library dropped as a copy onto the first
// folder: the drop, then the idle calls until every file is in.
void BM_SurfaceImport256LongestCall(benchmark::State& state)
{
    OpenSurface surface(zoomOf(state));
    FolderRow row(surface);
    if (!row.usable(state))
        return;
    const std::string& source = row.source;
    constexpr int kFiles = 256;
    LongestCall longest;
    int round = 0;
    int idles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Files of bytes new to the folder each round, the last round's gone.
        row.removeFiles("Dropped");
        std::string list;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path =
                source + "Dropped " + std::to_string(round) + "-" + std::to_string(i) + ".h2p";
            std::ofstream(path) << "#AM=KestanK4\n#Vers=10020\n// round " << round << " file " << i
                                << "\n";
            list += path + "\n";
        }
        ++round;
        state.ResumeTiming();
        if (!row.dropAndImport(surface, list, longest, &idles) ||
            surface.vm().importTally().files != kFiles) {
            state.SkipWithError("the drop was not imported whole");
            return;
        }
    }
    state.counters["longest_ms"] = longest.ms();
    state.counters["idles"] = benchmark::Counter(double(idles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SurfaceImport256LongestCall)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

// One preset file of state.range(0) KiB from outside the library dropped as
// a copy onto the first folder: the drop, then the idle calls until it is
// in or refused (a file larger than a preset may be).
void BM_SurfaceImportLargeLongestCall(benchmark::State& state)
{
    OpenSurface surface(1.0f);
    FolderRow row(surface);
    if (!row.usable(state))
        return;
    const std::string& source = row.source;
    showFirstNotice(surface);
    LongestCall longest;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row.removeFiles("Large");
        const std::string path = source + "Large " + std::to_string(round) + ".h2p";
        const size_t bytes = size_t(state.range(0)) << 10;
        writePreset(path, bytes, std::to_string(round++));
        state.ResumeTiming();
        // Taken when it may be a preset, refused when it is larger.
        const int32_t expected = bytes <= kMaxPresetFileBytes ? 1 : 0;
        if (!row.dropAndImport(surface, path, longest) ||
            surface.vm().importTally().files != expected) {
            state.SkipWithError("the file was not imported or refused as its size asks");
            return;
        }
    }
    state.counters["longest_ms"] = longest.ms();
}
BENCHMARK(BM_SurfaceImportLargeLongestCall)
    ->Arg(256)
    ->Arg(63 << 10)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// 200 preset files of state.range(0) KiB dropped as a copy onto a folder
// that holds 200 other files of that size: every file is compared with
// the folder's before it is taken.
void BM_SurfaceImportSameSizeLongestCall(benchmark::State& state)
{
    OpenSurface surface(1.0f);
    FolderRow row(surface);
    if (!row.usable(state))
        return;
    constexpr int kFiles = 200;
    const size_t bytes = size_t(state.range(0)) << 10;
    for (int i = 0; i < kFiles; ++i)
        writePreset(row.folder->path() + "Held " + std::to_string(i) + ".h2p", bytes,
                    "held " + std::to_string(i));
    const std::string& source = row.source;
    showFirstNotice(surface);
    LongestCall longest;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row.removeFiles("Dropped");
        std::string list;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path =
                source + "Dropped " + std::to_string(round) + "-" + std::to_string(i) + ".h2p";
            writePreset(path, bytes, std::to_string(round * kFiles + i));
            list += path + "\n";
        }
        ++round;
        state.ResumeTiming();
        if (!row.dropAndImport(surface, list, longest) ||
            surface.vm().importTally().files != kFiles) {
            state.SkipWithError("the drop was not imported whole");
            return;
        }
    }
    state.counters["longest_ms"] = longest.ms();
}
BENCHMARK(BM_SurfaceImportSameSizeLongestCall)
    ->Arg(200)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// A patch list of state.range(0) MB dropped on the first folder through
// the window: the drop, then the idle calls until it is decided.
void BM_SurfaceDropBodyLongestCall(benchmark::State& state)
{
    OpenSurface surface(1.0f);
    FolderRow row(surface);
    if (!row.usable(state))
        return;
    const std::string type = "ORL_PATCH_LIST\n";
    std::vector<uint8_t> block(type.begin(), type.end());
    const std::string line = row.source + "missing.h2p\n";
    while (block.size() < size_t(state.range(0)) * 1000000)
        block.insert(block.end(), line.begin(), line.end());
    block.push_back(0);
    const float zoom = surface.vm().getZoom();
    showFirstNotice(surface);
    LongestCall longest;
    for (auto _ : state) {
        surface.vm().importTally() = {};
        longest.time([&] {
            surface.window()->dropHere(int(row.point[0] * zoom), int(row.point[1] * zoom), 0,
                                       block);
        });
        for (int i = 0; i < 100000 && row.view->hasPendingDrop(); ++i)
            longest.time([&] { surface.idle(); });
        if (row.view->hasPendingDrop()) {
            state.SkipWithError("the drop was never decided");
            return;
        }
    }
    state.counters["longest_ms"] = longest.ms();
}
BENCHMARK(BM_SurfaceDropBodyLongestCall)->Arg(60)->Iterations(3)->Unit(benchmark::kMillisecond);

// A click on a preset of state.range(0) KiB at the top of the preset list,
// then the idle calls that take it.
void BM_SurfacePresetClickLargeLongestCall(benchmark::State& state)
{
    OpenSurface surface(1.0f);
    AM_ViewControl* list = surface.ready()
                               ? surface.vm().findControl(surface.vm().getRootView(), "PresetList")
                               : nullptr;
    AM_View_Interface* host = surface.ready() ? surface.vm().getInterface() : nullptr;
    PresetFolder* folders = host != nullptr ? host->getPresetFolders(nullptr) : nullptr;
    PresetFolder* basses = folders != nullptr ? folders->findByName("Basses") : nullptr;
    if (list == nullptr || surface.window() == nullptr || basses == nullptr) {
        state.SkipWithError("no preset list on the surface");
        return;
    }
    // A click is a drag that ends where it began: nothing takes it.
    surface.window()->setDragResult(platform::DragResult::Refused);
    writePreset(basses->path() + "!Large.h2p", size_t(state.range(0)) << 10, "large");
    host->setCurrentFolder(basses, nullptr);
    for (int i = 0; i < 4; ++i)
        surface.idle();
    showFirstNotice(surface);
    const AM_Rect b = list->getBounds();
    LongestCall longest;
    const bool loads = (size_t(state.range(0)) << 10) <= kMaxPresetFileBytes;
    for (auto _ : state) {
        surface.click(b.x + 20.0f, b.y + 8.0f);
        for (int i = 0; i < 4; ++i)
            longest.time([&] { surface.idle(); });
        // Loaded when it may be a preset, else told in the notice.
        state.PauseTiming();
        const char* name = host->getCurrentPresetName(nullptr);
        const bool loaded = name != nullptr && std::strcmp(name, "!Large") == 0;
        const bool told = surface.editorSurface().noticeUp();
        surface.editorSurface().closeNotice();
        state.ResumeTiming();
        if (loads ? !loaded : !told) {
            state.SkipWithError("the click did not load the preset or tell why not");
            return;
        }
    }
    state.counters["longest_ms"] = longest.ms();
}
BENCHMARK(BM_SurfacePresetClickLargeLongestCall)
    ->Arg(256)
    ->Arg(63 << 10)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A click on a file of the preset list too large to be a preset, in an editor
// that shows its notice for the first time (second argument 1: a plug-in
// and editor of their own each round) or once more (0): the idle calls
// that take the click, load nothing and put up the notice.
void BM_SurfaceNoticeLongestCall(benchmark::State& state)
{
    const bool first = state.range(1) != 0;
    std::unique_ptr<OpenSurface> surface;
    AM_ViewControl* list = nullptr;
    AM_Rect b{};
    const auto open = [&] {
        surface = std::make_unique<OpenSurface>(zoomOf(state));
        list = surface->ready()
                   ? surface->vm().findControl(surface->vm().getRootView(), "PresetList")
                   : nullptr;
        AM_View_Interface* host = list != nullptr ? surface->vm().getInterface() : nullptr;
        PresetFolder* folders = host != nullptr ? host->getPresetFolders(nullptr) : nullptr;
        PresetFolder* basses = folders != nullptr ? folders->findByName("Basses") : nullptr;
        if (basses == nullptr || surface->window() == nullptr)
            return false;
        surface->window()->setDragResult(platform::DragResult::Refused);
        // First in the list, and larger than a preset may be (sparse).
        const std::string tooLarge = basses->path() + "!Too large.h2p";
        std::ofstream(tooLarge, std::ios::binary).put('#');
        std::filesystem::resize_file(tooLarge, uintmax_t(1) << 20);
        host->setCurrentFolder(basses, nullptr);
        for (int i = 0; i < 4; ++i)
            surface->idle();
        b = list->getBounds();
        return true;
    };
    if (!open()) {
        state.SkipWithError("no preset list on the surface");
        return;
    }
    if (!first)
        showFirstNotice(*surface);
    LongestCall longest;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            surface.reset();
            const bool opened = open();
            state.ResumeTiming();
            if (!opened) {
                state.SkipWithError("the editor did not open again");
                return;
            }
        }
        surface->click(b.x + 20.0f, b.y + 8.0f);
        for (int i = 0; i < 4; ++i)
            longest.time([&] { surface->idle(); });
        if (!surface->editorSurface().noticeUp()) {
            state.SkipWithError("no notice came up");
            return;
        }
        surface->editorSurface().closeNotice();
    }
    state.counters["longest_ms"] = longest.ms();
}
BENCHMARK(BM_SurfaceNoticeLongestCall)
    ->ArgNames({"zoom", "first"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
