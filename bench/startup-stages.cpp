// The viewer's start-up, step by step: main's own sequence with a clock
// between the steps, and the first frame timed in the display callback, after
// which the program ends. Prints one line of key=value figures (milliseconds,
// and resident memory around the texture load in KiB), so that
// bench/startup.sh can show where the time between the bare program's first
// frame and the viewer's goes, and what the texture load leaves behind.
#include "FrameLoop.h"
#include "SceneFrame.h"
#include "Texture.h"
#include "ViewerStart.h"
#include "Scene.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point mark;
double stateMs, glutMs, glMs, textureMs, loopMs;
long residentBeforeTextureKb, residentAfterTextureKb, peakAfterTextureKb;

long statusKb(const char* field)
{
    long value = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                value = std::atol(line + length + 1);
        std::fclose(status);
    }
    return value;
}

double lap()
{
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

// from the kernel's monotonic clock, which steady_clock follows on Linux
double msSinceProcessStart()
{
    unsigned long long startTicks = 0;
    if (FILE* stat = std::fopen("/proc/self/stat", "r")) {
        // field 22 is the start time in clock ticks since boot; the name field may hold blanks
        char buffer[1024];
        const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[got] = '\0';
        const char* field = std::strrchr(buffer, ')');
        for (int k = 2; field != nullptr && k < 22; ++k)
            field = std::strchr(field + 1, ' ');
        if (field != nullptr)
            startTicks = std::strtoull(field + 1, nullptr, 10);
    }
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = static_cast<double>(boot.tv_sec) * 1e3 + static_cast<double>(boot.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void firstFrame()
{
    loopMs = lap();
    drawScene();
    glFinish();
    const double drawMs = lap();
    glutSwapBuffers();
    glFinish();
    const double swapMs = lap();
    std::fprintf(stderr,
                 "state_ms=%.2f glut_ms=%.2f gl_ms=%.2f texture_ms=%.2f to_display_ms=%.2f first_draw_ms=%.2f "
                 "swap_ms=%.2f rss_before_texture_kb=%ld rss_after_texture_kb=%ld hwm_after_texture_kb=%ld "
                 "hwm_first_frame_kb=%ld\n",
                 stateMs, glutMs, glMs, textureMs, loopMs, drawMs, swapMs, residentBeforeTextureKb,
                 residentAfterTextureKb, peakAfterTextureKb, statusKb("VmHWM"));
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    mark = Clock::now();
    std::fprintf(stderr, "main_ms=%.1f ", msSinceProcessStart());
    initViewerState();
    stateMs = lap();
    initGlut(argc, argv);
    glutDisplayFunc(firstFrame);
    glutMs = lap();
    initGl();
    glMs = lap();
    residentBeforeTextureKb = statusKb("VmRSS");
    mark = Clock::now();
    viewerState.textureId = loadTexture("grid4096x512.png", true);
    textureMs = lap();
    // what stays after the loader returns is GL's own copy of the image and its mipmaps
    residentAfterTextureKb = statusKb("VmRSS");
    peakAfterTextureKb = statusKb("VmHWM");
    glutMainLoop();
    return 0;
}
