#include "MeshSave.h"

#include "ByteSink.h"
#include "MeshExport.h"
#include "OutputFile.h"
#include "SaveNames.h"
#include "ShownShape.h"

#include <algorithm>
#include <iostream>
#include <optional>

std::string meshFileBytes(const BuiltShape& shape, meshfiles::Format format, std::vector<std::string>& warnings,
                          std::string& error)
{
    meshexport::ExportOptions options;
    options.format = format;
    const meshexport::MeshExport file(shape, options);
    if (!file.error().empty()) {
        error = "the mesh is not saved: " + file.error();
        return {};
    }
    for (const std::vector<std::string>* said : {&file.warnings(), &file.cautions()})
        for (const std::string& warning : *said)
            if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
                warnings.push_back(warning);
    meshfiles::StringSink sink;
    file.write(sink);
    return std::move(sink.text);
}

std::string meshFileBytes(const ShapeParameters& shape, const std::string& format, std::string& error)
{
    const BuiltShape built(shape);
    meshfiles::Format kind = meshfiles::Format::ThreeMf;
    meshfiles::formatFromName(format, kind);
    std::vector<std::string> warnings;
    return meshFileBytes(built, kind, warnings, error);
}

void saveShownMesh()
{
    const std::string stem = nextFreeStem(".", {".3mf", ".glb"});
    if (stem.empty()) {
        std::cerr << "knot-viewer: cannot save the mesh: knot-0001 to knot-" << kMaxSaveNumber << " are all taken"
                  << std::endl;
        return;
    }
    // the shape on screen; the scene's knot is built from the very record the knot's file is
    std::optional<BuiltShape> knotShape;
    const BuiltShape* shape = shownBuiltShape();
    if (!shape)
        shape = &knotShape.emplace(shownShape());
    std::vector<std::string> warnings;
    std::string saved;
    for (const auto& [format, extension] : {std::pair(meshfiles::Format::ThreeMf, ".3mf"),
                                            std::pair(meshfiles::Format::Glb, ".glb")}) {
        std::string error;
        const std::string bytes = meshFileBytes(*shape, format, warnings, error);
        const std::string name = stem + extension;
        OutputFile file;
        if (error.empty() && !(file.openNew(name) && file.write(bytes) && file.commit()))
            error = file.error();
        if (!error.empty()) {
            std::cerr << "knot-viewer: " << error << std::endl;
            return;
        }
        saved += saved.empty() ? name : " and " + name;
    }
    for (const std::string& warning : warnings)
        std::cerr << "knot-viewer: warning: " << warning << std::endl;
    std::cout << "saved " << saved << std::endl;
}
