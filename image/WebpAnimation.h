// WebpAnimation: frames of 8-bit RGBA pixels (rows top to bottom, packed, the
// layout Png keeps) encoded as one WebP file by libwebp's animation encoder,
// losslessly, looping for ever. One frame makes a still WebP image. Like Png,
// it prints nothing and keeps a one-sentence message about the last failure.
#pragma once

#include <string>
#include <vector>

struct WebPAnimEncoder;

class WebpAnimation {
public:
    // Every frame is width x height; false from add() when the encoder could not be made.
    WebpAnimation(int width, int height);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Encodes the next frame, shown for durationMs milliseconds (at least 1).
    bool add(const unsigned char* rgba, int durationMs);
    // The whole file of the frames added so far; false with the message when there are none.
    bool finish(std::vector<unsigned char>& bytes);

    const std::string& getMessage() const { return message; }

private:
    bool fail(const std::string& why);

    int width;
    int height;
    int elapsedMs = 0;
    int frames = 0;
    WebPAnimEncoder* encoder = nullptr;
    std::string message = "No error.";
};
