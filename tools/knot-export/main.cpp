// knot-export [OPTION]... -o FILE
//
// Writes the viewer's trefoil knot or torus, a torus knot or a tube along a
// curve file, with any parameters, as an OBJ, PLY, STL, glTF or 3MF mesh,
// without a window or GL. See --help.
#include "Export.h"
#include "Options.h"
#include "Output.h"

#include "AvailableMemory.h"
#include "FatalSignals.h"
#include "MeshBudget.h"
#include "StandardStreams.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int runFailure = 1;       // the mesh could not be built or written
constexpr int usageFailure = 2;     // the values make no mesh worth writing, or none that fits

void printError(const std::string& message) { std::fprintf(stderr, "knot-export: %s\n", message.c_str()); }

int printText(const std::string& text)
{
    std::string error;
    if (knotexport::writeOutput("-", text, error))
        return 0;
    printError(error);
    return runFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    openStandardStreams();
    using namespace knotexport;
    removeTemporaryFilesOnFatalSignals();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParseResult parsed = parseArguments(args);
    switch (parsed.action) {
    case Action::Help: return printText(helpText());
    case Action::Version: return printText(std::string("knot-export ") + KNOT_VERSION + "\n");
    case Action::Error: printError(parsed.error); return usageFailure;
    case Action::Run: break;
    }
    for (const std::string& refusal : {meshSizeError(parsed.options.shape), memoryError(parsed.options.shape, availableMemory())})
        if (!refusal.empty()) {
            printError(refusal);
            return usageFailure;
        }

    // a path that cannot be written fails at once, not after the mesh (and its union) is made
    OutputStream output;
    if (!output.open(parsed.options.output)) {
        printError(output.error());
        return runFailure;
    }

    std::optional<ShapeExport> shape;
    try {
        shape.emplace(parsed.options);
    } catch (const std::bad_alloc&) {
        printError("out of memory while building the mesh");
        return runFailure;
    }
    for (const std::string& warning : shape->warnings())
        printError("warning: " + warning);
    // a mesh unfit to write comes from its values, as a bad command line does
    if (!shape->error().empty()) {
        printError(shape->error());
        return shape->failsAsUsage() ? usageFailure : runFailure;
    }
    // about a file that is written; a refusal stays its one line
    for (const std::string& caution : shape->cautions())
        printError("warning: " + caution);

    // the file is written as it is formatted, and a replaced file changes only at the commit
    try {
        if (!shape->write(output) || !output.commit()) {
            // the writers fail by themselves only when the compressor cannot start
            printError(output.error().empty() ? "cannot compress the file: out of memory" : output.error());
            return runFailure;
        }
    } catch (const std::bad_alloc&) {
        printError("out of memory while writing the file");
        return runFailure;
    }
    return 0;
}
