/*
 * Edits a set of waves, one wave at a time, either as breakpoint curves (points_) or as per-sample
 * values (values_), depending on the mode read from the Mode port. setParameterValue copies the
 * blocks that arrive on the Curve and Wavetables ports into these local copies, and when a copy
 * changes it marks every wave on the linked step view. The mouse handlers pick the point path or
 * the value path by mode, edit the local block and send it back at once. onMouseUp then either
 * finishes a rubber-band selection or marks the edited wave. Menu choices come back through
 * handleMenuCommand to applyCommand. currentWave_, selection_, the drag flags and a clipboard
 * shared by every instance tie these paths together.
 */
#include "gui/editors/AM_View_Multipoint.h"

#include "foundation/AM_STD.h"
#include "gui/editors/AM_BlockPort.h"
#include "gui/editors/AM_WaveGraph.h"
#include "gui/editors/AM_WaveRender.h"
#include "gui/editors/AM_WaveSegment.h"
#include "gui/editors/AM_WaveStepView.h"
#include "gui/graphics/AM_Colour.h"
#include "gui/graphics/AM_Context.h"
#include "gui/graphics/AM_Graphic.h"
#include "gui/views/AM_ControlMessages.h"
#include "gui/views/AM_ViewMan.h"
#include "params/object/AM_ParamInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Returned by getTypeName.
constexpr const char* kTypeName = "MultiPoint";

constexpr uint32_t kCurveTypes[] = {0x204};
constexpr uint32_t kWavetableTypes[] = {0x404};
constexpr uint32_t kSelectTypes[] = {k_kindFloat};
constexpr uint32_t kModeTypes[] = {k_kindInteger};
// The four ports match the port count of 4 that the constructor passes to initControl, and each
// lists exactly one accepted kind.
const AM_PortDescriptor kPorts[] = {{0, "Curve", 1, kCurveTypes},
                                    {1, "Wavetables", 1, kWavetableTypes},
                                    {2, "Select", 1, kSelectTypes},
                                    {3, "Mode", 1, kModeTypes}};

// Slot numbers index kColourNames in the same order, so a new slot needs a name at the matching
// position.
enum ColourSlot : int32_t {
    kBackground = 0,
    kBorder = 1,
    kDot = 2,
    kLine = 3,
    kText = 4,
    kSelectDot = 5,
    kMorphCurve = 6,
};
// Seven names, matching the colour count passed to initControl; the order must follow ColourSlot.
constexpr char kColourNames[][kGuiNameBytes] = {"Background", "Border",    "Dot",       "Line",
                                                "Text",       "SelectDot", "MorphCurve"};
// The single graphic, fetched as index 0 in draw.
constexpr char kGraphicNames[][kGuiNameBytes] = {"Background"};

// Mouse buttons and modifiers.
constexpr uint32_t kShift = 1;
// Bit flags tested against the buttons word; a press with kRight set goes to a context menu or to
// a quick insert or remove.
constexpr uint32_t kRight = 2;
constexpr uint32_t kControl = 4;
constexpr uint32_t kAlt = 8;

constexpr uint32_t kSeparator = kMenuSeparator;

// Converts vertical drag distance into bend amount: moving the pointer up 50 pixels gives a delta
// of 0.5, and moving down gives a negative delta.
constexpr float kBendPerPixel = 0.01f;
// Font size of the "Wave n" label drawn inside the graph.
constexpr float kWaveTextSize = 32.0f;
// Pieces of a segment of the morph curve.
constexpr int kMorphPieces = 10;

// The clipboard of every instance.
struct Clipboard {
    // Raw bytes of a points block, copied whole by copyTo and pasted back with the full block
    // size.
    uint8_t points[AM_WavesetBlock::kBytes];
    uint8_t values[AM_WaveValueBlock::kBytes];
    // Set by the copy command and cleared by resetClipboard; paste does nothing while it is false.
    bool filled;
};
// The function-local static is built on first use and zero-initialised, so filled starts false and
// every editor shares one board.
Clipboard& clipboard()
{
    static Clipboard board{};
    return board;
}

// memcpy reads the value without assuming its alignment; NaN or infinity reads as 0 so later
// arithmetic stays finite.
float readFloat(const void* value)
{
    float v = 0.0f;
    std::memcpy(&v, value, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
}

// A NaN also fails the range test and gives mode 0.
int modeOf(float value)
{
    // Whole numbers far outside the range read as mode 0.
    if (!(value > -1e6f && value < 1e6f)) {
        return 0;
    }
    // Adding 0.1 lets values just under a whole number count as it: 0.95 gives int(1.05) = 1, 0.85
    // gives int(0.95) = 0, and both 2 and 3 map to mode 2.
    switch (static_cast<int>(value + 0.1f)) {
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    default:
        return 0;
    }
}

} // namespace

