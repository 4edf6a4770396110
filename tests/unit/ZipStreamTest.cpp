// The ZIP archives of 3mf files read back by hand: the stored entries that a
// build without zlib writes, and the CRC-32 it computes itself, against zlib.
#include "ByteSink.h"
#include "ClosedMesh.h"
#include "Crc32.h"
#include "OutputBuffer.h"
#include "ThreeMfWriter.h"
#include "TrefoilKnot.h"
#include "ZipStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zlib.h>

namespace {

using namespace meshfiles;

// zlib takes the length as a uInt, so an input must stay below 4 GiB; those of these tests are far
// smaller.
std::uint32_t zlibCrc(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The same size and seed give the same bytes on every run, since the standard fixes the sequence
// of std::mt19937. Taking the low byte directly avoids a distribution, whose results differ
// between standard libraries.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFFu);
    return bytes;
}

TEST(Crc32, MatchesZlibWholeAndInPieces)
{
    // No bytes leave the starting value 0 as it is, which is also the CRC an empty archive entry
    // must carry.
    EXPECT_EQ(crc32Update(0, ""), 0u);
    EXPECT_EQ(crc32Update(0, "123456789"), 0xCBF43926u) << "the check value of CRC-32/ISO-HDLC";
    for (const std::size_t size : {1u, 7u, 255u, 256u, 70000u}) {
        const std::string bytes = randomBytes(size, static_cast<unsigned>(size));
        EXPECT_EQ(crc32Update(0, bytes), zlibCrc(bytes)) << size << " bytes";
        // The first result is the start of the second call, so crc32Update has to accept its own
        // finished value as a running one. Size 7 is cut into 2 and 5 bytes; size 1 has its cut at
        // 0, so its first piece is empty.
        const std::size_t cut = size / 3;
        EXPECT_EQ(crc32Update(crc32Update(0, bytes.substr(0, cut)), bytes.substr(cut)), zlibCrc(bytes))
            << size << " bytes continued after " << cut;
    }
}

// ---------------------------------------------------------------------------
// An archive's entries, found through its central directory as readers do,
// with every field that the local header and data descriptor repeat checked.

std::uint32_t le(std::string_view bytes, std::size_t at, int width)
{
    // Goes from the highest byte down, each step shifting the earlier ones up: the bytes 50 4b 05
    // 06 give 0x06054b50. A width above 4 would lose the upper bytes. at() throws past the end, so
    // a truncated archive fails the test instead of reading stray memory.
    std::uint32_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(k)));
    return value;
}

// One entry as the central directory states it, but with `data` cut out at the place the local
// header gives. `size` is the length once read, so it need not equal data.size() when the entry is
// deflated.
struct ZipEntry {
    std::string name;
    std::uint32_t method = 0, versionNeeded = 0;
    std::string data;  // as held in the archive
    std::uint32_t crc = 0, size = 0;
};

