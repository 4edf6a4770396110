// Names for what the viewer saves in its working folder: knot-0001.png,
// knot-0002.png, ... the first number that no file of the save's kinds has.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Saves stop here rather than take a name of another width.
inline constexpr int kMaxSaveNumber = 9999;

// "knot-0007" for 7.
std::string saveStem(int number);

// The first stem in `folder` (1 to kMaxSaveNumber) under which none of `extensions` (".png")
// names anything, a dangling link included; empty when all are taken.
std::string nextFreeStem(const std::string& folder, std::initializer_list<std::string_view> extensions);
