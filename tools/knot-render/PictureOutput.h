// Where knot-render's pictures go: one PNG (a file or standard output), one
// WebP (a still, or a turntable's frames as one animation), or a turntable's
// frames as numbered PNG files. Each file is written whole (OutputFile).
#pragma once

#include "Options.h"
#include "OutputFile.h"
#include "WebpAnimation.h"

#include <memory>
#include <optional>
#include <string>

class PictureOutput {
public:
    // One turn of the turntable lasts this long in an animated file.
    static constexpr int kTurnMs = 3000;

    // Opens the first file, so that a path that cannot be written fails before anything is drawn.
    bool open(const RenderOptions& options, std::string& error);
    // Picture `k` of the run (0 for a still), width x height RGBA rows top first.
    bool add(int k, const unsigned char* rgba, std::string& error);
    // Writes what is still held (the animation) and closes the last file.
    bool finish(std::string& error);

private:
    bool openFile(const std::string& name, std::string& error);

    int width = 0;
    int height = 0;
    int frameMs = 0;
    FramePattern frames;              // numbered PNGs when it has a number
    std::optional<WebpAnimation> webp;
    std::unique_ptr<OutputFile> file;  // the file the next picture goes to
};
