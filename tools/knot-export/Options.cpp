#include "Options.h"

#include "CurveFile.h"
#include "Png.h"
#include "ToolOptions.h"
#include "Torus.h"
#include "TorusKnotCurve.h"
#include "TrefoilKnot.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace knotexport {

namespace {

using namespace meshfiles;
using tooloptions::Handler;

Handler formatWord(std::optional<Format>& field)
{
    return [&field](std::string_view value) {
        Format format{};
        if (!formatFromName(value, format))
            return tooloptions::notOneOf(value, formatWords());
        field = format;
        return std::string();
    };
}

// A scale or size: a mirror or a point is no model of the shape.
Handler positive(std::optional<Given<float>>& field)
{
    return [&field](std::string_view value) {
        float number = 0.0f;
        std::string problem = tooloptions::readFloat(value, number);
        if (problem.empty() && !(number > 0.0f))
            problem = tooloptions::quoted(value) + " is not a positive number";
        if (problem.empty())
            field = Given<float>{number, std::string(value)};
        return problem;
    };
}

std::vector<tooloptions::Option> optionTable(Options& o)
{
    std::vector<tooloptions::Option> table = {
        {"help", 0, false, {}},
        {"version", 0, false, {}},
        {"output", 'o', true, [&o](std::string_view v) { return tooloptions::readFileName(v, o.output); }},
        {"format", 0, true, formatWord(o.format)},
    };
    for (tooloptions::Option& row :
         shapeoptions::shapeOptionRows({"shape", "major", "minor", "tube", "leaves", "p", "q", "curve-file", "sectors",
                                        "sides", "smooth", "flat", "tube-mode", "up"},
                                       o.shape, o.given))
        table.push_back(std::move(row));
    table.insert(table.end(), {
        {"scale", 0, true, positive(o.scale)},
        {"size", 0, true, positive(o.size)},
        {"texture", 0, true, [&o](std::string_view v) { return tooloptions::readFileName(v, o.texture); }},
        {"as-built", 0, false, [&o](std::string_view) { o.asBuilt = true; return std::string(); }},
    });
    return table;
}

// An option given for a shape it does not describe, named; or empty.
std::string misplacedOption(const Options& o)
{
    using enum ShapeKind;
    return shapeoptions::misplacedOption(o.given, o.shape.kind,
                                         {
                                             {"--major", "major", {Knot, Torus, TorusKnot}},
                                             {"--minor", "minor", {Knot, Torus, TorusKnot}},
                                             {"--tube", "tube", {Knot, TorusKnot, Curve}},
                                             {"--tube-mode", "tube-mode", {Knot, TorusKnot, Curve}},
                                             {"--leaves", "leaves", {Knot}},
                                             {"--p", "p", {TorusKnot}},
                                             {"--q", "q", {TorusKnot}},
                                             {"--curve-file", "curve-file", {Curve}},
                                         });
}

ParseResult failure(std::string message)
{
    ParseResult result;
    result.error = std::move(message);
    return result;
}

}  // namespace

ParseResult parseArguments(const std::vector<std::string_view>& args)
{
    ParseResult result;
    Options& options = result.options;
    const std::vector<tooloptions::Option> table = optionTable(options);
    const tooloptions::Parsed parsed = tooloptions::parse(table, args);
    if (!parsed.ok())
        return failure(parsed.error);
    if (!parsed.stop.empty()) {
        result.action = parsed.stop == "help" ? Action::Help : Action::Version;
        return result;
    }

    if (const std::string misplaced = misplacedOption(options); !misplaced.empty())
        return failure(misplaced);
    if (std::string error = shapeoptions::shapeError(options.shape); !error.empty())
        return failure(std::move(error));
    if (options.output.empty())
        return failure(tooloptions::noOutputFile);
    if (options.scale && options.size)
        return failure("options '--scale' and '--size' do not go together");
    Format named = Format::Obj;
    std::string extension;
    if (!options.format && formatFromExtension(options.output, named, extension) == Extension::Unknown)
        return failure(unknownExtensionMessage(extension));
    if (!options.texture.empty() && !isGltf(resolvedFormat(options)))
        return failure("option '--texture' applies to glb and gltf only");
    result.action = Action::Export;
    return result;
}
Format resolvedFormat(const Options& options)
{
    if (options.format)
        return *options.format;
    Format format = Format::Obj;
    std::string extension;
    return formatFromExtension(options.output, format, extension) == Extension::Known ? format : Format::Obj;
}

