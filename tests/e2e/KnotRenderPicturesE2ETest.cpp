// knot-render's pictures for slides, as a user would check them: a still
// without the key hint, each clean-still option removing what it names and
// nothing else, multisampled edges, the camera framing shapes of any size and
// place, and turntables as numbered PNGs and as one animated WebP.
#include "Files.h"
#include "Pixels.h"
#include "Png.h"
#include "Process.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string program = buildDir() + "/knot-render";

using Picture = Screenshot;

Picture readPng(const fs::path& file)
{
    Png image;
    // This is EXPECT, not ASSERT, because ASSERT leaves the function with a bare return, which one
    // that returns a Picture cannot have. After a failed read the test therefore carries on with
    // whatever the image object holds.
    EXPECT_TRUE(image.read(file.c_str())) << file << ": " << image.getMessage();
    return {image.getWidth(), image.getHeight(),
            std::vector<unsigned char>(image.getPixels(), image.getPixels() + image.getDataSize())};
}

// The overlay's white text in the 160 left-most columns of rows [first, last).
int textPixels(const Picture& p, int first, int last)
{
    // The picture must be at least 160 pixels wide and `last` rows high, as neither bound is
    // checked here. A pixel counts only if all three channels are above 200, so coloured markers
    // stay out.
    int count = 0;
    for (int row = first; row < last; ++row)
        for (int x = 0; x < 160; ++x) {
            const Rgba c = pixelAt(p.rgba, p.width, x, row);
            count += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    return count;
}

// `test` is a plain function pointer: the predicates below fit, and so does a lambda that captures
// nothing. An empty picture gives 0.
int countWhere(const Picture& p, bool (*test)(Rgba))
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        count += test({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]}) ? 1 : 0;
    return count;
}

// The box of the pixels brighter than the black background: left, top, right, bottom (inclusive).
struct Box {
    int left, top, right, bottom;
};
Box litBox(const Picture& p)
{
    // The box starts inside out so that the first lit pixel sets all four sides. If nothing is lit
    // it stays that way, {640, 480, -1, -1} for a 640x480 picture, so callers must check right >=
    // 0 before using it.
    Box box{p.width, p.height, -1, -1};
    for (int row = 0; row < p.height; ++row)
        for (int x = 0; x < p.width; ++x) {
            const Rgba c = pixelAt(p.rgba, p.width, x, row);
            if (std::max({c.r, c.g, c.b}) > 20) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, row);
                box.bottom = std::max(box.bottom, row);
            }
        }
    return box;
}

// Each test gets a fresh temporary directory with two parts: `dir`, where knot-render works and
// writes, and `logs`, which keeps its output streams out of the directory listings. The usual path
// is render(), which adds -o and calls run(), which starts the child with settings() and expects
// silence; readPng() then loads the result into memory.
class KnotRenderPicturesE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so without a display there is
        // one clear message instead of a failure for each picture.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server";
        fs::create_directories(dir);
        fs::create_directories(logs);
    }

    ChildSettings settings() const
    {
        // The display is left unset, so the child uses the tests' own. All runs share the same two
        // log files, so a run's output has to be read before the next one starts.
        ChildSettings s;
        s.workDir = dir;
        s.stdoutPath = logs / "stdout.txt";
        s.stderrPath = logs / "stderr.txt";
        s.argv0 = "knot-render";
        return s;
    }

    // Runs knot-render with `args` (its -o included) and expects a silent success.
    void run(const std::vector<std::string>& args)
    {
        // wait() comes first: until the child has ended, its error and output files may be
        // incomplete.
        Child child(program, args, settings());
        EXPECT_EQ(child.wait(), 0) << child.err();
        EXPECT_EQ(child.err(), "");
        EXPECT_EQ(child.out(), "");
    }

    Picture render(std::vector<std::string> args, const std::string& name = "out.png")
    {
        args.insert(args.end(), {"-o", (dir / name).string()});
        run(args);
        // The pixels are copied out of the file at once, so a later render may reuse the name
        // without changing a Picture already returned.
        return readPng(dir / name);
    }

    // `temp` must stay declared before `dir` and `logs`: members are initialised in order of
    // declaration, and both paths are built from it.
    TempDir temp{"knot-render-pictures-e2e"};
    const fs::path dir = temp.path() / "work";
    const fs::path logs = temp.path() / "logs";
};

