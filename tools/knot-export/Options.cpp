#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace knotexport {

namespace {

enum class Kind { Flag, Float, Int, Word };

struct KnownOption {
    std::string_view name;  // without the leading dashes
    Kind kind;
};

constexpr KnownOption knownOptions[] = {
    {"help", Kind::Flag},   {"version", Kind::Flag}, {"smooth", Kind::Flag}, {"flat", Kind::Flag},
    {"shape", Kind::Word},  {"format", Kind::Word},  {"up", Kind::Word},     {"tube-mode", Kind::Word},
    {"output", Kind::Word}, {"major", Kind::Float},  {"minor", Kind::Float}, {"tube", Kind::Float},
    {"leaves", Kind::Int},  {"sectors", Kind::Int},  {"sides", Kind::Int},
};

const KnownOption* findOption(std::string_view name)
{
    for (const KnownOption& known : knownOptions)
        if (known.name == name)
            return &known;
    return nullptr;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string numberMessage(std::string_view option, std::string_view text, NumberError error, Kind kind)
{
    const std::string head = "--" + std::string(option) + " " + quoted(text);
    switch (error) {
    case NumberError::NotFinite: return head + " is not a finite number";
    case NumberError::OutOfRange: return head + " is out of range";
    default: return head + (kind == Kind::Int ? " is not an integer" : " is not a number");
    }
}

template <typename T, std::size_t N>
bool pickWord(std::string_view text, const std::pair<std::string_view, T> (&words)[N], T& value)
{
    for (const auto& [word, meaning] : words)
        if (word == text) {
            value = meaning;
            return true;
        }
    return false;
}

constexpr std::pair<std::string_view, ShapeKind> shapeWords[] = {
    {"knot", ShapeKind::Knot}, {"torus", ShapeKind::Torus}};
constexpr std::pair<std::string_view, Format> formatWords[] = {
    {"obj", Format::Obj}, {"ply", Format::Ply}, {"ply-ascii", Format::PlyAscii}, {"stl", Format::Stl}};
constexpr std::pair<std::string_view, int> axisWords[] = {{"x", 1}, {"y", 2}, {"z", 3}};
constexpr std::pair<std::string_view, int> modeWords[] = {{"project", 0}, {"transform", 1}};

// Stores one option's value; returns the message for a bad one, empty when it is fine.
std::string apply(const KnownOption& known, std::string_view value, Options& options)
{
    const std::string_view name = known.name;
    if (known.kind == Kind::Float) {
        float number = 0.0f;
        if (const NumberError error = parseFloat(value, number); error != NumberError::None)
            return numberMessage(name, value, error, known.kind);
        Given<float> given{number, std::string(value)};
        (name == "major" ? options.majorRadius : name == "minor" ? options.minorRadius : options.tubeRadius) = given;
        return {};
    }
    if (known.kind == Kind::Int) {
        int number = 0;
        if (const NumberError error = parseInt(value, number); error != NumberError::None)
            return numberMessage(name, value, error, known.kind);
        Given<int> given{number, std::string(value)};
        (name == "leaves" ? options.leafCount : name == "sectors" ? options.sectorCount : options.sideCount) = given;
        return {};
    }
    if (name == "output") {
        if (value.empty())
            return "the output file name is empty";
        options.output = value;
        return {};
    }
    if (name == "shape") {
        ShapeKind shape{};
        if (!pickWord(value, shapeWords, shape))
            return "unknown shape " + quoted(value) + " (knot or torus)";
        options.shape = shape;
    } else if (name == "format") {
        Format format{};
        if (!pickWord(value, formatWords, format))
            return "unknown format " + quoted(value) + " (obj, ply, ply-ascii or stl)";
        options.format = format;
    } else if (name == "up") {
        int axis = 0;
        if (!pickWord(value, axisWords, axis))
            return "unknown axis " + quoted(value) + " (x, y or z)";
        options.upAxis = axis;
    } else {
        int mode = 0;
        if (!pickWord(value, modeWords, mode))
            return "unknown tube mode " + quoted(value) + " (project or transform)";
        options.tubeMode = mode;
    }
    return {};
}

ParseResult failure(std::string message)
{
    ParseResult result;
    result.error = std::move(message);
    return result;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

}  // namespace

NumberError parseFloat(std::string_view text, float& value)
{
    const char* const end = text.data() + text.size();
    float parsed = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && ptr == end)
        return NumberError::OutOfRange;
    if (ec != std::errc() || ptr != end)
        return NumberError::NotANumber;
    if (!std::isfinite(parsed))
        return NumberError::NotFinite;
    value = parsed;
    return NumberError::None;
}

NumberError parseInt(std::string_view text, int& value)
{
    const char* const end = text.data() + text.size();
    int parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, 10);
    if (ec == std::errc::result_out_of_range && ptr == end)
        return NumberError::OutOfRange;
    if (ec != std::errc() || ptr != end)
        return NumberError::NotANumber;
    value = parsed;
    return NumberError::None;
}

