// Foreseeing the size of a script's GUI from its CONTROL lines.

#include "gui/views/AM_ScriptExtent.h"

#include "foundation/AM_WholeFile.h"
#include "gui/views/AM_ScriptLine.h"
#include "gui/views/AM_ScriptReader.h"
#include "gui/views/AM_ViewMan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kBoundsNumbers = 4;

bool allFinite(const float* numbers)
{
    return std::all_of(numbers, numbers + kBoundsNumbers, [](float v) { return std::isfinite(v); });
}

} // namespace

void AM_ScriptExtent::ofText(const char* text, size_t length, float& width, float& height)
{
    width = AM_ViewMan::kMinEditorWidth;
    height = AM_ViewMan::kMinEditorHeight;
    if (text == nullptr)
        return;
    std::unordered_set<std::string> names;
    bool found = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    AM_ScriptLine line;
    size_t position = 0;
    while (position < length) {
        position += line.read(text + position, length - position);
        if (line.isComment() || std::strcmp(line.keyword(), "CONTROL") != 0 ||
            line.value(kRowControlType) == nullptr)
            continue;
        const char* parent = line.value(kRowControlParent);
        const bool atRoot = parent == nullptr || names.count(parent) == 0;
        if (const char* name = line.value(kRowControlName))
            names.insert(name);
        float b[kBoundsNumbers] = {};
        if (!atRoot || line.value(kRowControlBounds) == nullptr ||
            line.numbers(kRowControlBounds, b, kBoundsNumbers) != kBoundsNumbers || !allFinite(b))
            continue;
        const float x2 = b[0] + std::fmax(b[2], AM_ScriptReader::kMinControlSide);
        const float y2 = b[1] + std::fmax(b[3], AM_ScriptReader::kMinControlSide);
        left = found ? std::min(left, b[0]) : b[0];
        top = found ? std::min(top, b[1]) : b[1];
        right = found ? std::max(right, x2) : x2;
        bottom = found ? std::max(bottom, y2) : y2;
        found = true;
    }
    const float w = right - left;
    const float h = bottom - top;
    if (!found || !std::isfinite(w) || !std::isfinite(h) || w < 1.0f || h < 1.0f)
        return;
    width = std::min(std::trunc(w), AM_ViewMan::kMaxEditorSide);
    height = std::min(std::trunc(h), AM_ViewMan::kMaxEditorSide);
}

void AM_ScriptExtent::ofFile(const char* path, float& width, float& height)
{
    width = AM_ViewMan::kMinEditorWidth;
    height = AM_ViewMan::kMinEditorHeight;
    if (path == nullptr)
        return;
    // Read as the view manager reads it: only a regular file, never waiting
    // on a pipe or device, and refused unread when it is too large.
    std::vector<char> text;
    if (!AM_readWholeFile(AM_String(path), text, AM_ViewMan::kMaxScriptBytes).ok() || text.empty())
        return;
    ofText(text.data(), text.size() - 1, width, height);
}
