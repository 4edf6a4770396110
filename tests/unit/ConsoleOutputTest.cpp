// The viewer's console over a real pipe: bytes pass unchanged while the reader
// keeps up, a full pipe never holds a write up (the lines are kept up to the
// capacity, whole, and the rest counted as dropped), and a reader that went away
// ends the writing without a count.
#include "ConsoleOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>

namespace {

class ConsolePipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        // one page: filled by a few writes
        ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override
    {
        for (const int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    // Fills the pipe, then leaves its write end blocking, as a program's stdout is.
    std::size_t fill()
    {
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string chunk(512, 'f');
        std::size_t filled = 0;
        for (ssize_t n = 0; (n = write(fds[1], chunk.data(), chunk.size())) > 0;)
            filled += static_cast<std::size_t>(n);
        fcntl(fds[1], F_SETFL, 0);
        return filled;
    }
    std::string readAll()
    {
        std::string bytes;
        char chunk[4096];
        for (ssize_t n = 0; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(n));
        return bytes;
    }
    static std::string lineOf(int i) { return "line " + std::to_string(1000 + i) + std::string(90, '.') + "\n"; }

    int fds[2] = {-1, -1};
};

TEST_F(ConsolePipe, ABusyReaderGetsEveryByteAsWritten)
{
    ConsoleBuffer buffer(fds[1]);
    std::ostream out(&buffer);
    std::string expected, got;
    // more than the pipe holds: the reader takes them as they come
    for (int i = 0; i < 200; ++i) {
        out << "window resized: " << i << " x " << 2 * i << std::endl;
        out << "no line end yet, " << i;
        out.flush();
        out << '\n';
        expected += "window resized: " + std::to_string(i) + " x " + std::to_string(2 * i) + "\nno line end yet, " +
                    std::to_string(i) + "\n";
        got += readAll();
        buffer.writeAvailable(0);
    }
    for (int round = 0; round < 100 && got.size() < expected.size(); ++round) {
        buffer.writeAvailable(0);
        got += readAll();
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(buffer.finish(), 0u);
}

TEST_F(ConsolePipe, AFullPipeKeepsWholeLinesUpToTheCapacityAndCountsTheRest)
{
    const std::size_t filled = fill();
    constexpr std::size_t capacity = 1000;
    ConsoleBuffer buffer(fds[1], capacity);
    std::ostream out(&buffer);
    // each line is 100 bytes: ten fit, twenty do not; a blocking write would hang here
    for (int i = 0; i < 30; ++i)
        out << lineOf(i) << std::flush;
    EXPECT_EQ(readAll().size(), filled);
    EXPECT_TRUE(buffer.writeAvailable(0));
    std::string kept;
    for (int i = 0; i < 10; ++i)
        kept += lineOf(i);
    EXPECT_EQ(readAll(), kept);
    // the pipe has room again: what comes now goes out
    out << lineOf(30) << std::flush;
    EXPECT_EQ(readAll(), lineOf(30));
    EXPECT_EQ(buffer.finish(), 20u * 100);
}

TEST_F(ConsolePipe, WhatIsLeftAtTheEndCountsAsDropped)
{
    fill();
    ConsoleBuffer buffer(fds[1]);
    std::ostream out(&buffer);
    out << lineOf(0) << lineOf(1) << "partial";
    EXPECT_EQ(buffer.finish(), 2 * lineOf(0).size() + 7);
}

TEST_F(ConsolePipe, AReaderThatWentAwayEndsTheWritingWithoutACount)
{
    ConsoleBuffer buffer(fds[1]);
    std::ostream out(&buffer);
    out << lineOf(0) << std::flush;
    EXPECT_EQ(readAll(), lineOf(0));
    close(fds[0]);
    fds[0] = -1;
    for (int i = 0; i < 100; ++i)
        out << lineOf(i) << std::flush;
    EXPECT_EQ(buffer.finish(), 0u);
}

}  // namespace
