// Where knot-export writes: standard output, a device or pipe in place, or a
// regular file replaced whole through AtomicFile (which an interrupting signal
// cleans up after).
#pragma once

#include <string>
#include <string_view>

namespace knotexport {

// Writes `bytes` to `target`: "-" is standard output; an existing file that is not a
// regular file (a device, a pipe) is written in place, having nothing to replace; any
// other through AtomicFile. `error` gets one message line on failure.
bool writeOutput(const std::string& target, std::string_view bytes, std::string& error);

}  // namespace knotexport
