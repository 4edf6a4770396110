// The colour a picture is cleared to: a few names, #rgb or #rrggbb, or
// transparent (alpha 0, kept in the written picture).
#pragma once

#include <string>
#include <string_view>

struct Background {
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // the viewer's clear colour; alpha 0 is no more than a window shows
    bool transparent = false;                  // the picture keeps the alpha the frame holds
};

// Reads black, white, grey (gray), transparent, #rgb or #rrggbb (either case) into `value`,
// or returns what is wrong with the text and leaves `value` alone.
std::string readBackground(std::string_view text, Background& value);
