/*
 * Text sent to std::cout gathers in `line` until a newline or a flush commits it to `pending`.
 * Writes guarded by poll then move it to the descriptor, with `sent` marking how far they got.
 * Commits and the per-frame flush poll with a wait of zero, so a slow reader only makes `pending`
 * longer. The exit handler is the one caller that waits, and it counts what is still left as
 * dropped.
 */
#include "ConsoleOutput.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <poll.h>
#include <unistd.h>

namespace {

// a pipe that polls writable takes this much in one write without blocking
constexpr std::size_t kWriteBytes = PIPE_BUF;
// at exit the reader may still be busy; it is waited for only while it keeps taking bytes
constexpr int kExitStallMs = 250;
constexpr int kExitMostMs = 2000;

ConsoleBuffer* console = nullptr;

void finishConsoleOutput()
{
    if (const std::size_t dropped = console->finish(); dropped > 0)
        std::fprintf(stderr, "knot-viewer: standard output was not read: %zu bytes of reports were dropped\n", dropped);
}

}  // namespace

bool ConsoleBuffer::writeAvailable(int waitMs)
{
    while (sent < pending.size()) {
        pollfd out{fd, POLLOUT, 0};
        const int ready = poll(&out, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // Where PIPE_BUF is 4096, 10000 waiting bytes go out as 4096, 4096 and 1808, with a poll
        // before each.
        const std::size_t size = std::min(pending.size() - sent, kWriteBytes);
        const ssize_t written = ::write(fd, pending.data() + sent, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (written <= 0) {
            gone = true;
            pending.clear();
            sent = 0;
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    pending.clear();
    sent = 0;
    return true;
}

std::size_t ConsoleBuffer::finish()
{
    // Picks up a last line that had no newline and was never flushed.
    commit();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitMostMs);
    while (sent < pending.size() && std::chrono::steady_clock::now() < until)
        if (!writeAvailable(kExitStallMs))
            break;
    dropped += pending.size() - sent;
    pending.clear();
    sent = 0;
    return dropped;
}

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c)
{
    // An eof argument carries no character to store; returning eof here would signal failure to
    // the stream.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

std::streamsize ConsoleBuffer::xsputn(const char* text, std::streamsize count)
{
    line.append(text, static_cast<std::size_t>(count));
    // One newline anywhere commits the whole of `line`: "ab\ncd" goes on as five bytes, the
    // unfinished "cd" included.
    if (line.find('\n') != std::string::npos)
        commit();
    return count;
}

int ConsoleBuffer::sync()
{
    commit();
    return 0;
}

void ConsoleBuffer::commit()
{
    if (line.empty())
        return;
    if (gone) {
        line.clear();
        return;
    }
    // Only unsent bytes count against the capacity. With 262144 allowed and 262100 unsent, a line
    // of 44 bytes fits and one of 45 is dropped.
    if (pending.size() - sent + line.size() > capacity) {
        dropped += line.size();
    } else {
        if (sent > 0) {
            pending.erase(0, sent);
            sent = 0;
        }
        pending += line;
    }
    line.clear();
    writeAvailable(0);
}


void startConsoleOutput()
{
    // A second call changes nothing, so the exit handler is registered once.
    if (console != nullptr)
        return;
    // never destroyed: std::cout may be written until the very end of the run
    console = new ConsoleBuffer(STDOUT_FILENO);
    std::cout.rdbuf(console);
    std::atexit(finishConsoleOutput);
}

void flushConsoleOutput()
{
    if (console != nullptr)
        console->writeAvailable(0);
}
