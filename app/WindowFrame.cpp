#include "WindowFrame.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <optional>

namespace {
int atLeastZero(int value) { return value > 0 ? value : 0; }

using Extents = std::array<int, 4>;  // left, right, top, bottom

std::optional<Extents> extentsOn(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) != Success)
        return std::nullopt;
    std::optional<Extents> extents;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        // Xlib hands 32-bit items over as longs
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        Extents read{};
        bool sane = true;
        for (int i = 0; i < 4; ++i) {
            sane = sane && values[i] < 65536;
            read[static_cast<std::size_t>(i)] = static_cast<int>(values[i]);
        }
        if (sane)
            extents = read;
    }
    if (data != nullptr)
        XFree(data);
    return extents;
}

// The window manager puts _NET_FRAME_EXTENTS on the client's top-level window;
// the parents up to the root's child (the manager's frame) are asked as well,
// in case a manager puts it there.
std::optional<Extents> netFrameExtents()
{
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None)
        return std::nullopt;
    // only_if_exists: an atom nobody interned names no property on any window
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (property == None)
        return std::nullopt;
    while (window != None) {
        if (const auto extents = extentsOn(display, window, property))
            return extents;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &childCount) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    return std::nullopt;
}
}  // namespace

WindowFrameSize queryWindowFrameSize(int fallbackWidth, int fallbackHeight)
{
    WindowFrameSize size{fallbackWidth, fallbackHeight, fallbackWidth, fallbackHeight};
    // freeglut ends the process when asked before glutInit; only this query is safe then
    if (glutGet(GLUT_INIT_STATE) == 0 || glutGetWindow() == 0)
        return size;

    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    if (width >= 0 && height >= 0) {
        size.clientWidth = width;
        size.clientHeight = height;
    }
    if (const auto extents = netFrameExtents()) {
        const auto [left, right, top, bottom] = *extents;
        size.outerWidth = size.clientWidth + left + right;
        size.outerHeight = size.clientHeight + top + bottom;
        return size;
    }
    // freeglut's guess at a frame is symmetric and misses the bottom edge; a
    // bare X server draws no frame and both are 0 (or -1 when it cannot ask)
    const int border = atLeastZero(glutGet(GLUT_WINDOW_BORDER_WIDTH));
    const int header = atLeastZero(glutGet(GLUT_WINDOW_HEADER_HEIGHT));
    size.outerWidth = size.clientWidth + 2 * border;
    size.outerHeight = size.clientHeight + header + 2 * border;
    return size;
}
