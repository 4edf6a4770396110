#include "CurveFile.h"

#include "Parallel.h"
#include "StandardLibraryFallbacks.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kMinimumPoints = 4;
// one more thread shares the parse for every this much text, so none below twice as much
constexpr std::size_t kThreadBytes = 128 * 1024;
// and the threads take pieces this large in turn: small enough that a thread left waiting for a
// core holds up little, large enough that their boundaries cost nothing
constexpr std::size_t kPieceBytes = 32 * 1024;
constexpr unsigned kMaxPieces = 4096;
// a large file is read in parts of this size at once: on one thread, copying it out of the
// system's cache takes over half as long as parsing it on all
constexpr std::size_t kReadBytes = 128 * 1024;

struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// quoted text is cut here, so a line of garbage cannot flood the one error line
constexpr std::size_t kQuoteLength = 24;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text as it may appear inside an error line: printable ASCII only, shortened.
std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kQuoteLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kQuoteLength)
        out += "...";
    return out + "'";
}

std::string where(const std::string& name, std::size_t line) { return name + ":" + std::to_string(line) + ": "; }

CurveFileResult failure(std::string message)
{
    CurveFileResult result;
    result.error = std::move(message);
    return result;
}

// Reads one coordinate from `token`; false, with what is wrong with it in `problem`, if it is no number.
// Parsed straight to float, so that the value is the nearest float to the text.
bool readNumber(std::string_view token, float& value, std::string& problem)
{
    if (token.empty()) {
        problem = "a number is missing";
        return false;
    }
    // from_chars takes no leading '+', which tools that write curves often do
    std::string_view digits = token;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+')
        digits.remove_prefix(1);
    const auto [end, status] = portable::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (status == std::errc() && end == digits.data() + digits.size()) {
        if (std::isfinite(value))
            return true;
        problem = quoted(token) + " is NaN or infinite";
        return false;
    }
    if (status != std::errc::result_out_of_range || end != digits.data() + digits.size()) {
        problem = quoted(token) + " is not a number";
        return false;
    }
    // from_chars leaves the value alone when out of range; strtod tells an underflow (a
    // fine coordinate) from an overflow, and this path is rare enough for a copy
    const double wide = std::strtod(std::string(digits).c_str(), nullptr);
    if (std::abs(wide) < 1.0) {
        value = static_cast<float>(wide);
        return true;
    }
    problem = quoted(token) + (std::isfinite(wide) ? " is too large for a coordinate" : " is NaN or infinite");
    return false;
}

// Lines in `text`. A call of memchr for each line costs more than the line's bytes take to scan.
std::size_t lineCount(std::string_view text)
{
    std::size_t count = 1;
    const char* at = text.data();
    const char* const end = at + text.size();
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    while (end - at >= 16) {
        // up to 255 blocks counted in bytes, and then the bytes added up
        __m128i counts = _mm_setzero_si128();
        for (int block = 0; block < 255 && end - at >= 16; ++block, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, newline));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; at != end; ++at)
        count += *at == '\n';
    return count;
}

// Where the line from `at` ends: at its '\n', else at `end`.
const char* lineEnd(const char* at, const char* end)
{
#if defined(__SSE2__)
    for (const __m128i newline = _mm_set1_epi8('\n'); end - at >= 16; at += 16) {
        const int found =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), newline));
        if (found != 0)
            return at + std::countr_zero(static_cast<unsigned>(found));
    }
#endif
    while (at != end && *at != '\n')
        ++at;
    return at;
}

// Up to `limit` distinct points of the loop, stopping as soon as that many are found.
std::size_t distinctPoints(const std::vector<CurvePoint>& points, std::size_t limit)
{
    std::vector<CurvePoint> seen;
    for (const CurvePoint& p : points) {
        if (std::find(seen.begin(), seen.end(), p) == seen.end())
            seen.push_back(p);
        if (seen.size() == limit)
            break;
    }
    return seen.size();
}

// Advice for a line with too many or too few numbers that holds a comma between two
// digits, as a decimal comma writes them: the file's comma is a separator.
std::string decimalCommaAdvice(std::string_view line)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        if (line[i] == ',' && digit(line[i - 1]) && digit(line[i + 1]))
            return "; a comma separates numbers and decimals take a point (1.5, not 1,5)";
    return {};
}

std::string samePointAs(std::size_t line) { return "the same point as line " + std::to_string(line) + " before it"; }

// A piece of the text parsed alone, up to its first fault; its line numbers count from its own first line.
struct Piece {
    std::vector<CurvePoint> points;
    std::vector<std::size_t> pointLines;  // the line of each point
    std::size_t lines = 0;      // lines read, the faulty one included
    std::size_t firstLine = 0;  // the lines of the first and the last point
    std::size_t lastLine = 0;
    std::size_t faultLine = 0;  // 0 when there is none
    std::string fault;          // what is wrong on faultLine, unless it repeats a point:
    std::size_t sameAs = 0;     // then the line of the point it repeats
    bool wordFirst = false;     // the fault is a word where a line before any point starts
};

