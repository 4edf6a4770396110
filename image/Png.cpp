#include "Png.h"

#include <lodepng.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const noError = "No error.";

// The name to write through: a symbolic link keeps pointing at the file it
// named, as it would if the file were simply overwritten.
std::string resolveTarget(const char* fileName)
{
    struct stat link {};
    if (lstat(fileName, &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = realpath(fileName, nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return fileName;
}

// Creates "<target>.XXXXXX" beside the target, so the final rename stays on one
// file system. Unlike mkstemp it asks for 0644, leaving the umask to apply.
int createTemporary(const std::string& target, std::string& path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // O_EXCL makes the name safe; the seed only has to make collisions rare
    static std::atomic<unsigned> calls{0};
    std::seed_seq seed{static_cast<unsigned>(getpid()), calls.fetch_add(1),
                       static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target + '.';
        for (int i = 0; i < 6; ++i)
            path += letters[pick(random)];
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the whole stream to a temporary file and renames it over the target,
// so a reader never sees a partial file and a failed write leaves the old one.
bool replaceFile(const char* fileName, const std::vector<unsigned char>& stream)
{
    const std::string target = resolveTarget(fileName);
    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return false;

    // a replaced file keeps its permissions instead of taking the default ones
    struct stat old {};
    bool ok = true;
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ok = fchmod(fd, old.st_mode & 07777) == 0;

    ok = ok && writeAll(fd, stream.data(), stream.size());
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

}  // namespace

void Png::clear()
{
    width = 0;
    height = 0;
    bitCount = 0;
    dataSize = 0;
    std::vector<unsigned char>().swap(pixels);
    message = noError;
}

bool Png::read(const char* fileName)
{
    clear();
    if (fileName == nullptr) {
        message = "File name is not defined (NULL pointer).";
        return false;
    }

    unsigned error = 0;
    unsigned decodedWidth = 0;
    unsigned decodedHeight = 0;
    {
        // a file that cannot be opened or read through counts as missing, like a zero-byte one
        std::vector<unsigned char> file;
        if (lodepng::load_file(file, fileName) != 0 || file.empty()) {
            message = "Failed to open the PNG file to read.";
            return false;
        }
        lodepng::State decoder;
        error = lodepng::decode(pixels, decodedWidth, decodedHeight, decoder, file);
    }
    if (error != 0) {
        clear();
        message = "Failed to decode PNG file [code:" + std::to_string(error) + "].";
        return false;
    }

    width = static_cast<std::int32_t>(decodedWidth);
    height = static_cast<std::int32_t>(decodedHeight);
    bitCount = 32;
    dataSize = pixels.size();
    return true;
}

bool Png::save(const char* fileName, int width, int height, int channelCount, const unsigned char* data)
{
    message = noError;
    if (fileName == nullptr || data == nullptr) {
        message = "File name is not specified (NULL pointer).";
        return false;
    }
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

    std::vector<unsigned char> stream;
    lodepng::State encoder;
    encoder.encoder.zlibsettings.windowsize = 2048;
    if (lodepng::encode(stream, data, static_cast<unsigned>(width), static_cast<unsigned>(height), encoder) != 0) {
        message = "Failed to encode the PNG data.";
        return false;
    }
    if (!replaceFile(fileName, stream)) {
        message = "Failed to write the PNG file.";
        return false;
    }
    return true;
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
