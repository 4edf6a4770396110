// The viewer's reports on standard output, written without ever waiting for the reader.
//
// A window must not freeze on its console: with a pipe that nobody reads
// (knot-viewer | sleep 600, or a pager that stopped reading) a plain write blocks
// the frame loop, and Escape and the window manager's close go unanswered. Once
// started, std::cout writes into a buffer whose bytes go out when the descriptor
// takes them: on every line end and on every frame. With a reader that keeps up
// the bytes are exactly those of plain writes.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

// What the reader has not taken is kept up to this much; a line that does not fit is dropped whole.
constexpr std::size_t kConsolePendingBytes = 256 * 1024;

// Bytes for one descriptor that never wait for it: kept while it takes none, up to `capacity`.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(int fd, std::size_t capacity = kConsolePendingBytes) : fd(fd), capacity(capacity) {}

    // Writes what the descriptor takes within `waitMs`; false once it took nothing in that time.
    bool writeAvailable(int waitMs);
    // At the end: waits while the reader keeps taking bytes (up to two seconds), then returns
    // how many bytes never went out, those dropped on the way included.
    std::size_t finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void commit();

    int fd;
    std::size_t capacity;
    std::string line;     // written since the last commit
    std::string pending;  // committed, from `sent` on not yet taken by the reader
    std::size_t sent = 0;
    std::size_t dropped = 0;
    bool gone = false;    // the reader went away (EPIPE): nothing more is written
};

// Makes std::cout write through a ConsoleBuffer on standard output, for the rest of the run.
// At exit standard error says, once, how many bytes never went out, if any did not.
void startConsoleOutput();

// Writes what standard output takes now; once per frame. Nothing before startConsoleOutput.
void flushConsoleOutput();
