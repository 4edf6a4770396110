/*
 * Turns command-line options into ShapeParameters and words what is wrong with the result.
 * shapeOptionRows makes the parser's rows; their handlers read a value, store it in the records of
 * the kinds that have it and note the option in GivenOptions. Those notes let misplacedOption and
 * curveTubeWarning tell a value the user gave from a default, so both belong after parsing.
 * shapeError looks at the parameters alone, while sectorsWarning and curveTubeWarning need the
 * built shape. The checks report through their return value, an empty string meaning there is
 * nothing to say.
 */
#include "ShapeOptions.h"

#include "FloatText.h"
#include "MinimumSectors.h"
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
// At this share a tube of 0.15 counts as tiny once the curve is more than about 42.08 across, ten
// times the wavy ring.
constexpr double kTinyTubeShare = 0.1;

// Two significant digits, as a user would type them.
std::string roundText(double value)
{
    // to_chars writes no closing zero, so the string is cut at result.ptr before strtod reads it.
    // Two digits in the general format make 150 "1.5e+02"; reading that back as a float leaves the
    // final spelling to shortestFloatText.
    char buffer[32];
    const auto result = portable::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 2);
    return shortestFloatText(static_cast<float>(std::strtod(std::string(buffer, result.ptr).c_str(), nullptr)));
}

