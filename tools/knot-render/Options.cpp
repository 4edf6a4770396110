/*
 * Turns knot-render's command line into RenderOptions, or into one message saying why it cannot be
 * drawn. optionTable ties option names to handlers that write straight into the options,
 * tooloptions::parse runs them, and the checks that weigh several options against each other
 * follow once all are read. In the readers and checks an empty string means success. The small
 * functions near the end work out what depends on more than one option, such as the format, the
 * torus and the framing, when they are asked, so no derived value is stored that a later option
 * could make stale.
 */
#include "Options.h"

#include "Camera.h"
#include "FloatText.h"
#include "OutputChecks.h"
#include "ViewerState.h"
#include "ToolOptions.h"
#include "TorusKnotCurve.h"
#include "TrefoilKnot.h"

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tooloptions::Handler;
using tooloptions::quoted;

// the viewer's range of N, as key N steps it
constexpr int minLeafCount = TrefoilKnot::kMinLeafCount;
constexpr int maxLeafCount = TrefoilKnot::kViewerMaxLeafCount;

// Splits at the first lower-case x, so "800x600" gives 800 and 600 while "800X600" has no
// separator and is refused. The options are written only after both numbers pass, so a refused
// value leaves the earlier size whole.
std::string readSize(std::string_view value, RenderOptions& options)
{
    const std::string problem = quoted(value) + " is not WIDTHxHEIGHT with two integers of at least 1";
    const auto x = value.find('x');
    if (x == std::string_view::npos)
        return problem;
    int width = 0;
    int height = 0;
    const tooloptions::NumberError widthError = tooloptions::parseInt(value.substr(0, x), width);
    const tooloptions::NumberError heightError = tooloptions::parseInt(value.substr(x + 1), height);
    // Both sides are parsed before either is judged, so a number too large for an int gets the
    // range message even when the other side is malformed. Zero and negative numbers do parse, and
    // fall to the test for at least 1 below.
    if (widthError == tooloptions::NumberError::OutOfRange || heightError == tooloptions::NumberError::OutOfRange)
        return quoted(value) + " is out of range";
    if (widthError != tooloptions::NumberError::None || heightError != tooloptions::NumberError::None || width < 1 ||
        height < 1)
        return problem;
    options.width = width;
    options.height = height;
    return {};
}

// the scene draws its torus anyway, so the knot's place takes the other kinds
constexpr std::pair<std::string_view, ShapeKind> shapeWords[] = {
    {"knot", ShapeKind::Knot}, {"torus-knot", ShapeKind::TorusKnot}, {"curve", ShapeKind::Curve}};

// An option given for a shape it does not describe, named; or empty.
std::string misplacedOption(const RenderOptions& o)
{
    return shapeoptions::misplacedOption(o.given, o.shape.kind);
}

constexpr std::pair<std::string_view, PictureFormat> formatWords[] = {{"png", PictureFormat::Png},
                                                                      {"webp", PictureFormat::Webp}};
constexpr std::pair<std::string_view, DrawMode> drawWords[] = {
    {"fill", DrawMode::Fill}, {"line", DrawMode::Line}, {"point", DrawMode::Point}};

// Builds the handler of an option without a value; the text it is passed is ignored. T is a
// parameter because showTorus is an optional, which has to tell "not given" from false, while
// plain switches are not. The field is held by reference and must outlive the handler.
template <typename T>
Handler flag(T& field, bool value)
{
    return [&field, value](std::string_view) {
        field = value;
        return std::string();
    };
}

// Sets `value` only when the text is a good number, so an empty optional still means that the
// option was not given. distanceError, distanceWarning and framedToFit rely on that difference.
std::string readOptionalFloat(std::string_view text, std::optional<float>& value)
{
    float number = 0.0f;
    std::string problem = tooloptions::readFloat(text, number);
    if (problem.empty())
        value = number;
    return problem;
}

