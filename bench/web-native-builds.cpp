// The page's C entry built natively, timing the same builds as bench/web-builds.mjs
// times in wasm: web-native-builds REPEATS, JSON of each case's median on stdout.
// Run pinned to one core (taskset) to stand for the single-threaded wasm build.
#include "KnotApi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
        std::vector<double> times;
        for (int r = 0; r < repeats; ++r) {
            const auto start = std::chrono::steady_clock::now();
            WebShape* shape = knot_build(0, static_cast<int>(field(1)), 0, 0, static_cast<float>(field(4)),
                                         static_cast<float>(field(5)), static_cast<float>(field(6)), sectors, sides,
                                         smooth, static_cast<int>(field(10)), static_cast<int>(field(11)), "", "curve");
            const auto stop = std::chrono::steady_clock::now();
            if (!shape || knot_error(shape)[0] != '\0') {
                std::fprintf(stderr, "web-native-builds: %s\n", shape ? knot_error(shape) : knot_build_error());
                return 1;
            }
            knot_free(shape);
            times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("%s\"%s\": %.4f", &c == cases ? "" : ", ", c.name, times[times.size() / 2]);
    }
    std::printf("}\n");
    return 0;
}
