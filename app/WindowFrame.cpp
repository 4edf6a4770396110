#include "WindowFrame.h"

#include <GL/freeglut.h>

namespace {
int atLeastZero(int value) { return value > 0 ? value : 0; }
}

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
    // freeglut reads these from the window manager's frame extents; a bare X
    // server draws no frame and they are 0 (or -1 when it cannot ask)
    const int border = atLeastZero(glutGet(GLUT_WINDOW_BORDER_WIDTH));
    const int header = atLeastZero(glutGet(GLUT_WINDOW_HEADER_HEIGHT));
    size.outerWidth = size.clientWidth + 2 * border;
    size.outerHeight = size.clientHeight + header + 2 * border;
    return size;
}
