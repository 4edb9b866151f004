#pragma once
// The size of the GUI a script makes, foreseen from its text without
// building it: the bounding box of the controls the script puts at the root
// of the GUI, sized as fitting the loaded GUI sizes it (AM_ViewMan's
// kMinEditorWidth x kMinEditorHeight for none, whole units, at most
// kMaxEditorSide a side), in GUI units.
//
// A control is at the root when its CONTROL line names no parent, or a
// parent no CONTROL line before it names (the editor's root pane
// included), as the reader places it. What only the reader can know is
// left out: controls of an INCLUDEd script, controls without bounds (their
// type's own), and types the reader does not know. The editor answers the
// host's question for its size before it opens with this; opening tells
// the exact size.
//
// Any thread; reads files (never the audio thread).

#include <cstddef>

class AM_ScriptExtent {
public:
    // The GUI size of the script text.
    static void ofText(const char* text, size_t length, float& width, float& height);
    // The GUI size of the script file at path (UTF-8): the smallest editor
    // for a script that is missing, unreadable or larger than the view
    // manager reads, as loading it gives. Shows no message about a file
    // that cannot be read.
    static void ofFile(const char* path, float& width, float& height);
};