// the help below names the shapes' minimums in words
static_assert(kMaxCurveLineBytes == 65536 && Png::maxPixels == std::uint64_t{16384} * 16384 &&
              Png::maxFileBytes == (std::uint64_t{2} << 30) + (std::uint64_t{64} << 20));
static_assert(TrefoilKnot::kMinLeafCount == 2 && TrefoilKnot::kMinSectorCount == 18 &&
              Torus::kMinSectorCount == 3 && TrefoilKnot::kMinSideCount == 2 && Torus::kMinSideCount == 2);

std::string helpText()
{
    return "Usage: knot-export [OPTION]... -o FILE\n"
           "Writes the viewer's trefoil knot or its torus, a torus knot or a tube along a curve\n"
           "of your own, with any parameters, as a mesh file.\n"
           "\n"
           "  -o, --output FILE      the file to write (required); - writes to standard output.\n"
           "                         An existing file is replaced only by a complete export.\n"
           "      --format FORMAT    obj, ply (binary little-endian), ply-ascii, stl (binary),\n"
           "                         glb (binary glTF 2.0), gltf (glTF 2.0 JSON, its data inside)\n"
           "                         or 3mf; without it the extension of FILE decides (.obj, .ply,\n"
           "                         .stl, .glb, .gltf, .3mf); a name without an extension, and\n"
           "                         standard output, are obj; any other extension is an error\n"
           "      --shape SHAPE      knot (default), torus, torus-knot or curve\n"
           "      --major R          major radius (default 1); torus-knot: the torus's (1)\n"
           "      --minor R          minor radius (default 0.5); torus-knot: the torus's (0.4)\n"
           "      --tube R           tube radius (knot 0.2, torus-knot and curve 0.15)\n"
           "      --leaves N         knot only: number of leaves, at least 2 (default 3)\n"
           "      --p P, --q Q       torus-knot only: turns about the axis and through the\n"
           "                         hole, coprime and at least 1 (default T(2, 3))\n"
           "      --curve-file FILE  curve only (required): one point a line, x y z separated\n"
           "                         by blanks or a comma, # to the line end a comment; the\n"
           "                         loop closes back to the first point; at least 4 points.\n"
           "                         A smooth spline through them is swept. A line may hold\n"
           "                         at most 65536 bytes.\n"
           "      --sectors N        steps along the knot (at least 18), around the torus's\n"
           "                         ring (at least 3), or along a torus knot or curve (at\n"
           "                         least 3); default 90, torus-knot and curve 180\n"
           "      --sides N          steps around the tube, at least 2 (default 18)\n"
           "      --smooth, --flat   one normal per vertex, or one per quad with vertices of\n"
           "                         its own (default: knot flat, torus smooth)\n"
           "      --tube-mode MODE   knot, torus-knot, curve: project (default) or transform\n"
           "      --up AXIS          x, y or z (default z): the axis that points up\n"
           "      --scale F          multiply every position by F (after --up)\n"
           "      --size L           scale so that the largest extent is L (after --up). Units:\n"
           "                         3mf holds millimetres, glTF metres; obj, ply and stl carry\n"
           "                         none (slicers read them as millimetres). The knot is about\n"
           "                         3.1 across, the torus 3\n"
           "      --texture FILE     glb and gltf: embed this PNG as the knot's texture, laid\n"
           "                         on as the viewer lays grid4096x512.png. It is read once,\n"
           "                         and only from a regular file; its PNG header is checked\n"
           "                         first, an image of more than 16384 x 16384 pixels or a\n"
           "                         file of more than 2 GiB + 64 MiB is refused unread, and\n"
           "                         the bytes embedded are those that were decoded\n"
           "      --as-built         the shape's arrays as the viewer holds them: seam copies and\n"
           "                         a flat build's quad corners stay apart, so the surface is\n"
           "                         open along them (default: one closed surface)\n"
           "      --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Defaults are the viewer's shapes. A count below its minimum is raised to it and a\n"
           "radius that is not positive keeps its default, each with a warning.\n"
           "Exit status: 0 on success, 1 when the file cannot be written or the texture read,\n"
           "2 for a bad command line, a curve file that gives no curve, a texture that is not a\n"
           "PNG file, or values that make no usable mesh: too large for 32-bit vertex numbers or\n"
           "for the memory available, a tube folded over itself, coordinates that overflow\n"
           "(scaled or not), or a --scale or --size so small that the points run together.\n";
}

}  // namespace knotexport
