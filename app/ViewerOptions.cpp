/*
 * Turns the command line into a ViewerOptions record, a request for help or version, or an error
 * text. The rows of the option table write straight into the record as they are parsed; checks
 * that need the whole line, for misplaced options and for the shape's values, follow afterwards.
 * withoutGlutOptions leaves out the arguments that belong to GLUT, and the help and version texts
 * stand beside the table they describe.
 */
#include "ViewerOptions.h"

#include "ShapeKeys.h"
#include "ToolOptions.h"
#include "TrefoilKnot.h"

#include <utility>

namespace {

// the scene draws its torus anyway, so the knot's place takes the other kinds
constexpr std::pair<std::string_view, ShapeKind> shapeWords[] = {
    {"knot", ShapeKind::Knot}, {"torus-knot", ShapeKind::TorusKnot}, {"curve", ShapeKind::Curve}};

// The rows hold references to `o`, so the record must outlive the table and stay in place while it
// is parsed; parseViewerCommandLine declares its result before the table for this reason.
std::vector<tooloptions::Option> optionTable(ViewerOptions& o)
{
    using namespace tooloptions;
    // Each row gives the long name, the short letter (0 for none), whether a value follows, and
    // the function that reads that value.
    std::vector<Option> table = {
        {"shape", 0, true,
         [&o](std::string_view v) {
             std::string problem = readWord(v, shapeWords, o.shape.kind);
             // An empty text means the word was accepted. Only then is the option noted as given,
             // which misplacedOption relies on later.
             if (problem.empty())
                 o.given.note("shape", v);
             return problem;
         }},
    };
    // N's range, as key N steps it
    for (Option& row : shapeoptions::shapeOptionRows(
             {"leaves", "p", "q", "curve-file", "major", "minor", "tube", "sectors", "sides", "smooth", "flat", "tube-mode"},
             o.shape, o.given, shapeoptions::CountRange{TrefoilKnot::kMinLeafCount, TrefoilKnot::kViewerMaxLeafCount}))
        table.push_back(std::move(row));
    table.insert(table.end(), {
        {"texture", 0, true, [&o](std::string_view v) { return readFileName(v, o.textureFile); }},
        {"help", 'h', false, {}},
        {"version", 0, false, {}},
    });
    return table;
}

// Run after parsing, when the kind is final, so `--p 2 --shape torus-knot` is judged the same as
// the two options in the other order.
std::string misplacedOption(const ViewerOptions& o)
{
    return shapeoptions::misplacedOption(o.given, o.shape.kind);
}

ViewerCommandLine failure(std::string error) { return ViewerCommandLine::failed(std::move(error)); }

}  // namespace

ViewerCommandLine parseViewerCommandLine(const std::vector<std::string_view>& args)
{
    ViewerCommandLine result;
    const std::vector<tooloptions::Option> table = optionTable(result.options);
    const tooloptions::Parsed parsed = tooloptions::parse(table, args);
    if (!parsed.ok())
        return failure(parsed.error);
    // Help and version have no reader in the table; the parser reports them through `stop`. They
    // are answered before the shape is checked, so a shape that would be refused does not hide the
    // help.
    if (!parsed.stop.empty()) {
        result.action = parsed.stop == "help" ? ViewerCommandLine::Action::Help : ViewerCommandLine::Action::Version;
        return result;
    }
    const ViewerOptions& o = result.options;
    // Placement is checked before values: an option that does not belong to the chosen shape is
    // reported ahead of an error in the shape itself.
    if (std::string misplaced = misplacedOption(o); !misplaced.empty())
        return failure(std::move(misplaced));
    if (std::string error = shapeoptions::shapeError(o.shape); !error.empty())
        return failure(std::move(error));
    return result;
}

// Leaves the viewer's own arguments in their order: `knot-viewer -geometry 800x600 --shape curve`
// gives `--shape` and `curve`. The views point into argv, so its strings must outlive the result.
std::vector<std::string_view> withoutGlutOptions(int argc, const char* const* argv)
{
    std::vector<std::string_view> left;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-display" || arg == "-geometry") {
            // These two take a value, which is skipped with them. If the option comes last, the
            // index runs past argc and the loop simply ends.
            ++i;
            continue;
        }
        // These stand alone, so the argument after them is kept. Names are compared whole;
        // anything else is left for the viewer's parser to accept or refuse.
        if (arg == "-direct" || arg == "-indirect" || arg == "-iconic" || arg == "-gldebug" || arg == "-sync")
            continue;
        left.push_back(arg);
    }
    return left;
}

// the help below names the limits in words
static_assert(TrefoilKnot::kMinLeafCount == 2 && TrefoilKnot::kViewerMaxLeafCount == 10);

// An option added to optionTable needs its line here too. The words "From 2 to 10" are tied to the
// code by the static_assert above, which stops the build when the range changes.
std::string viewerHelpText()
{
    return "Usage: knot-viewer [GLUT OPTION]... [OPTION]...\n"
           "Shows a tube swept along a knot, beside a translucent torus, in a window; every\n"
           "value of the tube changes live by key (press H in the window for the keys).\n"
           "GLUT's own options (-display DISPLAY, -geometry WxH+X+Y, ...) are taken first.\n"
           "\n"
           "      --shape SHAPE      knot (default: the trefoil), torus-knot or curve\n" +
           shapeoptions::shapeOptionHelp({
               {"leaves", "From 2 to 10, the range of key N"},
               {"p"},
               {"major"},
               {"minor"},
               {"curve-file"},
               {"tube", "A tube thicker than the curve's tightest bend is shown, with a warning"},
               {"sectors"},
               {"sides"},
               {"smooth"},
               {"tube-mode"},
           }) +
           "      --texture FILE     the texture image (default grid4096x512.png in the\n"
           "                         working folder, else beside the program)\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Keys I, E and C save the picture (knot-NNNN.png), the mesh (knot-NNNN.3mf and\n"
           "knot-NNNN.glb) in the working folder, never over a file that is there, and print\n"
           "the knot-export and knot-render commands that make the same again.\n"
           "Exit status: 0 when the window is closed, 2 for a bad command line, 1 when the\n"
           "texture named by --texture cannot be read or standard output cannot be written.\n";
}

// KNOT_VERSION has to be a string literal: it is joined to its neighbours at compile time, so the
// returned pointer stays valid for the whole run.
const char* viewerVersionText() { return "knot-viewer " KNOT_VERSION "\n"; }
