#include "CurveFromFile.h"

#include "CatmullRom.h"
#include "CurveFile.h"
#include "CurveTurning.h"

#include <algorithm>
#include <utility>

namespace {

// a file reversing at thousands of points names the first few; the line stays one line
constexpr std::size_t kNamedReversals = 5;

// "NAME:LINE: the curve turns back on itself ... (also at lines 9 and 12)"
std::string reversalMessage(const std::string& name, const std::vector<std::size_t>& lines)
{
    std::string message = name + ":" + std::to_string(lines.front()) +
                          ": the curve turns back on itself: the points before and after this one lie behind it on "
                          "one line, where a tube cannot follow it";
    if (lines.size() == 1)
        return message;
    const std::size_t named = std::min(lines.size(), kNamedReversals + 1);
    message += lines.size() == 2 ? " (also at line " : " (also at lines ";
    for (std::size_t k = 1; k < named; ++k) {
        if (k > 1)
            message += k + 1 == named && named == lines.size() ? " and " : ", ";
        message += std::to_string(lines[k]);
    }
    if (named < lines.size())
        message += " and " + std::to_string(lines.size() - named) + " more";
    return message + ")";
}

} // namespace

CurveResult curveFromFile(const std::string& path, int sampleCount)
{
    return curveFromParsed(readCurveFile(path), path, sampleCount);
}

CurveResult curveFromParsed(CurveFileResult file, const std::string& name, int sampleCount)
{
    CurveResult result;
    if (!file.error.empty()) {
        result.error = file.error;
        result.outOfMemory = file.outOfMemory;
        return result;
    }
    const CurveTurning turning = curveTurning(file.points);
    if (!turning.reversals.empty()) {
        std::vector<std::size_t> lines;
        for (const std::size_t point : turning.reversals)
            lines.push_back(file.lines[point]);
        std::sort(lines.begin(), lines.end());
        result.error = reversalMessage(name, lines);
        return result;
    }
    // a file that reads has 4 distinct points and no point equal to the one before it, so
    // the spline has segments
    result.samples = CatmullRomLoop(std::move(file.points)).sample(sampleCount);
    result.samples.turns = turning.turns;
    return result;
}
