/*
 * The shape is built again from its parameters, checked, and turned into file bytes in memory
 * before a file is opened. A shape that is refused therefore leaves no file behind. Saving runs
 * this once for each format under a shared name and stops at the first failure.
 */
#include "MeshSave.h"

#include "BuiltShape.h"
#include "ByteSink.h"
#include "GltfWriter.h"
#include "OutputFile.h"
#include "SaveNames.h"
#include "ShapeMeshFile.h"
#include "ShapeOptions.h"
#include "ShownShape.h"
#include "ThreeMfWriter.h"
#include "TubeSoundness.h"
#include "WriteMesh.h"

#include <cstdint>
#include <iostream>
#include <limits>

std::string meshFileBytes(const ShapeParameters& shape, const std::string& format, std::string& error)
{
    const BuiltShape built(shape);
    if (!built.error().empty()) {
        error = built.error();
        return {};
    }
    if (const TubeSoundness soundness = shapeSoundness(built); !soundness.writable()) {
        error = "the mesh is not saved: " + shapeoptions::soundnessMessage(soundness);
        return {};
    }
    const meshfiles::MeshView mesh = meshfiles::closedView(built);
    meshfiles::Format kind = meshfiles::Format::ThreeMf;
    meshfiles::formatFromName(format, kind);
    // both formats state their sizes in 32 bits
    const std::uint64_t bound = kind == meshfiles::Format::Glb ? meshfiles::glbSizeBound(mesh, 0)
                                                               : meshfiles::threeMfSizeBound(mesh);
    // The bound is held in 64 bits so that a large mesh cannot wrap round to a small size:
    // 4294967295 bytes pass, one more is refused before anything is written.
    if (bound > std::numeric_limits<std::uint32_t>::max()) {
        error = "the mesh is too large for one " + format + " file (4 GiB)";
        return {};
    }
    meshfiles::WriteSettings settings;
    // the comment knot-export writes, so the two files are the same bytes
    settings.comment = "knot-export " + meshfiles::describeShape(built.used());
    meshfiles::StringSink sink;
    meshfiles::writeMesh(kind, mesh, settings, {}, sink);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // file would be copied.
    return std::move(sink.text);
}

void saveShownMesh()
{
    // Both extensions are passed together so that the pair shares one number.
    const std::string stem = nextFreeStem(".", {".3mf", ".glb"});
    if (stem.empty()) {
        std::cerr << "knot-viewer: cannot save the mesh: knot-0001 to knot-" << kMaxSaveNumber << " are all taken"
                  << std::endl;
        return;
    }
    std::string saved;
    for (const std::string format : {"3mf", "glb"}) {
        std::string error;
        const std::string bytes = meshFileBytes(shownShape(), format, error);
        const std::string name = stem + "." + format;
        OutputFile file;
        // The chain stops at the first step that fails, so the message is that step's own. An
        // error from meshFileBytes skips the chain and is kept.
        if (error.empty() && !(file.openNew(name) && file.write(bytes) && file.commit()))
            error = file.error();
        if (!error.empty()) {
            std::cerr << "knot-viewer: " << error << std::endl;
            // If the glb fails, the 3mf committed before it stays on disk, and no "saved" line is
            // printed.
            return;
        }
        saved += saved.empty() ? name : " and " + name;
    }
    std::cout << "saved " << saved << std::endl;
}
