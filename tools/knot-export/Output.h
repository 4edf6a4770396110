// Where knot-export writes: through OutputFile, "-" being standard output.
#pragma once

#include <string>
#include <string_view>

namespace knotexport {

// Writes `bytes` as the whole of `target`; `error` gets one message line on failure.
bool writeOutput(const std::string& target, std::string_view bytes, std::string& error);

}  // namespace knotexport
