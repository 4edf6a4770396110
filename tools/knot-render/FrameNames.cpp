/*
 * Picks a picture's format from its file name and builds the names of numbered frames, working on
 * the text alone. FramePattern::read has to run before name(): it splits the file name around its
 * number, and name() joins the halves again with a frame's number between them.
 */
#include "FrameNames.h"

#include "ToolOptions.h"

#include <algorithm>
#include <cctype>

PictureFormat pictureFormatOf(std::string_view fileName)
{
    constexpr std::string_view webp = ".webp";
    // Also keeps the subtraction below from wrapping round on a short name.
    if (fileName.size() < webp.size())
        return PictureFormat::Png;
    const std::string_view end = fileName.substr(fileName.size() - webp.size());
    const bool same = std::equal(end.begin(), end.end(), webp.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return same ? PictureFormat::Webp : PictureFormat::Png;
}

std::string_view extensionOf(std::string_view fileName)
{
    const std::size_t slash = fileName.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    // "a.b/knot" and ".png" both give an empty extension, "knot.tar.gz" gives ".gz".
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : last.substr(dot);
}

std::string FramePattern::read(std::string_view name)
{
    *this = FramePattern{};
    const std::string problem = tooloptions::quoted(name) + " has a conversion other than one %d";
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::string& text = hasNumber ? after : before;
        if (name[i] != '%') {
            text += name[i];
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            text += '%';
            ++i;
            continue;
        }
        // A second number is refused; a name with none passes, so callers ask numbered() as well.
        if (hasNumber)
            return problem;
        std::size_t at = i + 1;
        if (at < name.size() && name[at] == '0') {
            zeros = true;
            ++at;
        }
        // One digit only: "%12d" stops at the 2 and is refused.
        if (at < name.size() && name[at] >= '1' && name[at] <= '9')
            width = name[at++] - '0';
        if (at >= name.size() || name[at] != 'd')
            return problem;
        hasNumber = true;
        i = at;
    }
    return {};
}

std::string FramePattern::name(int k) const
{
    std::string number = std::to_string(k);
    // The width is a minimum: with %03d, 7 gives "007" and 1000 stays "1000".
    if (static_cast<int>(number.size()) < width)
        number.insert(0, static_cast<std::size_t>(width) - number.size(), zeros ? '0' : ' ');
    return before + number + after;
}