std::string inflated(std::string_view raw, std::size_t size)
{
    std::string out(size, '\0');
    z_stream zip{};
    // Negative window bits ask zlib for a raw deflate stream, without the zlib header and
    // checksum, which is the form a ZIP entry holds.
    EXPECT_EQ(inflateInit2(&zip, -MAX_WBITS), Z_OK);
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zip.avail_in = static_cast<uInt>(raw.size());
    zip.next_out = reinterpret_cast<Bytef*>(out.data());
    zip.avail_out = static_cast<uInt>(out.size());
    // The whole input and an output of exactly `size` bytes are given at once, so a single call
    // must reach the end of the stream. No output space left then shows that the recorded size is
    // not too large.
    EXPECT_EQ(inflate(&zip, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zip.avail_out, 0u);
    inflateEnd(&zip);
    return out;
}

std::vector<ZipEntry> readZip(std::string_view archive)
{
    std::vector<ZipEntry> entries;
    // Without a comment the end record is 22 bytes long, so it is read at a fixed place rather
    // than searched for. For a shorter archive the subtraction wraps and le() throws.
    const std::size_t end = archive.size() - 22;
    EXPECT_EQ(le(archive, end, 4), 0x06054b50u) << "the end record closes the archive, with no comment";
    const std::uint32_t count = le(archive, end + 10, 2);
    const std::uint32_t directorySize = le(archive, end + 12, 4);
    std::size_t at = le(archive, end + 16, 4);
    // The directory has to run right up to the end record, with no gap between them.
    EXPECT_EQ(at + directorySize, end);
    for (std::uint32_t e = 0; e < count; ++e) {
        EXPECT_EQ(le(archive, at, 4), 0x02014b50u);
        ZipEntry entry;
        entry.versionNeeded = le(archive, at + 6, 2);
        const std::uint32_t flags = le(archive, at + 8, 2);
        entry.method = le(archive, at + 10, 2);
        entry.crc = le(archive, at + 16, 4);
        const std::uint32_t held = le(archive, at + 20, 4);
        entry.size = le(archive, at + 24, 4);
        const std::uint32_t nameLength = le(archive, at + 28, 2);
        const std::uint32_t local = le(archive, at + 42, 4);
        entry.name = std::string(archive.substr(at + 46, nameLength));
        // A directory record is 46 fixed bytes, then the name, an extra field and a comment; all
        // three lengths count towards the next record. From here on `at` belongs to the next
        // entry, so the checks below use `local`.
        at += 46 + nameLength + le(archive, at + 30, 2) + le(archive, at + 32, 2);

        EXPECT_EQ(le(archive, local, 4), 0x04034b50u) << entry.name;
        EXPECT_EQ(le(archive, local + 4, 2), entry.versionNeeded) << entry.name;
        EXPECT_EQ(le(archive, local + 6, 2), flags) << entry.name;
        EXPECT_EQ(le(archive, local + 8, 2), entry.method) << entry.name;
        EXPECT_EQ(archive.substr(local + 30, le(archive, local + 26, 2)), entry.name);
        // The local header has its own name and extra lengths, and the extra field may differ from
        // the directory's, so they are read again here. For "short.txt" without an extra field the
        // data starts 30 + 9 = 39 bytes in.
        const std::size_t data = local + 30 + le(archive, local + 26, 2) + le(archive, local + 28, 2);
        entry.data = std::string(archive.substr(data, held));
        const std::size_t descriptor = data + held;
        // With this bit set the CRC and both lengths stand in a 16-byte descriptor behind the
        // data, so they are compared there and not in the local header.
        EXPECT_EQ(flags & 0x0008u, 0x0008u) << entry.name << ": the sizes follow the data";
        EXPECT_EQ(le(archive, descriptor, 4), 0x08074b50u) << entry.name;
        EXPECT_EQ(le(archive, descriptor + 4, 4), entry.crc) << entry.name;
        EXPECT_EQ(le(archive, descriptor + 8, 4), held) << entry.name;
        EXPECT_EQ(le(archive, descriptor + 12, 4), entry.size) << entry.name;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The bytes an entry holds once read: stored as they are, or inflated.
std::string contents(const ZipEntry& entry)
{
    return entry.method == 8 ? inflated(entry.data, entry.size) : entry.data;
}

TEST(StoredZip, HoldsEachEntryAsItsBytesWithZlibsCrc)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"short.txt", "one line\n"},
        {"dir/large.bin", randomBytes(200000, 5)},  // past the output buffer's blocks
    };
    StringSink sink;
    OutputBuffer out(sink);
    ZipStream zip(out, ZipMethod::Stored);
    // The empty file gets no write() at all, so beginEntry and endEntry alone must make a valid
    // entry. The large one takes 26 writes: 25 of 7777 bytes and a last one of 5575.
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(zip.beginEntry(name));
        // in uneven pieces, as the model text arrives
        for (std::size_t at = 0; at < bytes.size(); at += 7777)
            ASSERT_TRUE(zip.write(std::string_view(bytes).substr(at, 7777)));
        ASSERT_TRUE(zip.endEntry());
    }
    ASSERT_TRUE(zip.finish());

    // The bytes reach `sink` through `out`, so the text is read only after finish() has succeeded.
    const std::vector<ZipEntry> entries = readZip(sink.text);
    ASSERT_EQ(entries.size(), files.size());
    for (std::size_t e = 0; e < files.size(); ++e) {
        const ZipEntry& entry = entries[e];
        EXPECT_EQ(entry.name, files[e].first);
        EXPECT_EQ(entry.method, 0u) << entry.name;
        EXPECT_EQ(entry.versionNeeded, 10u) << entry.name;
        EXPECT_EQ(entry.size, files[e].second.size()) << entry.name;
        // EXPECT_EQ would print both strings on a mismatch, here up to 200000 random bytes each.
        EXPECT_TRUE(entry.data == files[e].second) << entry.name;
        EXPECT_EQ(entry.crc, zlibCrc(files[e].second)) << entry.name;
    }
}

TEST(StoredZip, A3mfHoldsTheSamePartsAsTheDeflatedOne)
{
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 60, 8, false, 2, 0);
    const MeshView mesh = MeshView::closed(meshArrays(knot), knot.grid());
    const WriteSettings settings{"test", 1.0f};
    StringSink deflatedFile, storedFile;
    ASSERT_TRUE(writeThreeMf(mesh, settings, deflatedFile));
    ASSERT_TRUE(writeThreeMf(mesh, settings, storedFile, ZipMethod::Stored));

    const std::vector<ZipEntry> deflated = readZip(deflatedFile.text);
    const std::vector<ZipEntry> stored = readZip(storedFile.text);
    // An ASSERT, as the lines below index entry 2 and step through both lists together.
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(deflated.size(), stored.size());
    for (std::size_t e = 0; e < stored.size(); ++e) {
        EXPECT_EQ(deflated[e].method, 8u);
        EXPECT_EQ(stored[e].method, 0u);
        EXPECT_EQ(stored[e].name, deflated[e].name);
        // A ZIP's CRC covers the uncompressed bytes, so it must not depend on the method. The
        // stored data is those bytes, so zlib can check it without inflating.
        EXPECT_EQ(stored[e].crc, deflated[e].crc) << stored[e].name;
        EXPECT_EQ(stored[e].crc, zlibCrc(stored[e].data)) << stored[e].name;
        EXPECT_TRUE(contents(stored[e]) == contents(deflated[e])) << stored[e].name;
    }
    EXPECT_EQ(stored[2].name, "3D/3dmodel.model");
    EXPECT_NE(stored[2].data.find("<triangle v1="), std::string::npos);
    EXPECT_LE(stored[2].size, threeMfSizeBound(mesh));
}

}  // namespace
