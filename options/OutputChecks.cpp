/*
 * Compares the output with each input through sameFile and words the refusal for the first match,
 * passing over inputs whose pointer is null.
 */
#include "OutputChecks.h"

#include "SameFile.h"
#include "ToolOptions.h"

std::string outputIsInput(const std::string& output,
                          std::initializer_list<std::pair<std::string_view, const std::string*>> inputs)
{
    if (output == "-")
        return {};
    for (const auto& [option, input] : inputs)
        if (input && sameFile(output, *input))
            return "the output " + tooloptions::quoted(output) + " is the " + std::string(option) +
                   " itself; writing it would destroy it: give another -o";
    return {};
}