ParseResult parseArguments(const std::vector<std::string_view>& args)
{
    ParseResult result;
    Options& options = result.options;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (endOfOptions || arg == "-" || arg.empty() || arg[0] != '-')
            return failure("unexpected argument " + quoted(arg));
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }

        const KnownOption* known = nullptr;
        std::string shown;  // the option as the messages name it
        std::optional<std::string_view> attached;
        if (arg.starts_with("--")) {
            const std::string_view body = arg.substr(2);
            const std::size_t equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            if (equals != std::string_view::npos)
                attached = body.substr(equals + 1);
            shown = "--" + std::string(name);
            known = findOption(name);
        } else if (arg[1] == 'o') {
            known = findOption("output");
            shown = "-o";
            if (arg.size() > 2)
                attached = arg.substr(2);
        }
        if (known == nullptr)
            return failure("unknown option " + quoted(arg.substr(0, arg.find('='))));

        if (known->kind == Kind::Flag) {
            if (attached)
                return failure("option " + quoted(shown) + " takes no value");
            if (known->name == "help" || known->name == "version") {
                result.action = known->name == "help" ? Action::Help : Action::Version;
                return result;
            }
            options.smooth = known->name == "smooth";
            continue;
        }
        std::string_view value;
        if (attached)
            value = *attached;
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return failure("option " + quoted(shown) + " needs a value");
        if (std::string message = apply(*known, value, options); !message.empty())
            return failure(std::move(message));
    }

    if (options.shape == ShapeKind::Torus) {
        const std::pair<bool, const char*> knotOnly[] = {
            {options.tubeRadius.has_value(), "--tube"},
            {options.leafCount.has_value(), "--leaves"},
            {options.tubeMode.has_value(), "--tube-mode"},
        };
        for (const auto& [given, name] : knotOnly)
            if (given)
                return failure(std::string("option ") + quoted(name) + " does not apply to the torus");
    }
    if (options.output.empty())
        return failure("no output file: give -o FILE, or -o - for standard output");
    result.action = Action::Export;
    return result;
}

Format resolvedFormat(const Options& options)
{
    if (options.format)
        return *options.format;
    if (options.output != "-") {
        if (endsWithIgnoringCase(options.output, ".ply"))
            return Format::Ply;
        if (endsWithIgnoringCase(options.output, ".stl"))
            return Format::Stl;
    }
    return Format::Obj;
}

const char* formatName(Format format)
{
    switch (format) {
    case Format::Ply: return "ply";
    case Format::PlyAscii: return "ply-ascii";
    case Format::Stl: return "stl";
    default: return "obj";
    }
}

std::string helpText()
{
    return "Usage: knot-export [OPTION]... -o FILE\n"
           "Writes the viewer's trefoil knot or its torus, with any parameters, as a mesh file.\n"
           "\n"
           "  -o, --output FILE      the file to write (required); - writes to standard output.\n"
           "                         An existing file is replaced only by a complete export.\n"
           "      --format FORMAT    obj, ply (binary little-endian), ply-ascii or stl (binary);\n"
           "                         without it the extension of FILE decides (.obj, .ply, .stl),\n"
           "                         and anything else, standard output included, is obj\n"
           "      --shape SHAPE      knot (default) or torus\n"
           "      --major R          major radius (default 1)\n"
           "      --minor R          minor radius (default 0.5)\n"
           "      --tube R           knot only: tube radius (default 0.2)\n"
           "      --leaves N         knot only: number of leaves, at least 2 (default 3)\n"
           "      --sectors N        steps along the knot (at least 18) or around the torus's\n"
           "                         ring (at least 3); default 90\n"
           "      --sides N          steps around the tube, at least 2 (default 18)\n"
           "      --smooth, --flat   one normal per vertex, or one per quad with vertices of\n"
           "                         its own (default: knot flat, torus smooth)\n"
           "      --tube-mode MODE   knot only: project (default) or transform\n"
           "      --up AXIS          x, y or z (default z): the axis that points up\n"
           "      --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Defaults are the viewer's shapes. A count below its minimum is raised to it and a\n"
           "radius that is not positive keeps its default, each with a warning.\n"
           "Exit status: 0 on success, 1 when the file cannot be written, 2 for a bad command line.\n";
}

}  // namespace knotexport
