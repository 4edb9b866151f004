#pragma once
// The GUI size (GUI units, before the zoom) an editor opens a script at,
// known before it opens: for the host's effEditGetRect while the editor is
// closed. The size an editor of the process last opened the script at,
// else what the script's text says (AM_ScriptExtent), read once for each
// version of the file (its length and time of change tell a script saved
// since). While the GUI is edited the editor's own set-up decides the
// size: only an editor that opened so tells it, else the initial bounds.
//
// Any thread (the record is shared by the process's editors, which hosts
// open on threads of their own); reads a file the first time a script is
// asked for (never the audio thread).

#include <string>

// Records the size an editor opened script at.
void AM_rememberGuiSize(const std::string& script, bool editing, float width, float height);
// The size script opens at.
void AM_guiSizeOf(const std::string& script, bool editing, float& width, float& height);
// Forgets every size (tests).
void AM_forgetGuiSizes();