AM_View_Multipoint::AM_View_Multipoint(AM_ViewMan* viewMan, const AM_Rect* bounds)
    : AM_ViewControl(viewMan, bounds)
{
    char name[kGuiNameBytes];
    // With an id of 7 the name becomes "Multipoint 7"; snprintf truncates to the buffer.
    std::snprintf(name, sizeof name, "Multipoint %u", unsigned(getId()));
    setName(name);
    // The counts 4, 7 and 1 must match kPorts, kColourNames and kGraphicNames.
    initControl(0, 4, kPorts, 0, nullptr, 7, kColourNames, 1, kGraphicNames, false);
}

AM_View_Multipoint::~AM_View_Multipoint() = default;

AM_ViewControl* AM_View_Multipoint::create(AM_ViewMan* viewMan, const AM_Rect* bounds)
{
    auto* editor = new AM_View_Multipoint(viewMan, bounds);
    // Stores this function as the editor's factory before handing the new editor back.
    editor->setFactory(&AM_View_Multipoint::create);
    return editor;
}

const char* AM_View_Multipoint::getTypeName() const
{
    return kTypeName;
}

bool AM_View_Multipoint::clipboardFilled()
{
    return clipboard().filled;
}

void AM_View_Multipoint::resetClipboard()
{
    // Zeroes the points, the values and the filled flag together.
    std::memset(&clipboard(), 0, sizeof(Clipboard));
}

// --- Values from the engine.

int AM_View_Multipoint::followedWave() const
{
    // Rounds the Select position to the nearest wave and clamps it: 2.6 gives trunc(3.1) = 3, and
    // -0.7 gives trunc(-0.2) = 0.
    const float w = std::trunc(selectPosition_ + 0.5f);
    return static_cast<int>(std::clamp(w, 0.0f, float(kWaves - 1)));
}

// Every accepted port is first forwarded to the base class; null values and unbound Curve or
// Wavetables ports are dropped with a log line.
void AM_View_Multipoint::setParameterValue(int32_t i, const void* value)
{
    const AM_PortRecord* port = getPort(i);
    const bool bound = port != nullptr && port->parameter != nullptr;
    if (value == nullptr || ((i == kCurvePort || i == kValuesPort) && !bound)) {
        AM_STD::printv("AM_View_Multipoint::setParameterValue ( int inNumPort, void* inValue ) "
                       "value NULL\n");
        return;
    }
    switch (i) {
    case kCurvePort:
        AM_ViewControl::setParameterValue(i, value);
        // The echo of a block this editor sent changes nothing.
        if (value != points_.data()) {
            // Never reads or copies past the local block, even if the port reports a larger size.
            const size_t size = std::min(AM_portBlockSize(this, i), AM_WavesetBlock::kBytes);
            if (std::memcmp(value, points_.data(), size) != 0) {
                // Any wave in the block may have changed, so all of them are marked.
                points_.assign(value, size);
                markAllWaves();
            }
        }
        break;
    case kValuesPort:
        AM_ViewControl::setParameterValue(i, value);
        if (value != values_.data()) {
            // A size other than the block's is reported by the block; no
            // more than the block holds is copied.
            const size_t size = AM_portBlockSize(this, i);
            if (size != AM_WaveValueBlock::kBytes) {
                AM_STD::printv("oops... Wavevalues size is %d\n", int(size));
            }
            const size_t copied = std::min(size, AM_WaveValueBlock::kBytes);
            if (std::memcmp(value, values_.data(), copied) != 0) {
                values_.assign(value, copied);
                markAllWaves();
            }
        }
        break;
    case kSelectPort:
        AM_ViewControl::setParameterValue(i, value);
        if (bound) {
            // Offset by the parameter minimum so that the minimum maps to wave 0: with min 1 and
            // value 3.4 the position is 2.4, which follows wave 2.
            selectPosition_ = readFloat(value) - port->parameter->min;
            // The subtraction can still overflow to infinity, so the result is checked again.
            if (!std::isfinite(selectPosition_)) {
                selectPosition_ = 0.0f;
            }
            // Only in follow mode does Select move the edited wave; a wave picked from the menu
            // stays put.
            if (followSelect_ == kFollowing) {
                const int wave = followedWave();
                if (wave != currentWave_) {
                    currentWave_ = wave;
                    if (linked_ != nullptr) {
                        linked_->setCurrentStep(wave);
                    }
                }
            }
        }
        // Redrawn even when the wave is unchanged, because the morph curve follows
        // selectPosition_.
        redraw();
        break;
    case kModePort: {
        AM_ViewControl::setParameterValue(i, value);
        // A mode change re-renders every wave, since the same blocks are then read a different
        // way.
        const int mode = modeOf(readFloat(value));
        if (mode != mode_) {
            mode_ = mode;
            markAllWaves();
            redraw();
        }
        break;
    }
    default:
        AM_ViewControl::setParameterValue(i, value);
        break;
    }
}

void AM_View_Multipoint::receiveMessage(AM_Object* sender, uint32_t message, uint32_t arg,
                                        void* ptr)
{
    // Drops the link when the linked view announces it is going away, so later marks and step
    // changes do not reach it; the sender is compared as an AM_Object.
    if (message == kCtlMsgGoingAway && linked_ != nullptr &&
        dynamic_cast<AM_Object*>(linked_) == sender) {
        linked_ = nullptr;
    }
    AM_ViewControl::receiveMessage(sender, message, arg, ptr);
}

