// A closed curve from a curve file as a tube sweeps it: the file's points
// (CurveFile.h) followed by the closed centripetal Catmull-Rom spline
// (CatmullRom.h) and sampled evenly by arc length, so that a sparse file still
// gives a smooth tube and a dense one the path it holds.
#pragma once

#include "CurveFile.h"
#include "CurveSamples.h"

#include <string>

// sampleCount + 1 samples (n raised to 3) with unit tangents, or the file's one-line error and no samples;
// a file whose loop turns back on itself is refused naming the lines where it does (CurveTurning.h).
CurveResult curveFromFile(const std::string& path, int sampleCount);
// The same for points already parsed (a page's dropped file, parseCurvePoints): a curve that turns
// back on itself is refused naming its lines, with `name` in front.
CurveResult curveFromParsed(CurveFileResult file, const std::string& name, int sampleCount);
