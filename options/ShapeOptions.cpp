#include "ShapeOptions.h"

#include "FloatText.h"
#include "MinimumSectors.h"
#include "CurveFile.h"
#include "TorusKnotCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

namespace shapeoptions {

namespace {

using tooloptions::Handler;

// The wavy ring of the README (tests/fixtures/curve-wavy-ring.txt), 4.21 across, has the curves'
// default tube of 0.15; a default tube below a tenth of that share of its curve is called tiny.
constexpr double kWavyRingTubeShare = 0.15 / 4.2076;
constexpr double kTinyTubeShare = 0.1;

// Two significant digits, as a user would type them.
std::string roundText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 2);
    return shortestFloatText(static_cast<float>(std::strtod(std::string(buffer, result.ptr).c_str(), nullptr)));
}

// Whole turns as they are, others to one decimal.
std::string turnsText(double turns)
{
    if (turns == std::floor(turns) && turns < 1e15)
        return std::to_string(static_cast<long long>(turns));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, turns, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

constexpr std::pair<std::string_view, ShapeKind> shapeWords[] = {
    {"knot", ShapeKind::Knot}, {"torus", ShapeKind::Torus}, {"torus-knot", ShapeKind::TorusKnot},
    {"curve", ShapeKind::Curve}};
constexpr std::pair<std::string_view, int> axisWords[] = {{"x", 1}, {"y", 2}, {"z", 3}};
constexpr std::pair<std::string_view, int> modeWords[] = {{"project", 0}, {"transform", 1}};

// The tubes of every kind that has one, so a tube value lands in whichever kind is chosen.
std::vector<TubeParameters*> tubes(ShapeParameters& s) { return {&s.knot.tube, &s.torusKnot.tube, &s.curve.tube}; }

// A value read by `read`, then handed to `store` and noted under `name`.
template <typename T>
Handler valueRow(std::string_view name, GivenOptions& given, std::function<std::string(std::string_view, T&)> read,
                 std::function<void(T)> store)
{
    return [name, &given, read = std::move(read), store = std::move(store)](std::string_view text) {
        T value{};
        std::string problem = read(text, value);
        if (problem.empty()) {
            store(value);
            given.note(name, text);
        }
        return problem;
    };
}

std::function<std::string(std::string_view, float&)> readFloat()
{
    return [](std::string_view text, float& value) { return tooloptions::readFloat(text, value); };
}

std::function<std::string(std::string_view, int&)> readInt(std::optional<CountRange> range = {})
{
    return [range](std::string_view text, int& value) {
        return range ? tooloptions::readInt(text, value, range->min, range->max) : tooloptions::readInt(text, value);
    };
}

template <typename T, std::size_t N>
std::function<std::string(std::string_view, T&)> readWord(const std::pair<std::string_view, T> (&words)[N])
{
    return [&words](std::string_view text, T& value) { return tooloptions::readWord(text, words, value); };
}

Handler flagRow(std::string_view name, GivenOptions& given, std::function<void()> store)
{
    return [name, &given, store = std::move(store)](std::string_view) {
        store();
        given.note(name, "");
        return std::string();
    };
}

std::optional<tooloptions::Option> row(std::string_view name, ShapeParameters& s, GivenOptions& g,
                                       std::optional<CountRange> leaves)
{
    if (name == "shape")
        return tooloptions::Option{"shape", 0, true,
                                   valueRow<ShapeKind>(name, g, readWord(shapeWords), [&s](ShapeKind k) { s.kind = k; })};
    if (name == "major")
        return tooloptions::Option{"major", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       s.knot.majorRadius = s.torus.majorRadius = s.torusKnot.majorRadius = r;
                                   })};
    if (name == "minor")
        return tooloptions::Option{"minor", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       s.knot.minorRadius = s.torus.minorRadius = s.torusKnot.minorRadius = r;
                                   })};
    if (name == "tube")
        return tooloptions::Option{"tube", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       for (TubeParameters* t : tubes(s))
                                           t->tubeRadius = r;
                                   })};
    if (name == "leaves")
        return tooloptions::Option{"leaves", 0, true,
                                   valueRow<int>(name, g, readInt(leaves), [&s](int n) { s.knot.leafCount = n; })};
    if (name == "p")
        return tooloptions::Option{"p", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) { s.torusKnot.p = n; })};
    if (name == "q")
        return tooloptions::Option{"q", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) { s.torusKnot.q = n; })};
    if (name == "curve-file")
        return tooloptions::Option{"curve-file", 0, true,
                                   valueRow<std::string>(
                                       name, g,
                                       [](std::string_view text, std::string& value) {
                                           return tooloptions::readFileName(text, value);
                                       },
                                       [&s](std::string file) { s.curve.file = std::move(file); })};
    if (name == "sectors")
        return tooloptions::Option{"sectors", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) {
                                       s.torus.sectorCount = n;
                                       for (TubeParameters* t : tubes(s))
                                           t->sectorCount = n;
                                   })};
    if (name == "sides")
        return tooloptions::Option{"sides", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) {
                                       s.torus.sideCount = n;
                                       for (TubeParameters* t : tubes(s))
                                           t->sideCount = n;
                                   })};
    if (name == "smooth" || name == "flat") {
        const bool smooth = name == "smooth";
        // one name for both, as the two set one value
        return tooloptions::Option{name, 0, false, flagRow("smooth", g, [&s, smooth] {
                                       s.torus.smooth = smooth;
                                       for (TubeParameters* t : tubes(s))
                                           t->smooth = smooth;
                                   })};
    }
    if (name == "tube-mode")
        return tooloptions::Option{"tube-mode", 0, true, valueRow<int>(name, g, readWord(modeWords), [&s](int mode) {
                                       for (TubeParameters* t : tubes(s))
                                           t->tubeMode = mode;
                                   })};
    if (name == "up")
        return tooloptions::Option{"up", 0, true, valueRow<int>(name, g, readWord(axisWords), [&s](int axis) {
                                       s.torus.upAxis = axis;
                                       for (TubeParameters* t : tubes(s))
                                           t->upAxis = axis;
                                   })};
    return std::nullopt;
}

}  // namespace

