// startup-probe knot|clear WORKDIR PROGRAM [ARGS...]
//
// Starts PROGRAM in WORKDIR on the current X display and times it: to its
// first "window resized:" line on standard output, and to its first frame on
// the screen, found by reading pixels back from the root window the way xwd
// does, a few lines of the window at a time, every millisecond or so. "knot"
// waits for the viewer's lit tube, "clear" for the bare program's clear colour.
// Once the frame is there it reads the program's peak resident memory (VmHWM)
// and stops it. Prints one line of figures, times in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// the viewer's window is 800 x 800 at (10, 10); without a window manager that is where its pixels land
constexpr int windowX = 10;
constexpr int windowY = 10;
constexpr int windowSize = 800;
constexpr int timeoutMs = 20000;

struct Rgb {
    int r, g, b;
};

// one row and one column through the middle of the window
std::vector<Rgb> sampleLines(Display* display, Window root)
{
    std::vector<Rgb> pixels;
    auto grab = [&](int x, int y, int width, int height) {
        XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                pixels.push_back({static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                                  static_cast<int>(pixel & 0xff)});
            }
        XDestroyImage(image);
    };
    grab(windowX, windowY + windowSize / 2, windowSize, 1);
    grab(windowX + windowSize / 2, windowY, 1, windowSize);
    return pixels;
}

// The lit, grey tube and the blended torus give many mid-tone greys; the root
// window's weave and an undrawn window give only black and white.
bool knotVisible(const std::vector<Rgb>& pixels)
{
    int grey = 0;
    for (const Rgb& p : pixels)
        if (p.r > 40 && p.r < 235 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12)
            ++grey;
    return grey > 100;
}

// the bare program's clear colour (0.25, 0.5, 0.75) over the whole of both lines
bool clearVisible(const std::vector<Rgb>& pixels)
{
    if (pixels.empty())
        return false;
    for (const Rgb& p : pixels)
        if (std::abs(p.r - 64) > 2 || std::abs(p.g - 128) > 2 || std::abs(p.b - 191) > 2)
            return false;
    return true;
}

long statusField(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[1], "knot") != 0 && std::strcmp(argv[1], "clear") != 0)) {
        std::fprintf(stderr, "usage: startup-probe knot|clear WORKDIR PROGRAM [ARGS...]\n");
        return 2;
    }
    const bool wantKnot = std::strcmp(argv[1], "knot") == 0;
    // a server still closing another client's connection turns a new one away for a moment
    Display* display = XOpenDisplay(nullptr);
    for (int attempt = 0; display == nullptr && attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        std::fprintf(stderr, "startup-probe: cannot open the X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);

    // a frame left on the screen by the run before would end this one at once
    for (int wait = 0; wait < 2000; ++wait) {
        const auto pixels = sampleLines(display, root);
        if (!knotVisible(pixels) && !clearVisible(pixels))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int out[2];
    if (pipe(out) != 0) {
        std::perror("startup-probe: pipe");
        return 1;
    }
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(argv[2]) != 0)
            _exit(126);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    close(out[1]);

    double resizeMs = -1;
    double frameMs = -1;
    std::string pending;
    while (msSince(start) < timeoutMs) {
        pollfd readable{out[0], POLLIN, 0};
        while (poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN) != 0) {
            char chunk[4096];
            const ssize_t got = read(out[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            pending.append(chunk, static_cast<std::size_t>(got));
            if (resizeMs < 0 && pending.find("window resized:") != std::string::npos)
                resizeMs = msSince(start);
        }
        const auto pixels = sampleLines(display, root);
        if (wantKnot ? knotVisible(pixels) : clearVisible(pixels)) {
            frameMs = msSince(start);
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "startup-probe: %s ended before its first frame\n", argv[3]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // the resize line can arrive in the same moment as the frame
    {
        pollfd readable{out[0], POLLIN, 50};
        if (resizeMs < 0 && poll(&readable, 1, 50) > 0) {
            char chunk[4096];
            const ssize_t got = read(out[0], chunk, sizeof chunk);
            if (got > 0)
                pending.append(chunk, static_cast<std::size_t>(got));
            if (pending.find("window resized:") != std::string::npos)
                resizeMs = msSince(start);
        }
    }
    const long peakKb = statusField(child, "VmHWM");
    const long residentKb = statusField(child, "VmRSS");
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    close(out[0]);
    XCloseDisplay(display);

    if (frameMs < 0) {
        std::fprintf(stderr, "startup-probe: no first frame from %s within %d ms\n", argv[3], timeoutMs);
        return 1;
    }
    std::printf("resize_ms=%.2f frame_ms=%.2f vmhwm_kb=%ld vmrss_kb=%ld\n", resizeMs, frameMs, peakKb, residentKb);
    return 0;
}