// This is the strict test, for counting markers. isReddish below only asks for a lead of more than
// 30 over green and blue: (200, 110, 110) passes there but not here.
bool isRed(Rgba c) { return c.r > 150 && c.g < 70 && c.b < 70; }
// a marker, the ones seen through the translucent torus included
bool isReddish(Rgba c) { return c.r > c.g + 30 && c.r > c.b + 30; }
int brightness(Rgba c) { return std::max({c.r, c.g, c.b}); }

// Pixels that differ between a and b by more than 24 on a channel, farther than `reach`
// pixels from any pixel of `a` that `near` picks.
int differingAwayFrom(const Picture& a, const Picture& b, bool (*near)(Rgba), int reach)
{
    // Both pictures must have the same size, since b is read at a's coordinates.
    int count = 0;
    for (int row = 0; row < a.height; ++row)
        for (int x = 0; x < a.width; ++x) {
            const Rgba p = pixelAt(a.rgba, a.width, x, row), q = pixelAt(b.rgba, b.width, x, row);
            if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) <= 24)
                continue;
            // The search covers a square around the pixel, 7 by 7 for a reach of 3, so distance is
            // counted by rows and columns, corners included. Both loops stop at the first hit.
            bool close = false;
            for (int dy = -reach; dy <= reach && !close; ++dy)
                for (int dx = -reach; dx <= reach && !close; ++dx) {
                    const int xx = x + dx, yy = row + dy;
                    // The bounds are tested first, so that && keeps pixelAt from reading outside
                    // the picture near its borders.
                    close = xx >= 0 && yy >= 0 && xx < a.width && yy < a.height &&
                            near(pixelAt(a.rgba, a.width, xx, yy));
                }
            count += close ? 0 : 1;
        }
    return count;
}

// Pixels dark in `a` (below 30) that are lit (above 60) in `b`.
int darkBecomeLit(const Picture& a, const Picture& b)
{
    // The gap between the two limits ignores slight changes of shade: 29 to 61 counts, 29 to 60
    // does not. The count has a direction, so a caller wanting both must call it twice with the
    // pictures swapped.
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        const Rgba p{a.rgba[i], a.rgba[i + 1], a.rgba[i + 2], 255}, q{b.rgba[i], b.rgba[i + 1], b.rgba[i + 2], 255};
        count += brightness(p) < 30 && brightness(q) > 60 ? 1 : 0;
    }
    return count;
}

