// Whether two names are one file: a program that writes what it reads must not take one of
// its inputs for its output, or the input is gone once the output is in place.
#pragma once

#include <string>

// True when both names are there and are the same file (device and inode: a link or another
// spelling of the path counts); false when either is missing or they differ.
bool sameFile(const std::string& a, const std::string& b);
