// The readers take shortcuts while plenty of input is buffered: runs of
// plain bytes copied in blocks, and in the Ansi reader sequences met before
// replayed from a table. With one byte per read those shortcuts never come
// into play, so the same input delivered both ways must convert to the
// same bytes; and the Ansi reader, on every input, to what the first plain
// reader (before any shortcut) writes, messages included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "support/plain_ansi_reader.h"
#include "support/process.h"
#include "support/reader_run.h"

namespace {

struct Reader {
    const char* name;
    OperatingMode mode;
};

const Reader AnsiReaders[] = {
    {"-t", OperatingMode::AnsiToOansi},
    {"-a", OperatingMode::AnsiToOansiGuarded},
};

const Reader OansiReaders[] = {
    {"-o", OperatingMode::OansiToAnsi},
    {"-e", OperatingMode::OansiToOecc},
    {"-d", OperatingMode::OansiToDisplay},
};

// Both streams, and where a 0 byte stopped the reader.
std::string both_streams(const ReaderRun& run) {
    return run.out + "\n--- stderr ---\n" + run.err + "\n--- stopped at ---\n" + std::to_string(run.nul_offset);
}

std::string convert_from_memory(const Reader& reader, const std::string& input) {
    return both_streams(run_reader(reader.mode, input));
}

// What the plain reader writes for the input, in the same form.
std::string convert_plainly(const Reader& reader, const std::string& input) {
    static InputStream in;
    open_input_memory(in, input.data(), input.size());
    bool guarded = reader.mode == OperatingMode::AnsiToOansiGuarded;
    long long nul_offset = -1;
    ReaderRun run = run_in_process("", [&] { nul_offset = plain_convert_ansi_to_oansi(in, guarded); });
    run.nul_offset = nul_offset;
    return both_streams(run);
}

// A packet socket hands out exactly one byte per read.
std::string convert_one_byte_at_a_time(const Reader& reader, const std::string& input) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0)
        return "(no socket pair)";
    std::thread writer([&] {
        for (char c : input)
            if (write(fds[1], &c, 1) != 1)
                break;
        close(fds[1]);
    });
    static InputStream in;
    open_input_fd(in, fds[0], "packets");
    std::string out = both_streams(run_reader(reader.mode, in));
    close(fds[0]);  // ends the writer if the reader stopped early
    writer.join();
    return out;
}

// The Ansi readers: the same bytes from memory, one byte a read, and by the
// plain reader.
void check_ansi_readers(const std::string& ansi, const std::string& what) {
    for (const auto& reader : AnsiReaders) {
        std::string fast = convert_from_memory(reader, ansi);
        EXPECT_EQ(fast, convert_one_byte_at_a_time(reader, ansi)) << reader.name << " " << what;
        EXPECT_EQ(fast, convert_plainly(reader, ansi)) << reader.name << " " << what;
    }
}

// The bytes of a SAUCE trailer after its ^Z: now and then comment lines,
// then the record; the bytes in them take every value, 0 and ^Z among them.
template <typename Next>
void append_trailer(std::string& s, Next& next) {
    if (next(3) == 0) {
        s += "COMNT";
        for (unsigned i = 64 * (1 + next(3)); i > 0; --i)
            s += static_cast<char>(next(256));
    }
    s += "SAUCE00";
    for (unsigned i = 121; i > 0; --i)
        s += static_cast<char>(next(256));
}

