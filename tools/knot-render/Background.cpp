/*
 * Turns a colour's text into clear values, trying transparent first, then hex digits, then the
 * named grey levels. The result is gathered in locals and stored only once the text is known, so a
 * refusal leaves the caller's value untouched.
 */
#include "Background.h"

#include "ToolOptions.h"

#include <utility>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// #rgb or #rrggbb into three channels of 0..255; false for anything else.
bool readHex(std::string_view text, int (&channels)[3])
{
    // With the length settled first, text[0] and the digit reads below stay inside the text.
    if (text.size() != 4 && text.size() != 7)
        return false;
    if (text[0] != '#')
        return false;
    const std::size_t width = text.size() == 4 ? 1 : 2;
    for (std::size_t c = 0; c < 3; ++c) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int digit = hexDigit(text[1 + c * width + k]);
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        // A single digit counts as itself doubled: 8 gives 8 * 17 = 136, the same as 88.
        channels[c] = width == 1 ? value * 17 : value;
    }
    return true;
}

constexpr std::pair<std::string_view, int> named[] = {{"black", 0}, {"white", 255}, {"grey", 128}, {"gray", 128}};

}  // namespace

std::string readBackground(std::string_view text, Background& value)
{
    if (text == "transparent") {
        value = Background{{0.0f, 0.0f, 0.0f, 0.0f}, true};
        return {};
    }
    int channels[3] = {0, 0, 0};
    bool known = readHex(text, channels);
    for (const auto& [name, level] : named)
        if (text == name) {
            channels[0] = channels[1] = channels[2] = level;
            known = true;
        }
    if (!known)
        return tooloptions::quoted(text) + " is not a colour: #rrggbb, #rgb, black, white, grey or transparent";
    // Alpha is 0 here as well, so only the flag tells black from transparent.
    value = Background{{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, 0.0f}, false};
    return {};
}
