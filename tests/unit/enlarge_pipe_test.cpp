// Standard output into a pipe is written in large blocks, into a pipe made
// to hold four of them: the pipe is made as large as asked where the system
// allows, never smaller, and anything that is no pipe is left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/descriptor.h"
#include "platform/stream.h"
#include "support/process.h"

namespace {

int pipe_size(int fd) { return fcntl(fd, F_GETPIPE_SZ); }

TEST(EnlargePipe, APipeIsMadeToHoldWhatIsAskedAndNeverLess) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_LT(pipe_size(ends[1]), static_cast<int>(PipeSize)) << "the system's pipes are larger already";
    std::string limit = read_file("/proc/sys/fs/pipe-max-size");
    if (limit.empty() || std::stoul(limit) < PipeSize)
        GTEST_SKIP() << "the system lets a pipe hold less than " << PipeSize << " bytes";
    EXPECT_EQ(enlarge_pipe(ends[1], PipeSize), PipeSize);
    EXPECT_EQ(pipe_size(ends[0]), static_cast<int>(PipeSize));
    // Asked for less, it keeps what it holds.
    EXPECT_EQ(enlarge_pipe(ends[1], PipeSize / 4), PipeSize);
    EXPECT_EQ(pipe_size(ends[0]), static_cast<int>(PipeSize));
    // Asked for more than the system allows, it holds what it held, or
    // more (the system's limit does not bind a privileged user).
    EXPECT_GE(enlarge_pipe(ends[1], std::stoul(limit) * 4), PipeSize);
    close(ends[0]);
    close(ends[1]);
}

TEST(EnlargePipe, WhatIsNoPipeIsLeftAlone) {
    TempDir dir;
    write_file(dir.file("file"), "bytes");
    int file = open(dir.file("file").c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    EXPECT_EQ(enlarge_pipe(file, PipeSize), 0u);
    close(file);
    int null_device = open("/dev/null", O_WRONLY);
    EXPECT_EQ(enlarge_pipe(null_device, PipeSize), 0u);
    close(null_device);
}

}  // namespace
