#include "WebpAnimation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>

WebpAnimation::WebpAnimation(int w, int h) : width(w), height(h)
{
    WebPAnimEncoderOptions options;
    if (WebPAnimEncoderOptionsInit(&options))
        encoder = WebPAnimEncoderNew(width, height, &options);
}

WebpAnimation::~WebpAnimation()
{
    if (encoder != nullptr)
        WebPAnimEncoderDelete(encoder);
}

bool WebpAnimation::fail(const std::string& why)
{
    message = why;
    return false;
}

bool WebpAnimation::add(const unsigned char* rgba, int durationMs)
{
    if (encoder == nullptr)
        return fail("Failed to start the WebP encoder.");
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return fail("Failed to set up the WebP encoder.");
    // lossless keeps the one-pixel edges and the overlay's text as drawn; method 1 of 0..6
    // is within a few per cent of the smallest files here at a fraction of the time
    config.lossless = 1;
    config.method = 1;
    config.quality = 50;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return fail("Failed to set up the WebP encoder.");
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    const bool imported = WebPPictureImportRGBA(&picture, rgba, width * 4) != 0;
    const bool added = imported && WebPAnimEncoderAdd(encoder, &picture, elapsedMs, &config) != 0;
    WebPPictureFree(&picture);
    if (!added)
        return fail(imported ? std::string("Failed to encode a WebP frame: ") + WebPAnimEncoderGetError(encoder) + "."
                             : "Out of memory while encoding a WebP frame.");
    elapsedMs += std::max(1, durationMs);
    ++frames;
    return true;
}

bool WebpAnimation::finish(std::vector<unsigned char>& bytes)
{
    if (encoder == nullptr)
        return fail("Failed to start the WebP encoder.");
    if (frames == 0)
        return fail("There is no frame to write.");
    WebPData data;
    WebPDataInit(&data);
    // the last frame's end, so that it is shown as long as the others
    const bool assembled =
        WebPAnimEncoderAdd(encoder, nullptr, elapsedMs, nullptr) != 0 && WebPAnimEncoderAssemble(encoder, &data) != 0;
    if (!assembled) {
        WebPDataClear(&data);
        return fail(std::string("Failed to assemble the WebP file: ") + WebPAnimEncoderGetError(encoder) + ".");
    }
    bytes.assign(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return true;
}