TEST_F(KnotRenderPicturesE2E, EachCleanStillOptionRemovesWhatItNamesAndNothingElse)
{
    const Picture standard = render({}, "standard.png");
    // These baseline checks are needed for the later ones to mean anything: a standard picture
    // without text or markers would make "gone" true of every option.
    ASSERT_GT(textPixels(standard, 0, 110), 1000) << "the value lines";
    EXPECT_EQ(textPixels(standard, 690, 800), 0) << "no key hint in a still";
    ASSERT_GT(countWhere(standard, isRed), 40) << "the markers";

    const Picture noOverlay = render({"--no-overlay"}, "no-overlay.png");
    EXPECT_EQ(textPixels(noOverlay, 0, 110), 0) << "the value lines are gone";
    EXPECT_EQ(differingPixels(standard, noOverlay, 24, 110), 0) << "below the lines, all as it was";
    EXPECT_EQ(countWhere(noOverlay, isRed), countWhere(standard, isRed));

    const Picture noMarkers = render({"--no-markers"}, "no-markers.png");
    EXPECT_EQ(countWhere(noMarkers, isRed), 0) << "the markers are gone";
    EXPECT_GT(differingPixels(standard, noMarkers), countWhere(standard, isRed) / 2);
    // The smoothed rim of a marker can be too pale for isReddish, so changes up to three pixels
    // from a reddish pixel are put down to the marker.
    EXPECT_EQ(differingAwayFrom(standard, noMarkers, isReddish, 3), 0) << "only where they were";
    EXPECT_EQ(textPixels(noMarkers, 0, 110), textPixels(standard, 0, 110));

    const Picture noEdges = render({"--no-edges"}, "no-edges.png");
    // the edges are black lines over the lit tube: without them the tube's inside is lit throughout
    EXPECT_GT(darkBecomeLit(standard, noEdges), 4000) << "the edges are gone";
    // Swapping the pictures looks for the opposite change, pixels that were lit and went dark when
    // the edges were left out.
    EXPECT_LT(darkBecomeLit(noEdges, standard), 100) << "nothing else turned dark or light";
    // Multiplying before dividing matters in integers: 50 red pixels give a floor of 45, whereas 9
    // / 10 on its own would be 0.
    EXPECT_GE(countWhere(noEdges, isRed), countWhere(standard, isRed) * 9 / 10) << "the markers stay";
    EXPECT_EQ(textPixels(noEdges, 0, 110), textPixels(standard, 0, 110)) << "the overlay stays";
    EXPECT_LT(differingPixels(standard, noEdges, 24, 0, 12), 5) << "the overlay's first line stays";
}

TEST_F(KnotRenderPicturesE2E, TheBackgroundTakesAColourOrStaysTransparent)
{
    const Picture blue = render({"--background", "#3366cc", "--no-overlay"}, "blue.png");
    // Two pixels in from the bottom right corner, the scene does not reach, so this is the bare
    // background: 51, 102, 204, give or take 2 for rounding.
    const Rgba corner = pixelAt(blue.rgba, blue.width, blue.width - 2, blue.height - 2);
    EXPECT_NEAR(corner.r, 0x33, 2);
    EXPECT_NEAR(corner.g, 0x66, 2);
    EXPECT_NEAR(corner.b, 0xcc, 2);
    EXPECT_EQ(corner.a, 255);
    EXPECT_GT(countWhere(blue, isRed), 40) << "the scene is drawn over it";

    // Overlay and markers are left out so that they do not add to the alpha counts below, which
    // are about the torus and the tube.
    const Picture clear = render({"--background", "transparent", "--no-overlay", "--no-markers"}, "clear.png");
    int none = 0, half = 0, whole = 0;
    for (std::size_t i = 3; i < clear.rgba.size(); i += 4) {
        none += clear.rgba[i] == 0 ? 1 : 0;
        // Half coverage is 0.5 * 255 = 127.5, well inside this open range of 100 to 160.
        half += clear.rgba[i] > 100 && clear.rgba[i] < 160 ? 1 : 0;
        whole += clear.rgba[i] == 255 ? 1 : 0;
    }
    EXPECT_GT(none, 100000) << "the background lets what is behind the picture through";
    EXPECT_GT(half, 20000) << "the torus alone covers half, as it is blended at 0.5";
    EXPECT_GT(whole, 100000) << "the tube covers all";
    // the torus's colour, with its alpha taken out, is the grey an opaque picture blends toward
    int greyTorus = 0;
    // Only colour is judged here, so the alpha handed to isGrey is a fixed 255. The pixels are
    // chosen by the same range as `half`, which makes the two counts comparable.
    for (std::size_t i = 0; i + 3 < clear.rgba.size(); i += 4)
        if (clear.rgba[i + 3] > 100 && clear.rgba[i + 3] < 160)
            greyTorus += isGrey({clear.rgba[i], clear.rgba[i + 1], clear.rgba[i + 2], 255}, 60) ? 1 : 0;
    EXPECT_GT(greyTorus, half * 9 / 10);
}

