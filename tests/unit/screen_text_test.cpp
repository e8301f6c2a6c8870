// The PC screen as a UTF-8 terminal shows it: the characters of the 256
// bytes, the escape sequences that pass, a sequence cut between two writes,
// the writer on a descriptor, and the keys typed on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <random>
#include <sys/wait.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/pc_glyphs.h"
#include "platform/screen_text.h"
#include "platform/stream.h"
#include "platform/typed_key.h"
#include "support/pc_screen.h"

namespace {

std::string mapped(const std::string& bytes) {
    std::string out(bytes.size() * ScreenTextGrowth + ScreenTextSlack, '\0');
    auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    out.resize(static_cast<std::size_t>(map_to_screen_text(from, from + bytes.size(), to) - to));
    return out;
}

TEST(ScreenText, EveryByteIsTheCharacterThePcDraws) {
    for (int b = 0; b < 256; ++b) {
        std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(mapped(byte), pc_character(static_cast<unsigned char>(b))) << "byte " << b;
    }
}

// The tests' own table of the upper half, judged by the C library's
// converter of code page 437.
TEST(ScreenText, TheUpperHalfIsCodePage437AsIconvHasIt) {
    iconv_t convert = iconv_open("UTF-8", "CP437");
    if (convert == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no converter of CP437";
    for (int b = 128; b < 256; ++b) {
        char in = static_cast<char>(b), out[8];
        char* from = &in;
        char* to = out;
        std::size_t left_in = 1, left_out = sizeof out;
        ASSERT_NE(iconv(convert, &from, &left_in, &to, &left_out), static_cast<std::size_t>(-1)) << b;
        EXPECT_EQ(std::string(out, to), pc_character(static_cast<unsigned char>(b))) << "byte " << b;
    }
    iconv_close(convert);
}

TEST(ScreenText, TypedCharactersAreTheBytesTheyAreDrawnFor) {
    for (int b = 1; b < 256; ++b) {
        if (!is_screen_control(static_cast<unsigned char>(b))) {
            EXPECT_EQ(pc_byte_of(PcCharacters[b]), b);
        }
    }
    EXPECT_EQ(pc_byte_of(U'é'), 0x82);
    EXPECT_EQ(pc_byte_of(U'ë'), 0x89);
    EXPECT_EQ(pc_byte_of(U'€'), '?');
    EXPECT_EQ(pc_byte_of(U'β'), '?');  // the PC's 0xE1 is ß
}

struct SequenceCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

const SequenceCase SequenceCases[] = {
    {"a colour between blocks", "\xdb\x1b[0;1;37;44m\xdb", "█\x1b[0;1;37;44m█"},
    {"an unsupported sequence passed on", "\x1b[0s\x10\x1b[0u", "\x1b[0s►\x1b[0u"},
    {"a private mode", "\x1b[?7h\xb0", "\x1b[?7h░"},
    {"a character set chosen", "\x1b(B\x11", "\x1b(B◄"},
    {"ESC and a letter", "\x1b" "c\x1e", "\x1b" "c▲"},
    {"an escape again", "\x1b\x1b[m\x01", "\x1b\x1b[m☺"},
    {"a byte the screen acts on inside", "\x1b[1\x08;2\rH\x01", "\x1b[1\x08;2\rH☺"},
    {"a glyph byte ends a sequence", "\x1b[1\x10m", "\x1b[1►m"},
    {"an upper byte ends a sequence", "\x1b[\x82m", "\x1b[ém"},
    {"an upper byte after ESC", "\x1b\xdb", "\x1b█"},
    {"a sequence at the very end", "ab\x1b[1;", "ab\x1b[1;"},
    {"NUL, bell, tab and line ends", std::string("\0\a\t\r\n\x7f", 6), std::string("\0\a\t\r\n⌂", 8)},
};

TEST(ScreenText, EscapeSequencesPassUnchanged) {
    for (const SequenceCase& c : SequenceCases)
        EXPECT_EQ(mapped(c.bytes), c.shown) << c.name;
}

TEST(ScreenText, ASequenceCutBetweenTwoWritesIsStillOne) {
    for (const SequenceCase& c : SequenceCases) {
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            std::string shown = mapped(c.bytes.substr(0, cut)) + mapped(c.bytes.substr(cut));
            EXPECT_EQ(shown, c.shown) << c.name << ", cut after " << cut << " bytes";
        }
    }
}

// Runs of kept bytes are found 16 at a time: every byte, in every place of
// such a run and at its ends, comes out as the table says.
TEST(ScreenText, TheSixteenByteRunsDrawWhatTheTableDraws) {
    std::mt19937 random(21);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 80, 'a');
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 != 0 ? 0x20 + random() % 95 : random() % 256);
        ASSERT_EQ(mapped(bytes), as_pc_screen(bytes)) << testing::PrintToString(bytes);
    }
}