// --- Sending and the linked view.

void AM_View_Multipoint::sendPoints()
{
    // Always sends the full block size, whatever size the port last reported.
    AM_sendBlock(this, kCurvePort, points_.data(), AM_WavesetBlock::kBytes);
}

void AM_View_Multipoint::sendValues()
{
    AM_sendBlock(this, kValuesPort, values_.data(), AM_WaveValueBlock::kBytes);
}

// Does nothing while no step view is linked.
void AM_View_Multipoint::markWave(int wave)
{
    if (linked_ != nullptr) {
        linked_->markWaveChanged(wave);
    }
}

void AM_View_Multipoint::markAllWaves()
{
    for (int w = 0; w < kWaves; ++w) {
        markWave(w);
    }
}

// Out-of-range waves are ignored; in follow mode the Select parameter is set to w plus its
// minimum, the inverse of the offset in setParameterValue.
void AM_View_Multipoint::selectWave(int w)
{
    if (!AM_WavesetBlock::validWave(w)) {
        return;
    }
    currentWave_ = w;
    const AM_PortRecord* port = getPort(kSelectPort);
    if (followSelect_ == kFollowing && port != nullptr && port->parameter != nullptr) {
        const float value = float(w) + port->parameter->min;
        setValueFromUser(kSelectPort, &value);
    }
    redraw();
}

// Acts only on the block the current mode edits, and sends that block.
void AM_View_Multipoint::moveWave(int from, int to)
{
    if (!AM_WavesetBlock::validWave(from) || !AM_WavesetBlock::validWave(to)) {
        return;
    }
    if (mode_ == kWaveValues) {
        values_.moveWave(from, to);
        sendValues();
    } else {
        points_.moveWave(from, to);
        sendPoints();
    }
}

void AM_View_Multipoint::copyWave(int from, int to)
{
    if (!AM_WavesetBlock::validWave(from) || !AM_WavesetBlock::validWave(to)) {
        return;
    }
    // Values copy onto lower waves as well as higher ones, as points do.
    if (mode_ == kWaveValues) {
        values_.copyWave(from, to);
        sendValues();
    } else {
        points_.copyWave(from, to);
        sendPoints();
    }
}

void AM_View_Multipoint::interpolateWaves(int a, int b)
{
    // Needs at least one wave between a and b: waves 2 and 3 are left alone, while 2 and 5 are
    // passed on.
    if (!AM_WavesetBlock::validWave(a) || !AM_WavesetBlock::validWave(b) ||
        std::abs(a - b) < 2) {
        return;
    }
    if (mode_ == kWaveValues) {
        values_.interpolateWaves(a, b);
        sendValues();
    } else {
        points_.interpolateWaves(a, b);
        sendPoints();
    }
}

// Brings the new view to the current wave at once; a null view just unlinks.
void AM_View_Multipoint::setLinkedView(AM_WaveStepView* view)
{
    linked_ = view;
    if (linked_ != nullptr) {
        linked_->setCurrentStep(currentWave_);
    }
}

float* AM_View_Multipoint::getWavePeaks(int wave, int count, float* table) const
{
    if (table == nullptr) {
        return nullptr;
    }
    // Delegates to the free function with the current mode, which decides whether points or values
    // are read.
    return ::getWavePeaks(points_, values_, wave, mode_, count, table);
}

void AM_View_Multipoint::renderWave(int wave, float* table) const
{
    if (table != nullptr) {
        ::renderWave(points_, values_, wave, mode_, table);
    }
}

// --- Selection.

bool AM_View_Multipoint::isSelected(int point) const
{
    // Indices outside 0 to kMaxPoints-1 read as unselected rather than indexing past the array.
    return point >= 0 && point < AM_WavesetBlock::kMaxPoints && selection_[size_t(point)] != 0;
}

int AM_View_Multipoint::selectedCount() const
{
    int count = 0;
    // Flags beyond the current point count are not counted.
    for (int p = 0; p < points_.pointCount(); ++p) {
        count += selection_[size_t(p)] != 0 ? 1 : 0;
    }
    return count;
}

void AM_View_Multipoint::clearSelection()
{
    selection_.fill(0);
}

// --- Mouse.

bool AM_View_Multipoint::onMouseDown(const float* point, uint32_t buttons)
{
    if (point == nullptr) {
        return false;
    }
    // Clears the state of any earlier drag before choosing the point or value path by mode.
    dragKind_ = 0;
    dragPoint_ = -1;
    pointDrag_ = false;
    valueDrag_ = false;
    rubberBand_ = false;
    if (mode_ == kWaveValues) {
        return valueMouseDown(point, buttons);
    }
    return pointMouseDown(point, buttons);
}

