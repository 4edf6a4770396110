// A program of the build started in a real X server (the DISPLAY the tests run
// under), with its standard output read line by line, driven by xdotool and
// captured with ImageMagick's import.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The build directory (where knot-viewer and its texture live).
std::string buildDir();

// Runs a shell command, returns its standard output; `status` gets the exit status.
std::string runCommand(const std::string& command, int* status = nullptr);

// Runs an X client command (standard error merged into the result), trying it
// again for up to `timeoutMs` while the X server turns its connection away.
std::string runXCommand(const std::string& command, int* status = nullptr, int timeoutMs = 10000);

// The project's version, as the tools print it.
std::string projectVersion();

// Calls `ready` every few milliseconds until it returns true or the time is up;
// returns its last answer.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = 15000);

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // top row first
};

// The program's standard streams; by default its output is a pipe that the harness reads.
struct ViewerStreams {
    bool closeStdout = false;  // started with descriptor 1 closed, as >&- leaves it
    bool closeStderr = false;
    int stdoutFd = -1;         // this descriptor as its standard output instead, never read by the harness
    std::string stderrPath;    // its standard error into this file
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program alone
};

class ViewerProcess {
public:
    // Starts `program` in `workDir`; `title` becomes argv[0] and so the window title.
    ViewerProcess(const std::string& program, const std::string& workDir, const std::string& title,
                  const std::vector<std::string>& args = {}, const ViewerStreams& streams = {});
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Reads standard output until it holds at least `count` lines or the time is up.
    bool waitForLines(std::size_t count, int timeoutMs = 15000);
    // Reads whatever arrives within `milliseconds`.
    void drain(int milliseconds);
    const std::vector<std::string>& lines() const { return output; }
    std::size_t countLines(const std::string& text) const;

    // The X window id of the program's window, found by its title.
    const std::string& window();
    // Sends xdotool commands with the pointer first moved into the window.
    void xdotool(const std::string& commands);
    Screenshot capture();
    // Captures the window until `ready` holds for a whole frame (two captures in
    // a row that agree) or the time is up, and returns the last picture: the way
    // to wait for a frame that shows a change.
    Screenshot captureWhen(const std::function<bool(const Screenshot&)>& ready, int timeoutMs = 15000);
    // Resizes the window's client area (xdotool windowsize).
    void resize(int width, int height);
    // Asks the window to close the way a window manager's close button does (WM_DELETE_WINDOW).
    void closeWindow();

    // The program's process, for what /proc tells of it.
    pid_t processId() const { return pid; }

    // Exit status once the process has ended, or -1 after the timeout.
    int waitForExit(int timeoutMs = 10000);
    bool running();

private:
    void readAvailable(int waitMs);

    pid_t pid = -1;
    int stdoutFd = -1;
    std::string title;
    std::string windowId;
    std::string partial;
    std::vector<std::string> output;
    int exitStatus = -1;
};

// Pixels that differ by more than `threshold` on any channel between two equally sized screenshots.
int differingPixels(const Screenshot& a, const Screenshot& b, int threshold = 24, int firstRow = 0,
                    int lastRow = 1 << 30);
