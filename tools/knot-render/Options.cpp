#include "Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int minLeafCount = 2;
constexpr int maxLeafCount = 10;

// from_chars takes no blanks, no sign '+' and no trailing text, which is the
// strictness wanted here: "3x" and "" are not numbers.
std::optional<int> wholeNumber(std::string_view text, bool& outOfRange)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    outOfRange = error == std::errc::result_out_of_range;
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string quoted(std::string_view text)
{
    // built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string
    std::string result;
    result.reserve(text.size() + 2);
    result += '\'';
    result += text;
    result += '\'';
    return result;
}

using Setter = std::function<std::string(std::string_view value, RenderOptions& options)>;

std::string parseSize(std::string_view value, RenderOptions& options)
{
    const std::string problem = quoted(value) + " is not WIDTHxHEIGHT with two whole numbers of at least 1";
    const auto x = value.find('x');
    if (x == std::string_view::npos)
        return problem;
    bool outOfRange = false;
    const auto width = wholeNumber(value.substr(0, x), outOfRange);
    if (outOfRange)
        return quoted(value) + " is too big";
    const auto height = wholeNumber(value.substr(x + 1), outOfRange);
    if (outOfRange)
        return quoted(value) + " is too big";
    if (!width || !height || *width < 1 || *height < 1)
        return problem;
    options.width = *width;
    options.height = *height;
    return {};
}

std::string parseLeaves(std::string_view value, RenderOptions& options)
{
    bool outOfRange = false;
    const auto count = wholeNumber(value, outOfRange);
    if (!count && !outOfRange)
        return quoted(value) + " is not a whole number";
    if (!count || *count < minLeafCount || *count > maxLeafCount)
        return quoted(value) + " is outside 2..10";
    options.leafCount = *count;
    return {};
}

std::string parseDraw(std::string_view value, RenderOptions& options)
{
    if (value == "fill")
        options.drawMode = DrawMode::Fill;
    else if (value == "line")
        options.drawMode = DrawMode::Line;
    else if (value == "point")
        options.drawMode = DrawMode::Point;
    else
        return quoted(value) + " is not one of fill, line, point";
    return {};
}

Setter finiteNumber(float RenderOptions::*field)
{
    return [field](std::string_view value, RenderOptions& options) -> std::string {
        float number = 0.0f;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error == std::errc::result_out_of_range)
            return quoted(value) + " is out of range";
        if (value.empty() || error != std::errc() || end != value.data() + value.size())
            return quoted(value) + " is not a number";
        // a NaN or infinite angle would turn the camera matrix into NaNs and draw nothing
        if (!std::isfinite(number))
            return quoted(value) + " is not a finite number";
        options.*field = number;
        return {};
    };
}

Setter fileName(std::string RenderOptions::*field, bool alsoShowsTexture = false)
{
    return [field, alsoShowsTexture](std::string_view value, RenderOptions& options) -> std::string {
        if (value.empty())
            return "the file name is empty";
        options.*field = std::string(value);
        if (alsoShowsTexture)
            options.showTexture = true;
        return {};
    };
}

Setter flag(bool RenderOptions::*field, bool value)
{
    return [field, value](std::string_view, RenderOptions& options) -> std::string {
        options.*field = value;
        return {};
    };
}

struct Option {
    std::string_view longName;  // without the leading "--"
    char shortName;             // 0 when there is none
    bool takesValue;
    Setter set;                 // empty for --help and --version
};

const Option* findLong(const std::vector<Option>& table, std::string_view name)
{
    for (const Option& option : table)
        if (option.longName == name)
            return &option;
    return nullptr;
}

const Option* findShort(const std::vector<Option>& table, char name)
{
    for (const Option& option : table)
        if (option.shortName != 0 && option.shortName == name)
            return &option;
    return nullptr;
}

const std::vector<Option>& optionTable()
{
    static const std::vector<Option> table = {
        {"output", 'o', true, fileName(&RenderOptions::outputFile)},
        {"size", 0, true, parseSize},
        {"leaves", 0, true, parseLeaves},
        {"path", 0, false, flag(&RenderOptions::showPath, true)},
        {"texture", 0, false, flag(&RenderOptions::showTexture, true)},
        {"texture-file", 0, true, fileName(&RenderOptions::textureFile, true)},
        {"no-torus", 0, false, flag(&RenderOptions::showTorus, false)},
        {"draw", 0, true, parseDraw},
        {"yaw", 0, true, finiteNumber(&RenderOptions::yaw)},
        {"pitch", 0, true, finiteNumber(&RenderOptions::pitch)},
        {"distance", 0, true, finiteNumber(&RenderOptions::distance)},
        {"help", 'h', false, {}},
        {"version", 0, false, {}},
    };
    return table;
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
    const auto& table = optionTable();
    CommandLine result;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            return failure("unexpected argument " + quoted(arg));
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const Option* option = nullptr;
        std::string shown;  // the option as the user spelled it, for messages
        std::optional<std::string_view> attached;
        if (arg.starts_with("--")) {
            const std::string_view body = arg.substr(2);
            const auto equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            if (equals != std::string_view::npos)
                attached = body.substr(equals + 1);
            shown = "--" + std::string(name);
            option = findLong(table, name);
        } else {
            shown = std::string(arg.substr(0, 2));
            option = findShort(table, arg[1]);
            if (arg.size() > 2)
                attached = arg.substr(2);
        }
        if (option == nullptr)
            return failure("unknown option " + quoted(shown) + " (see --help)");

        if (!option->takesValue && attached)
            return failure("option " + quoted(shown) + " takes no value");
        if (option->longName == "help") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (option->longName == "version") {
            result.action = CommandLine::Action::Version;
            return result;
        }

        std::string_view value;
        if (option->takesValue) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < argc) {
                // taken whatever it looks like, as getopt does, so "--yaw -30" works
                value = argv[++i];
            } else {
                return failure("option " + quoted(shown) + " needs a value");
            }
        }
        if (const std::string problem = option->set(value, result.options); !problem.empty())
            return failure(shown + ": " + problem);
    }

    if (result.options.outputFile.empty())
        return failure("no output file given (-o FILE)");
    return result;
}

const char* helpText()
{
    return "Usage: knot-render [OPTION]... -o FILE\n"
           "Draws the knot viewer's scene offscreen and writes it to FILE as a PNG image.\n"
           "No window is shown, but an X display is needed (DISPLAY); without one, run it\n"
           "under xvfb-run.\n"
           "\n"
           "  -o, --output FILE      the PNG file to write (required); an existing file is\n"
           "                         replaced only by a complete image\n"
           "      --size WxH         image size in pixels (default 800x800)\n"
           "      --leaves N         leaves of the knot, 2 to 10 (default 3)\n"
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