bool AM_View_Multipoint::pointMouseDown(const float* point, uint32_t buttons)
{
    const AM_WaveGraph graph = AM_WaveGraph::fromBounds(bounds_);
    // hit is a point index, or negative when no handle lies under the pointer.
    const int hit = graph.findPointAt(points_, currentWave_, point[0], point[1]);
    if ((buttons & kRight) != 0) {
        // Alt plus right button removes a point other than point 0 while more than the minimum
        // remain.
        if ((buttons & kAlt) != 0 && hit > 0 && points_.pointCount() > AM_WavesetBlock::kMinPoints) {
            removePointAt(hit);
            return false;
        }
        // Alt plus right button on empty space inserts a point at the graph position under the
        // pointer, up to the maximum count.
        if ((buttons & kAlt) != 0 && hit < 0 &&
            points_.pointCount() < AM_WavesetBlock::kMaxPoints) {
            insertPointAt(graph.positionAt(point[0]), graph.levelAt(point[1]));
            return false;
        }
        openContextMenu(point, hit);
        return false;
    }
    // The press position is the anchor against which limitPointer and pointDrag measure movement.
    press_[0] = point[0];
    press_[1] = point[1];
    if (hit >= 0) {
        // Shift toggles one point's flag and starts no drag.
        if ((buttons & kShift) != 0) {
            selection_[size_t(hit)] = selection_[size_t(hit)] != 0 ? 0 : 1;
            redraw();
            return false;
        }
        // Pressing an unselected point makes it the only selection; pressing a selected one keeps
        // the group, so all of them move together.
        if (selection_[size_t(hit)] == 0) {
            clearSelection();
            selection_[size_t(hit)] = 1;
        }
        dragPoint_ = hit;
        // Control asks for inward bend and Alt for outward bend, and both bits may combine; zero
        // means a plain move.
        dragKind_ = ((buttons & kControl) != 0 ? kBendIn : 0) | ((buttons & kAlt) != 0 ? kBendOut : 0);
        pointDrag_ = true;
        limitPointer();
        redraw();
        return true;
    }
    // On empty space a rubber band starts; without Shift it replaces the selection, with Shift it
    // adds to it.
    if ((buttons & kShift) == 0) {
        clearSelection();
    }
    rubberBand_ = true;
    band_ = AM_Rect{point[0], point[1], 0.0f, 0.0f};
    redraw();
    return true;
}

void AM_View_Multipoint::limitPointer()
{
    const AM_WaveGraph graph = AM_WaveGraph::fromBounds(bounds_);
    float minX = 1.0f, maxX = 0.0f, minY = 1.0f, maxY = -1.0f;
    bool any = false;
    for (int p = 0; p < points_.pointCount(); ++p) {
        if (selection_[size_t(p)] == 0) {
            continue;
        }
        any = true;
        // Point 0 is left out of the x range.
        if (p > 0) {
            minX = std::min(minX, points_.x(currentWave_, p));
            maxX = std::max(maxX, points_.x(currentWave_, p));
        }
        minY = std::min(minY, points_.y(currentWave_, p));
        maxY = std::max(maxY, points_.y(currentWave_, p));
    }
    // With nothing selected, the vertical range collapses to y 0.
    if (!any) {
        minY = maxY = 0.0f;
    }
    if (minX > maxX) {
        // Only point 0, which keeps its place in the cycle.
        minX = 1.0f;
        maxX = 0.0f;
    }
    const AM_Rect& r = graph.rect;
    const float left = press_[0] - r.w * minX;
    const float right = press_[0] + r.w * (1.0f - maxX);
    // The graph height spans two level units; with height 100 and minY -0.5, the top limit lies 25
    // pixels above the press, which is exactly where minY reaches -1.
    const float top = press_[1] - r.h / 2.0f * (minY + 1.0f);
    const float bottom = press_[1] + r.h / 2.0f * (1.0f - maxY);
    band_ = AM_Rect{left, top, right - left, bottom - top};
}

bool AM_View_Multipoint::valueMouseDown(const float* point, uint32_t buttons)
{
    // Right button in value mode only opens the menu, with no point hit.
    if ((buttons & kRight) != 0) {
        openContextMenu(point, -1);
        return false;
    }
    const AM_Rect r = AM_WaveGraph::fromBounds(bounds_).rect;
    // A press outside the graph still returns true but leaves valueDrag_ false, so later drags
    // change nothing.
    if (point[0] < r.x || point[0] > r.x + r.w || point[1] < r.y || point[1] > r.y + r.h) {
        return true;
    }
    // Alt erases, Control draws a straight line from the first sample, and otherwise the stroke is
    // freehand.
    dragKind_ = (buttons & kAlt) != 0 ? kStrokeErase : (buttons & kControl) != 0 ? kStrokeLine : kStrokeFreehand;
    const int sample = AM_WaveValueBlock::sampleAt(point[0], r.x, r.w, 127.0f);
    valueDrag_ = true;
    lastSample_ = -1;
    if (sample < 0) {
        return true;
    }
    // Erasing writes 0 at the sample instead of the level under the pointer.
    const float value = dragKind_ == kStrokeErase ? 0.0f : AM_WaveValueBlock::valueAt(point[1], r.y, r.h);
    values_.setValue(currentWave_, sample, value);
    lastSample_ = sample;
    // The block is sent after each written sample, not only on release.
    sendValues();
    return true;
}

