// Names for what the viewer saves in its working folder: knot-0001.png,
// knot-0002.png, ... the first number that no file of the save's kinds has.
#pragma once

#include <functional>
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

// What one try at saving under a stem came to.
enum class SaveTry { Saved, NameTaken, Failed };

// Saves under the next free stem in `folder`, `save(stem)` writing the files (never over one);
// when another program took the name between the look and the write (two viewers in one
// folder), the next free stem is tried, up to kMaxSaveNumber times. The stem saved under, or
// empty when every name is taken or `save` failed otherwise.
std::string saveUnderNextFreeStem(const std::string& folder, std::initializer_list<std::string_view> extensions,
                                  const std::function<SaveTry(const std::string& stem)>& save);
