#include "CurveFromFile.h"

#include "CatmullRom.h"
#include "CurveFile.h"

#include <utility>

CurveResult curveFromFile(const std::string& path, int sampleCount)
{
    CurveResult result;
    CurveFileResult file = readCurveFile(path);
    if (!file.error.empty()) {
        result.error = file.error;
        result.outOfMemory = file.outOfMemory;
        return result;
    }
    // a file that reads has 4 distinct points and no point equal to the one before it, so
    // the spline has segments
    result.samples = CatmullRomLoop(std::move(file.points)).sample(sampleCount);
    return result;
}