// The handlers keep references into `o`, so the table is usable only while that same object stays
// where it is. Options that share a field, such as --torus and --no-torus, overwrite each other,
// and the last one handled wins.
std::vector<tooloptions::Option> optionTable(RenderOptions& o)
{
    using namespace tooloptions;
    std::vector<Option> table = {
        {"shape", 0, true, [&o](std::string_view v) { return readWord(v, shapeWords, o.shape.kind); }},
    };
    // The shape rows write to o.shape and also note in o.given what was typed, which
    // misplacedOption needs later. The leaf count is bounded here by the viewer's range.
    for (Option& row : shapeoptions::shapeOptionRows({"p", "q", "major", "minor", "tube", "sectors", "sides", "smooth",
                                                      "flat", "tube-mode", "up", "curve-file", "leaves"},
                                                     o.shape, o.given, shapeoptions::CountRange{minLeafCount, maxLeafCount}))
        table.push_back(std::move(row));
    table.insert(table.end(), {
        {"output", 'o', true, [&o](std::string_view v) { return readFileName(v, o.outputFile); }},
        {"size", 0, true, [&o](std::string_view v) { return readSize(v, o); }},
        {"path", 0, false, flag(o.showPath, true)},
        {"texture", 0, false, flag(o.showTexture, true)},
        {"texture-file", 0, true,
         [&o](std::string_view v) {
             // Naming a file turns the texture on by itself, so --texture need not be given too. A
             // refused name leaves the switch as it was.
             std::string problem = readFileName(v, o.textureFile);
             if (problem.empty())
                 o.showTexture = true;
             return problem;
         }},
        {"torus", 0, false, flag(o.showTorus, true)},
        {"no-torus", 0, false, flag(o.showTorus, false)},
        {"no-overlay", 0, false, flag(o.showOverlay, false)},
        {"no-edges", 0, false, flag(o.showEdges, false)},
        {"no-markers", 0, false, flag(o.showMarkers, false)},
        {"background", 0, true, [&o](std::string_view v) { return readBackground(v, o.background); }},
        {"samples", 0, true, [&o](std::string_view v) { return readInt(v, o.samples, 1, RenderOptions::kMaxSamples); }},
        {"fit", 0, false, flag(o.fit, true)},
        {"turntable", 0, true,
         [&o](std::string_view v) { return readInt(v, o.turntableFrames, 1, RenderOptions::kMaxTurntableFrames); }},
        {"draw", 0, true, [&o](std::string_view v) { return readWord(v, drawWords, o.drawMode); }},
        {"format", 0, true,
         [&o](std::string_view v) {
             // readWord needs a plain PictureFormat to fill; the optional is set from it only on
             // success, so that without --format the file name still decides.
             PictureFormat format{};
             std::string problem = readWord(v, formatWords, format);
             if (problem.empty())
                 o.format = format;
             return problem;
         }},
        // a NaN or infinite angle would turn the camera matrix into NaNs and draw nothing
        {"yaw", 0, true, [&o](std::string_view v) { return readFloat(v, o.yaw); }},
        {"pitch", 0, true, [&o](std::string_view v) { return readFloat(v, o.pitch); }},
        {"distance", 0, true, [&o](std::string_view v) { return readOptionalFloat(v, o.distance); }},
        {"help", 'h', false, {}},
        {"version", 0, false, {}},
    });
    return table;
}

// A turntable's frames go to one animated file or to numbered files.
// libwebp's own limit on a side, found only once the picture was drawn
constexpr int kMaxWebpSide = 16383;

// A camera at or behind the scene's centre, or beyond what it sees, draws an empty picture.
std::string distanceError(const RenderOptions& o)
{
    // Without --distance there is nothing to check: the camera is then the viewer's or a fitted
    // one.
    if (!o.distance)
        return {};
    const ViewerState view;
    // The bound is exclusive, so 0 is refused as well as -2. Written as a negated comparison, this
    // test and the next would also turn away a NaN, which compares false with everything.
    if (!(*o.distance > 0.0f))
        return "--distance: " + shortestFloatText(*o.distance) +
               " puts the camera at or behind the scene's centre; give a positive distance (the viewer's is " +
               shortestFloatText(camera::kResetDistance) + ")";
    // The far plane comes from a default ViewerState, so the limit follows the viewer's. It is
    // exclusive too: with a far plane of 1000, 999 passes and 1000 does not.
    if (!(*o.distance < view.farPlane))
        return "--distance: " + shortestFloatText(*o.distance) + " puts the scene beyond what the camera sees (" +
               shortestFloatText(view.farPlane) + "); give a smaller distance, or --fit";
    return {};
}