Piece parsePiece(std::string_view text)
{
    Piece piece;
    std::vector<CurvePoint>& points = piece.points;
    // growing a large file's points by doubling would copy them and fault in fresh pages repeatedly
    points.reserve(lineCount(text));
    piece.pointLines.reserve(points.capacity());
    std::size_t& lineNumber = piece.lines;
    // the end of the whole text, where the searches for comments and line ends stop
    const char* const readable = text.data() + text.size();
    const auto fail = [&](std::string problem) {
        piece.faultLine = lineNumber;
        piece.fault = std::move(problem);
        return std::move(piece);
    };
    // the next '#' at or after the line's start, or the end: looked for again only once passed,
    // as a file has few comments, if any, and a search of every line costs a call each
    const auto commentFrom = [&](const char* from) {
        const void* const next = std::memchr(from, '#', static_cast<std::size_t>(readable - from));
        return next != nullptr ? static_cast<const char*>(next) : readable;
    };
    const char* comment = text.empty() ? readable : commentFrom(text.data());
    while (!text.empty()) {
        // the search for a line's end stops one byte past the longest line taken
        const bool bounded = text.size() > kMaxCurveLineBytes;
        const char* const searchEnd = bounded ? text.data() + kMaxCurveLineBytes + 1 : readable;
        const char* const newline = lineEnd(text.data(), searchEnd);
        ++lineNumber;
        if (bounded && newline == searchEnd)
            return fail("the line is longer than " + std::to_string(kMaxCurveLineBytes) + " bytes");
        std::string_view line(text.data(), static_cast<std::size_t>(newline - text.data()));
        text.remove_prefix(newline == readable ? text.size() : line.size() + 1);
        if (comment < line.data())
            comment = commentFrom(line.data());
        line = line.substr(0, std::min(line.size(), static_cast<std::size_t>(comment - line.data())));

        std::size_t at = 0;
        const auto skipBlanks = [&] {
            while (at < line.size() && isBlank(line[at]))
                ++at;
        };
        skipBlanks();
        if (at == line.size())
            continue;

        CurvePoint point{};
        std::size_t found = 0;
        while (at < line.size()) {
            if (found == 3)
                return fail("expected 3 numbers (x y z), found more: " + quoted(line.substr(at)) +
                            decimalCommaAdvice(line));
            // between two numbers: blanks, at most one comma, blanks
            if (found > 0 && line[at] == ',') {
                ++at;
                skipBlanks();
            }
            // the plain case in one pass: a finite number that ends where a separator starts,
            // read exactly (fast_float: the nearest float, as from_chars gives it)
            const char* const first = line.data() + at;
            const char* const last = line.data() + line.size();
            const char* stop = nullptr;
            {
                const auto [fastStop, status] = fast_float::from_chars(first, last, point[found]);
                stop = fastStop;
                if (status != std::errc() || (stop != last && !isBlank(*stop) && *stop != ',') ||
                    !std::isfinite(point[found])) {
                    // anything else is read again whole, to accept a leading '+' or say what is wrong
                    std::size_t end = at;
                    while (end < line.size() && !isBlank(line[end]) && line[end] != ',')
                        ++end;
                    std::string problem;
                    if (!readNumber(line.substr(at, end - at), point[found], problem)) {
                        const char c = line[at];
                        piece.wordFirst = found == 0 && points.empty() && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
                        return fail(std::move(problem));
                    }
                    stop = line.data() + end;
                }
            }
            ++found;
            at = static_cast<std::size_t>(stop - line.data());
            skipBlanks();
        }
        if (found < 3)
            return fail("expected 3 numbers (x y z), found " + std::to_string(found) + decimalCommaAdvice(line));
        if (!points.empty() && points.back() == point) {
            piece.sameAs = piece.lastLine;
            return fail("");
        }
        if (points.empty())
            piece.firstLine = lineNumber;
        points.push_back(point);
        piece.pointLines.push_back(lineNumber);
        piece.lastLine = lineNumber;
    }
    return piece;
}

// `text` split at line starts into `count` pieces, piece k beginning at the first line
// that starts at or after k / count of the text.
std::vector<std::string_view> piecesOf(std::string_view text, unsigned count)
{
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (unsigned k = 1; k < count; ++k) {
        const std::size_t share = partStart(text.size(), count, k);
        // a line that runs past this share too leaves the piece empty; searching it again
        // for every share it spans would read a long line once a piece
        std::size_t end = begin;
        if (share > begin) {
            const std::size_t newline = text.find('\n', share - 1);
            end = newline == std::string_view::npos ? text.size() : newline + 1;
        }
        pieces.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    pieces.push_back(text.substr(begin));
    return pieces;
}

} // namespace

