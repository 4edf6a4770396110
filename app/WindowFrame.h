// The program window's outer size (frame and title bar included) and its client size.
#pragma once

struct WindowFrameSize {
    int outerWidth;
    int outerHeight;
    int clientWidth;
    int clientHeight;
};

// Asks the window system about the current window. Where it cannot tell (no
// current window, no window manager frame), the client size falls back to the
// given size and the frame to nothing, so no value is ever left unset.
WindowFrameSize queryWindowFrameSize(int fallbackWidth, int fallbackHeight);
