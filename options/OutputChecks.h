// What the programs check of their output's name before any work: not one of their inputs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// One line when `output` is the same file as one of `inputs` (an option and the file it names),
// which writing it would destroy: "the output 'ring.obj' is the --curve-file itself; writing it
// would destroy it: give another -o". Empty otherwise, and for standard output ("-").
std::string outputIsInput(const std::string& output,
                          std::initializer_list<std::pair<std::string_view, const std::string*>> inputs);