void AM_View_Multipoint::onMouseDrag(const float* point, uint32_t buttons)
{
    (void)buttons;
    if (point == nullptr) {
        return;
    }
    if (valueDrag_) {
        valueDrag(point);
    } else if (rubberBand_ || pointDrag_) {
        pointDrag(point);
    }
}

void AM_View_Multipoint::pointDrag(const float* point)
{
    if (rubberBand_) {
        // The band grows one pixel past the press and the pointer on each side: pressing at
        // (10,10) and moving to (30,20) gives x 9, y 9, w 22, h 12.
        band_.x = std::min(press_[0], point[0]) - 1.0f;
        band_.y = std::min(press_[1], point[1]) - 1.0f;
        band_.w = std::fabs(point[0] - press_[0]) + 2.0f;
        band_.h = std::fabs(point[1] - press_[1]) + 2.0f;
        redraw();
        return;
    }
    if (dragKind_ != 0) {
        // press_[1] moves with the pointer, so each call applies only the distance moved since the
        // previous one.
        const float delta = (press_[1] - point[1]) * kBendPerPixel;
        press_[1] = point[1];
        if (delta != 0.0f) {
            points_.bendPoints(currentWave_, dragKind_, delta, selection_);
            sendPoints();
        }
        return;
    }
    const AM_Rect r = AM_WaveGraph::fromBounds(bounds_).rect;
    // A graph with no width or height would divide by zero below.
    if (r.w <= 0.0f || r.h <= 0.0f) {
        return;
    }
    // Clamping to the band from limitPointer keeps the selection inside the graph; std::max guards
    // against a negative band width.
    const float px = std::clamp(point[0], band_.x, std::max(band_.x, band_.x + band_.w));
    const float py = std::clamp(point[1], band_.y, std::max(band_.y, band_.y + band_.h));
    // dx is a fraction of the width and dy is in level units, two per graph height.
    const float dx = (px - press_[0]) / r.w;
    const float dy = 2.0f * (py - press_[1]) / r.h;
    if (dx == 0.0f && dy == 0.0f) {
        return;
    }
    points_.movePoints(currentWave_, dx, dy, selection_);
    // Following the clamped position keeps movement incremental, so travel past a limit does not
    // build up.
    press_[0] = px;
    press_[1] = py;
    sendPoints();
}

// When the pointer skips samples the gap is filled: a previous sample 10 and a new one 14 call
// fillLine from 10 to 14, while 10 to 11 writes only 11.
void AM_View_Multipoint::valueDrag(const float* point)
{
    const AM_Rect r = AM_WaveGraph::fromBounds(bounds_).rect;
    const int sample = AM_WaveValueBlock::sampleAt(point[0], r.x, r.w, 128.0f);
    if (sample < 0) {
        return;
    }
    const float value = dragKind_ == kStrokeErase ? 0.0f : AM_WaveValueBlock::valueAt(point[1], r.y, r.h);
    values_.setValue(currentWave_, sample, value);
    if (lastSample_ >= 0 && std::abs(sample - lastSample_) >= 2) {
        values_.fillLine(currentWave_, lastSample_, sample);
    }
    // A line stroke keeps its first sample as lastSample_, so each move redraws a straight line
    // from the stroke's start to the pointer.
    if (dragKind_ != kStrokeLine || lastSample_ < 0) {
        lastSample_ = sample;
    }
    sendValues();
}

void AM_View_Multipoint::onMouseUp(const float* point, uint32_t buttons)
{
    // Applies the release position as a final drag step.
    onMouseDrag(point, buttons);
    if (rubberBand_ && mode_ != kWaveValues) {
        const AM_WaveGraph graph = AM_WaveGraph::fromBounds(bounds_);
        // Runs one past the last point to include the closing handle; points inside the band are
        // added, none removed.
        for (int p = 0; p <= points_.pointCount(); ++p) {
            float centre[2];
            graph.handleCentre(points_, currentWave_, p, mode_, centre);
            const bool inside = centre[0] >= band_.x && centre[0] <= band_.x + band_.w &&
                                centre[1] >= band_.y && centre[1] <= band_.y + band_.h;
            // The closing handle stands for point 0.
            const int index = p == points_.pointCount() ? 0 : p;
            if (inside) {
                selection_[size_t(index)] = 1;
            }
        }
    } else if (pointDrag_ || valueDrag_) {
        // The edited wave is marked once, on release; during the drag the block is only sent.
        markWave(currentWave_);
    }
    rubberBand_ = false;
    pointDrag_ = false;
    valueDrag_ = false;
    dragKind_ = 0;
    dragPoint_ = -1;
    lastSample_ = -1;
    redraw();
}

// Wheel input is ignored.
void AM_View_Multipoint::onMouseWheel(float steps)
{
    (void)steps;
}

// --- Menu and commands.