const std::string* GivenOptions::text(std::string_view name) const
{
    const auto found = texts.find(name);
    return found == texts.end() ? nullptr : &found->second;
}

std::vector<tooloptions::Option> shapeOptionRows(std::initializer_list<std::string_view> names, ShapeParameters& shape,
                                                 GivenOptions& given, std::optional<CountRange> leaves)
{
    std::vector<tooloptions::Option> rows;
    for (const std::string_view name : names)
        if (std::optional<tooloptions::Option> made = row(name, shape, given, leaves))
            rows.push_back(std::move(*made));
    return rows;
}

std::string_view shapeWord(ShapeKind kind)
{
    for (const auto& [word, k] : shapeWords)
        if (k == kind)
            return word;
    return shapeWords[0].first;
}

const char* kindInWords(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::Knot: return "the knot";
    case ShapeKind::Torus: return "the torus";
    case ShapeKind::TorusKnot: return "the torus knot";
    case ShapeKind::Curve: return "the curve";
    }
    return "the knot";
}

const std::vector<ShapeOptionRow>& shapeOptionTable()
{
    using enum ShapeKind;
    const auto text = [](float value) { return shortestFloatText(value); };
    const auto count = [](int value) { return std::to_string(value); };
    using Knot_ = TrefoilKnotParameters;
    using TorusKnot_ = TorusKnotParameters;
    static const std::vector<ShapeOptionRow> table = {
        {"major", "--major R", {Knot, Torus, TorusKnot},
         "major radius (default " + text(Knot_::kDefaultMajorRadius) + "); torus-knot: the torus's (" +
             text(TorusKnot_::kDefaultMajorRadius) + ")"},
        {"minor", "--minor R", {Knot, Torus, TorusKnot},
         "minor radius (default " + text(Knot_::kDefaultMinorRadius) + "); torus-knot: the torus's (" +
             text(TorusKnot_::kDefaultMinorRadius) + ")"},
        {"tube", "--tube R", {Knot, TorusKnot, Curve},
         "tube radius (knot " + text(Knot_::kDefaultTubeRadius) + ", torus-knot and curve " +
             text(kDefaultCurveTubeRadius) + ")"},
        {"leaves", "--leaves N", {Knot}, "knot only: the number of leaves (default " + count(Knot_::kDefaultLeafCount) + ")"},
        {"p", "--p P, --q Q", {TorusKnot},
         "torus-knot only: turns about the axis and through the hole, coprime and at least 1 (default T(" +
             count(TorusKnot_::kDefaultP) + ",~" + count(TorusKnot_::kDefaultQ) + "))"},
        {"q", {}, {TorusKnot}, {}},
        {"curve-file", "--curve-file FILE", {Curve},
         "curve only (required): one point a line, x y z separated by blanks or a comma, # to the line end a "
         "comment; the loop closes back to the first point; at least " +
             std::to_string(CurveTube::kMinSamples) +
             " points. A smooth spline through them is swept; a point whose neighbours both lie behind it on one "
             "line (the curve turns back) is refused. A line may hold at most " +
             std::to_string(kMaxCurveLineBytes) + " bytes"},
        {"sectors", "--sectors N", {Knot, Torus, TorusKnot, Curve},
         "steps along the path: the knot's (default " + count(Knot_::kDefaultSectorCount) + ", at least " +
             count(Knot_::kMinSectorCount) + "), a torus knot's or a curve's (default " +
             count(kDefaultCurveSampleCount) + ", at least " + count(kMinCurveSampleCount) +
             "). To follow its curve a tube needs " + count(kSectorsPerTurn) + " for each turn: " +
             count(kSectorsPerTurn) + "~N for the knot, " + count(kSectorsPerTurn) + "~(p~+~q) for T(p,~q), " +
             count(kSectorsPerTurn) + " for each full turn of a curve file's points"},
        {"sides", "--sides N", {Knot, Torus, TorusKnot, Curve},
         "steps around the tube, at least " + count(TubeParameters::kMinSideCount) + " (default " +
             count(TubeParameters::kDefaultSideCount) + ")"},
        {"smooth", "--smooth, --flat", {Knot, Torus, TorusKnot, Curve},
         "one normal per vertex, or one per quad with vertices of its own (default flat)"},
        {"tube-mode", "--tube-mode MODE", {Knot, TorusKnot, Curve},
         "project (default: the rings carried along the path) or transform (each ring by its own frame)"},
        {"up", "--up AXIS", {Knot, Torus, TorusKnot, Curve}, "x, y or z (default z): the axis that points up"},
    };
    return table;
}

