#pragma once
// The GUI script of the fixture plug-in, shared by the opening tests and
// the repaint benchmark.

namespace controltest {

// The GUI of the fixture plug-in: a panel (placed off the origin, so
// fitting has to move it) with a title, two knobs bound to the engine (a
// value ring drawn by a shape graphic) and a meter.
constexpr const char* kFixtureGui = R"(# The fixture plug-in's GUI.
COLOUR name='DialArc' rgba='e9a23bff'
COLOUR name='DialPointer' rgba='30343aff'
GRAPHIC name='Dial' path='1' type='circ'
GR_PROPERTY graphic='Dial' name='colour' id='0' value='DialArc'
GR_PROPERTY graphic='Dial' name='colour' id='1' value='DialArc'
GR_PROPERTY graphic='Dial' name='colour' id='2' value='DialArc'
GR_PROPERTY graphic='Dial' name='colour' id='3' value='DialPointer'
GR_PROPERTY graphic='Dial' name='radius' id='0' value='0.3'
GR_PROPERTY graphic='Dial' name='radius' id='2' value='0.3'
CONTROL type='Pane' name='Main' bounds='10 6 240 120' parent='editRootControl'
CONTROL type='Label' name='Title' bounds='16 8 200 16' parent='Main'
PROPERTY control='Title' name='labeltext' id='0' value='Open GUI fixture'
CONTROL type='Knob' name='TuneKnob' bounds='24 40 40 40' parent='Main'
PARAMETER control='TuneKnob' port='Knob Value' module='Osc' parameter='Tune'
PROPERTY control='TuneKnob' name='graphics' id='1' value='Dial'
CONTROL type='Knob' name='AttackKnob' bounds='90 40 40 40' parent='Main'
PARAMETER control='AttackKnob' port='Knob Value' module='Env' parameter='Attack'
PROPERTY control='AttackKnob' name='graphics' id='1' value='Dial'
CONTROL type='Meter' name='Out' bounds='160 34 12 72' parent='Main'
PARAMETER control='Out' port='Meter Value' module='Osc' parameter='Level'
)";

} // namespace controltest