void AM_View_Multipoint::openContextMenu(const float* point, int hitPoint)
{
    if (viewMan_ == nullptr) {
        return;
    }
    const AM_WaveGraph graph = AM_WaveGraph::fromBounds(bounds_);
    // The hit point and graph position are kept because insert and remove run only later, from the
    // chosen menu item.
    menuPoint_ = hitPoint;
    menuPosition_[0] = graph.positionAt(point[0]);
    menuPosition_[1] = graph.levelAt(point[1]);
    viewMan_->beginMenu(this, point, kRunMenuId);
    // Each item carries its sub-index with the own-command code, which handleMenuCommand checks
    // before acting.
    auto add = [this](const char* text, uint32_t sub) {
        viewMan_->addMenuItem(0, AM_menuCommand(sub, kMenuCodeOwnCommand), text);
    };
    auto separator = [this]() { viewMan_->addMenuItem(0, 0, kMenuSeparatorText, 0, kSeparator); };
    if (mode_ == kWaveValues) {
        add("blur", kBlur);
        add("sharpen", kSharpen);
        add("maximize", kMaximize);
        separator();
        add("copy waveset", kCopyWaveset);
        if (clipboardFilled()) {
            add("Paste waveset", kPasteWaveset);
        }
    } else {
        const int count = points_.pointCount();
        // Point 0 (and the closing point, which is point 0 at the right
        // edge) stays at the left edge of every wave: it is never removed,
        // so it offers no removal.
        if (hitPoint > 0 && count > AM_WavesetBlock::kMinPoints) {
            add("remove point", kRemovePoint);
            separator();
        } else if (hitPoint < 0 && count < AM_WavesetBlock::kMaxPoints) {
            add("insert point", kInsertPoint);
            separator();
        }
        const int selected = selectedCount();
        // The labels follow the selection the same way applyCommand does: with any point selected
        // only those points change, otherwise the whole wave.
        add(selected > 0 ? "smooth selected" : "all smooth", kSmooth);
        add(selected > 0 ? "linear selected" : "all linear", kLinear);
        add(selected > 0 ? "peaks selected" : "all peaks", kPeaks);
        separator();
        add("distribute all", kDistribute);
        // Line up needs at least three selected points; otherwise the same item clears the wave,
        // as in applyCommand.
        add(selected >= 3 ? "line up selected" : "clear", kLineUpOrClear);
        separator();
        add("copy waveset", kCopyWaveset);
        if (clipboardFilled()) {
            add("paste waveset", kPasteWaveset);
        }
    }
    // Which wave to show: the one "Select" names, or a wave of its own.
    separator();
    // Wave items use sub-indices 0 to kWaves-1, which handleMenuCommand reads as a wave choice
    // before any command, so command sub-indices must lie outside that range.
    const uint32_t waves = viewMan_->addSubMenu(0, "show wave");
    viewMan_->addMenuItem(waves, AM_menuCommand(kFollowSelect, kMenuCodeOwnCommand),
                          "follow Select", 0,
                          followSelect_ == kFollowing ? kMenuChecked : kMenuCheckable);
    for (int w = 0; w < kWaves; ++w) {
        char text[24];
        // Labels count from 1 while sub-indices count from 0.
        std::snprintf(text, sizeof text, "Wave %d", w + 1);
        viewMan_->addMenuItem(waves, AM_menuCommand(uint32_t(w), kMenuCodeOwnCommand), text, 0,
                              followSelect_ == w ? kMenuChecked : kMenuCheckable);
    }
    // The chosen item comes back through handleMenuCommand.
    viewMan_->showMenu();
}

bool AM_View_Multipoint::handleMenuCommand(const float* point, uint32_t menuId, bool valid,
                                           const AM_MenuItem* item)
{
    // Anything other than a valid own command of this editor's menu goes to the base class.
    if (!valid || item == nullptr || menuId != kRunMenuId ||
        AM_menuCode(item->command) != kMenuCodeOwnCommand) {
        return AM_ViewControl::handleMenuCommand(point, menuId, valid, item);
    }
    const uint32_t sub = AM_menuSubIndex(item->command);
    if (sub < uint32_t(kWaves)) {
        // followSelect_ holds either kFollowing or a fixed wave index; choosing a wave fixes it,
        // so Select no longer moves the view.
        followSelect_ = int(sub);
        currentWave_ = int(sub);
        if (linked_ != nullptr) {
            linked_->setCurrentStep(currentWave_);
        }
        redraw();
        AM_ViewControl::handleMenuCommand(point, menuId, valid, item);
        return true;
    }
    if (sub == kFollowSelect) {
        followSelect_ = kFollowing;
        // Returning to follow mode jumps straight to the wave Select names.
        currentWave_ = followedWave();
        if (linked_ != nullptr) {
            linked_->setCurrentStep(currentWave_);
        }
        redraw();
        AM_ViewControl::handleMenuCommand(point, menuId, valid, item);
        return true;
    }
    // Editing commands are not forwarded to the base class.
    applyCommand(sub);
    return true;
}

void AM_View_Multipoint::insertPointAt(float x, float y)
{
    // A negative index means the block refused the insert; on success the new point alone is
    // selected and every wave is marked.
    const int index = points_.insertPoint(x, y, currentWave_, mode_);
    if (index < 0) {
        return;
    }
    clearSelection();
    selection_[size_t(index)] = 1;
    sendPoints();
    markAllWaves();
    redraw();
}

