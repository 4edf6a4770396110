/*
 * Writes each entry as a local header, its data and a descriptor, and keeps an Entry with its CRC,
 * sizes and offset for the directory. beginEntry pushes that Entry, write and endEntry work on
 * entries.back(), and finish walks the list, so the calls must come in that order, one entry at a
 * time. append, u16 and u32 carry all output and count it in written, from which the offsets are
 * taken.
 */
#include "ZipStream.h"

#include "Crc32.h"

#include <utility>

namespace meshfiles {

namespace {

// Flag bit 3: the CRC and sizes in the local header are zero and follow the data.
constexpr std::uint16_t sizesFollow = 0x0008;
constexpr std::uint16_t deflated = 8;
constexpr std::uint16_t stored = 0;
// 1980-01-01 00:00, the earliest DOS date: the same bytes for the same mesh
constexpr std::uint16_t dosTime = 0;
// Year since 1980 from bit 9, month from bit 5, day below: 0, 1 and 1 give 33.
constexpr std::uint16_t dosDate = (0 << 9) | (1 << 5) | 1;

// The format's version times ten: 2.0 for deflate, 1.0 for stored entries.
constexpr std::uint16_t versionNeeded(ZipMethod method) { return method == ZipMethod::Deflated ? 20 : 10; }

constexpr std::uint16_t methodCode(ZipMethod method) { return method == ZipMethod::Deflated ? deflated : stored; }

std::uint32_t crcAfter(std::uint32_t crc, std::string_view bytes)
{
#ifdef KNOT_NO_ZLIB
    return crc32Update(crc, bytes);
#else
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
#endif
}

}  // namespace

#ifdef KNOT_NO_ZLIB
ZipStream::ZipStream(OutputBuffer& out, ZipMethod) : out(out), method(ZipMethod::Stored) {}

ZipStream::~ZipStream() = default;
#else
ZipStream::ZipStream(OutputBuffer& out, ZipMethod method) : out(out), method(method) {}

ZipStream::~ZipStream()
{
    if (zipReady)
        deflateEnd(&zip);
}
#endif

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
    // Taken before the signature is written, as the directory must point at the header's first
    // byte.
    entry.offset = written;
    entry.crc = 0;
    u32(0x04034b50);
    u16(versionNeeded(method));
    u16(sizesFollow);
    u16(methodCode(method));
    u16(dosTime);
    u16(dosDate);
    u32(0);  // CRC and sizes: in the data descriptor
    u32(0);
    u32(0);
    u16(static_cast<std::uint16_t>(entry.name.size()));
    u16(0);
    append(entry.name);
    entries.push_back(std::move(entry));

#ifndef KNOT_NO_ZLIB
    if (method == ZipMethod::Deflated) {
        // One z_stream serves all entries: set up for the first, reset for later ones. Negative
        // window bits give raw deflate data without zlib's header and trailer, as ZIP expects.
        if (zipReady)
            good = good && deflateReset(&zip) == Z_OK;
        else
            good = good && deflateInit2(&zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        zipReady = true;
    }
#endif
    return good && out.spill();
}

bool ZipStream::storeInto(std::string_view bytes)
{
    append(bytes);
    entries.back().compressedSize += bytes.size();
    return good = out.spill();
}

#ifndef KNOT_NO_ZLIB
bool ZipStream::deflateInto(int flush)
{
    char buffer[1 << 16];
    do {
        zip.next_out = reinterpret_cast<Bytef*>(buffer);
        zip.avail_out = sizeof buffer;
        const int result = deflate(&zip, flush);
        // Z_BUF_ERROR is let through: when the output ends exactly at the buffer's end, avail_out
        // is 0 and one more call finds nothing to do, adds 0 bytes and ends the loop.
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
#endif

bool ZipStream::write(std::string_view bytes)
{
    if (!good)
        return false;
    Entry& entry = entries.back();
    // The CRC and size describe the uncompressed bytes, so they are updated before either method
    // runs.
    entry.crc = crcAfter(entry.crc, bytes);
    entry.size += bytes.size();
    if (method == ZipMethod::Stored)
        return storeInto(bytes);
#ifdef KNOT_NO_ZLIB
    return false;
#else
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zip.avail_in = static_cast<uInt>(bytes.size());
    return deflateInto(Z_NO_FLUSH);
#endif
}

bool ZipStream::endEntry()
{
    if (!good)
        return false;
#ifndef KNOT_NO_ZLIB
    // Finishing the deflate stream still adds to compressedSize, so it comes before the
    // descriptor.
    if (method == ZipMethod::Deflated && !finishDeflate())
        return false;
#endif
    const Entry& entry = entries.back();
    u32(0x08074b50);
    u32(entry.crc);
    u32(static_cast<std::uint32_t>(entry.compressedSize));
    u32(static_cast<std::uint32_t>(entry.size));
    return good && out.spill();
}

#ifndef KNOT_NO_ZLIB
bool ZipStream::finishDeflate()
{
    zip.next_in = nullptr;
    zip.avail_in = 0;
    int result = Z_OK;
    // Z_FINISH repeats until Z_STREAM_END, since one buffer may not hold all that deflate still
    // has; the output stays in out until endEntry spills.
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
    return good;
}
#endif

bool ZipStream::finish()
{
    if (!good)
        return false;
    // Where the directory starts: one stored 3-byte entry with a one-letter name takes 31 + 3 + 16
    // bytes, so directory is 50 and directorySize becomes 47.
    const std::uint64_t directory = written;
    for (const Entry& entry : entries) {
        u32(0x02014b50);
        u16(versionNeeded(method));  // made by: MS-DOS attributes, none set
        u16(versionNeeded(method));
        u16(sizesFollow);
        u16(methodCode(method));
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
    // The last partial block leaves here; spill would keep it back.
    return out.finish();
}

}  // namespace meshfiles
