#include "Options.h"

#include "ToolOptions.h"
#include "TorusKnotCurve.h"
#include "TrefoilKnot.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using tooloptions::Handler;
using tooloptions::quoted;

// the viewer's range of N, as key N steps it
constexpr int minLeafCount = TrefoilKnot::kMinLeafCount;
constexpr int maxLeafCount = TrefoilKnot::kViewerMaxLeafCount;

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
    if (widthError == tooloptions::NumberError::OutOfRange || heightError == tooloptions::NumberError::OutOfRange)
        return quoted(value) + " is out of range";
    if (widthError != tooloptions::NumberError::None || heightError != tooloptions::NumberError::None || width < 1 ||
        height < 1)
        return problem;
    options.width = width;
    options.height = height;
    return {};
}

constexpr std::pair<std::string_view, RenderShape> shapeWords[] = {
    {"knot", RenderShape::Knot}, {"torus-knot", RenderShape::TorusKnot}, {"curve", RenderShape::Curve}};
constexpr std::pair<std::string_view, int> modeWords[] = {{"project", 0}, {"transform", 1}};
constexpr std::pair<std::string_view, int> axisWords[] = {{"x", 1}, {"y", 2}, {"z", 3}};

template <typename T>
Handler into(std::optional<T>& field)
{
    return [&field](std::string_view v) {
        T value{};
        std::string problem;
        if constexpr (std::is_same_v<T, int>)
            problem = tooloptions::readInt(v, value);
        else
            problem = tooloptions::readFloat(v, value);
        if (problem.empty())
            field = value;
        return problem;
    };
}

template <typename T, std::size_t N>
Handler wordInto(std::optional<T>& field, const std::pair<std::string_view, T> (&words)[N])
{
    return [&field, &words](std::string_view v) {
        T value{};
        std::string problem = tooloptions::readWord(v, words, value);
        if (problem.empty())
            field = value;
        return problem;
    };
}

// An option given for a shape it does not describe, named; or empty.
std::string misplacedOption(const RenderOptions& o, bool leavesGiven)
{
    const TubeOptions& t = o.tube;
    const bool tube = o.shape != RenderShape::Knot;
    const struct {
        bool given;
        bool applies;
        const char* name;
    } rows[] = {
        {leavesGiven, !tube, "--leaves"},
        {t.p.has_value(), o.shape == RenderShape::TorusKnot, "--p"},
        {t.q.has_value(), o.shape == RenderShape::TorusKnot, "--q"},
        {t.majorRadius.has_value(), o.shape == RenderShape::TorusKnot, "--major"},
        {t.minorRadius.has_value(), o.shape == RenderShape::TorusKnot, "--minor"},
        {t.tubeRadius.has_value(), tube, "--tube"},
        {t.sectorCount.has_value(), tube, "--sectors"},
        {t.sideCount.has_value(), tube, "--sides"},
        {t.smooth.has_value(), tube, "--smooth, --flat"},
        {t.tubeMode.has_value(), tube, "--tube-mode"},
        {t.upAxis.has_value(), tube, "--up"},
        {!t.curveFile.empty(), o.shape == RenderShape::Curve, "--curve-file"},
    };
    const char* const shapeNames[] = {"the knot", "the torus knot", "the curve"};
    for (const auto& row : rows)
        if (row.given && !row.applies)
            return "option " + quoted(row.name) + " does not apply to " + shapeNames[static_cast<int>(o.shape)];
    return {};
}

constexpr std::pair<std::string_view, DrawMode> drawWords[] = {
    {"fill", DrawMode::Fill}, {"line", DrawMode::Line}, {"point", DrawMode::Point}};

Handler flag(bool& field, bool value)
{
    return [&field, value](std::string_view) {
        field = value;
        return std::string();
    };
}