void AM_View_Multipoint::removePointAt(int point)
{
    if (!points_.validPoint(point)) {
        return;
    }
    // The point's flag is cleared first; removePoint also receives the selection.
    selection_[size_t(point)] = 0;
    if (!points_.removePoint(point, currentWave_, &selection_)) {
        return;
    }
    markAllWaves();
    sendPoints();
    redraw();
}

void AM_View_Multipoint::applyCommand(uint32_t sub)
{
    switch (sub) {
    case kCopyWaveset:
        // Copying sends nothing and needs no redraw, so it returns before the final redraw.
        points_.copyTo(clipboard().points);
        values_.copyTo(clipboard().values);
        clipboard().filled = true;
        return;
    case kPasteWaveset:
        if (!clipboardFilled()) {
            return;
        }
        // Paste replaces both blocks and sends both, whatever the mode, then drops the selection
        // because point indices may differ.
        points_.assign(clipboard().points, AM_WavesetBlock::kBytes);
        values_.assign(clipboard().values, AM_WaveValueBlock::kBytes);
        sendPoints();
        sendValues();
        clearSelection();
        markAllWaves();
        break;
    case kInsertPoint:
        insertPointAt(menuPosition_[0], menuPosition_[1]);
        return;
    case kRemovePoint:
        // The count is checked again because the block may have changed since the menu was built.
        if (points_.pointCount() > AM_WavesetBlock::kMinPoints) {
            removePointAt(menuPoint_);
        }
        return;
    case kSmooth:
    case kLinear:
    case kPeaks: {
        const float weight = sub == kSmooth   ? AM_WavesetBlock::kWeightSmooth
                             : sub == kLinear ? AM_WavesetBlock::kWeightLinear
                                              : AM_WavesetBlock::kWeightPeak;
        // A null selection applies the weight to every point of the wave.
        points_.setWeights(currentWave_, weight, selectedCount() > 0 ? &selection_ : nullptr);
        sendPoints();
        markWave(currentWave_);
        break;
    }
    case kDistribute:
        points_.distribute(currentWave_);
        sendPoints();
        markWave(currentWave_);
        break;
    case kLineUpOrClear:
        if (selectedCount() >= 3) {
            // When lineUp fails, nothing is sent or redrawn.
            if (!points_.lineUp(currentWave_, selection_)) {
                return;
            }
        } else {
            points_.flatten(currentWave_);
        }
        sendPoints();
        markWave(currentWave_);
        break;
    case kBlur:
        values_.blur(currentWave_);
        sendValues();
        markWave(currentWave_);
        break;
    case kSharpen:
        values_.sharpen(currentWave_);
        sendValues();
        markWave(currentWave_);
        break;
    case kMaximize:
        values_.maximize(currentWave_);
        sendValues();
        markWave(currentWave_);
        break;
    default:
        // The rest of the class's sub-indices are taken and do nothing.
        return;
    }
    // Reached only by commands that end in break.
    redraw();
}

// --- Drawing.

void AM_View_Multipoint::draw(AM_Context* context)
{
    if (context == nullptr) {
        return;
    }
    // The clip is pushed and popped around all drawing, so nothing spills outside the bounds; each
    // part is skipped when its colour or graphic is absent.
    context->pushClip();
    context->intersectClip(&bounds_);
    const AM_WaveGraph graph = AM_WaveGraph::fromBounds(bounds_);
    if (AM_Colour* background = getColour(kBackground)) {
        context->setColourFromObject(background);
        context->fillRect(&bounds_);
    }
    if (AM_Colour* border = getColour(kBorder)) {
        context->setColourFromObject(border);
        // The half-pixel offset centres the one-pixel frame on pixel rows.
        const AM_Rect frame{bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1, bounds_.h - 1};
        const float corners[8] = {frame.x,           frame.y,           frame.x + frame.w,
                                  frame.y,           frame.x + frame.w, frame.y + frame.h,
                                  frame.x,           frame.y + frame.h};
        context->drawPolyline(corners, 4, 0.8f, true);
    }
    if (AM_Graphic* graphic = getGraphic(0)) {
        graphic->draw(context, &bounds_, 0.0f);
    }
    if (AM_Colour* text = getColour(kText)) {
        char label[32];
        std::snprintf(label, sizeof label, "Wave %d", currentWave_ + 1);
        context->setColourFromObject(text);
        context->setFontSize(kWaveTextSize);
        // The label sits inside the graph rect, beneath the curve or bars drawn after it.
        context->drawText(label, &graph.rect, 1, true);
    }
    if (mode_ == kWaveValues) {
        drawValues(context);
    } else {
        drawPoints(context);
    }
    if (rubberBand_) {
        if (AM_Colour* select = getColour(kSelectDot)) {
            context->setColourFromObject(select);
            const float corners[8] = {band_.x,           band_.y,           band_.x + band_.w,
                                      band_.y,           band_.x + band_.w, band_.y + band_.h,
                                      band_.x,           band_.y + band_.h};
            context->drawPolyline(corners, 4, 1.0f, true);
        }
    }
    context->popClip();
}

