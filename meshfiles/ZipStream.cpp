#include "ZipStream.h"

#include <utility>

namespace meshfiles {

namespace {

constexpr std::uint16_t versionNeeded = 20;  // deflate
constexpr std::uint16_t sizesFollow = 0x0008;
constexpr std::uint16_t deflated = 8;
// 1980-01-01 00:00, the earliest DOS date: the same bytes for the same mesh
constexpr std::uint16_t dosTime = 0;
constexpr std::uint16_t dosDate = (0 << 9) | (1 << 5) | 1;

}  // namespace

ZipStream::ZipStream(OutputBuffer& out) : out(out) {}

ZipStream::~ZipStream()
{
    if (zipReady)
        deflateEnd(&zip);
}

void ZipStream::append(std::string_view bytes)
{
    out.append(bytes);
    written += bytes.size();
}

void ZipStream::u16(std::uint16_t value)
{
    out.appendU16(value);
    written += 2;
}

void ZipStream::u32(std::uint32_t value)
{
    out.appendU32(value);
    written += 4;
}

bool ZipStream::beginEntry(std::string name)
{
    Entry entry;
    entry.name = std::move(name);
    entry.offset = written;
    entry.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    u32(0x04034b50);
    u16(versionNeeded);
    u16(sizesFollow);
    u16(deflated);
    u16(dosTime);
    u16(dosDate);
    u32(0);  // CRC and sizes: in the data descriptor
    u32(0);
    u32(0);
    u16(static_cast<std::uint16_t>(entry.name.size()));
    u16(0);
    append(entry.name);
    entries.push_back(std::move(entry));

    if (zipReady)
        good = good && deflateReset(&zip) == Z_OK;
    else
        good = good && deflateInit2(&zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    zipReady = true;
    return good && out.spill();
}

bool ZipStream::deflateInto(int flush)
{
    char buffer[1 << 16];
    do {
        zip.next_out = reinterpret_cast<Bytef*>(buffer);
        zip.avail_out = sizeof buffer;
        const int result = deflate(&zip, flush);
        if (result == Z_STREAM_ERROR)
            return good = false;
        const std::size_t produced = sizeof buffer - zip.avail_out;
        append(std::string_view(buffer, produced));
        entries.back().compressedSize += produced;
        if (!out.spill())
            return good = false;
    } while (zip.avail_out == 0);
    return good;
}

bool ZipStream::write(std::string_view bytes)
{
    if (!good)
        return false;
    Entry& entry = entries.back();
    entry.crc = static_cast<std::uint32_t>(
        crc32(entry.crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    entry.size += bytes.size();
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zip.avail_in = static_cast<uInt>(bytes.size());
    return deflateInto(Z_NO_FLUSH);
}

bool ZipStream::endEntry()
{
    if (!good)
        return false;
    zip.next_in = nullptr;
    zip.avail_in = 0;
    int result = Z_OK;
    while (good && result != Z_STREAM_END) {
        char buffer[1 << 16];
        zip.next_out = reinterpret_cast<Bytef*>(buffer);
        zip.avail_out = sizeof buffer;
        result = deflate(&zip, Z_FINISH);
        if (result == Z_STREAM_ERROR)
            return good = false;
        const std::size_t produced = sizeof buffer - zip.avail_out;
        append(std::string_view(buffer, produced));
        entries.back().compressedSize += produced;
    }
    const Entry& entry = entries.back();
    u32(0x08074b50);
    u32(entry.crc);
    u32(static_cast<std::uint32_t>(entry.compressedSize));
    u32(static_cast<std::uint32_t>(entry.size));
    return good && out.spill();
}

bool ZipStream::finish()
{
    if (!good)
        return false;
    const std::uint64_t directory = written;
    for (const Entry& entry : entries) {
        u32(0x02014b50);
        u16(versionNeeded);  // made by: MS-DOS attributes, none set
        u16(versionNeeded);
        u16(sizesFollow);
        u16(deflated);
        u16(dosTime);
        u16(dosDate);
        u32(entry.crc);
        u32(static_cast<std::uint32_t>(entry.compressedSize));
        u32(static_cast<std::uint32_t>(entry.size));
        u16(static_cast<std::uint16_t>(entry.name.size()));
        u16(0);  // extra field
        u16(0);  // comment
        u16(0);  // disk
        u16(0);  // internal attributes
        u32(0);  // external attributes
        u32(static_cast<std::uint32_t>(entry.offset));
        append(entry.name);
    }
    const std::uint64_t directorySize = written - directory;
    u32(0x06054b50);
    u16(0);
    u16(0);
    u16(static_cast<std::uint16_t>(entries.size()));
    u16(static_cast<std::uint16_t>(entries.size()));
    u32(static_cast<std::uint32_t>(directorySize));
    u32(static_cast<std::uint32_t>(directory));
    u16(0);
    return out.finish();
}

}  // namespace meshfiles