TEST_F(KnotRenderPicturesE2E, MultisamplingShadesTheTubesOutline)
{
    // With torus, overlay, edges and markers gone, only the tube on black remains, so any
    // in-between shade must come from its outline.
    const std::vector<std::string> bare = {"--no-torus", "--no-overlay", "--no-edges", "--no-markers"};
    std::vector<std::string> plainArgs = bare;
    plainArgs.insert(plainArgs.end(), {"--samples", "1"});
    const Picture plain = render(plainArgs, "plain.png");
    const Picture smooth = render(bare, "smooth.png");
    // the lit tube is never darker than its ambient light: with one sample a pixel is the black
    // background or the tube; between them lie only the shades of pixels the outline covers in part
    int darkestLit = 255;
    for (std::size_t i = 0; i + 3 < plain.rgba.size(); i += 4) {
        const int v = brightness({plain.rgba[i], plain.rgba[i + 1], plain.rgba[i + 2], 255});
        // Brightness up to 2 is taken as background, which leaves the darkest pixel of the tube
        // itself as the minimum.
        if (v > 2)
            darkestLit = std::min(darkestLit, v);
    }
    ASSERT_GE(darkestLit, 30) << "one sample: a pixel is background or tube, nothing between";
    int between = 0;
    for (std::size_t i = 0; i + 3 < smooth.rgba.size(); i += 4) {
        const int v = brightness({smooth.rgba[i], smooth.rgba[i + 1], smooth.rgba[i + 2], 255});
        // The range excludes both ends by a margin of 2: if the darkest lit pixel is 40, shades
        // from 3 to 37 count as outline.
        between += v > 2 && v < darkestLit - 2 ? 1 : 0;
    }
    EXPECT_GT(between, 1000) << "the default: the outline fades over a pixel";
    EXPECT_LT(differingPixels(plain, smooth, 60), 3000) << "the same picture otherwise";

    // the black quad lines fade into the tube as well: shades between black and the lit grey
    const Picture edgesPlain = render({"--no-torus", "--no-overlay", "--no-markers", "--samples", "1"}, "ep.png");
    const Picture edgesSmooth = render({"--no-torus", "--no-overlay", "--no-markers"}, "es.png");
    const auto dim = [](Rgba c) { return brightness(c) > 2 && brightness(c) < 30; };
    // The added 1000 keeps the check strict even if the plain picture has no dim pixels at all;
    // with 50 of them the smooth one needs more than 1150.
    EXPECT_GT(countWhere(edgesSmooth, dim), 3 * countWhere(edgesPlain, dim) + 1000);
}

// A curve file of the wavy ring scaled by `scale` and moved by `offset` on x.
fs::path scaledRing(const fs::path& dir, const std::string& name, double scale, double offset)
{
    std::ifstream in(KNOT_FIXTURES_DIR "/curve-wavy-ring.txt");
    std::ofstream out(dir / name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Stream extraction stops at a comma, so commas become spaces and both ways of separating
        // coordinates are read.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        double x = 0, y = 0, z = 0;
        fields >> x >> y >> z;
        // The offset is added after scaling, so it is in the units of the result. The stream
        // writes six significant digits: near x = 2000 that is steps of 0.01, while a tiny curve
        // keeps its detail because the digits are relative to its size.
        out << x * scale + offset << ' ' << y * scale << ' ' << z * scale << '\n';
    }
    // Both streams close as the function returns, so the file is complete before a child is
    // started to read it.
    return dir / name;
}

