/*
 * Passes the whole content on in one call, error message included.
 */
#include "Output.h"

#include "OutputFile.h"

namespace knotexport {

bool writeOutput(const std::string& target, std::string_view bytes, std::string& error)
{
    return writeWholeFile(target, bytes, error);
}

}  // namespace knotexport
