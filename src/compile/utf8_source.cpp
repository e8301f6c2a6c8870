#include "compile/utf8_source.h"

#include <bit>

#include "byte_path/bytes16.h"
#include "platform/pc_glyphs.h"

namespace {

constexpr unsigned char LineFeed = '\n';

// The line feeds among the first n bytes of a run of ASCII, marked bit by
// bit from its first byte, and the run counted.
void count_run(Utf8Source& s, unsigned line_feeds, unsigned n) {
    line_feeds &= n >= 16 ? 0xFFFFu : (1u << n) - 1;
    if (line_feeds != 0) {
        s.line += static_cast<unsigned>(std::popcount(line_feeds));
        s.line_start = s.characters + static_cast<unsigned>(31 - std::countl_zero(line_feeds)) + 1;
    }
    s.characters += n;
}

// Makes the PC bytes of the characters at hand: runs of ASCII sixteen
// bytes at a time, and each character of several bytes that the PC has.
// Stops at the end of the room, of the bytes at hand or of a character's
// bytes at hand, or at a character to keep out; returns the end of what it
// made.
unsigned char* make_at_hand(Utf8Source& s, unsigned char* q, unsigned char* const room_end) {
    InputStream& in = *s.text;
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    for (;;) {
        if (end - p >= 16 && room_end - q >= 16) {
            const Bytes16 bytes = load16(p);
            store16(q, bytes);
            const unsigned n = first_marked(bytes > 127);
            count_run(s, marked_bits(bytes == LineFeed), n);
            p += n;
            q += n;
            if (n == 16)
                continue;
        } else if (p == end || q == room_end) {
            break;
        } else if (*p < 0x80) {
            *q++ = *p;
            count_run(s, *p++ == LineFeed, 1);
            continue;
        }
        if (utf8_length_of(*p) > static_cast<std::size_t>(end - p))
            break;
        const Utf8Character c = utf8_character(p, static_cast<std::size_t>(end - p));
        const int pc = c.valid ? pc_byte_drawn_as(c.c) : -1;
        if (pc < 0)
            break;
        *q++ = static_cast<unsigned char>(pc);
        p += c.length;
        ++s.characters;
    }
    consume_input(in, static_cast<std::size_t>(p - start));
    return q;
}

// Where the next character stands, for a message.
unsigned long long column_of(const Utf8Source& s) { return s.characters - s.line_start + 1; }

// The place of the i-th last of the recent ones, from 1.
unsigned recent_place(const Utf8Source& s, unsigned i) {
    return (s.next_recent + Utf8Source::RecentPlaces - i) % Utf8Source::RecentPlaces;
}

void keep_out(Utf8Source& s, std::uint64_t columns) {
    s.characters += columns;
    s.kept_out += columns;
    Utf8Source::KeptOut& last = s.recent[recent_place(s, 1)];
    if (last.columns != 0 && last.at == s.made) {
        last.columns += columns;
    } else {
        s.recent[s.next_recent] = {s.made, columns};
        s.next_recent = (s.next_recent + 1) % Utf8Source::RecentPlaces;
    }
    ++s.mistakes;
}

// The bytes that are no UTF-8 from here on, with those right after them,
// read and reported as one mistake.
void keep_out_bytes(Utf8Source& s, Utf8Character c) {
    InputStream& in = *s.text;
    const unsigned long long line = s.line, column = column_of(s);
    constexpr unsigned Shown = 4;
    char shown[Shown * 4 + 4] = {};
    std::uint64_t count = 0;
    for (;;) {
        for (unsigned i = 0; i < c.length; ++i, ++count) {
            if (count < Shown) {
                char hex[5];
                hex_byte(hex, input_at(in)[i]);
                for (unsigned k = 0; k < 4; ++k)
                    shown[count * 4 + k] = hex[k];
            }
        }
        consume_input(in, c.length);
        if (buffered(in) == 0) {
            if (get(in) == EndOfInput)
                break;
            unget(in);
        }
        if (*input_at(in) < 0x80)
            break;
        const unsigned length = utf8_length_of(*input_at(in));
        if (buffered(in) < length)
            look_ahead(in, length);
        c = utf8_character(input_at(in), buffered(in));
        if (c.valid)
            break;
    }
    if (count > Shown)
        shown[Shown * 4] = '.', shown[Shown * 4 + 1] = '.', shown[Shown * 4 + 2] = '.';
    if (count == 1)
        say(s.messages, "%s:%llu:%llu: a byte that is no UTF-8 (%s), kept out; a source in PC bytes compiles without %s\n",
            s.name, line, column, shown, Utf8Switch);
    else
        say(s.messages, "%s:%llu:%llu: %llu bytes that are no UTF-8 (%s), kept out; a source in PC bytes compiles "
            "without %s\n", s.name, line, column, static_cast<unsigned long long>(count), shown, Utf8Switch);
    keep_out(s, count);
}

long make_pc_bytes(void* from, unsigned char* room, std::size_t size) {
    Utf8Source& s = *static_cast<Utf8Source*>(from);
    InputStream& in = *s.text;
    unsigned char* q = room;
    unsigned char* const room_end = room + size;
    for (;;) {
        q = make_at_hand(s, q, room_end);
        if (q == room_end)
            break;
        if (buffered(in) == 0) {
            // What is made goes to the compiler without waiting for more.
            if (q != room || get(in) == EndOfInput)
                break;
            unget(in);
            continue;
        }
        // A byte from 0x80 up: the character that it begins, its bytes
        // waited for only where nothing is made yet, and made as those at
        // hand are once they are there.
        const unsigned length = utf8_length_of(*input_at(in));
        if (buffered(in) < length) {
            if (q != room)
                break;
            if (look_ahead(in, length) >= length)
                continue;
        }
        // Bytes that are no UTF-8 (a character cut short by the end among
        // them) or a character the PC has not got, to keep out: reported
        // once the compiler has read every byte made before it.
        if (q != room)
            break;
        const Utf8Character c = utf8_character(input_at(in), buffered(in));
        if (!c.valid) {
            keep_out_bytes(s, c);
            continue;
        }
        say(s.messages, "%s:%llu:%llu: U+%04llX is no character of the PC (code page 437), kept out\n", s.name,
            s.line, column_of(s), static_cast<unsigned long long>(c.c));
        consume_input(in, c.length);
        keep_out(s, 1);
    }
    s.made += static_cast<std::uint64_t>(q - room);
    return static_cast<long>(q - room);
}

}  // namespace

void open_utf8_source(InputStream& pc, Utf8Source& source, InputStream& text, const char* name,
                      const MessageSink& messages) {
    source = Utf8Source{};
    source.text = &text;
    source.name = name;
    source.messages = messages;
    open_input_made(pc, &source, make_pc_bytes, name);
}

std::uint64_t kept_out_up_to(const Utf8Source& source, std::uint64_t offset) {
    std::uint64_t kept = source.kept_out;
    for (unsigned i = 1; i <= Utf8Source::RecentPlaces; ++i) {
        const Utf8Source::KeptOut& recent = source.recent[recent_place(source, i)];
        if (recent.columns == 0 || recent.at <= offset)
            break;
        kept -= recent.columns;
    }
    return kept;
}
