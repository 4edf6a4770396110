// make-grid-texture OUTPUT.png (see --help)
//
// Draws the viewer's knot texture: a 4096 x 512 grid of 32 x 4 labelled cells.
// Each cell carries its column number and row letter (row A at the top of the
// image), the hue runs once round the colour wheel from left to right and the
// cells alternate light and dark, so on the tube one can tell which way the
// texture runs and where it repeats.
#include "FatalSignals.h"
#include "OutputFile.h"
#include "Png.h"
#include "StandardStreams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int usageFailure = 2;

constexpr const char* helpText =
    "Usage: make-grid-texture OUTPUT.png\n"
    "Draws the viewer's texture, a 4096 x 512 grid of 32 x 4 cells labelled with\n"
    "their column number and row letter, and writes it to OUTPUT.png.\n"
    "  -h, --help   print this help and exit\n"
    "Use -- before a file name that starts with '-'.\n";

constexpr int imageWidth = 4096;
constexpr int imageHeight = 512;
constexpr int columns = 32;
constexpr int rows = 4;
// Both divisions must come out even, or a strip at the right or bottom edge stays undrawn: 4096 /
// 32 and 512 / 4 both give 128.
constexpr int cellWidth = imageWidth / columns;
constexpr int cellHeight = imageHeight / rows;
// Drawn on a cell's top and left sides only; the neighbouring cells' borders close the other two.
constexpr int borderWidth = 3;

// 5 x 7 glyphs, one string per row, '#' for a set pixel.
constexpr int glyphWidth = 5;
constexpr int glyphHeight = 7;
constexpr int glyphScale = 6;
// Counted in glyph pixels, so it is scaled too: 1 becomes 6 image pixels.
constexpr int glyphGap = 1;

using Glyph = std::array<const char*, glyphHeight>;

