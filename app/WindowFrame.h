// The program window's outer size (frame and title bar included) and its client size.
#pragma once

struct WindowFrameSize {
    int outerWidth;
    int outerHeight;
    int clientWidth;
    int clientHeight;
};

// Asks the window system about the current GLUT window: the client size from
// GLUT, the frame from the window manager's _NET_FRAME_EXTENTS (left, right,
// top, bottom), else from GLUT's border and title bar sizes. Where it cannot
// tell (no current window, no frame), the client size falls back to the given
// size and the frame to nothing, so no value is ever left unset.
WindowFrameSize queryWindowFrameSize(int fallbackWidth, int fallbackHeight);
