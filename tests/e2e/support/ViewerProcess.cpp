/*
 * Runs the viewer as a child process and drives it through its stdout and the X server. Output
 * comes through a non-blocking pipe, and readAvailable() splits it into lines that the waiting
 * methods collect; countLines() sees only what has been read so far. Input, captures and resizes
 * go through shell tools aimed at the window that window() finds by title and remembers. Those
 * commands are retried while the X server refuses connections. The child's exit status can be
 * collected only once, so running() stores it for later calls.
 */
#include "ViewerProcess.h"

#include "Png.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}
}  // namespace

std::string buildDir() { return KNOT_BUILD_DIR; }

// Runs the command through the shell and returns its stdout. A failing command does not throw: its
// code goes to `status`, or -1 if a signal ended it.
std::string runCommand(const std::string& command, int* status)
{
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run: " + command);
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        result.append(chunk.data(), n);
    const int raw = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// The child sets up its streams, folder and environment between fork and exec. It leaves by _exit
// on failure, so the test program's exit handlers and buffers are not run twice.
ViewerProcess::ViewerProcess(const std::string& program, const std::string& workDir, const std::string& title,
                             const std::vector<std::string>& args, const ViewerStreams& streams)
    : title(title)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        // With a descriptor supplied by the caller the pipe stays empty, and the line methods see
        // no output.
        dup2(streams.stdoutFd >= 0 ? streams.stdoutFd : fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (!streams.stderrPath.empty()) {
            // Opened before chdir, so a relative path is resolved in the test's folder and not in
            // `workDir`.
            const int err = open(streams.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (err < 0 || dup2(err, STDERR_FILENO) < 0)
                _exit(126);
        }
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        for (const auto& [name, value] : streams.environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (streams.closeStdout)
            close(STDOUT_FILENO);
        if (streams.closeStderr)
            close(STDERR_FILENO);
        std::vector<char*> argv;
        // The title is passed as argv[0], and window() later searches for a window of exactly this
        // name.
        argv.push_back(const_cast<char*>(title.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Returns only if the program could not be started, which then shows as exit status 127.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its write end, or the pipe would never report end of file after the
    // viewer exits.
    close(fds[1]);
    stdoutFd = fds[0];
    // Non-blocking, so the read loop in readAvailable() stops when the pipe is empty instead of
    // hanging.
    fcntl(stdoutFd, F_SETFL, fcntl(stdoutFd, F_GETFL) | O_NONBLOCK);
}

// Waiting after the kill collects the child, so no zombie process remains.
ViewerProcess::~ViewerProcess()
{
    if (running()) {
        kill(pid, SIGKILL);
        waitForExit(5000);
    }
    if (stdoutFd >= 0)
        close(stdoutFd);
}

// Waits at most `waitMs` for data, then takes all there is. An unfinished line stays in `partial`:
// after "ab\ncd", "ab" is a line and "cd" waits for its newline.
void ViewerProcess::readAvailable(int waitMs)
{
    pollfd p{stdoutFd, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0)
        return;
    std::array<char, 4096> chunk{};
    ssize_t n = 0;
    while ((n = read(stdoutFd, chunk.data(), chunk.size())) > 0) {
        partial.append(chunk.data(), static_cast<std::size_t>(n));
        std::size_t end = 0;
        while ((end = partial.find('\n')) != std::string::npos) {
            output.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
    }
}

// `count` is the total since the start, not the number of new lines.
bool ViewerProcess::waitForLines(std::size_t count, int timeoutMs)
{
    const auto start = Clock::now();
    while (output.size() < count && msSince(start) < timeoutMs)
        readAvailable(50);
    return output.size() >= count;
}

// Keeps reading for the whole time, even once lines have come.
void ViewerProcess::drain(int milliseconds)
{
    const auto start = Clock::now();
    while (msSince(start) < milliseconds)
        readAvailable(20);
}

// Counts lines equal to `text` as a whole; a line that merely contains it does not count.
std::size_t ViewerProcess::countLines(const std::string& text) const
{
    return static_cast<std::size_t>(std::count(output.begin(), output.end(), text));
}

const std::string& ViewerProcess::window()
{
    // Looked up once, on first use, with up to 15 seconds for the window to appear.
    if (windowId.empty()) {
        const auto start = Clock::now();
        while (windowId.empty() && msSince(start) < 15000) {
            const std::string found = runCommand("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            // a refused connection prints nothing on stdout: the loop tries again
            windowId = found.substr(0, found.find('\n'));
            if (windowId.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (windowId.empty())
            throw std::runtime_error("no window titled " + title);
    }
    return windowId;
}

// An X server that is still closing a client's connection can turn the next one
// away for a moment; a command refused that way did nothing and is tried again.
std::string runXCommand(const std::string& command, int* status, int timeoutMs)
{
    const auto start = Clock::now();
    std::string output;
    int exit = 0;
    for (;;) {
        // Stderr is merged in because the refusal messages tested below may be printed there.
        output = runCommand(command + " 2>&1", &exit);
        const bool refused = output.find("open display") != std::string::npos ||
                             output.find("unable to open X server") != std::string::npos;
        // Any other failure returns at once; only a refused connection is worth another try.
        if (exit == 0 || !refused || msSince(start) >= timeoutMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (status != nullptr)
        *status = exit;
    return output;
}

std::string projectVersion() { return KNOT_VERSION; }

bool waitUntil(const std::function<bool()>& ready, int timeoutMs)
{
    const auto start = Clock::now();
    for (;;) {
        if (ready())
            return true;
        // One last check after the deadline, so a condition met during the final sleep still
        // counts.
        if (msSince(start) >= timeoutMs)
            return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ViewerProcess::xdotool(const std::string& commands)
{
    // The pointer is moved into the window first because keys go to the window under it. Drags
    // therefore start at 400,400.
    const std::string& id = window();
    int status = 0;
    const std::string output = runXCommand("xdotool mousemove --window " + id + " 400 400 " + commands, &status);
    if (status != 0)
        throw std::runtime_error("xdotool failed: " + commands + ": " + output);
}

Screenshot ViewerProcess::capture()
{
    // One file name per test process, reused by every capture. The png32 prefix forces four
    // channels, which the pixel indexing relies on.
    const std::string file = "/tmp/knot-e2e-" + std::to_string(getpid()) + ".png";
    int status = 0;
    runXCommand("import -window " + window() + " png32:" + file, &status);
    Png image;
    if (status != 0 || !image.read(file.c_str()))
        throw std::runtime_error("screenshot failed: " + image.getMessage());
    std::remove(file.c_str());
    Screenshot shot;
    shot.width = image.getWidth();
    shot.height = image.getHeight();
    shot.rgba.assign(image.getPixels(), image.getPixels() + image.getDataSize());
    return shot;
}

// On timeout the latest capture is returned even if `ready` rejects it, so callers must check the
// condition again.
Screenshot ViewerProcess::captureWhen(const std::function<bool(const Screenshot&)>& ready, int timeoutMs)
{
    // the swap puts a frame on the window in strips, so a capture can hold part
    // of the old frame and part of the new: a frame counts once two captures in
    // a row agree pixel for pixel (frames without a change are identical)
    const auto start = Clock::now();
    Screenshot shot = capture();
    for (;;) {
        if (ready(shot)) {
            Screenshot again = capture();
            if (ready(again) && differingPixels(shot, again, 0) == 0)
                return again;
            shot = std::move(again);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            shot = capture();
        }
        if (msSince(start) >= timeoutMs)
            return shot;
    }
}

// Does not wait for the new size to take effect; callers watch for the viewer's size report.
void ViewerProcess::resize(int width, int height)
{
    int status = 0;
    const std::string output =
        runXCommand("xdotool windowsize " + window() + " " + std::to_string(width) + " " + std::to_string(height),
                    &status);
    if (status != 0)
        throw std::runtime_error("xdotool windowsize failed: " + output);
}

// Sends the message a window manager sends for its close button, so the viewer can end by itself
// instead of being cut off.
void ViewerProcess::closeWindow()
{
    const Window id = static_cast<Window>(std::stoul(window()));
    Display* display = nullptr;
    waitUntil([&] { return (display = XOpenDisplay(nullptr)) != nullptr; }, 10000);
    if (display == nullptr)
        throw std::runtime_error("cannot open the X display");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, id, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

bool ViewerProcess::running()
{
    if (exitStatus != -1 || pid <= 0)
        return false;
    int raw = 0;
    const pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
        // Death by a signal is reported the shell's way: SIGKILL, number 9, gives 137.
        exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

int ViewerProcess::waitForExit(int timeoutMs)
{
    const auto start = Clock::now();
    // Reading while waiting keeps the viewer from blocking on a full pipe and never reaching its
    // exit.
    while (running() && msSince(start) < timeoutMs)
        readAvailable(20);
    // Picks up what was written just before the exit. The result is -1 if the viewer is still
    // running at the timeout.
    readAvailable(0);
    return exitStatus;
}

// Counts a pixel once if red, green or blue differs by more than `threshold`; alpha is ignored.
// `lastRow` is exclusive and cut to the height. Different sizes count as every pixel of `a`
// differing.
int differingPixels(const Screenshot& a, const Screenshot& b, int threshold, int firstRow, int lastRow)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int count = 0;
    const int last = std::min(lastRow, a.height);
    for (int row = std::max(firstRow, 0); row < last; ++row) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(row) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > threshold) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}
