// A closed curve read from text: one point a line as three numbers x y z,
// separated by spaces, tabs or one comma (with blanks around it or not); `#`
// starts a comment that runs to the line end; blank lines are skipped; CR LF
// line ends are taken, and a UTF-8 byte-order mark before the first line is skipped. The loop closes from the last point back to the first, so
// a last point that repeats the first is dropped. A curve needs at least 4
// distinct points, no point equal to the one before it, and every number finite
// in single precision. A line may hold at most kMaxCurveLineBytes bytes before its
// line end (a CR of CR LF and any comment included).
//
// An error is one line "NAME:LINE: what is wrong" (or "NAME: ..." when the file
// cannot be read), with the offending text quoted; then there are no points. A line with a
// decimal comma, or a header of words before the first point, is told how to write it.
#pragma once

#include "CurveSamples.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Three numbers written out to every digit a double has, blanks and a comment beside them, stay
// far below this; a longer line is not a point line but a file of another kind, and refusing it
// at once keeps reading linear in the file's size, whatever its lines.
constexpr std::size_t kMaxCurveLineBytes = 65536;

struct CurveFileResult {
    std::vector<CurvePoint> points;  // the loop, without a repeated first point
    std::vector<std::size_t> lines;  // the file's line of each point, counted from 1
    std::string error;               // empty on success
    bool outOfMemory = false;        // the error is "NAME: out of memory while reading the curve file"
};

// The points of `text`; `name` labels the errors. The text is split at line starts into
// `pieces` (at most 4096), piece k from the first line that starts at or after k / pieces of
// it, parsed on up to that many threads (at most kMaxThreads, 16); the result, error included, is the same
// for any count. 0 picks it from the size: one piece below 256 KiB, and no thread started.
CurveFileResult parseCurvePoints(std::string_view text, const std::string& name, unsigned pieces = 0);

// The whole file at `path` read and parsed; the errors name the path as given. Memory that
// runs out meanwhile is an error of its own, so that a program need not guess what it was doing.
CurveFileResult readCurveFile(const std::string& path);
