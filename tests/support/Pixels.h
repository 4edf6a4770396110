// Tolerant colour checks on RGBA pixel buffers (GL read-backs and screenshots):
// tests look for what a user would see, never for a golden image.
#pragma once

#include <vector>

struct Rgba {
    int r, g, b, a;
};

// Pixel (x, row) of a tightly packed RGBA buffer `width` pixels wide.
Rgba pixelAt(const std::vector<unsigned char>& buffer, int width, int x, int row);

// Pixels whose red, green and blue lie within [low, high] (alpha ignored), in
// rows [firstRow, lastRow) of the buffer (all rows by default).
int countPixels(const std::vector<unsigned char>& buffer, Rgba low, Rgba high);
int countPixelsInRows(const std::vector<unsigned char>& buffer, int width, int firstRow, int lastRow, Rgba low,
                      Rgba high);

// Pixels brighter than the background on every channel: the lit scene.
int countLit(const std::vector<unsigned char>& buffer);
// Pixels whose channels spread widely (the texture's hues), the red ring markers aside.
int countColourful(const std::vector<unsigned char>& buffer);

// Colour ranges for what the scene shows.
namespace shade {
inline constexpr Rgba redLow{150, 0, 0, 0}, redHigh{255, 70, 70, 255};
inline constexpr Rgba orangeLow{180, 70, 0, 0}, orangeHigh{255, 170, 60, 255};
inline constexpr Rgba whiteLow{230, 230, 230, 0}, whiteHigh{255, 255, 255, 255};
inline constexpr Rgba greyLow{40, 40, 40, 0}, greyHigh{230, 230, 230, 255};
inline constexpr Rgba blackLow{0, 0, 0, 0}, blackHigh{12, 12, 12, 255};
}  // namespace shade

// True where a pixel is a neutral grey (channels within `spread` of each other) brighter than `floor`.
bool isGrey(Rgba p, int floor = 30, int spread = 12);
