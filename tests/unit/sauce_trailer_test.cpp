// The SAUCE trailer in every reader: -t, -a, -d and -r skip it and read on
// after it, -o and -e copy it untouched, and no byte of it acts as a code
// or ends the reading; a ^Z that begins none is data.
#include <gtest/gtest.h>

#include <string>

#include "sauce/trailer.h"
#include "support/reader_run.h"
#include "support/sauce_files.h"

namespace {

const std::string Record = sauce_record();
const std::string Trailer = sauce_trailer();
const std::string Commented = sauce_trailer({}, {std::string(CommentLineSize, '\x06'), std::string(CommentLineSize, '\x0c')});

struct Case {
    const char* name;
    std::string input;
    std::string skipped;  // what -t writes, and -d and -r show (no codes in it)
    std::string copied;   // what -o writes
};

const Case Cases[] = {
    {"a record after the art", "art" + Trailer, "art", "art" + Trailer},
    {"comment lines, then the record", "art" + Commented, "art", "art" + Commented},
    {"a second screen after the trailer", "one" + Trailer + "two" + Commented + "three", "onetwothree",
     "one" + Trailer + "two" + Commented + "three"},
    {"a record cut short", "art" + Trailer.substr(0, 60), "art", "art" + Trailer.substr(0, 60)},
    {"comments cut short", "art\x1a" "COMNT" "abc", "art", "art\x1a" "COMNT" "abc"},
    {"the comment id alone at the end", "art\x1a" "COMNT", "art", "art\x1a" "COMNT"},
    {"255 comment lines, then the record", "a\x1a" "COMNT" + std::string(255 * CommentLineSize, 'c') + Record + "b",
     "ab", "a\x1a" "COMNT" + std::string(255 * CommentLineSize, 'c') + Record + "b"},
    {"no record after 255 comment lines: what follows is text again",
     "a\x1a" "COMNT" + std::string(255 * CommentLineSize, 'c') + "text", "atext",
     "a\x1a" "COMNT" + std::string(255 * CommentLineSize, 'c') + "text"},
    {"a ^Z that begins no trailer", "a\x1a" "SAUCE0x", "a\x1a" "SAUCE0x", "a\x1a" "SAUCE0x"},
    {"part of the id at the end", "a\x1a" "SAUCE", "a\x1a" "SAUCE", "a\x1a" "SAUCE"},
    // The end-of-file mark: a ^Z with nothing after it but a trailer or the
    // end, more ^Z bytes among them, is no character.
    {"a ^Z at the end", "a\x1a", "a", "a\x1a"},
    {"a run of ^Z at the end", "a\x1a\x1a\x1a", "a", "a\x1a\x1a\x1a"},
    {"a run of ^Z before a trailer", "a\x1a\x1a" + Trailer + "b", "ab", "a\x1a\x1a" + Trailer + "b"},
    {"a run of ^Z among text", "a\x1a\x1a" "b\x1a\x1a", "a\x1a\x1a" "b", "a\x1a\x1a" "b\x1a\x1a"},
    // Found from the end, with or without its ^Z, by its own count.
    {"a record without its ^Z", "art " + Record, "art ", "art " + Record},
    {"comment lines without their ^Z", "art" + Commented.substr(1), "art", "art" + Commented.substr(1)},
    {"a comment line that begins with the record's id",
     "art" + sauce_trailer({}, {"SAUCE00 is the first word of this line", std::string(CommentLineSize, '\x06')}), "art",
     "art" + sauce_trailer({}, {"SAUCE00 is the first word of this line", std::string(CommentLineSize, '\x06')})},
};

TEST(SauceTrailer, SkippedByTheScreenReadersCopiedByTheOthers) {
    for (const Case& c : Cases) {
        EXPECT_EQ(run_reader(OperatingMode::AnsiToOansi, c.input).out, c.skipped) << c.name;
        EXPECT_EQ(run_reader(OperatingMode::OansiToAnsi, c.input).out, c.copied) << c.name;
        EXPECT_EQ(run_reader(OperatingMode::OansiToDisplay, c.input).out, c.skipped) << c.name;
        EXPECT_EQ(run_reader(OperatingMode::RunOansi, c.input).out, c.skipped) << c.name;
        for (OperatingMode mode : {OperatingMode::AnsiToOansi, OperatingMode::OansiToAnsi, OperatingMode::RunOansi})
            EXPECT_EQ(run_reader(mode, c.input).nul_offset, -1) << c.name << ": a 0 byte in a trailer ends nothing";
    }
}

TEST(SauceTrailer, GuardedAndOeccText) {
    // -a blanks a ^Z only where it is data; -e writes the trailer as it is,
    // no token for its codes.
    EXPECT_EQ(run_reader(OperatingMode::AnsiToOansiGuarded, "a\x06" + Trailer + "b\x1a" "c").out, "a\x19\x06\x01" "b c");
    EXPECT_EQ(run_reader(OperatingMode::OansiToOecc, "a\x0c" + Commented + "b\x0c").out, "a[cls]" + Commented + "b[cls]");
}

TEST(SauceTrailer, OnlyWhereANewCharacterOrCodeIsExpected) {
    // In Ansi a ^Z that ends a sequence, or follows a lone ESC, is written as
    // it is with them, and the trailer that it begins is skipped.
    const Case cases[] = {
        {"the final byte of a sequence", "\x1b[1\x1a" + Trailer.substr(1) + "x", "\x1b[1\x1ax", ""},
        {"the byte after a lone ESC", "\x1b\x1a" + Trailer.substr(1) + "x", "\x1b\x1ax", ""},
        {"a sequence that the trailer found from the end cuts", "\x1b[1;" + Trailer, "\x1b[1;0\x1a", ""},
    };
    for (const Case& c : cases) {
        ReaderRun run = run_reader(OperatingMode::AnsiToOansi, c.input);
        EXPECT_EQ(run.out, c.skipped) << c.name;
        if (c.input[1] == '[') {
            EXPECT_EQ(run.err, "Unsupported ANSIcode: \x1a\n") << c.name;
        }
    }
    // The character of a repeat, and the selector of ^F, which -e reads.
    EXPECT_EQ(run_reader(OperatingMode::OansiToAnsi, "\x19\x1a\x02SAUCE00x").out, "\x1a\x1aSAUCE00x");
    EXPECT_EQ(run_reader(OperatingMode::OansiToOecc, "\x06\x1aSAUCE00x").out, "\x06\x1aSAUCE00x");
}

TEST(SauceTrailer, TheColourGoesOnAfterATrailer) {
    EXPECT_EQ(run_reader(OperatingMode::AnsiToOansi, "\x1b[1;31m" + Trailer + "\x1b[44m").out,
              "\x16\x01\x0c\x16\x01\x1c");
}

TEST(SauceTrailer, TheReadersSayWhereA0ByteStoppedThem) {
    for (OperatingMode mode : {OperatingMode::AnsiToOansi, OperatingMode::OansiToOecc, OperatingMode::OansiToDisplay,
                               OperatingMode::RunOansi}) {
        EXPECT_EQ(run_reader(mode, Trailer + bytes("ab\0cd")).nul_offset, 131);
        EXPECT_EQ(run_reader(mode, "ab").nul_offset, -1);
    }
}

}  // namespace
