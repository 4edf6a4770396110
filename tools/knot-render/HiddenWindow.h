// The GL context of knot-render: freeglut's, so the viewer's overlay (GLUT
// bitmap fonts) draws as it does in the viewer, but with the window withdrawn.
#pragma once

#include <string>

class HiddenWindow {
public:
    HiddenWindow() = default;
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // Connects to the X display named by DISPLAY, creates a 1 x 1 window titled
    // "knot-render", withdraws it at once and leaves its context current.
    // false with one sentence in `error` when there is no display to use.
    bool open(std::string& error);

private:
    int window = 0;
};
