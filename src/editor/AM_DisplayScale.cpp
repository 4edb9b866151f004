#include "editor/AM_DisplayScale.h"

#include "platform/EditorWindow.h"

namespace {

AM_DisplayScaleSource g_source = nullptr;

} // namespace

float AM_displayScaleOf(uintptr_t parent)
{
    return g_source != nullptr ? g_source(parent) : platform::displayScaleOf(parent);
}

void AM_setDisplayScaleSource(AM_DisplayScaleSource source)
{
    g_source = source;
}
