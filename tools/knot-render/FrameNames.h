// Where a picture goes: one PNG, one WebP (still or animated), or one PNG a
// frame named by a printf-style number (frame-%03d.png gives frame-000.png,
// frame-001.png, ...).
#pragma once

#include <string>
#include <string_view>

enum class PictureFormat { Png, Webp };

// WebP for a name ending in .webp (any case), else PNG (standard output's "-" included).
PictureFormat pictureFormatOf(std::string_view fileName);
// The extension of a name's last part (".jpg"), empty when it has none; a leading dot is none.
std::string_view extensionOf(std::string_view fileName);

// A file name with one frame number in it: %d, or %Nd / %0Nd with a width N of 1 to 9;
// "%%" stands for one "%".
class FramePattern {
public:
    // Empty when `name` holds exactly one such number and no other conversion,
    // else the reason ("'a%s.png' has a conversion other than %d").
    std::string read(std::string_view name);
    bool numbered() const { return hasNumber; }
    // The name of frame `k`: the number printed in its place, each %% as %.
    std::string name(int k) const;

private:
    std::string before, after;  // with each %% already one %
    int width = 0;
    bool zeros = false;
    bool hasNumber = false;
};