// Checks the output's name against format, size and turntable, in that order. It takes the options
// by non-const reference because a numbered PNG turntable leaves its parsed name in o.frames.
std::string outputError(RenderOptions& o)
{
    // a name's extension says what it holds: a PNG under .jpg would mislead every reader
    if (const std::string_view extension = extensionOf(o.outputFile);
        !o.format && o.outputFile != "-" && !extension.empty()) {
        // The lower-case copy is for comparing only; the message quotes the extension as typed.
        // "knot.PNG" passes, "knot.jpg" is refused, and "knot.jpg" with --format png never gets
        // here.
        std::string lower(extension);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != ".png" && lower != ".webp")
            return "-o " + tooloptions::quoted(o.outputFile) + ": knot-render writes png and webp, not '" +
                   std::string(extension) + "'; name the file .png or .webp, or give --format png or webp";
    }
    // Goes by the resolved format, so --format webp is held to the limit whatever the file is
    // called. 20000x100 is refused for WebP and passes here for PNG.
    if (pictureFormat(o) == PictureFormat::Webp && (o.width > kMaxWebpSide || o.height > kMaxWebpSide))
        return "--size: a WebP picture is at most " + std::to_string(kMaxWebpSide) + " pixels a side, and " +
               std::to_string(o.width) + "x" + std::to_string(o.height) + " is more; give a smaller --size, or -o " +
               "NAME.png for a PNG";
    // Zero frames means no turntable, as the option itself accepts 1 or more. A WebP holds all the
    // frames in one file, so neither case needs a number in the name, and a % in it is not read as
    // a conversion.
    if (o.turntableFrames == 0 || pictureFormat(o) == PictureFormat::Webp)
        return {};
    if (o.outputFile == "-")
        return "--turntable: standard output takes one picture; give -o NAME.webp or -o NAME-%03d.png";
    // The pattern must be read before numbered() is asked. A stray conversion such as %s is
    // reported here, while a name without any number, "knot.png" say, passes read() and is caught
    // by the next test.
    if (std::string problem = o.frames.read(o.outputFile); !problem.empty())
        return "--output: " + problem;
    if (!o.frames.numbered())
        return "--turntable: -o " + tooloptions::quoted(o.outputFile) +
               " has no frame number; give -o NAME.webp or -o NAME-%03d.png";
    return {};
}

CommandLine failure(std::string error) { return CommandLine::failed(std::move(error)); }

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    // The handlers point into result.options, so `result` must not be moved or replaced between
    // here and the end of the parse.
    const std::vector<tooloptions::Option> table = optionTable(result.options);
    // Skips the program name, but only if there is one: with argc 0 both ends are argv and the
    // list is empty.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tooloptions::Parsed parsed = tooloptions::parse(table, args);
    if (!parsed.ok())
        return failure(parsed.error);
    // Help and version return before the checks below, so --help works without an output file.
    if (!parsed.stop.empty()) {
        result.action = parsed.stop == "help" ? CommandLine::Action::Help : CommandLine::Action::Version;
        return result;
    }
    RenderOptions& o = result.options;
    // Has to wait for the whole command line, because a shape's own options may come before the
    // --shape that makes them fit. It also runs before shapeError, so a misplaced option is named
    // before the shape's values are judged.
    if (std::string misplaced = misplacedOption(o); !misplaced.empty())
        return failure(std::move(misplaced));
    if (std::string error = shapeoptions::shapeError(o.shape); !error.empty())
        return failure(std::move(error));
    if (o.outputFile.empty())
        return failure(tooloptions::noOutputFile);
    if (std::string error = outputError(o); !error.empty())
        return failure(std::move(error));
    // An input that this run does not use is passed as null: the curve file counts only for a
    // curve, the texture file only when the texture is shown. This stops a picture from replacing
    // a file it is made from.
    if (std::string same =
            outputIsInput(o.outputFile, {{"--curve-file", o.shape.kind == ShapeKind::Curve ? &o.shape.curve.file : nullptr},
                                         {"--texture-file", o.showTexture ? &o.textureFile : nullptr}});
        !same.empty())
        return failure(std::move(same));
    if (std::string error = distanceError(o); !error.empty())
        return failure(std::move(error));
    return result;
}

// Covers distances that are allowed but outside the viewer's wheel range, both ends of which count
// as inside. With a range of 1.5 to 100, 1.2 warns about the near plane, 200 about a tiny scene,
// and 1.5 gives nothing. It expects options that passed distanceError.
std::string distanceWarning(const RenderOptions& options)
{
    if (!options.distance || (*options.distance >= camera::kWheelNearestDistance &&
                              *options.distance <= camera::kWheelFarthestDistance))
        return {};
    return "--distance " + shortestFloatText(*options.distance) + " lies outside the viewer's wheel range (" +
           shortestFloatText(camera::kWheelNearestDistance) + " to " + shortestFloatText(camera::kWheelFarthestDistance) +
           "): " + (*options.distance < camera::kWheelNearestDistance ? "the near plane may cut the scene"
                                                                       : "the scene may be a few pixels across");
}

// --format wins over the name, so --format png with -o knot.webp writes a PNG. outputError uses
// this too, so the checks and the result agree on the format.
PictureFormat pictureFormat(const RenderOptions& options)
{
    return options.format.value_or(pictureFormatOf(options.outputFile));
}

// An explicit --torus or --no-torus decides; otherwise the shape's kind does, which may be given
// after either of them.
bool torusShown(const RenderOptions& options)
{
    // a curve of one's own has nothing to do with the viewer's torus
    return options.showTorus.value_or(options.shape.kind != ShapeKind::Curve);
}