TEST_F(KnotRenderPicturesE2E, FitFramesShapesOfAnySizeAndPlaceWithAMargin)
{
    // the ring is 4.6 across: 100 / 4.6 makes it 100 mm, with a tube 1.5 mm thick
    const struct {
        // The scaled curves are written while this table is built, before the first run. --tube is
        // an absolute length, so each scaled curve brings one to match: 1.5 for 100, 60 for 5000,
        // 0.0003 for 0.01.
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"the curve fixture", {"--shape", "curve", "--curve-file", KNOT_FIXTURES_DIR "/curve-wavy-ring.txt"}},
        {"a 100 mm curve far off the origin",
         {"--shape", "curve", "--curve-file", scaledRing(dir, "mm.txt", 100 / 4.6, 2000).string(), "--tube", "1.5"}},
        {"a 5 m curve in millimetres, beyond the viewer's far plane",
         {"--shape", "curve", "--curve-file", scaledRing(dir, "m.txt", 5000 / 4.6, 0).string(), "--tube", "60"}},
        {"a curve of 0.01, inside the viewer's near plane",
         {"--shape", "curve", "--curve-file", scaledRing(dir, "tiny.txt", 0.01 / 4.6, 0).string(), "--tube",
          "0.0003"}},
        {"T(3, 5) on the torus", {"--shape", "torus-knot", "--p", "3", "--q", "5"}},
        {"T(3, 5) turned", {"--shape", "torus-knot", "--p", "3", "--q", "5", "--yaw", "40", "--pitch", "-60"}},
        {"the knot with --fit", {"--fit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One landscape and one portrait size, so that the framing is tried with the height and
        // with the width as the tighter side.
        for (const char* size : {"640x480", "360x640"}) {
            SCOPED_TRACE(size);
            std::vector<std::string> args = c.args;
            // The overlay's white text would count as lit and stretch the box to the picture's
            // edge.
            args.insert(args.end(), {"--no-overlay", "--size", size});
            const Picture p = render(args);
            const Box box = litBox(p);
            ASSERT_GE(box.right, 0) << "something is drawn";
            // A fiftieth in whole pixels: 640x480 gives 12 and 9, so the box must lie within
            // columns 12 to 627 and rows 9 to 470.
            const int marginX = p.width / 50, marginY = p.height / 50;
            EXPECT_GE(box.left, marginX);
            EXPECT_LE(box.right, p.width - 1 - marginX);
            EXPECT_GE(box.top, marginY);
            EXPECT_LE(box.bottom, p.height - 1 - marginY);
            // The box is inclusive, hence the + 1.0. The larger share is taken because a shape of
            // fixed proportions may fill only one direction: columns 60 to 579 of 640 are 520 /
            // 640 = 0.8125, enough by themselves.
            const double fills =
                std::max((box.right - box.left + 1.0) / p.width, (box.bottom - box.top + 1.0) / p.height);
            EXPECT_GT(fills, 0.8) << "the shape fills the picture";
            // centred: the margins on either side agree within a tenth of the picture
            EXPECT_LT(std::abs(box.left - (p.width - 1 - box.right)), p.width / 10);
            EXPECT_LT(std::abs(box.top - (p.height - 1 - box.bottom)), p.height / 10);
        }
    }
}

// Frames of an animated WebP, each whole canvas as the decoder composes it.
std::vector<Picture> decodeWebp(const fs::path& file)
{
    const std::string bytes = readFile(file);
    // WebPData only points at the bytes, so `bytes` has to outlive the decoder.
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    // The defaults are filled in first; done after setting the colour mode, this call would
    // overwrite it.
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    std::vector<Picture> frames;
    // Data the decoder cannot open gives an empty list, which the caller's check of the frame
    // count turns into a failure.
    if (decoder == nullptr)
        return frames;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp))
            break;
        const int w = static_cast<int>(info.canvas_width), h = static_cast<int>(info.canvas_height);
        // The canvas belongs to the decoder, which reuses it for the next frame, so each frame is
        // copied. The cast makes the size computation run in size_t rather than int; a 240x180
        // canvas is 172800 bytes.
        frames.push_back({w, h, std::vector<unsigned char>(rgba, rgba + static_cast<std::size_t>(w) * h * 4)});
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}

