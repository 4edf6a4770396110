// A GL context on a window of its own that is never mapped, so nothing ever
// shows on the screen; draw into an OffscreenTarget (an unmapped window's own
// pixels are undefined). freeglut is initialised beside it (without a window
// of its own) so that the viewer's overlay draws with GLUT's bitmap fonts as it
// does in the viewer.
#pragma once

#include <memory>
#include <string>

class HiddenWindow {
public:
    HiddenWindow();
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    // Connects to the X display named by DISPLAY, creates an unmapped 1 x 1
    // window titled `name` with a GL context and makes that current.
    // false with one sentence in `error` when there is no display or GL to use.
    bool open(const std::string& name, std::string& error);

    // Called with the display's name, instead of Xlib's report and exit(1), when a connection
    // to the X server breaks (the server ended or was killed), GLUT's own included. Xlib
    // allows no return from there: the handler ends the process. Null gives Xlib's back.
    using LostDisplayHandler = void (*)(const char* displayName);
    static void whenDisplayLost(LostDisplayHandler handler);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
