// Png: one image decoded from a PNG file into 8-bit RGBA pixels (rows top to
// bottom, packed), plus a one-sentence message about the last operation.
// read and save return a success flag and print nothing; "No error." means
// nothing went wrong.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Png {
public:
    Png() = default;

    // Empties the image and gives its storage back; message "No error.".
    void clear();
    // Replaces the record with the decoded file; on failure the record is empty.
    bool read(const char* fileName);
    // Encodes width x height RGBA pixels to fileName; only the message changes.
    // The file is replaced only by a complete stream: when it cannot be written
    // the result is false ("Failed to write the PNG file.") and what was on disk
    // stays; a replaced file keeps its permissions, a new one gets 0644 less the
    // umask.
    bool save(const char* fileName, int width, int height, int channelCount, const unsigned char* data);

    void printReport() const;
    void printReport(std::ostream& out) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBitCount() const { return bitCount; }
    std::uint64_t getDataSize() const { return dataSize; }
    const unsigned char* getPixels() const { return pixels.data(); }
    const std::string& getMessage() const { return message; }
    // The pixel storage itself, for callers that check what it holds.
    const std::vector<unsigned char>& getPixelBuffer() const { return pixels; }

private:
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 0;
    std::uint64_t dataSize = 0;
    std::vector<unsigned char> pixels;
    std::string message = "No error.";
};