TEST_F(KnotRenderPicturesE2E, TurntableFramesAreStillsTurnedByTheirShareOfAFullTurn)
{
    constexpr int frames = 8;
    const std::vector<std::string> scene = {"--size", "240x180", "--yaw", "10", "--pitch", "-20"};
    std::vector<std::string> args = scene;
    args.insert(args.end(), {"--turntable", std::to_string(frames), "-o", (dir / "turn-%02d.png").string()});
    run(args);
    std::vector<std::string> names;
    for (int k = 0; k < frames; ++k)
        names.push_back((k < 10 ? "turn-0" : "turn-") + std::to_string(k) + ".png");
    // The listing is compared before the loop below adds still.png to the same directory.
    EXPECT_EQ(listDirectory(dir), names) << "one numbered file a frame and nothing else";

    std::vector<Picture> numbered;
    for (int k = 0; k < frames; ++k) {
        SCOPED_TRACE(k);
        numbered.push_back(readPng(dir / names[k]));
        // Multiplying before dividing keeps the angle exact: frame 3 is 10 + 1080 / 8 = 145, the
        // last one 10 + 2520 / 8 = 325. A frame count that does not divide 360 would be rounded
        // down here.
        std::vector<std::string> still = {"--size", "240x180", "--pitch", "-20", "--yaw",
                                          std::to_string(10 + 360 * k / frames)};
        const Picture expected = render(still, "still.png");
        EXPECT_EQ(differingPixels(numbered.back(), expected, 2), 0) << "frame k is the still at yaw 10 + 45 k";
        if (k > 0) {
            EXPECT_GT(differingPixels(numbered[k], numbered[k - 1]), 1000) << "each frame turns";
        }
    }

    args = scene;
    args.insert(args.end(), {"--turntable", std::to_string(frames), "-o", (dir / "turn.webp").string()});
    run(args);
    const std::string info = runCommand("webpmux -info '" + (dir / "turn.webp").string() + "'");
    EXPECT_NE(info.find("Canvas size: 240 x 180"), std::string::npos) << info;
    EXPECT_NE(info.find("Number of frames: 8"), std::string::npos) << info;
    EXPECT_NE(info.find("Loop Count : 0"), std::string::npos) << "loops for ever: " << info;
    const std::vector<Picture> decoded = decodeWebp(dir / "turn.webp");
    // This has to be fatal, as the loop below indexes `decoded` by frame number.
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(frames));
    for (int k = 0; k < frames; ++k)
        EXPECT_EQ(decoded[k].rgba, numbered[k].rgba) << "lossless: frame " << k << " as its PNG";
}

TEST_F(KnotRenderPicturesE2E, AWebpStillAndTurntableFailuresEachGiveOneLine)
{
    run({"--size", "64x48", "-o", (dir / "still.webp").string()});
    const std::string info = runCommand("webpmux -info '" + (dir / "still.webp").string() + "'");
    EXPECT_EQ(info.find("animation"), std::string::npos) << "one frame is a still image: " << info;
    EXPECT_NE(info.find("64 x 48"), std::string::npos) << info;

    const struct {
        std::vector<std::string> args;
        int status;
        // Only the start of the line is compared, since some messages end in the GL's own limit or
        // the system's error text.
        std::string line;
    } cases[] = {
        {{"--samples", "64", "-o", "a.png"}, 2, "knot-render: --samples: 64 is beyond this GL's limit of "},
        {{"--turntable", "3", "-o", "missing/t-%d.png"}, 1, "knot-render: cannot write 'missing/t-0.png': "},
        {{"--turntable", "3", "-o", "missing/t.webp"}, 1, "knot-render: cannot write 'missing/t.webp': "},
        {{"--turntable", "3", "-o", "t.png"}, 2, "knot-render: --turntable: -o 't.png' has no frame number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        // Emptying the directory removes the still from above and anything an earlier case left,
        // so the final check speaks for this run alone. The logs lie outside it and survive.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Child child(program, c.args, settings());
        EXPECT_EQ(child.wait(), c.status);
        const std::string err = child.err();
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(listDirectory(dir).empty()) << "nothing written";
    }
}

}  // namespace
