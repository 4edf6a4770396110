#include "Png.h"

#include "OutputFile.h"

#include <lodepng.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const noError = "No error.";
const char* const openFailed = "Failed to open the PNG file to read.";
const std::string tooManyPixels = "The PNG image has more than " + std::to_string(Png::maxPixels) + " pixels.";
const std::string fileTooLarge = "The PNG file is larger than " + std::to_string(Png::maxFileBytes) + " bytes.";

const char* const emptyFile = "an empty file";
const char* const notPngFile = "not a PNG file";

// What a file that is no regular file is, as the reason it cannot be read as one.
std::string notRegular(mode_t mode)
{
    const char* kind = S_ISDIR(mode)    ? "a directory"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a file";
    return std::string(kind) + ", not a regular file";
}

// Whether the bytes read so far agree with the PNG signature: a file that does not is
// no PNG at all, whatever the decoder's code for it (27 when it is short, 28 when not).
bool startsAsPng(const std::vector<unsigned char>& file)
{
    static constexpr unsigned char signature[] = {137, 80, 78, 71, 13, 10, 26, 10};
    const std::size_t compared = std::min(file.size(), sizeof signature);
    return std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(compared), signature);
}

// The signature and the IHDR chunk: all that LodePNG looks at to learn an image's size and format.
constexpr std::size_t headerBytes = 33;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// Appends what the file holds to `bytes` until its end, or until `bytes` holds
// `limit` bytes; false on a read error. The storage that the caller reserved is
// filled first, so a file of the size that fstat gave is read without growing it.
bool readUpTo(int fd, std::vector<unsigned char>& bytes, std::size_t limit)
{
    unsigned char spill[65536];
    while (bytes.size() < limit) {
        const std::size_t start = bytes.size();
        const std::size_t room = bytes.capacity() - start;
        const std::size_t want = std::min(limit - start, room > 0 ? room : sizeof spill);
        unsigned char* into = spill;
        if (room > 0) {
            bytes.resize(start + want);
            into = bytes.data() + start;
        }
        const ssize_t n = ::read(fd, into, want);
        const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
        if (room > 0)
            bytes.resize(start + got);
        else
            bytes.insert(bytes.end(), spill, spill + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
    }
    return true;
}

// LodePNG's decode with its default settings, the pixels as 8-bit RGBA in `pixels`
// (malloc'd, `size` bytes). Left to itself the decoder converts into a buffer of
// its own, which would then be copied: the image would be written twice and held
// twice. So the image is decoded as the file stores it; a file stored as 8-bit
// RGBA is already the image, and any other is converted straight into `pixels`
// under the same test that the decoder applies before it converts.
unsigned decodeRgba(unsigned char*& pixels, std::size_t& size, unsigned& width, unsigned& height,
                    const std::vector<unsigned char>& file)
{
    lodepng::State decoder;
    decoder.decoder.color_convert = 0;
    unsigned char* decoded = nullptr;
    unsigned error = lodepng_decode(&decoded, &width, &height, &decoder, file.data(), file.size());
    // LodePNG's own allocator is malloc
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(decoded, &std::free);
    if (error != 0)
        return error;

    const LodePNGColorMode& stored = decoder.info_png.color;
    const LodePNGColorMode rgba = lodepng_color_mode_make(LCT_RGBA, 8);
    size = lodepng_get_raw_size(width, height, &rgba);
    if (stored.colortype == LCT_RGBA && stored.bitdepth == 8 && stored.key_defined == 0 && stored.palettesize == 0) {
        pixels = owned.release();
        return 0;
    }

    // Eight rows at a time, each block converted while the rows it reads are still in the
    // cache: rows are packed without padding, so at any bit depth every eighth row starts on a
    // whole byte.
    std::unique_ptr<unsigned char, decltype(&std::free)> converted(static_cast<unsigned char*>(std::malloc(size)),
                                                                   &std::free);
    if (converted == nullptr)
        return 83;  // LodePNG's own code for a failed allocation
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t blockInput = static_cast<std::size_t>(width) * lodepng_get_bpp(&stored);
    for (unsigned row = 0; row < height; row += 8) {
        const unsigned rows = std::min(8u, height - row);
        error = lodepng_convert(converted.get() + row * rowBytes, decoded + row / 8 * blockInput, &rgba, &stored,
                                width, rows);
        if (error != 0)
            return error;
    }
    pixels = converted.release();
    return 0;
}

}  // namespace

void Png::clear()
{
    width = 0;
    height = 0;
    bitCount = 0;
    dataSize = 0;
    pixels.reset();
    message = noError;
    reason.clear();
    notPng = false;
}

bool Png::read(const char* fileName)
{
    std::vector<unsigned char> file;
    return readFile(fileName, file);
}

bool Png::read(const char* fileName, std::vector<unsigned char>& fileBytes)
{
    fileBytes = std::vector<unsigned char>();
    const bool done = readFile(fileName, fileBytes);
    if (!done)
        fileBytes = std::vector<unsigned char>();
    return done;
}

