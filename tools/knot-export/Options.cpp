/*
 * Turns knot-export's command line into Options, settles the output format and holds the help
 * text. parseArguments builds a table whose handlers write straight into the result's options,
 * runs the shared parser over it, and then makes the checks that need more than one option at
 * once. The first check that fails ends the parse with its message. Help and version return before
 * those checks, so they need no output file. resolvedFormat gives the format for both the texture
 * check here and the export itself.
 */
#include "Options.h"

#include "CurveFile.h"
#include "OutputChecks.h"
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

// The word is read into a local first, so the field is set only by a known format. While the field
// stays empty, the extension of the output name decides.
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
    // Keeps the number together with the text as typed, so a later message can quote the user's
    // own words: "0.50" is stored as 0.5 and "0.50".
    return [&field](std::string_view value) {
        float number = 0.0f;
        std::string problem = tooloptions::readFloat(value, number);
        // The reader's own problem goes first; otherwise unreadable text, which may leave the
        // number at 0, would be reported as not positive. Written as !(number > 0), the test also
        // catches a NaN, which number <= 0 would let through.
        if (problem.empty() && !(number > 0.0f))
            problem = tooloptions::quoted(value) + " is not a positive number";
        if (problem.empty())
            field = Given<float>{number, std::string(value)};
        return problem;
    };
}

// The handlers capture `o` or its fields by reference, so the object must stay in place for as
// long as the table is used.
std::vector<tooloptions::Option> optionTable(Options& o)
{
    // help and version have no handler: the parser reports them through its `stop` name, which
    // parseArguments turns into an action.
    std::vector<tooloptions::Option> table = {
        {"help", 0, false, {}},
        {"version", 0, false, {}},
        {"output", 'o', true, [&o](std::string_view v) { return tooloptions::readFileName(v, o.output); }},
        {"format", 0, true, formatWord(o.format)},
    };
    // The names must match those that shapeOptionRows knows, since it skips others without an
    // error. The temporary vector lives until the loop ends, so its rows can be moved out.
    for (tooloptions::Option& row :
         shapeoptions::shapeOptionRows({"shape", "major", "minor", "tube", "leaves", "p", "q", "curve-file", "sectors",
                                        "sides", "smooth", "flat", "tube-mode", "up"},
                                       o.shape, o.given))
        table.push_back(std::move(row));
    // Both texture options write the same field, so the last one handled wins: "--texture
    // --texture-file a.png" embeds a.png. An empty field means that no texture was asked for.
    table.insert(table.end(), {
        {"scale", 0, true, positive(o.scale)},
        {"size", 0, true, positive(o.size)},
        // a flag, as knot-render's: "--texture -o k.glb" must not take -o for the image
        {"texture", 0, false, [&o](std::string_view) { o.texture = kGridTexture; return std::string(); }},
        {"texture-file", 0, true, [&o](std::string_view v) { return tooloptions::readFileName(v, o.texture); }},
        {"as-built", 0, false, [&o](std::string_view) { o.asBuilt = true; return std::string(); }},
        {"union", 0, false, [&o](std::string_view) { o.unite = true; return std::string(); }},
    });
    return table;
}

ParseResult failure(std::string message) { return ParseResult::failed(std::move(message)); }

}  // namespace

ParseResult parseArguments(const std::vector<std::string_view>& args)
{
    ParseResult result;
    // A reference into `result`, not a copy: what the handlers write is already in place when
    // `result` is returned.
    Options& options = result.options;
    const std::vector<tooloptions::Option> table = optionTable(options);
    const tooloptions::Parsed parsed = tooloptions::parse(table, args);
    // A failure returns a new result, so the options read up to that point are dropped.
    if (!parsed.ok())
        return failure(parsed.error);
    // Returning here lets "knot-export --help" succeed although no -o is given.
    if (!parsed.stop.empty()) {
        result.action = parsed.stop == "help" ? Action::Help : Action::Version;
        return result;
    }

    // Can only be asked once every argument is read, as a --shape at the end still governs the
    // options before it. It comes before shapeError, so an option of another kind is named before
    // the chosen kind's own values are judged.
    if (const std::string misplaced = shapeoptions::misplacedOption(options.given, options.shape.kind);
        !misplaced.empty())
        return failure(misplaced);
    if (std::string error = shapeoptions::shapeError(options.shape); !error.empty())
        return failure(std::move(error));
    if (options.output.empty())
        return failure(tooloptions::noOutputFile);
    // The curve file counts as an input only when a curve is to be built; for other kinds null is
    // passed in its place. The check matters because the export replaces an existing file, which
    // would destroy an input of the same name.
    const bool curve = options.shape.kind == ShapeKind::Curve;
    if (std::string same = outputIsInput(options.output, {{"--curve-file", curve ? &options.shape.curve.file : nullptr},
                                                          {"--texture-file", &options.texture}});
        !same.empty())
        return failure(std::move(same));
    // Each of the two settles the scale by itself, one as a factor and the other through the
    // largest extent, so together they could contradict each other.
    if (options.scale && options.size)
        return failure("options '--scale' and '--size' do not go together");
    // `named` only fills the parameter; the return value is what counts here. With --format given
    // the extension is not looked at, so "-o knot.txt --format stl" passes, while "-o knot.txt"
    // alone is refused. A name without an extension is not Unknown and goes through as obj.
    Format named = Format::Obj;
    std::string extension;
    if (!options.format && formatFromExtension(options.output, named, extension) == Extension::Unknown)
        return failure(unknownExtensionMessage(extension));
    // Must follow the extension check: resolvedFormat answers Obj for an unknown extension, and
    // the user would then read about textures instead of the real mistake. "-o k.stl --texture"
    // ends here, since the texture field is set and stl is not a glTF format.
    if (!options.texture.empty() && !isGltf(resolvedFormat(options)))
        return failure("options '--texture' and '--texture-file' apply to glb and gltf only");
    // One asks for the shape's arrays unchanged, the other for a surface cut anew, so no file
    // could satisfy both.
    if (options.unite && options.asBuilt)
        return failure("options '--union' and '--as-built' do not go together");
    // the union cuts the surface anew: no texture coordinate of the tube's survives it
    if (options.unite && !options.texture.empty())
        return failure("option '--union' and a texture do not go together: the union keeps no texture coordinates");
    // Set last, so an action of Run means that every check above has passed.
    result.action = Action::Run;
    return result;
}
// --format wins over the extension: "-o k.ply --format obj" is obj. Without it, anything but a
// known extension gives Obj, including an unknown one, so options that did not pass through
// parseArguments get no error here.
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
// A changed minimum stops the build here, a reminder that the text below must change with it: "At
// least 2" for leaves, "at least 3" for the torus's sectors, and 2 sides as the flat ribbon.
static_assert(TrefoilKnot::kMinLeafCount == 2 && TrefoilKnot::kMinSectorCount == 18 &&
              Torus::kMinSectorCount == 3 && TrefoilKnot::kMinSideCount == 2 && Torus::kMinSideCount == 2);