bool framedToFit(const RenderOptions& options)
{
    // An explicit distance always wins. Without one, the knot keeps the viewer's camera unless
    // --fit is given, and the other kinds are fitted anyway, since their size need not suit that
    // camera.
    return !options.distance && (options.fit || options.shape.kind != ShapeKind::Knot);
}

// the help below names the range in words
static_assert(minLeafCount == 2 && maxLeafCount == 10);

// The shape options' text comes from shapeoptions, with this tool's additions passed beside the
// names. Other numbers in the text, such as 1 to 64 samples or 1.5 to 100 for the wheel, are typed
// by hand and must be changed together with their constants.
std::string helpText()
{
    return "Usage: knot-render [OPTION]... -o FILE\n"
           "Draws the knot viewer's scene offscreen and writes it to FILE as a PNG image,\n"
           "or a WebP image when FILE ends in .webp.\n"
           "No window is shown, but an X display is needed (DISPLAY); without one, run it\n"
           "under xvfb-run.\n"
           "\n"
           "  -o, --output FILE      the picture to write (required); - writes a PNG to standard\n"
           "                         output. An existing file is replaced only by a complete image.\n"
           "      --format FORMAT    png or webp; without it the extension of FILE decides (.png,\n"
           "                         .webp, in any case); a name without one, and standard\n"
           "                         output, are png; any other extension is an error\n"
           "      --size WxH         image size in pixels (default 800x800)\n"
           "\n"
           "The shape, with every shape option knot-export takes:\n"
           "      --shape SHAPE      knot (default: the viewer's), torus-knot or curve, drawn\n"
           "                         in the knot's place\n" +
           shapeoptions::shapeOptionHelp({
               {"leaves", "From 2 to 10, the range of key N in the viewer"},
               {"major"},
               {"minor"},
               {"p"},
               {"curve-file"},
               {"tube", "A curve far larger than the knots (points in millimetres, say) with the default tube "
                        "gets a warning naming a --tube of its size; a tube thicker than the curve's tightest "
                        "bend is drawn, with a warning"},
               {"sectors", "; fewer is drawn with a warning"},
               {"sides"},
               {"smooth"},
               {"tube-mode"},
               {"up"},
           }) +
           "\n"
           "What is drawn:\n"
           "      --path             show the knot's orange centre line instead of its tube\n"
           "      --texture          put the project's grid (grid4096x512.png in the working\n"
           "                         directory) on the tube\n"
           "      --texture-file F   put the PNG image F on the tube instead\n"
           "      --torus, --no-torus  draw the viewer's torus or leave it out (default: drawn,\n"
           "                         except beside a curve)\n"
           "      --draw MODE        fill, line or point (default fill)\n"
           "      --no-overlay       leave out the value lines at the top left\n"
           "      --no-edges         leave out the black edges of the tube's quads\n"
           "      --no-markers       leave out the red points at each ring's start\n"
           "      --background C     the colour behind the scene: #rrggbb, #rgb, black (default),\n"
           "                         white, grey, or transparent (the picture keeps its alpha)\n"
           "      --samples N        samples a pixel for smooth edges, 1 to 64 as far as the GL\n"
           "                         goes (default 4; 1: one sample, stair-stepped edges); a\n"
           "                         count the GL has not gives its next, with a warning\n"
           "\n"
           "The camera:\n"
           "      --yaw DEG          turn the scene about its vertical axis (default 0)\n"
           "      --pitch DEG        tilt the scene about the horizontal axis (default 0)\n"
           "      --fit              place the camera so that the shape (and the torus when it\n"
           "                         is drawn) fills the picture with a small margin; the\n"
           "                         default for torus-knot and curve\n"
           "      --distance D       camera distance from the scene's centre (default 5);\n"
           "                         wins over --fit. More than 0 and less than 1000 (the\n"
           "                         camera's depth); outside the viewer's wheel range, 1.5\n"
           "                         to 100, with a warning\n"
           "      --turntable N      N pictures turning once about the vertical axis from --yaw,\n"
           "                         frame k at yaw + 360 k / N: one animated WebP when FILE\n"
           "                         ends in .webp (one turn in 3 seconds, lossless), else one\n"
           "                         PNG a frame with the number in FILE (frame-%03d.png)\n"
           "\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Prints nothing on success. Exit status: 0 on success, 2 for a bad command\n"
           "line, 1 when rendering or writing the image fails.\n";
}

// KNOT_VERSION has to be a string literal, as it is joined to its neighbours at compile time; the
// pointer stays valid for the whole run.
const char* versionText() { return "knot-render " KNOT_VERSION "\n"; }