const Glyph digitGlyphs[10] = {
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"},
    {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
};

// One letter for each grid row. More rows than letters here would still compile, but would leave
// null strings for Canvas::glyph() to read.
const Glyph letterGlyphs[rows] = {
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
    {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "},
    {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "},
    {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "},
};

struct Colour {
    std::uint8_t r, g, b;
};

// Hue is in turns, not degrees, and must not be negative. Six sectors each hold one channel at
// value, one at p, and let the third rise (t) or fall (q). Column 8 as a light cell has hue 0.25,
// so h = 1.5, sector 1, f = 0.5, q = 0.725 and p = 0.45, which gives the bytes 185, 255, 115.
Colour fromHsv(double hue, double saturation, double value)
{
    const double h = std::fmod(hue, 1.0) * 6.0;
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    // These are already sector 0's channels, so the switch has no case for it.
    double r = value, g = t, b = p;
    switch (sector) {
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    case 5: r = value; g = p; b = q; break;
    default: break;
    }
    // Clamped before the cast, since a value past 255 would wrap round in a byte.
    auto byte = [](double c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    return {byte(r), byte(g), byte(b)};
}

// RGBA pixels, top row first. They start as zeros, alpha included, and become opaque only where
// fill() writes.
class Canvas {
public:
    Canvas() : pixels(static_cast<std::size_t>(imageWidth) * imageHeight * 4) {}

    // Clips to the image, so a rectangle may hang over an edge: x0 = 4090 with w = 14 writes
    // columns 4090 to 4095. It overwrites without blending, so the later of two fills wins.
    void fill(int x0, int y0, int w, int h, Colour c)
    {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, imageHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, imageWidth); ++x) {
                unsigned char* p = &pixels[(static_cast<std::size_t>(y) * imageWidth + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
    }

    // Only the set pixels are painted; the gaps keep the cell's background.
    void glyph(const Glyph& g, int x0, int y0, Colour c)
    {
        for (int gy = 0; gy < glyphHeight; ++gy)
            for (int gx = 0; gx < glyphWidth; ++gx)
                if (g[gy][gx] == '#')
                    fill(x0 + gx * glyphScale, y0 + gy * glyphScale, glyphScale, glyphScale, c);
    }

    const unsigned char* data() const { return pixels.data(); }

private:
    std::vector<unsigned char> pixels;
};

// The background has to come first, as it covers the whole cell. Everything drawn after it stays
// inside the cell, so cells can be drawn in any order.
void drawCell(Canvas& canvas, int column, int row)
{
    const int x0 = column * cellWidth;
    const int y0 = row * cellHeight;
    // With an even number of columns the alternation also holds where the image repeats: column 31
    // is dark beside a light column 0 in row A.
    const bool light = (column + row) % 2 == 0;
    // Stops at 31/32, so the last column does not repeat the first one's red and the step across
    // the seam equals the others.
    const double hue = static_cast<double>(column) / columns;
    const Colour background = light ? fromHsv(hue, 0.55, 1.0) : fromHsv(hue, 0.9, 0.7);
    const Colour ink = light ? Colour{20, 20, 30} : Colour{255, 255, 245};
    const Colour border{10, 10, 10};

    canvas.fill(x0, y0, cellWidth, cellHeight, background);
    canvas.fill(x0, y0, cellWidth, borderWidth, border);
    canvas.fill(x0, y0, borderWidth, cellHeight, border);

    // the label, e.g. "07C", centred in the cell
    const Glyph* label[] = {&digitGlyphs[column / 10], &digitGlyphs[column % 10], &letterGlyphs[row]};
    const int advance = (glyphWidth + glyphGap) * glyphScale;
    // The last glyph has no gap after it: 3 * 36 - 6 = 102 pixels.
    const int labelWidth = 3 * advance - glyphGap * glyphScale;
    const int labelHeight = glyphHeight * glyphScale;
    const int lx = x0 + (cellWidth - labelWidth) / 2;
    // 43 pixels down, clear of the corner mark, which ends 21 pixels from the cell's top.
    const int ly = y0 + (cellHeight - labelHeight) / 2;
    for (int i = 0; i < 3; ++i)
        canvas.glyph(*label[i], lx + i * advance, ly, ink);

    // a corner mark at the cell's top left shows which way up the image is
    canvas.fill(x0 + borderWidth + 4, y0 + borderWidth + 4, 14, 14, ink);
}

}  // namespace

int main(int argc, char** argv)
{
    openStandardStreams();
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::fputs(helpText, stdout);
        // Output is buffered, so a full disk may show only at the flush.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    // "-" alone is a file name; "--" lets a name start with '-'
    const bool endOfOptions = argc == 3 && first == "--";
    // A lone "--" is refused here as well, since no file name follows it.
    if (!endOfOptions && argc == 2 && first.size() > 1 && first[0] == '-') {
        std::fprintf(stderr, "make-grid-texture: unknown option '%s' (see --help)\n", argv[1]);
        return usageFailure;
    }
    if (argc != 2 && !endOfOptions) {
        std::fprintf(stderr, "usage: make-grid-texture OUTPUT.png\n");
        return 1;
    }
    // The name is the last argument in both accepted forms, with or without "--".
    const char* const outputName = argv[argc - 1];

    // Set up before the output file is opened, so a signal during the drawing already finds the
    // handlers in place.
    removeTemporaryFilesOnFatalSignals();
    // a path that cannot be written fails before the drawing
    OutputFile file;
    if (!file.open(outputName)) {
        std::fprintf(stderr, "make-grid-texture: %s\n", file.error().c_str());
        return 1;
    }

    Canvas canvas;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            drawCell(canvas, column, row);

    Png png;
    // The file's own error is preferred below; the encoder's message is used when the file has
    // none.
    if (!png.save(file, imageWidth, imageHeight, 4, canvas.data())) {
        const std::string error = file.error().empty() ? png.getMessage() : file.error();
        std::fprintf(stderr, "make-grid-texture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
