/*
 * Maps between mesh formats, the words that select them and the file extensions that imply them.
 * The lookups and the lists in the messages read one table, so an entry added there reaches them
 * all, in table order. A format is set only on a match, but an extension that matches nothing is
 * still handed back, ready for unknownExtensionMessage.
 */
#include "Formats.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace meshfiles {

namespace {

struct FormatNames {
    Format format;
    std::string_view word;       // for --format
    std::string_view extension;  // empty: none of its own
};

constexpr FormatNames formats[] = {
    {Format::Obj, "obj", "obj"},   {Format::Ply, "ply", "ply"},    {Format::PlyAscii, "ply-ascii", ""},
    {Format::Stl, "stl", "stl"},   {Format::Glb, "glb", "glb"},    {Format::Gltf, "gltf", "gltf"},
    {Format::ThreeMf, "3mf", "3mf"},
};

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // casts keep negative char values out of tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool formatFromName(std::string_view word, Format& format)
{
    for (const FormatNames& names : formats)
        if (names.word == word) {
            format = names.format;
            return true;
        }
    return false;
}

std::string formatNames()
{
    std::string text;
    const std::size_t count = std::size(formats);
    for (std::size_t k = 0; k < count; ++k) {
        // With seven words, k = 6 is joined by " or " and the ones between by commas.
        if (k > 0)
            text += k + 1 == count ? " or " : ", ";
        text += formats[k].word;
    }
    return text;
}

std::vector<std::string_view> formatWords()
{
    std::vector<std::string_view> words;
    for (const FormatNames& names : formats)
        words.push_back(names.word);
    return words;
}

bool isGltf(Format format) { return format == Format::Glb || format == Format::Gltf; }

Extension formatFromExtension(std::string_view fileName, Format& format, std::string& extension)
{
    if (fileName == "-")
        return Extension::None;
    // Cutting off the directories first keeps a dot in one of them from counting: "v1.2/knot" has
    // no extension.
    const std::size_t slash = fileName.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    // a leading dot names a hidden file, not an extension
    if (dot == std::string_view::npos || dot == 0)
        return Extension::None;
    extension = base.substr(dot + 1);
    // "knot." gets this far with an empty extension; skipping the entries without one keeps it
    // from matching ply-ascii, so it ends as Unknown.
    for (const FormatNames& names : formats)
        if (!names.extension.empty() && equalIgnoringCase(extension, names.extension)) {
            format = names.format;
            return Extension::Known;
        }
    return Extension::Unknown;
}

std::string unknownExtensionMessage(const std::string& extension)
{
    std::string known;
    for (const FormatNames& names : formats)
        if (!names.extension.empty())
            known += std::string(known.empty() ? "" : ", ") + "." + std::string(names.extension);
    return "the extension '." + extension + "' names no format knot-export writes (" + known +
           "); give --format " + formatNames();
}

}  // namespace meshfiles
