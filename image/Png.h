// Png: one image decoded from a PNG file into 8-bit RGBA pixels (rows top to
// bottom, packed), plus a one-sentence message about the last operation.
// read and save return a success flag and print nothing; "No error." means
// nothing went wrong.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

class OutputFile;

class Png {
public:
    Png() = default;

    // Empties the image and gives its storage back; message "No error.".
    void clear();
    // Replaces the record with the decoded file; on failure the record is empty.
    // Only a regular file is read ("Failed to open the PNG file to read." for a
    // FIFO, a device or a directory, which is never waited on). The signature
    // and header are checked before the rest of the file is read, and two
    // limits keep a hostile file from exhausting memory: an image of more than
    // maxPixels pixels is refused before decoding ("The PNG image has more
    // than 268435456 pixels."), a file of more than maxFileBytes bytes before
    // it is read ("The PNG file is larger than 2214592512 bytes.").
    bool read(const char* fileName);
    // The same, and on success `fileBytes` holds the file as it was read and decoded, for a
    // caller that passes on the very bytes that were checked rather than reading the file again.
    bool read(const char* fileName, std::vector<unsigned char>& fileBytes);

    // 16384 x 16384, 1 GiB of RGBA: the largest texture that Mesa's llvmpipe
    // takes, so every image that GL can use still loads.
    static constexpr std::uint64_t maxPixels = std::uint64_t{16384} * 16384;
    // The largest such image stored without compression at 16 bits a channel
    // (2 GiB), with 64 MiB to spare for chunk framing and metadata.
    static constexpr std::uint64_t maxFileBytes = (std::uint64_t{2} << 30) + (std::uint64_t{64} << 20);
    // Encodes width x height RGBA pixels to fileName; only the message changes.
    // Written through OutputFile: a file is replaced only by a complete stream,
    // and when it cannot be written the result is false ("Failed to write the PNG
    // file (" + the system's reason + ").") and what was on disk stays.
    bool save(const char* fileName, int width, int height, int channelCount, const unsigned char* data);
    // The same into a file the caller opened (and so checked before making the
    // pixels); committed on success, aborted on failure.
    bool save(OutputFile& file, int width, int height, int channelCount, const unsigned char* data);

    void printReport() const;
    void printReport(std::ostream& out) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBitCount() const { return bitCount; }
    std::uint64_t getDataSize() const { return dataSize; }
    const unsigned char* getPixels() const { return pixels.get(); }
    const std::string& getMessage() const { return message; }
    // Why the last read failed, to show beside the message: the system's reason ("No such file
    // or directory"), what the file is instead of one that can be read ("a directory, not a
    // regular file", "an empty file", "not a PNG file") or the codec's own text for its code.
    // Empty after a success and when the message says it all.
    const std::string& getReason() const { return reason; }
    // Whether the last read failed because the file is no PNG at all: its first bytes are not
    // the PNG signature.
    bool isNotPng() const { return notPng; }
    // The pixel storage itself, for callers that check what it holds: empty, and no storage
    // at all, when there is no image.
    std::span<const unsigned char> getPixelBuffer() const { return {pixels.get(), static_cast<std::size_t>(dataSize)}; }

private:
    // The checks after the pointers', then the stream; false with the message set.
    bool encode(std::vector<unsigned char>& stream, int width, int height, int channelCount,
                const unsigned char* data);
    bool write(OutputFile& file, const std::vector<unsigned char>& stream);
    // read's work, `file` receiving the bytes read.
    bool readFile(const char* fileName, std::vector<unsigned char>& file);

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 0;
    std::uint64_t dataSize = 0;
    // malloc's, as LodePNG's own allocator is: a file stored as 8-bit RGBA keeps the buffer the
    // decoder made, instead of a copy of it
    struct FreeBytes {
        void operator()(unsigned char* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<unsigned char, FreeBytes> pixels;
    std::string message = "No error.";
    std::string reason;
    bool notPng = false;
};
