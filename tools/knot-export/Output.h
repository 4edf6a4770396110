// Where knot-export writes: through OutputFile, "-" being standard output.
#pragma once

#include "ByteSink.h"
#include "OutputFile.h"

#include <string>
#include <string_view>

namespace knotexport {

// Writes `bytes` as the whole of `target`; `error` gets one message line on failure.
bool writeOutput(const std::string& target, std::string_view bytes, std::string& error);

// The same file written a block at a time as the encoders format it: open, write as often
// as needed, then commit, which is when a replaced file changes. Without a commit (a failed
// write, the object destroyed) the old file stays as it was.
class OutputStream final : public meshfiles::ByteSink {
public:
    bool open(const std::string& target) { return file.open(target, true); }
    bool write(std::string_view bytes) override { return file.write(bytes); }
    bool commit() { return file.commit(); }
    // One message line after a failure.
    const std::string& error() const { return file.error(); }

private:
    OutputFile file;
};

}  // namespace knotexport
