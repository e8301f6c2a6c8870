// Messages are formatted by a small formatter of ours where the format
// allows, and must read exactly as vsnprintf makes them, cut to the room
// given, with the same length returned.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/message_format.h"

namespace {

// What one formatting call left behind: the text up to its first 0, and the length returned, which
// is larger than the text when the room was too small.
struct Made {
    std::string text;
    int length;
};

Made ours(std::size_t room, const char* format, ...) {
    // Filled with 0x7f and not with zeros, so that a terminator the formatter failed to write
    // would show up as filler in the text.
    std::string text(room, '\x7f');
    va_list args;
    va_start(args, format);
    int length = format_message(text.data(), room, format, args);
    va_end(args);
    return {text.c_str(), length};
}

// The same body as ours, around vsnprintf: a va_list that one call has walked cannot be used
// again, so each side starts its own.
Made library(std::size_t room, const char* format, ...) {
    std::string text(room, '\x7f');
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text.data(), room, format, args);
    va_end(args);
    return {text.c_str(), length};
}

#define EXPECT_AS_THE_LIBRARY(room, ...)                                   \
    do {                                                                   \
        Made a = ours(room, __VA_ARGS__), b = library(room, __VA_ARGS__); \
        EXPECT_EQ(a.text, b.text) << #__VA_ARGS__ << " in " << room;       \
        EXPECT_EQ(a.length, b.length) << #__VA_ARGS__ << " in " << room;   \
    } while (0)

TEST(MessageFormat, ReadsAsTheLibraryMakesIt) {
    // Room 1 holds the terminator alone, room 5 cuts "plain text\n" to "plai", room 12 fits its 11
    // characters exactly, and 200 cuts nothing; the length is 11 each time.
    for (std::size_t room : {std::size_t{1}, std::size_t{5}, std::size_t{12}, std::size_t{200}}) {
        EXPECT_AS_THE_LIBRARY(room, "plain text\n");
        EXPECT_AS_THE_LIBRARY(room, "Unsupported ANSIcode: %c\n", 's');
        EXPECT_AS_THE_LIBRARY(room, "Couldn't open %s\n", "menu.bbs");
        EXPECT_AS_THE_LIBRARY(room, "%s: %s: %s\n", "zorve-scan", "a b.ans", "No such file or directory");
        EXPECT_AS_THE_LIBRARY(room, "at offset %llu; the rest\n", 18446744073709551615ull);
        EXPECT_AS_THE_LIBRARY(room, "%zu of %zu bytes", std::size_t{0}, std::size_t{4096});
        // The lowest int is written as a subtraction because 2147483648 is no int literal; its
        // digits cannot be had by negating the value as an int.
        EXPECT_AS_THE_LIBRARY(room, "%d %i %ld %lld", -2147483647 - 1, 7, -1L, -9223372036854775807LL - 1);
        EXPECT_AS_THE_LIBRARY(room, "%u %lu %hu %hhu %jd %td", 4294967295u, 0UL, 65535, 255, INTMAX_MIN,
                              std::ptrdiff_t{-3});
        EXPECT_AS_THE_LIBRARY(room, "100%% sure, %s%%", "really");
        EXPECT_AS_THE_LIBRARY(room, "%s", "");
        // What the formatter leaves to the library: widths, precisions, flags, other kinds.
        EXPECT_AS_THE_LIBRARY(room, "%5d|%-4s|%.2s|%x|%08.3f", 42, "ab", "abc", 255u, 3.14159);
        // A plain conversion comes first and one with a width after it: the 7 must still be read
        // as the second argument.
        EXPECT_AS_THE_LIBRARY(room, "%s then %5d", "known", 7);
    }
}

}  // namespace
