/*
 * Looks up and counts pixels in a tightly packed buffer of four bytes each. The counting functions
 * walk it pixel by pixel and judge colour only, never alpha.
 */
#include "Pixels.h"

#include <algorithm>
#include <cstddef>

Rgba pixelAt(const std::vector<unsigned char>& buffer, int width, int x, int row)
{
    // In an 800-wide buffer, x 620 in row 400 starts at byte (400 * 800 + 620) * 4 = 1282480. Both
    // must lie inside the image, as nothing checks them.
    const std::size_t i = (static_cast<std::size_t>(row) * width + x) * 4;
    return {buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]};
}

namespace {
bool within(const unsigned char* p, Rgba low, Rgba high)
{
    // Both ends of each range count as inside.
    return p[0] >= low.r && p[0] <= high.r && p[1] >= low.g && p[1] <= high.g && p[2] >= low.b && p[2] <= high.b;
}
}  // namespace

int countPixels(const std::vector<unsigned char>& buffer, Rgba low, Rgba high)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < buffer.size(); i += 4)
        count += within(&buffer[i], low, high) ? 1 : 0;
    return count;
}

int countPixelsInRows(const std::vector<unsigned char>& buffer, int width, int firstRow, int lastRow, Rgba low,
                      Rgba high)
{
    int count = 0;
    // Negative rows become 0 before the cast, which would turn them into huge offsets.
    const std::size_t begin = static_cast<std::size_t>(std::max(firstRow, 0)) * width * 4;
    const std::size_t end = std::min(buffer.size(), static_cast<std::size_t>(std::max(lastRow, 0)) * width * 4);
    for (std::size_t i = begin; i + 3 < end; i += 4)
        count += within(&buffer[i], low, high) ? 1 : 0;
    return count;
}

bool isGrey(Rgba p, int floor, int spread)
{
    const int high = std::max({p.r, p.g, p.b});
    const int low = std::min({p.r, p.g, p.b});
    // The floor itself does not pass: with a floor of 40, the darkest channel must be at least 41.
    return low > floor && high - low <= spread;
}

// All three channels must reach 20, so pure red is not counted.
int countLit(const std::vector<unsigned char>& buffer) { return countPixels(buffer, {20, 20, 20, 0}, {255, 255, 255, 255}); }

int countColourful(const std::vector<unsigned char>& buffer)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < buffer.size(); i += 4) {
        const int r = buffer[i], g = buffer[i + 1], b = buffer[i + 2];
        const bool redMarker = r > 150 && g < 80 && b < 80;
        // A marker such as (200, 50, 50) has a spread of 150 and would count without the
        // exception.
        if (!redMarker && std::max({r, g, b}) - std::min({r, g, b}) > 60)
            ++count;
    }
    return count;
}
