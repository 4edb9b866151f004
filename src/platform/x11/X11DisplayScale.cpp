#include "platform/EditorWindow.h"

namespace platform {

// X11 tells no scale a client could trust (Xft.dpi is a font setting, the
// screen's millimetres are often made up): the editor opens at the size the
// patch names, and the size switch is there for a dense screen.
float displayScaleOf(uintptr_t parent)
{
    (void)parent;
    return 1.0f;
}

} // namespace platform
