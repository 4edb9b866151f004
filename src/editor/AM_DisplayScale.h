#pragma once
// The display scale of the host's window the editor opens in (its DPI over
// 96 on Windows), from the platform or, in tests, from a source of the
// test's choice.
//
// GUI thread only; process-wide (tests set it and reset it).

#include <cstdint>

using AM_DisplayScaleSource = float (*)(uintptr_t parent);

float AM_displayScaleOf(uintptr_t parent);
// Sets the source (null: the platform's again).
void AM_setDisplayScaleSource(AM_DisplayScaleSource source);
