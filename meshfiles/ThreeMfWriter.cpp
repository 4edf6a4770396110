/*
 * Writes a mesh as a ZIP of three XML parts: content types, relationships and the model. The
 * model's text passes through two buffers: ModelText gathers it, its Forward sink feeds each block
 * to the ZipStream, and the archive's bytes collect in a second OutputBuffer before they reach the
 * caller's sink. A refusal at the far end comes back along the same chain as false, and writing
 * stops there. The parts go out one after another, as the ZipStream has one entry open at a time.
 */
#include "ThreeMfWriter.h"

#include "ClosedMesh.h"
#include "OutputBuffer.h"
#include "ZipStream.h"

#include <string>

namespace meshfiles {

namespace {

constexpr std::string_view contentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    " <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    " <Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
    "</Types>\n";

constexpr std::string_view relationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    " <Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>\n"
    "</Relationships>\n";

// the longest lines: three floats of 15 characters ("-1.23456789e-38"), three 10-digit numbers
constexpr std::uint64_t longestVertexLine = 25 + 3 * 15;
// Markup takes 14 + 6 + 6 + 4 = 30 bytes, line break included; ten digits hold any 32-bit number.
constexpr std::uint64_t longestTriangleLine = 30 + 3 * 10;
constexpr std::uint64_t textBound = 4096;  // the fixed text around them and the comment

// XML text: our comment has no markup, but stays escaped all the same.
std::string escaped(std::string_view text)
{
    // One pass over the input, so an ampersand that an escape adds is not escaped again.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Model text gathered a block at a time, then passed into the archive's entry.
class ModelText {
public:
    explicit ModelText(ZipStream& zip) : zip(zip), sink(*this), out(sink) {}

    OutputBuffer& text() { return out; }
    // Flushes the last partial block into the entry; without it the end of the model would be
    // absent from the data, CRC and sizes that endEntry closes.
    bool finish() { return out.finish() && good; }

private:
    struct Forward final : ByteSink {
        explicit Forward(ModelText& owner) : owner(owner) {}
        bool write(std::string_view bytes) override { return owner.good = owner.zip.write(bytes); }
        ModelText& owner;
    };

    ZipStream& zip;
    bool good = true;
    // Declared before out, which keeps a reference to it, so it is constructed first and destroyed
    // later.
    Forward sink;
    OutputBuffer out;
};

bool writeModel(const MeshView& mesh, const WriteSettings& settings, OutputBuffer& out)
{
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<model unit=\"millimeter\" xml:lang=\"en-US\" "
               "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
               " <metadata name=\"Application\">");
    out.append(escaped(settings.comment));
    out.append("</metadata>\n <resources>\n  <object id=\"1\" type=\"model\">\n   <mesh>\n    <vertices>\n");
    // The order here gives each vertex its number, from 0, and the triangles below refer to it
    // through positionOf.
    for (std::size_t p = 0; p < mesh.positionCount(); ++p) {
        const std::array<float, 3> position = scaledPosition(mesh, p, settings.scale);
        out.append("<vertex x=\"");
        out.appendFloat(position[0]);
        out.append("\" y=\"");
        out.appendFloat(position[1]);
        out.append("\" z=\"");
        out.appendFloat(position[2]);
        out.append("\"/>\n");
        if (!out.spill())
            return false;
    }
    out.append("    </vertices>\n    <triangles>\n");
    const std::span<const std::uint32_t> indices = mesh.arrays().indices;
    // f + 2 keeps an incomplete last triple from being read: with 7 indices, f takes 0 and 3.
    for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
        out.append("<triangle v1=\"");
        out.appendUnsigned(mesh.positionOf(indices[f]));
        out.append("\" v2=\"");
        out.appendUnsigned(mesh.positionOf(indices[f + 1]));
        out.append("\" v3=\"");
        out.appendUnsigned(mesh.positionOf(indices[f + 2]));
        out.append("\"/>\n");
        if (!out.spill())
            return false;
    }
    out.append("    </triangles>\n   </mesh>\n  </object>\n </resources>\n"
               " <build>\n  <item objectid=\"1\"/>\n </build>\n</model>\n");
    // Spills only a full block; the remainder waits for ModelText::finish.
    return out.spill();
}

}  // namespace

std::uint64_t threeMfSizeBound(const MeshView& mesh)
{
    // Counts the text before compression: 8 positions and 12 triangles give 4096 + 70 * 8 + 60 *
    // 12 = 5376 bytes.
    return textBound + longestVertexLine * mesh.positionCount() +
           longestTriangleLine * mesh.arrays().triangleCount();
}

bool writeThreeMf(const MeshView& mesh, const WriteSettings& settings, ByteSink& sink, ZipMethod method)
{
    OutputBuffer out(sink);
    ZipStream zip(out, method);
    if (!zip.beginEntry("[Content_Types].xml") || !zip.write(contentTypes) || !zip.endEntry())
        return false;
    if (!zip.beginEntry("_rels/.rels") || !zip.write(relationships) || !zip.endEntry())
        return false;
    if (!zip.beginEntry("3D/3dmodel.model"))
        return false;
    ModelText model(zip);
    if (!writeModel(mesh, settings, model.text()) || !model.finish())
        return false;
    return zip.endEntry() && zip.finish();
}

}  // namespace meshfiles