std::string misplacedOption(const GivenOptions& given, ShapeKind kind)
{
    for (const ShapeOptionRow& row : shapeOptionTable()) {
        if (!given.has(row.name) || std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end())
            continue;
        std::string message =
            "option " + tooloptions::quoted("--" + std::string(row.name)) + " does not apply to " + kindInWords(kind);
        // an option of one kind alone is most often given without its --shape
        if (row.kinds.size() == 1)
            message += "; it belongs to --shape " + std::string(shapeWord(row.kinds.front()));
        return message;
    }
    return {};
}

std::string helpEntry(std::string_view usage, std::string_view text)
{
    constexpr std::size_t textColumn = 25;
    constexpr std::size_t width = 84;
    std::string entry = "      " + std::string(usage);
    // a long usage takes a line of its own
    entry += entry.size() + 1 < textColumn ? std::string(textColumn - entry.size(), ' ') : "\n" + std::string(textColumn, ' ');
    std::size_t lineStart = entry.rfind('\n') == std::string::npos ? 0 : entry.rfind('\n') + 1;
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (!first && entry.size() - lineStart + 1 + word.size() > width) {
            entry += "\n" + std::string(textColumn, ' ');
            lineStart = entry.size() - textColumn;
        } else if (!first) {
            entry += ' ';
        }
        // a tilde holds two words together, as in "6 N"
        for (const char c : word)
            entry += c == '~' ? ' ' : c;
        first = false;
        at = end + 1;
    }
    return entry + "\n";
}