// The options shared with other code get their lines from shapeOptionHelp; an entry here gives a
// name and, where needed, words of this tool's own. Some of these continue a sentence, such as ";
// fewer is written with a warning", so they have to be read joined to the shared text.
std::string helpText()
{
    // Adjacent literals are joined before the + applies, so the text is three pieces: the usage,
    // the shape options, and the rest. The volumes quoted for --union belong to --leaves 5 --size
    // 80 with the other values at their defaults, and no assertion guards them: if the knot's
    // defaults change, they must be measured again.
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
           "      --shape SHAPE      knot (default), torus, torus-knot or curve\n" +
           shapeoptions::shapeOptionHelp({
               {"major"},
               {"minor"},
               {"tube", "A curve far larger than the knots (points in millimetres, say) with the default tube "
                        "gets a warning naming a --tube of its size; a tube thicker than the curve's tightest "
                        "bend is refused, naming the largest that fits"},
               {"leaves", "At least 2"},
               {"p"},
               {"curve-file"},
               {"sectors", "; fewer is written with a warning. For the torus: steps around its ring (default "
                           "90, at least 3)"},
               {"sides", "2 is a flat ribbon, no solid: refused for stl and 3mf, written with a warning for "
                         "the other formats"},
               {"smooth", "The torus is smooth by default"},
               {"tube-mode"},
               {"up"},
           }) +
           "      --scale F          multiply every position by F (after --up)\n"
           "      --size L           scale so that the largest extent is L (after --up). Units:\n"
           "                         3mf holds millimetres, glTF metres; obj, ply and stl carry\n"
           "                         none (slicers read them as millimetres). The knot is about\n"
           "                         3.1 across, the torus 3\n"
           "      --texture          glb and gltf: embed the project's grid (grid4096x512.png in\n"
           "                         the working directory) as the knot's texture, laid on as\n"
           "                         the viewer lays it\n"
           "      --texture-file F   the same with the PNG image F\n"
           "                         A texture is read once, and only from a regular file; its\n"
           "                         PNG header is checked first, an image of more than 16384 x\n"
           "                         16384 pixels or a file of more than 2 GiB + 64 MiB is\n"
           "                         refused unread, and the bytes embedded are those decoded\n"
           "      --as-built         the shape's arrays as the viewer holds them: seam copies and\n"
           "                         a flat build's quad corners stay apart, so the surface is\n"
           "                         open along them (default: one closed surface)\n"
           "      --union            write the tube united with itself. A tube whose strands\n"
           "                         come closer than its thickness (the knot from 5 leaves\n"
           "                         on, thick torus knots) passes through itself: slicers\n"
           "                         still call the file manifold and slice it, but count\n"
           "                         the overlap twice in its volume, and so in its weight\n"
           "                         and cost (--leaves 5 --size 80: 46,942 mm3 for a solid\n"
           "                         of 46,479); Boolean and CNC tools fail on it. --union\n"
           "                         cuts the surface where it crosses itself and keeps the\n"
           "                         outside: one closed solid of the true volume. Without it\n"
           "                         such a file is written as it is, with a warning naming\n"
           "                         the --tube that clears. The union's normals are the mean\n"
           "                         of its faces' and it has no texture coordinates (zeros)\n"
           "      --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Defaults are the viewer's shapes. A count below its minimum is raised to it and a\n"
           "radius that is not positive keeps its default, each with a warning.\n"
           "Exit status: 0 on success, 1 when the file cannot be written or the texture read,\n"
           "2 for a bad command line, a curve file that gives no curve or turns back on itself,\n"
           "a texture that is not a PNG file, or values that make no usable mesh: too large for\n"
           "32-bit vertex numbers or for the memory available, a tube folded over itself,\n"
           "coordinates that overflow (scaled or not), a --scale or --size so small that the\n"
           "points run together, or a two-sided tube for stl or 3mf.\n";
}

}  // namespace knotexport