std::vector<tooloptions::Option> optionTable(RenderOptions& o, bool& leavesGiven)
{
    using namespace tooloptions;
    TubeOptions& t = o.tube;
    return {
        {"shape", 0, true, [&o](std::string_view v) { return readWord(v, shapeWords, o.shape); }},
        {"p", 0, true, into(t.p)},
        {"q", 0, true, into(t.q)},
        {"major", 0, true, into(t.majorRadius)},
        {"minor", 0, true, into(t.minorRadius)},
        {"tube", 0, true, into(t.tubeRadius)},
        {"sectors", 0, true, into(t.sectorCount)},
        {"sides", 0, true, into(t.sideCount)},
        {"smooth", 0, false, [&t](std::string_view) { t.smooth = true; return std::string(); }},
        {"flat", 0, false, [&t](std::string_view) { t.smooth = false; return std::string(); }},
        {"tube-mode", 0, true, wordInto(t.tubeMode, modeWords)},
        {"up", 0, true, wordInto(t.upAxis, axisWords)},
        {"curve-file", 0, true, [&t](std::string_view v) { return readFileName(v, t.curveFile); }},
        {"output", 'o', true, [&o](std::string_view v) { return readFileName(v, o.outputFile); }},
        {"size", 0, true, [&o](std::string_view v) { return readSize(v, o); }},
        {"leaves", 0, true,
         [&o, &leavesGiven](std::string_view v) {
             leavesGiven = true;
             return readInt(v, o.leafCount, minLeafCount, maxLeafCount);
         }},
        {"path", 0, false, flag(o.showPath, true)},
        {"texture", 0, false, flag(o.showTexture, true)},
        {"texture-file", 0, true,
         [&o](std::string_view v) {
             std::string problem = readFileName(v, o.textureFile);
             if (problem.empty())
                 o.showTexture = true;
             return problem;
         }},
        {"no-torus", 0, false, flag(o.showTorus, false)},
        {"draw", 0, true, [&o](std::string_view v) { return readWord(v, drawWords, o.drawMode); }},
        // a NaN or infinite angle would turn the camera matrix into NaNs and draw nothing
        {"yaw", 0, true, [&o](std::string_view v) { return readFloat(v, o.yaw); }},
        {"pitch", 0, true, [&o](std::string_view v) { return readFloat(v, o.pitch); }},
        {"distance", 0, true, [&o](std::string_view v) { return readFloat(v, o.distance); }},
        {"help", 'h', false, {}},
        {"version", 0, false, {}},
    };
}

CommandLine failure(std::string error)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(error);
    return result;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    bool leavesGiven = false;
    const std::vector<tooloptions::Option> table = optionTable(result.options, leavesGiven);
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tooloptions::Parsed parsed = tooloptions::parse(table, args);
    if (!parsed.ok())
        return failure(parsed.error);
    if (!parsed.stop.empty()) {
        result.action = parsed.stop == "help" ? CommandLine::Action::Help : CommandLine::Action::Version;
        return result;
    }
    const RenderOptions& o = result.options;
    if (std::string misplaced = misplacedOption(o, leavesGiven); !misplaced.empty())
        return failure(std::move(misplaced));
    if (o.shape == RenderShape::TorusKnot)
        if (std::string error = torusKnotError(o.tube.p.value_or(2), o.tube.q.value_or(3)); !error.empty())
            return failure(std::move(error));
    if (o.shape == RenderShape::Curve && o.tube.curveFile.empty())
        return failure("the curve needs its points: give --curve-file FILE");
    if (o.outputFile.empty())
        return failure(tooloptions::noOutputFile);
    return result;
}

// the help below names the range in words
static_assert(minLeafCount == 2 && maxLeafCount == 10);

const char* helpText()
{
    return "Usage: knot-render [OPTION]... -o FILE\n"
           "Draws the knot viewer's scene offscreen and writes it to FILE as a PNG image.\n"
           "No window is shown, but an X display is needed (DISPLAY); without one, run it\n"
           "under xvfb-run.\n"
           "\n"
           "  -o, --output FILE      the PNG file to write (required); - writes to standard\n"
           "                         output. An existing file is replaced only by a complete image.\n"
           "      --size WxH         image size in pixels (default 800x800)\n"
           "      --leaves N         leaves of the knot, 2 to 10 (default 3)\n"
           "      --shape SHAPE      knot (default: the viewer's), torus-knot or curve, drawn\n"
           "                         in the knot's place; these two take:\n"
           "      --p P, --q Q       torus-knot: turns about the axis and through the hole,\n"
           "                         coprime and at least 1 (default T(2, 3))\n"
           "      --major R, --minor R  torus-knot: the torus's radii (default 1 and 0.4)\n"
           "      --curve-file FILE  curve (required): one point a line, x y z; the loop\n"
           "                         closes back to the first point; a smooth spline through\n"
           "                         the points is swept (see knot-export --help)\n"
           "      --tube R           tube radius (default 0.15)\n"
           "      --sectors N        steps along the curve (default 180)\n"
           "      --sides N          steps around the tube (default 18)\n"
           "      --smooth, --flat   one normal per vertex, or one per quad (default flat)\n"
           "      --tube-mode MODE   project (default) or transform\n"
           "      --up AXIS          x, y or z (default z): the axis that points up\n"
           "      --path             show the knot's orange centre line instead of its tube\n"
           "      --texture          put the texture image on the tube\n"
           "      --texture-file F   the texture image (default grid4096x512.png in the\n"
           "                         working directory); implies --texture\n"
           "      --no-torus         leave the torus out\n"
           "      --draw MODE        fill, line or point (default fill)\n"
           "      --yaw DEG          turn the scene about its vertical axis (default 0)\n"
           "      --pitch DEG        tilt the scene about the horizontal axis (default 0)\n"
           "      --distance D       camera distance from the scene's centre (default 5)\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Prints nothing on success. Exit status: 0 on success, 2 for a bad command\n"
           "line, 1 when rendering or writing the image fails.\n";
}

const char* versionText() { return "knot-render " KNOT_VERSION "\n"; }