// Whole turns as they are, others to one decimal.
std::string turnsText(double turns)
{
    // The bound keeps the cast within long long and sends infinity, which equals its own floor, to
    // the other branch. 3.0 gives "3" and 2.5 gives "2.5".
    if (turns == std::floor(turns) && turns < 1e15)
        return std::to_string(static_cast<long long>(turns));
    char buffer[32];
    const auto result = portable::to_chars(buffer, buffer + sizeof buffer, turns, std::chars_format::fixed, 1);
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
    // The handler runs long after this returns, yet it holds `given` by reference and `name` as a
    // view. Both the GivenOptions and the characters of the name have to outlive it.
    return [name, &given, read = std::move(read), store = std::move(store)](std::string_view text) {
        T value{};
        // A value that cannot be read changes neither the shape nor the notes; the problem goes
        // back to whoever called the handler.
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
    // The range is copied into the reader, so it need not outlive this call. Without one, readInt
    // is called without bounds.
    return [range](std::string_view text, int& value) {
        return range ? tooloptions::readInt(text, value, range->min, range->max) : tooloptions::readInt(text, value);
    };
}

template <typename T, std::size_t N>
std::function<std::string(std::string_view, T&)> readWord(const std::pair<std::string_view, T> (&words)[N])
{
    // The table is held by reference, which suits the constant arrays above; a local array would
    // be gone by the time the reader runs.
    return [&words](std::string_view text, T& value) { return tooloptions::readWord(text, words, value); };
}

Handler flagRow(std::string_view name, GivenOptions& given, std::function<void()> store)
{
    // A flag has no value to read, so it cannot fail, and the text passed in is ignored.
    return [name, &given, store = std::move(store)](std::string_view) {
        store();
        given.note(name, "");
        return std::string();
    };
}

// Each handler writes into `s` and `g` by reference, so both must outlive the options. A value is
// stored for every kind that has it, whatever s.kind is at the time, so "--tube 0.2 --shape curve"
// and the reverse order give the same shape. An unknown name gives nullopt.
std::optional<tooloptions::Option> row(std::string_view name, ShapeParameters& s, GivenOptions& g,
                                       std::optional<CountRange> leaves)
{
    if (name == "shape")
        return tooloptions::Option{"shape", 0, true,
                                   valueRow<ShapeKind>(name, g, readWord(shapeWords), [&s](ShapeKind k) { s.kind = k; })};
    if (name == "major")
        return tooloptions::Option{"major", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       // The curve has no radii of its own to set; its path comes
                                       // from its file.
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
    // Only this option takes the caller's range; the other counts are read without one.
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
                                       // The torus keeps its counts, smoothness and axis itself
                                       // and is not among tubes(), so it is set separately here
                                       // and in the rows below.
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
        // Both flags write the same field, so of "--smooth" and "--flat" the one handled last
        // decides.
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
    // Null means the option was not given. Otherwise the pointer leads into this object's own map
    // and must not outlive it.
    const auto found = texts.find(name);
    return found == texts.end() ? nullptr : &found->second;
}

std::vector<tooloptions::Option> shapeOptionRows(std::initializer_list<std::string_view> names, ShapeParameters& shape,
                                                 GivenOptions& given, std::optional<CountRange> leaves)
{
    // A name that row() does not know is left out without a message, so a misspelt one shows only
    // as an option the program does not take.
    std::vector<tooloptions::Option> rows;
    for (const std::string_view name : names)
        if (std::optional<tooloptions::Option> made = row(name, shape, given, leaves))
            rows.push_back(std::move(*made));
    return rows;
}

std::string_view shapeWord(ShapeKind kind)
{
    // shapeWords serves both ways, for reading --shape and for writing it, so messages use words
    // the option accepts. A value outside the table falls back to "knot".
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

std::string misplacedOption(const GivenOptions& given, ShapeKind kind)
{
    // Reports the first misplaced option in the table's order, not the order typed. With a torus,
    // --leaves is refused and pointed to "--shape knot", while --tube is refused without a hint,
    // as three kinds take it. "shape" itself has no row and is never reported.
    for (const ShapeOptionRow& row : shapeOptionTable()) {
        if (!given.has(row.name) || row.describes(kind))
            continue;
        std::string message =
            "option " + tooloptions::quoted("--" + std::string(row.name)) + " does not apply to " + kindInWords(kind);
        // an option of one kind alone is most often given without its --shape
        if (row.kindCount() == 1)
            message += "; it belongs to --shape " + std::string(shapeWord(row.firstKind()));
        return message;
    }
    return {};
}

std::string shapeError(const ShapeParameters& shape)
{
    // Only a torus knot's p and q and the curve's missing file are looked at here; an empty answer
    // does not mean that the other values were checked.
    if (shape.kind == ShapeKind::TorusKnot)
        return torusKnotError(shape.torusKnot.p, shape.torusKnot.q);
    if (shape.kind == ShapeKind::Curve && shape.curve.file.empty())
        return "the curve needs its points: give --curve-file FILE";
    return {};
}

// Gives a clause to put straight after a reason, hence the leading "; ". It is empty where no
// option can be named: for SmallerRadii, for None, and for ThinnerTube when there is no radius
// above 0 to offer.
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
    if (soundness.fix == TubeFix::ClearingTube) {
        // The printed text is tested rather than the clearance, because it is what the user would
        // type back: a clearance may be above 0 and still print as 0. Written as "not above 0",
        // the test also catches a NaN.
        const std::string clearing = clearingRadiusText(soundness.clearance);
        // a path that meets itself leaves no tube to name: "--tube 0" would be refused
        if (!(static_cast<float>(std::strtod(clearing.c_str(), nullptr)) > 0.0f))
            return soundness.reason + "; no tube clears it, as its path meets itself";
        return soundness.reason + "; --tube " + clearing + " or thinner clears it";
    }
    return soundness.reason + fixAdvice(soundness.fix, soundness.largestTube);
}

std::string sectorsWarning(const BuiltShape& shape)
{
    // Compares the sectors used with kSectorsPerTurn for each turn of the path, as counted by
    // sectorNeed.
    const SectorNeed need = sectorNeed(shape);
    if (need.enough())
        return {};
    // The opening both endings share; what follows depends on whether the needed count fits the
    // int that --sectors is read into.
    const std::string warning = std::to_string(need.sectors) + " sectors are too few to follow " +
                                kindInWords(shape.used().kind) + ": it needs " + std::to_string(kSectorsPerTurn) +
                                " for each of its " + turnsText(need.turns) + " turns";
    // a count beyond what --sectors takes is no advice to give
    if (need.minimum > std::numeric_limits<int>::max())
        return warning + ", more than --sectors takes (" + std::to_string(std::numeric_limits<int>::max()) +
               "); the tube cannot follow it";
    return warning + "; use --sectors " + std::to_string(need.minimum) + " or more";
}

std::string curveTubeWarning(const BuiltShape& shape, const GivenOptions& given)
{
    // Speaks only of a curve with its default tube. The kind is tested as well as the pointer, so
    // another shape that has a CurveTube is passed over, and a radius the user chose is not
    // questioned.
    const CurveTube* tube = shape.curveTube();
    if (!tube || shape.used().kind != ShapeKind::Curve || given.has("tube"))
        return {};
    const std::vector<float>& points = tube->getSamples().points;
    // The curve's size is the longest side of its bounding box: sides of 4, 3 and 1 give 4.
    double extent = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        // The points lie flat as x, y, z, x, y, z, so starting at the axis and stepping by 3
        // visits one coordinate. Without points low and high keep their infinities, the difference
        // is negative and extent stays 0.
        for (std::size_t k = static_cast<std::size_t>(axis); k < points.size(); k += 3) {
            low = std::min(low, double(points[k]));
            high = std::max(high, double(points[k]));
        }
        extent = std::max(extent, high - low);
    }
    // The radius that would have the wavy ring's proportion. For a curve 100 across it is about
    // 3.565, so a default of 0.15 is below the tenth, 0.3565, and the advice reads "--tube 3.6".
    // An extent of 0 makes the limit 0 and gives no warning.
    const double matching = kWavyRingTubeShare * extent;
    if (!(tube->getTubeRadius() < kTinyTubeShare * matching))
        return {};
    return "the tube's default radius " + shortestFloatText(tube->getTubeRadius()) + " is tiny beside the curve, which is " +
           roundText(extent) + " across (are its points in other units?); --tube " + roundText(matching) +
           " gives it the wavy ring's proportion";
}

}  // namespace shapeoptions