// The morph curve blends the two waves around selectPosition_: at 2.25 it mixes wave 2 and wave 3
// with fraction 0.25; at the clamped top the modulo picks wave 0, but the fraction is then 0.
void AM_View_Multipoint::drawPoints(AM_Context* context)
{
    const AM_WaveGraph graph = AM_WaveGraph::fromBounds(bounds_);
    const int count = points_.pointCount();
    // Holds 26 x,y pairs, so a segment can use at most 25 pieces; the morph curve uses
    // kMorphPieces + 1 = 11 of them.
    float line[2 * 26];
    if (AM_Colour* morph = getColour(kMorphCurve)) {
        const float position = std::clamp(selectPosition_, 0.0f, float(kWaves - 1));
        const int from = static_cast<int>(position);
        const int to = (from + 1) % kWaves;
        const float fraction = position - float(from);
        context->setColourFromObject(morph);
        for (int p = 0; p < count; ++p) {
            const AM_WaveSegment s =
                AM_WaveSegment::blend(waveSegment(points_, from, p, mode_),
                                      waveSegment(points_, to, p, mode_), fraction);
            line[0] = graph.xOf(s.x0);
            line[1] = graph.yOf(s.y0);
            for (int k = 1; k <= kMorphPieces; ++k) {
                const float t = float(k) / float(kMorphPieces);
                line[2 * k] = graph.xOf(s.x0 + (s.x1 - s.x0) * t);
                line[2 * k + 1] = graph.yOf(s.level(t));
            }
            context->drawPolyline(line, kMorphPieces + 1, 1.0f, false);
        }
    }
    if (AM_Colour* colour = getColour(kLine)) {
        context->setColourFromObject(colour);
        for (int p = 0; p < count; ++p) {
            const AM_WaveSegment s = waveSegment(points_, currentWave_, p, mode_);
            // The number of pieces follows the segment's width on screen.
            const int pieces = AM_WaveGraph::segmentPieces(graph.xOf(s.x1) - graph.xOf(s.x0));
            line[0] = graph.xOf(s.x0);
            line[1] = graph.yOf(s.y0);
            for (int k = 1; k <= pieces; ++k) {
                const float t = float(k) / float(pieces);
                line[2 * k] = graph.xOf(s.x0 + (s.x1 - s.x0) * t);
                line[2 * k + 1] = graph.yOf(s.level(t));
            }
            context->drawPolyline(line, pieces + 1, 1.0f, false);
        }
    }
    AM_Colour* dot = getColour(kDot);
    AM_Colour* selected = getColour(kSelectDot);
    for (int p = 0; p <= count; ++p) {
        // The closing handle at p == count uses point 0's selection flag.
        const int flag = p == count ? 0 : p;
        AM_Colour* colour = selection_[size_t(flag)] != 0 ? selected : dot;
        if (colour == nullptr) {
            continue;
        }
        float centre[2];
        graph.handleCentre(points_, currentWave_, p, mode_, centre);
        // Each handle box is offset by kWaveHandleOffset and sized by kWaveHandleSize around the
        // handle centre.
        const AM_Rect box{centre[0] - kWaveHandleOffset, centre[1] - kWaveHandleOffset,
                          kWaveHandleSize, kWaveHandleSize};
        context->setColourFromObject(colour);
        context->fillRect(&box);
    }
}

void AM_View_Multipoint::drawValues(AM_Context* context)
{
    const AM_Rect r = AM_WaveGraph::fromBounds(bounds_).rect;
    constexpr int kValues = AM_WaveValueBlock::kValues;
    // The samples spread across the full width, the first on the left edge and the last on the
    // right.
    const float step = r.w / float(kValues - 1);
    const float centre = r.y + r.h / 2.0f;
    if (AM_Colour* morph = getColour(kMorphCurve)) {
        const float position = std::clamp(selectPosition_, 0.0f, float(kWaves - 1));
        const int from = static_cast<int>(position);
        // Unlike the points path, the upper wave is clamped here rather than wrapped.
        const int to = std::min(from + 1, kWaves - 1);
        const float fraction = position - float(from);
        float line[2 * kValues];
        for (int i = 0; i < kValues; ++i) {
            const float a = values_.value(from, i);
            const float v = a + (values_.value(to, i) - a) * fraction;
            line[2 * i] = r.x + 0.5f + step * float(i);
            // A value of 1 lands on the graph's top edge and -1 on its bottom edge.
            line[2 * i + 1] = centre + 0.5f - v * r.h / 2.0f;
        }
        context->setColourFromObject(morph);
        context->drawPolyline(line, kValues, 1.0f, false);
    }
    if (AM_Colour* colour = getColour(kLine)) {
        context->setColourFromObject(colour);
        for (int i = 0; i < kValues; ++i) {
            const float x = r.x + 0.5f + step * float(i);
            // Each sample is drawn as a vertical bar from the centre line to its level.
            const float bar[4] = {x, centre, x, centre - values_.value(currentWave_, i) * r.h / 2.0f};
            context->drawLine(bar, bar + 2, 1.0f);
        }
    }
}
