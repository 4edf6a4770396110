#include "Png.h"

#include "AtomicFile.h"

#include <lodepng.h>

#include <iostream>
#include <string>

namespace {

const char* const noError = "No error.";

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
    // a reader never sees a partial file, and a failed write leaves the old one
    AtomicFile file;
    if (!file.open(fileName) ||
        !file.write({reinterpret_cast<const char*>(stream.data()), stream.size()}) || !file.commit()) {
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