std::string read_all(int fd) {
    std::string bytes;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
}

// Standard output's stream on a UTF-8 terminal: every flush is mapped, a
// sequence cut by the end of the buffer included, however long the text.
TEST(ScreenText, TheStreamMapsEveryFlushOnItsWayOut) {
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * StreamBufferSize; ++i)
        bytes += std::string("\x1b[0;1;3") + static_cast<char>('0' + i % 8) + "m\xdb\xb1\x10 " +
                 static_cast<char>(0x80 + i % 128);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t reader = fork();
    if (reader == 0) {
        close(pipe_ends[1]);
        std::string got = read_all(pipe_ends[0]);
        _exit(got == as_pc_screen(bytes) ? 0 : 1);
    }
    close(pipe_ends[0]);
    static OutputStream out;
    open_output_fd(out, pipe_ends[1]);
    out.draws_pc_screen = true;  // what draw_pc_screen turns on for a UTF-8 terminal
    for (std::size_t at = 0; at < bytes.size(); at += 7)
        put_bytes(out, bytes.data() + at, std::min<std::size_t>(7, bytes.size() - at));
    flush_output(out);
    close(pipe_ends[1]);
    int status = -1;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Keys typed on a terminal, each a table of bytes as the terminal sends
// them: the key the board reads, and how many of the bytes it took.
struct KeyCase {
    const char* name;
    std::string typed;
    bool utf8;
    int key;
    std::size_t taken;
};

const KeyCase KeyCases[] = {
    {"a letter", "a", true, 'a', 1},
    {"é", "é", true, 0x82, 2},
    {"ë", "ë", true, 0x89, 2},
    {"a block typed as a character", "█", true, 0xDB, 3},
    {"a glyph of a control byte", "☺", true, 1, 3},
    {"a character the PC lacks", "€", true, '?', 3},
    {"a character beyond the first plane", "\xf0\x9f\x98\x80", true, '?', 4},
    {"a character cut short by a letter", "\xc3" "a", true, '?', 1},
    {"a lone continuation byte", "\xa9", true, '?', 1},
    {"an overlong form", "\xc0\xaf", true, '?', 1},
    {"an arrow", "\x1b[A", true, 27, 3},
    {"a function key", "\x1bOP", true, 27, 3},
    {"a function key with a number", "\x1b[15~", true, 27, 5},
    {"a key with modifiers", "\x1b[1;5C", true, 27, 6},
    {"a function key of the Linux console", "\x1b[[A", true, 27, 4},
    {"a letter with Alt", "\x1bx", true, 27, 2},
    {"é with Alt", "\x1bé", true, 27, 3},
    {"Escape by itself", "\x1b", true, 27, 1},
    {"Escape twice", "\x1b\x1b", true, 27, 1},
    {"Escape, then Enter", "\x1b\n", true, 27, 1},
    {"a sequence cut by a line end", "\x1b[1\n", true, 27, 3},
    {"an arrow on a terminal that is not UTF-8", "\x1b[A", false, 27, 3},
    {"é on a terminal that is not UTF-8", "é", false, 0xC3, 1},
    {"a PC byte on a terminal that is not UTF-8", "\x82", false, 0x82, 1},
};

TEST(TypedKey, OneKeyIsOneByteForTheBoard) {
    for (const KeyCase& c : KeyCases) {
        std::size_t at = 1;
        TypedKey key = decode_typed_key(static_cast<unsigned char>(c.typed[0]), c.utf8, [&] {
            return at < c.typed.size() ? static_cast<unsigned char>(c.typed[at++]) : NoKeyByte;
        });
        std::size_t taken = at - (key.left_over != NoKeyByte ? 1 : 0);
        EXPECT_EQ(key.key, c.key) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
        if (key.left_over != NoKeyByte) {
            EXPECT_EQ(key.left_over, static_cast<unsigned char>(c.typed[taken])) << c.name;
        }
    }
}

}  // namespace