bool Png::readFile(const char* fileName, std::vector<unsigned char>& file)
{
    clear();
    if (fileName == nullptr) {
        message = "File name is not defined (NULL pointer).";
        return false;
    }
    const auto cannotOpen = [this](std::string why) {
        message = openFailed;
        reason = std::move(why);
        return false;
    };

    unsigned error = 0;
    unsigned decodedWidth = 0;
    unsigned decodedHeight = 0;
    std::size_t decodedBytes = 0;
    {
        // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one
        // forever. Only a regular file can hold an image; a pipe or a device
        // could block any read or never end.
        const FileDescriptor fd(::open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status {};
        if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0)
            return cannotOpen(std::strerror(errno));
        if (!S_ISREG(status.st_mode))
            return cannotOpen(notRegular(status.st_mode));
        if (status.st_size <= 0)
            return cannotOpen(emptyFile);

        // The header alone says whether the file is a PNG at all and how large
        // its image is, so neither a huge file nor a huge claim is read first.
        file.reserve(headerBytes);
        if (!readUpTo(fd.get(), file, headerBytes))
            return cannotOpen(std::strerror(errno));
        if (file.empty())
            return cannotOpen(emptyFile);
        {
            lodepng::State probe;
            unsigned claimedWidth = 0;
            unsigned claimedHeight = 0;
            error = lodepng_inspect(&claimedWidth, &claimedHeight, &probe, file.data(), file.size());
            if (error == 0 && std::uint64_t{claimedWidth} * claimedHeight > maxPixels) {
                message = tooManyPixels;
                return false;
            }
        }
        if (error == 0) {
            if (static_cast<std::uint64_t>(status.st_size) > maxFileBytes) {
                message = fileTooLarge;
                return false;
            }
            // a file that grew since fstat is read up to one byte beyond the limit, which refuses it
            file.reserve(static_cast<std::size_t>(status.st_size));
            if (!readUpTo(fd.get(), file, static_cast<std::size_t>(maxFileBytes) + 1))
                return cannotOpen(std::strerror(errno));
            if (file.size() > maxFileBytes) {
                message = fileTooLarge;
                return false;
            }
            unsigned char* decoded = nullptr;
            error = decodeRgba(decoded, decodedBytes, decodedWidth, decodedHeight, file);
            pixels.reset(decoded);
        }
    }
    if (error != 0) {
        clear();
        message = "Failed to decode PNG file [code:" + std::to_string(error) + "].";
        notPng = !startsAsPng(file);
        reason = notPng ? notPngFile : lodepng_error_text(error);
        return false;
    }

    width = static_cast<std::int32_t>(decodedWidth);
    height = static_cast<std::int32_t>(decodedHeight);
    bitCount = 32;
    dataSize = decodedBytes;
    return true;
}

bool Png::save(const char* fileName, int width, int height, int channelCount, const unsigned char* data)
{
    message = noError;
    if (fileName == nullptr || data == nullptr) {
        message = "File name is not specified (NULL pointer).";
        return false;
    }
    std::vector<unsigned char> stream;
    if (!encode(stream, width, height, channelCount, data))
        return false;
    OutputFile file;
    if (!file.open(fileName)) {
        message = "Failed to write the PNG file (" + file.reason() + ").";
        return false;
    }
    return write(file, stream);
}

bool Png::save(OutputFile& file, int width, int height, int channelCount, const unsigned char* data)
{
    message = noError;
    if (data == nullptr) {
        file.abort();
        message = "File name is not specified (NULL pointer).";
        return false;
    }
    std::vector<unsigned char> stream;
    if (!encode(stream, width, height, channelCount, data)) {
        file.abort();
        return false;
    }
    return write(file, stream);
}

bool Png::encode(std::vector<unsigned char>& stream, int width, int height, int channelCount,
                 const unsigned char* data)
{
    if (width == 0 || height == 0) {
        message = "Zero width or height.";
        return false;
    }
    if (channelCount != 4) {
        message = "Png::save() currently supports 32-bit RGBA data.";
        return false;
    }
    // a negative size would turn into a huge unsigned one and read far past the caller's pixels
    if (width < 0 || height < 0) {
        message = "Negative width or height.";
        return false;
    }
    lodepng::State encoder;
    encoder.encoder.zlibsettings.windowsize = 2048;
    if (lodepng::encode(stream, data, static_cast<unsigned>(width), static_cast<unsigned>(height), encoder) != 0) {
        message = "Failed to encode the PNG data.";
        return false;
    }
    return true;
}

bool Png::write(OutputFile& file, const std::vector<unsigned char>& stream)
{
    if (file.write({reinterpret_cast<const char*>(stream.data()), stream.size()}) && file.commit())
        return true;
    message = "Failed to write the PNG file (" + file.reason() + ").";
    return false;
}

void Png::printReport() const
{
    printReport(std::cout);
}

void Png::printReport(std::ostream& out) const
{
    out << "===== Png =====\n"
        << "Width: " << width << " pixels\n"
        << "Height: " << height << " pixels\n"
        << "Bit Count: " << bitCount << " bits\n"
        << "Data Size: " << dataSize << " bytes\n"
        << '\n'
        << std::flush;
}