CurveFileResult parseCurvePoints(std::string_view text, const std::string& name, unsigned pieceCount)
{
    // the byte-order mark that some editors put before UTF-8 text
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const unsigned threads = pieceCount == 0 ? threadsFor(text.size(), kThreadBytes) : std::min(pieceCount, kMaxThreads);
    const unsigned parts = pieceCount != 0 ? std::min(pieceCount, kMaxPieces)
                           : threads == 1  ? 1
                                           : static_cast<unsigned>(std::min<std::size_t>(text.size() / kPieceBytes, kMaxPieces));
    const std::vector<std::string_view> texts = piecesOf(text, parts);
    std::vector<Piece> pieces(parts);
    // each piece is made apart and moved in whole: pieces side by side share cache lines
    forEachPart(parts, threads, [&](std::size_t k) { pieces[k] = parsePiece(texts[k]); });

    // the first fault in file order, where a piece's first point may repeat the last point of
    // the pieces before it
    std::size_t lines = 0, total = 0, lastLine = 0;
    const CurvePoint* last = nullptr;
    for (const Piece& piece : pieces) {
        if (!piece.points.empty() && last != nullptr && piece.points.front() == *last)
            return failure(where(name, lines + piece.firstLine) + samePointAs(lastLine));
        // a line of words before the first point reads as a header of column names
        if (piece.faultLine != 0)
            return failure(where(name, lines + piece.faultLine) +
                           (piece.sameAs != 0 ? samePointAs(lines + piece.sameAs) : piece.fault) +
                           (piece.wordFirst && last == nullptr ? "; a header line needs '#' in front (# x y z)" : ""));
        if (!piece.points.empty()) {
            last = &piece.points.back();
            lastLine = lines + piece.lastLine;
        }
        lines += piece.lines;
        total += piece.points.size();
    }

    CurveFileResult result;
    std::vector<CurvePoint>& points = result.points;
    if (parts == 1) {
        points = std::move(pieces[0].points);
        result.lines = std::move(pieces[0].pointLines);
    } else {
        points.reserve(total);
        result.lines.reserve(total);
        std::size_t before = 0;
        for (const Piece& piece : pieces) {
            points.insert(points.end(), piece.points.begin(), piece.points.end());
            for (const std::size_t line : piece.pointLines)
                result.lines.push_back(before + line);
            before += piece.lines;
        }
    }
    if (points.size() > 1 && points.back() == points.front()) {
        points.pop_back();
        result.lines.pop_back();
    }
    const std::size_t count = distinctPoints(points, kMinimumPoints);
    if (count < kMinimumPoints)
        return failure(where(name, std::max<std::size_t>(lines, 1)) + "only " + std::to_string(count) +
                       " distinct points, a closed curve needs at least " + std::to_string(kMinimumPoints));
    return result;
}

namespace {

CurveFileResult readWholeCurveFile(const std::string& path)
{
    const auto cannotRead = [&](int error) { return failure(path + ": cannot be read: " + std::strerror(error)); };
    errno = 0;
    const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return cannotRead(errno);
    // one buffer of the file's size when it has one (a pipe or a device reports none), and a
    // byte more, so that the read that finds the end needs no larger one
    std::size_t expected = 0;
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        expected = static_cast<std::size_t>(status.st_size);
    std::size_t capacity = expected > 0 ? expected + 1 : 1 << 16;
    // left unset: zeroing would touch every fresh page once more before the read does
    std::unique_ptr<char[]> text = portable::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    if (const unsigned readers = threadsFor(expected, kThreadBytes); readers > 1) {
        std::atomic<int> error{0};
        std::atomic<bool> shorter{false};
        forEachRange(expected, readers, kThreadBytes, kReadBytes, [&](std::size_t at, std::size_t end) {
            while (at < end) {
                const ssize_t got = pread(fileno(file.get()), text.get() + at, end - at, static_cast<off_t>(at));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    int none = 0;
                    error.compare_exchange_strong(none, errno);
                }
                if (got <= 0) {
                    shorter = true;
                    return;
                }
                at += static_cast<std::size_t>(got);
            }
        });
        if (error != 0)
            return cannotRead(error);
        // a file cut short meanwhile is read again from its start, as it is now
        if (!shorter && std::fseek(file.get(), static_cast<long>(expected), SEEK_SET) == 0)
            size = expected;
    }
    for (;;) {
        if (size == capacity) {
            std::unique_ptr<char[]> wider = portable::make_unique_for_overwrite<char[]>(2 * capacity);
            std::memcpy(wider.get(), text.get(), size);
            text = std::move(wider);
            capacity *= 2;
        }
        const std::size_t got = std::fread(text.get() + size, 1, capacity - size, file.get());
        size += got;
        if (got == 0)
            break;
    }
    if (std::ferror(file.get()))
        return cannotRead(errno != 0 ? errno : EIO);
    return parseCurvePoints(std::string_view(text.get(), size), path);
}

}  // namespace

CurveFileResult readCurveFile(const std::string& path)
{
    try {
        return readWholeCurveFile(path);
    } catch (const std::bad_alloc&) {
        CurveFileResult result = failure(path + ": out of memory while reading the curve file");
        result.outOfMemory = true;
        return result;
    }
}
