// The page's C entry built natively, timing the same builds as bench/web-builds.mjs
// times in wasm: web-native-builds REPEATS, JSON of each case's median on stdout.
// Linked with bench/support/OneThread.cpp, so that it builds on one thread as the
// browser's build does; run on the core the wasm side runs on.
#include "KnotApi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Builds before timing until this much time has passed: the first builds of a process meet
// cold caches and a core that the system has not yet brought up to speed, as the wasm side's
// first builds run before the engine's optimising compiler has taken over.
constexpr std::chrono::milliseconds kWarmUp{300};

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    struct Case {
        const char* name;
        int sectors, sides, smooth;
    };
    const Case cases[] = {{"default", 0, 0, -1}, {"9000x180-smooth", 9000, 180, 1}};
    std::printf("{");
    for (const Case& c : cases) {
        const auto field = [&](int f) { return knot_default(0, f); };
        const int sectors = c.sectors ? c.sectors : static_cast<int>(field(7));
        const int sides = c.sides ? c.sides : static_cast<int>(field(8));
        const int smooth = c.smooth >= 0 ? c.smooth : static_cast<int>(field(9));
        const auto build = [&] {
            return knot_build(0, static_cast<int>(field(1)), 0, 0, static_cast<float>(field(4)),
                              static_cast<float>(field(5)), static_cast<float>(field(6)), sectors, sides, smooth,
                              static_cast<int>(field(10)), static_cast<int>(field(11)), "", "curve");
        };
        std::vector<double> times;
        const auto warmUntil = Clock::now() + kWarmUp;
        while (static_cast<int>(times.size()) < repeats) {
            const auto start = Clock::now();
            WebShape* shape = build();
            const auto stop = Clock::now();
            if (!shape || knot_error(shape)[0] != '\0') {
                std::fprintf(stderr, "web-native-builds: %s\n", shape ? knot_error(shape) : knot_build_error());
                return 1;
            }
            knot_free(shape);
            if (start >= warmUntil)
                times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("%s\"%s\": %.4f", &c == cases ? "" : ", ", c.name, times[times.size() / 2]);
    }
    std::printf("}\n");
    return 0;
}
