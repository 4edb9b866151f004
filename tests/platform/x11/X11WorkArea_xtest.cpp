// The screen's work area as the desktop announces it on the root window
// (_NET_WORKAREA for the current desktop), the whole screen without it, and
// an announcement that reaches past the screen kept inside it.
#include "X11TestDisplay.h"

#include "platform/EditorWindow.h"

#include <X11/Xatom.h>

namespace X11WorkArea_xtest {

namespace {

using x11test::X11TestDisplay;

class WorkAreaTest : public X11TestDisplay {
protected:
    void TearDown() override
    {
        forget();
        X11TestDisplay::TearDown();
    }
    // The server is shared with other tests: its root is left as found.
    void forget()
    {
        if (display_ == nullptr)
            return;
        for (const char* name : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"})
            XDeleteProperty(display_, DefaultRootWindow(display_),
                            XInternAtom(display_, name, False));
        XSync(display_, False);
    }
    void announce(const char* name, std::vector<long> values)
    {
        XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, name, False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
        XSync(display_, False);
    }
};

TEST_F(WorkAreaTest, TheDesktopsWorkAreaOrTheWholeScreen)
{
    const int width = DisplayWidth(display_, DefaultScreen(display_));
    const int height = DisplayHeight(display_, DefaultScreen(display_));
    const Window host = makeHostWindow(10, 10, 200, 100);

    struct Case {
        const char* what;
        std::vector<long> workArea; // empty: none announced
        long desktop;               // -1: none announced
        platform::PixelRect expected;
    };
    const Case cases[] = {
        {"no desktop", {}, -1, {0, 0, width, height}},
        {"a panel at the top", {0, 32, width, height - 32}, -1, {0, 32, width, height - 32}},
        {"the second desktop's",
         {0, 0, width, height, 40, 0, width - 40, height - 24},
         1,
         {40, 0, width - 40, height - 24}},
        {"past the screen", {-10, 0, width + 500, height + 500}, -1, {0, 0, width, height}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        if (!c.workArea.empty())
            announce("_NET_WORKAREA", c.workArea);
        if (c.desktop >= 0)
            announce("_NET_CURRENT_DESKTOP", {c.desktop});
        const platform::PixelRect area = platform::screenWorkArea(host);
        EXPECT_EQ(area.x, c.expected.x);
        EXPECT_EQ(area.y, c.expected.y);
        EXPECT_EQ(area.w, c.expected.w);
        EXPECT_EQ(area.h, c.expected.h);
    }
}

} // namespace

} // namespace X11WorkArea_xtest