// Deterministic input that is mostly what art files hold, with every kind of
// oddity mixed in: sequences with many, huge or missing values, unsupported
// final bytes (bytes below 32 among them), lone ESCs, control bytes, SAUCE
// trailers and ^Z before the first bytes of one, and now and then a 0
// inside a sequence.
std::string generated_ansi(std::uint32_t seed, std::size_t size) {
    std::uint32_t x = seed;
    auto next = [&x](std::uint32_t n) {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % n;
    };
    const char finals[] = "ABCDHfJKmmmmmspu?=:\"h\r\x1b\x16";
    std::string s;
    while (s.size() < size) {
        switch (next(8)) {
        case 0:
        case 1:
        case 2: {
            s += "\x1b[";
            unsigned values = next(5);
            for (unsigned i = 0; i < values; ++i) {
                if (i > 0)
                    s += ';';
                unsigned kind = next(10);
                s += std::to_string(kind < 6 ? next(48) : kind < 9 ? next(300) : next(70000));
            }
            if (next(200) == 0)
                s += '\0';
            s += finals[next(sizeof finals - 1)];
            break;
        }
        case 3:
            s += static_cast<char>(1 + next(31));  // control bytes, ESC and ^Z among them
            if (s.back() == '\x1a') {
                unsigned after = next(4);
                if (after < 2)
                    append_trailer(s, next);
                else if (after == 2)  // the first bytes of a trailer only: the ^Z is a character
                    s += next(2) == 0 ? std::string("SAUCE00", 1 + next(6)) : std::string("COMNT", 1 + next(4));
            }
            break;
        default: {
            unsigned run = 1 + next(40);
            for (unsigned i = 0; i < run; ++i)
                s += static_cast<char>(next(4) == 0 ? 0xb0 + next(0x30) : 'a' + next(26));
        }
        }
    }
    return s;
}

// oAnsi with every code, its argument bytes taken from all 256 values, the
// letters of ^O, ^P and ^P L among them, repeat counts on both sides of 16,
// runs of like video codes (the cursor moves of art), and SAUCE trailers.
std::string generated_oansi(std::uint32_t seed, std::size_t size) {
    std::uint32_t x = seed;
    auto next = [&x](std::uint32_t n) {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % n;
    };
    const unsigned char codes[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 22, 22, 22, 25, 26, 27};
    const char letters[] = "ACDEFLLMNOPQRSTUV";
    std::string s;
    while (s.size() < size) {
        if (next(12) == 0) {
            char video = static_cast<char>(1 + next(8));
            for (unsigned i = 1 + next(9); i > 0; --i)
                s += std::string("\x16") + video;
        } else if (next(3) == 0) {
            unsigned char code = codes[next(sizeof codes)];
            s += static_cast<char>(code);
            unsigned arguments = code == 22 ? 3 : code == 25 || code == 16 ? 2 : code == 6 || code == 15 ? 1 : 0;
            for (unsigned i = 0; i < arguments; ++i) {
                unsigned kind = next(6);
                s += static_cast<char>(kind == 0   ? next(256)
                                       : kind == 1 ? letters[next(sizeof letters - 1)]
                                       : kind == 2 ? 10 + next(20)
                                                   : 1 + next(9));
            }
            if (code == 26 && next(2) == 0)
                append_trailer(s, next);
        } else {
            unsigned run = 1 + next(60);
            for (unsigned i = 0; i < run; ++i)
                s += static_cast<char>(32 + next(224));
        }
    }
    return s;
}

TEST(FastPath, SameBytesAsOneByteReads) {
    std::string oansi_of_corpus;
    for (const auto& file : corpus_files()) {
        std::string ansi = read_file(file);
        check_ansi_readers(ansi, file);
        oansi_of_corpus = run_reader(OperatingMode::AnsiToOansi, ansi).out;
        for (const auto& reader : OansiReaders)
            EXPECT_EQ(convert_from_memory(reader, oansi_of_corpus),
                      convert_one_byte_at_a_time(reader, oansi_of_corpus))
                << reader.name << " of the -t form of " << file;
    }
}

TEST(FastPath, SameBytesOnGeneratedInput) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        check_ansi_readers(generated_ansi(seed, 60000), "seed " + std::to_string(seed));
        std::string oansi = generated_oansi(seed, 60000);
        for (const auto& reader : OansiReaders)
            EXPECT_EQ(convert_from_memory(reader, oansi), convert_one_byte_at_a_time(reader, oansi))
                << reader.name << " seed " << seed;
    }
}

}  // namespace