std::string shapeOptionHelp(std::initializer_list<HelpLine> lines)
{
    std::string help;
    for (const HelpLine& line : lines)
        for (const ShapeOptionRow& row : shapeOptionTable())
            if (row.name == line.name && !row.usage.empty()) {
                std::string text = row.help;
                // a program's sentence, or a clause when it starts with ';'
                if (!line.extra.empty())
                    text += (line.extra.front() == ';' ? "" : ". ") + std::string(line.extra);
                help += helpEntry(row.usage, text);
            }
    return help;
}

std::string shapeError(const ShapeParameters& shape)
{
    if (shape.kind == ShapeKind::TorusKnot)
        return torusKnotError(shape.torusKnot.p, shape.torusKnot.q);
    if (shape.kind == ShapeKind::Curve && shape.curve.file.empty())
        return "the curve needs its points: give --curve-file FILE";
    return {};
}

std::string fixAdvice(TubeFix fix, float largestTube)
{
    switch (fix) {
    case TubeFix::MoreSectorsOrTransform: return "; use more --sectors or --tube-mode transform";
    case TubeFix::ThinnerTubeOrMoreSectors: return "; use a thinner --tube or more --sectors";
    case TubeFix::MoreSides: return "; use --sides 3 or more";
    case TubeFix::ThinnerTube:
        return largestTube > 0.0f ? "; use --tube " + shortestFloatText(largestTube) + " or thinner" : std::string();
    case TubeFix::ClearingTube: return "; use a thinner --tube";
    case TubeFix::SmallerRadii:
    case TubeFix::None: break;
    }
    return {};
}

std::string soundnessMessage(const TubeSoundness& soundness)
{
    // the thinner tube that mends it is known, and is worth naming
    if (soundness.fix == TubeFix::ClearingTube)
        return soundness.reason + "; --tube " + clearingRadiusText(soundness.clearance) + " or thinner clears it";
    return soundness.reason + fixAdvice(soundness.fix, soundness.largestTube);
}

std::string sectorsWarning(const BuiltShape& shape)
{
    const SectorNeed need = sectorNeed(shape);
    if (need.enough())
        return {};
    return std::to_string(need.sectors) + " sectors are too few to follow " + kindInWords(shape.used().kind) +
           ": it needs " + std::to_string(kSectorsPerTurn) + " for each of its " + turnsText(need.turns) +
           " turns; use --sectors " + std::to_string(need.minimum) + " or more";
}

std::string curveTubeWarning(const BuiltShape& shape, const GivenOptions& given)
{
    const CurveTube* tube = shape.curveTube();
    if (!tube || shape.used().kind != ShapeKind::Curve || given.has("tube"))
        return {};
    const std::vector<float>& points = tube->getSamples().points;
    double extent = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (std::size_t k = static_cast<std::size_t>(axis); k < points.size(); k += 3) {
            low = std::min(low, double(points[k]));
            high = std::max(high, double(points[k]));
        }
        extent = std::max(extent, high - low);
    }
    const double matching = kWavyRingTubeShare * extent;
    if (!(tube->getTubeRadius() < kTinyTubeShare * matching))
        return {};
    return "the tube's default radius " + shortestFloatText(tube->getTubeRadius()) + " is tiny beside the curve, which is " +
           roundText(extent) + " across (are its points in other units?); --tube " + roundText(matching) +
           " gives it the wavy ring's proportion";
}

}  // namespace shapeoptions
