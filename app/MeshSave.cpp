/*
 * Builds the bytes of a mesh file for a shape, and saves the shown shape as a pair of files under
 * one stem. Both files are made in memory before a name is claimed, so a shape the exporter
 * refuses creates no file. The lambda given to saveUnderNextFreeStem then claims both names,
 * writes both files and says whether the next number should be tried.
 */
#include "MeshSave.h"

#include "ByteSink.h"
#include "MeshExport.h"
#include "OutputFile.h"
#include "SaveNames.h"
#include "ShownShape.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    // `warnings` is shared by the calls for both formats, so a text already in it is not added
    // again; the order is that of first mention.
    for (const std::vector<std::string>* said : {&file.warnings(), &file.cautions()})
        for (const std::string& warning : *said)
            if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
                warnings.push_back(warning);
    meshfiles::StringSink sink;
    file.write(sink);
    return std::move(sink.text);
}

// Warnings are collected but not passed on; the caller hears only of a refusal, through `error`.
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
    // the shape on screen; the scene's knot is built from the very record the knot's file is
    std::optional<BuiltShape> knotShape;
    // Null means that no built shape is at hand; one is then built inside knotShape, which owns it
    // and keeps the pointer valid until the function returns.
    const BuiltShape* shape = shownBuiltShape();
    if (!shape)
        shape = &knotShape.emplace(shownShape());
    std::vector<std::string> warnings;
    std::string bytes[2];
    const std::pair<meshfiles::Format, const char*> files[2] = {{meshfiles::Format::ThreeMf, ".3mf"},
                                                                {meshfiles::Format::Glb, ".glb"}};
    for (int k = 0; k < 2; ++k) {
        std::string error;
        bytes[k] = meshFileBytes(*shape, files[k].first, warnings, error);
        if (!error.empty()) {
            std::cerr << "knot-viewer: " << error << std::endl;
            return;
        }
    }
    std::string error;
    const std::string stem = saveUnderNextFreeStem(".", {".3mf", ".glb"}, [&](const std::string& stem) {
        // both names are claimed before either is written: a name another viewer took moves both on
        OutputFile out[2];
        for (int k = 0; k < 2; ++k)
            if (!out[k].openNew(stem + files[k].second)) {
                // The reason is compared as text with the system's words for an existing file.
                // Only that case moves on to the next number; another failure, such as a folder
                // that cannot be written, ends the save with its message.
                if (out[k].reason() == std::strerror(EEXIST))
                    return SaveTry::NameTaken;
                error = out[k].error();
                return SaveTry::Failed;
            }
        for (int k = 0; k < 2; ++k)
            if (!(out[k].write(bytes[k]) && out[k].commit())) {
                error = out[k].error();
                return SaveTry::Failed;
            }
        return SaveTry::Saved;
    });
    if (stem.empty()) {
        // An empty stem has two causes. `error` is filled only by a failed try, so when it is
        // empty the names ran out.
        if (error.empty())
            std::cerr << "knot-viewer: cannot save the mesh: knot-0001 to knot-" << kMaxSaveNumber << " are all taken"
                      << std::endl;
        else
            std::cerr << "knot-viewer: " << error << std::endl;
        return;
    }
    for (const std::string& warning : warnings)
        std::cerr << "knot-viewer: warning: " << warning << std::endl;
    std::cout << "saved " << stem << ".3mf and " << stem << ".glb" << std::endl;
}