// The parameters of a sequence whose bytes are at hand, read a value at a
// time, and the colour change of its values and the cursor position read
// straight from them, against the same bytes taken one by one: every text
// of up to 8 bytes of "0", "7", "9" and ";", of up to 7 bytes of "0", "1",
// "3", "4" and ";" (colours, resets and values that change nothing), and
// longer ones with long values, wrapping values, and more than ten values.
TEST(FastPath, ParametersAtHandAsOneByteAtATime) {
    auto check = [](const std::string& text) {
        ASSERT_LE(text.size(), 15u);  // a sequence text of at most 16 bytes, its final byte among them
        unsigned char bytes[32] = {};
        std::memcpy(bytes, text.data(), text.size());
        bytes[text.size()] = 'm';
        SequenceParameters one_by_one;
        ParameterPlace place;
        for (char c : text)
            take_parameter_byte(one_by_one, place, static_cast<unsigned char>(c));
        end_parameters(one_by_one, place);
        SequenceParameters at_hand;
        bool read = read_parameters_at_hand(bytes, static_cast<unsigned>(text.size()), at_hand);
        // Only a value of more than 8 digits is left to the byte-by-byte reading.
        bool long_value = false;
        unsigned digits = 0;
        for (char c : text) {
            digits = c == ';' ? 0 : digits + 1;
            long_value |= digits > 8;
        }
        ASSERT_EQ(read, !long_value) << text;
        if (read) {
            ASSERT_EQ(at_hand.count, one_by_one.count) << text;
            for (unsigned i = 0; i < MaxSequenceValues; ++i)
                ASSERT_EQ(at_hand.values[i], one_by_one.values[i]) << text << " value " << i;
        }
        // The colour change: the same wherever it is read straight from the
        // bytes, which it is unless a value has more than 2 digits or there
        // are more than ten.
        ColourChange expected{}, straight{};
        bool one_change = colour_change_of(one_by_one, expected);
        bool short_values = true;
        unsigned values = 1;
        digits = 0;
        for (char c : text) {
            digits = c == ';' ? 0 : digits + 1;
            values += c == ';';
            short_values &= digits <= 2;
        }
        bool taken = colour_change_at_hand(bytes, static_cast<unsigned>(text.size()), straight);
        ASSERT_EQ(taken, one_change && short_values && values <= MaxSequenceValues) << text;
        if (taken) {
            ASSERT_EQ(straight.keep, expected.keep) << text;
            ASSERT_EQ(straight.set, expected.set) << text;
        }
        // The cursor position: the same wherever it is read straight from
        // the bytes, which it is unless one of the first two values has more
        // than 3 digits.
        std::size_t first_end = text.find(';');
        bool short_position = first_end <= 3 || (first_end == std::string::npos && text.size() <= 3);
        if (first_end != std::string::npos) {
            std::size_t second_end = std::min(text.find(';', first_end + 1), text.size());
            short_position &= second_end - first_end - 1 <= 3;
        }
        CursorPosition position{};
        ASSERT_EQ(cursor_position_at_hand(bytes, static_cast<unsigned>(text.size()), position), short_position) << text;
        if (short_position) {
            CursorPosition one_by_one_position = cursor_position_of(one_by_one);
            ASSERT_EQ(position.row, one_by_one_position.row) << text;
            ASSERT_EQ(position.column, one_by_one_position.column) << text;
        }
    };
    std::string text;
    auto every_text = [&](const std::string& alphabet, unsigned longest) {
        std::vector<unsigned> letters;
        for (unsigned size = 0; size <= longest; ++size) {
            letters.assign(size, 0);
            for (;;) {
                text.clear();
                for (unsigned letter : letters)
                    text += alphabet[letter];
                check(text);
                unsigned i = 0;
                while (i < size && ++letters[i] == alphabet.size())
                    letters[i++] = 0;
                if (i == size)
                    break;
            }
        }
    };
    every_text("079;", 8);
    every_text("0134;", 7);
    for (const char* t : {"65535", "65536", "99999999", "123456789", "1;99999999", "12345678;9", "1;2;3;4;5;6;7;8",
                          ";;;;;;;;;;;;;;;", "1;2;3;4;5;;;;;9", "1;;;;;;;;;;;;;9", "0;1;4;5;7;30;47", "255;255;255;255",
                          "999999999999999", "1;999999999", "005;1", "1;5;33;44;0;47", "1;;;;;;;;;;;;33", "255;255",
                          "1000;1", "1;1000", "26;26;1000"})
        check(t);
}
