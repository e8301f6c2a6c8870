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
#include <vector>

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/fast/packed_colour.h"
#include "ansi_to_oansi/fast/parameters_at_hand.h"
#include "ansi_to_oansi/fast/sequence_text.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/bytes16.h"
#include "support/buffer_split.h"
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

// The reader run on input handed out one byte a read.
ReaderRun convert_one_byte_at_a_time(const Reader& reader, const std::string& input) {
    return read_one_byte_at_a_time(input, [&](InputStream& in) { return run_reader(reader.mode, in); });
}

// The Ansi readers: the same bytes from memory, one byte a read, and by the
// plain reader.
void check_ansi_readers(const std::string& ansi, const std::string& what) {
    for (const auto& reader : AnsiReaders) {
        ReaderRun fast = run_reader(reader.mode, ansi);
        EXPECT_TRUE(same_run(fast, convert_one_byte_at_a_time(reader, ansi))) << reader.name << " " << what;
        bool guarded = reader.mode == OperatingMode::AnsiToOansiGuarded;
        EXPECT_TRUE(same_run(fast, run_plain_ansi_reader(guarded, ansi))) << reader.name << " " << what;
    }
}

// The oAnsi readers: the same bytes from memory and one byte a read.
void check_oansi_readers(const std::string& oansi, const std::string& what) {
    for (const auto& reader : OansiReaders)
        EXPECT_TRUE(same_run(run_reader(reader.mode, oansi), convert_one_byte_at_a_time(reader, oansi)))
            << reader.name << " " << what;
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
    for (const auto& file : corpus_files()) {
        std::string ansi = read_file(file);
        check_ansi_readers(ansi, file);
        check_oansi_readers(run_reader(OperatingMode::AnsiToOansi, ansi).out, "the -t form of " + file);
    }
}

TEST(FastPath, SameBytesOnGeneratedInput) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        check_ansi_readers(generated_ansi(seed, 60000), "seed " + std::to_string(seed));
        check_oansi_readers(generated_oansi(seed, 60000), "seed " + std::to_string(seed));
    }
}

// The parameters of a sequence whose text is at hand, read a value at a
// time, against the same bytes taken one by one by the plain reader's step:
// wherever the fast reader takes a text, it reads what the plain one does.
// Every text of up to 8 bytes of "0", "7", "9" and ";", of up to 7 bytes of
// "0", "1", "3", "4" and ";" (colours, resets and values that change
// nothing), and longer ones with long values, wrapping values, and more
// than ten values. Then the colour change of those values, against the
// values applied one by one to sixteen colour states (each bit set in
// some of them and clear in the others).
TEST(FastPath, ParametersAtHandAsOneByteAtATime) {
    unsigned texts = 0, taken = 0, changes = 0;
    auto check = [&](const std::string& text) {
        ++texts;
        ASSERT_LT(text.size(), MaxSequenceText) << text;  // the final byte comes after them
        unsigned char bytes[SequenceReadReach] = {};
        std::memcpy(bytes, text.data(), text.size());
        bytes[text.size()] = 'm';
        SequenceParameters one_by_one;
        ParameterPlace place;
        for (char c : text)
            take_parameter_byte(one_by_one, place, static_cast<unsigned char>(c));
        end_parameters(one_by_one, place);
        SequenceParameters at_hand;
        if (read_parameters_at_hand(bytes, static_cast<unsigned>(text.size()), at_hand)) {
            ++taken;
            ASSERT_EQ(at_hand.count, one_by_one.count) << text;
            for (unsigned i = 0; i < MaxSequenceValues; ++i)
                ASSERT_EQ(at_hand.values[i], one_by_one.values[i]) << text << " value " << i;
        }
        ColourChange change{};
        if (!colour_change_of(one_by_one, change))
            return;
        ++changes;
        for (unsigned packed = 0; packed < 256; packed += 17) {
            ColourState colour = unpack_colour(packed);
            for (int i = 0; i < one_by_one.count; ++i)
                apply_colour_value(colour, static_cast<std::uint16_t>(one_by_one.values[i]));
            ASSERT_EQ(apply_change(packed, change), pack_colour(colour)) << text << " from " << packed;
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
                          "1000;1", "1;1000", "26;26;1000", "999;999;999;999"})
        check(t);
    // Not a test of nothing: the fast reader takes a good part of them, and
    // the colour change is found for most.
    EXPECT_GT(taken, texts / 3);
    EXPECT_GT(changes, texts / 2);
}

// The digits and ";" marked 16 bytes at a time are those that the plain
// reader takes as parameter bytes.
TEST(FastPath, ParameterBytesMarkedAtOnceAsOneByOne) {
    for (unsigned first = 0; first < 256; first += 16) {
        unsigned char bytes[16];
        for (unsigned i = 0; i < 16; ++i)
            bytes[i] = static_cast<unsigned char>(first + i);
        unsigned marks = marked_bits(parameter_bytes(load16(bytes)));
        for (unsigned i = 0; i < 16; ++i)
            EXPECT_EQ((marks >> i & 1) != 0, is_parameter_byte(bytes[i])) << "byte " << first + i;
    }
}

}  // namespace
