/*
 * Sends each picture to a PNG or into one WebP, as open() settles once for the whole run. A PNG is
 * saved and its file dropped within add(), which opens the next name when no file is held. WebP
 * pictures gather in the encoder and reach the file opened at the start only in finish().
 */
#include "PictureOutput.h"

#include "DisplayLoss.h"
#include "Png.h"

#include <algorithm>
#include <string_view>
#include <vector>

bool PictureOutput::openFile(const std::string& name, std::string& error)
{
    file = std::make_unique<OutputFile>();
    if (file->open(name, true)) {
        // a display lost from here on leaves this file as it was
        displayloss::watch(*file, name);
        return true;
    }
    error = file->error();
    return false;
}

bool PictureOutput::open(const RenderOptions& options, std::string& error)
{
    width = options.width;
    height = options.height;
    const int count = std::max(1, options.turntableFrames);
    // Rounded to the nearest millisecond: 7 frames give (3000 + 3) / 7 = 429.
    frameMs = std::max(1, (kTurnMs + count / 2) / count);
    if (pictureFormat(options) == PictureFormat::Webp)
        webp.emplace(width, height);
    else if (options.turntableFrames > 0)
        frames = options.frames;
    return openFile(frames.numbered() ? frames.name(0) : options.outputFile, error);
}

bool PictureOutput::add(int k, const unsigned char* rgba, std::string& error)
{
    if (webp) {
        if (webp->add(rgba, frameMs))
            return true;
        error = webp->getMessage();
        return false;
    }
    // Picture 0 finds the file that open() left here; a later numbered picture finds none and
    // opens its own.
    if (!file && !openFile(frames.name(k), error))
        return false;
    Png image;
    const bool saved = image.save(*file, width, height, 4, rgba);
    if (saved)
        displayloss::pictureCommitted();
    else
        error = file->error().empty() ? image.getMessage() : file->error();
    // Dropped only now, because the error above is read from it.
    file.reset();
    return saved;
}

bool PictureOutput::finish(std::string& error)
{
    if (!webp)
        return true;
    std::vector<unsigned char> bytes;
    if (!webp->finish(bytes)) {
        error = webp->getMessage();
        return false;
    }
    if (file->write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) && file->commit()) {
        displayloss::pictureCommitted();
        return true;
    }
    error = file->error();
    return false;
}
