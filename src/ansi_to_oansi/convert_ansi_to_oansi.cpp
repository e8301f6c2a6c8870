#include "ansi_to_oansi/convert_ansi_to_oansi.h"

#include <array>
#include <cstring>

#include "frame/mode.h"
#include "oansi/codes.h"
#include "platform/bytes16.h"
#include "platform/messages.h"
#include "platform/stream.h"

namespace {

enum class Guard : unsigned char {
    Copy,    // the byte unchanged
    Repeat,  // ^Y, the byte, 1: the board shows it once as a character
    Blank,   // one blank in its place
    Stop,    // ESC or 0: never a plain byte of a run
};

constexpr std::array<Guard, 256> make_guard_table(bool guarded) {
    std::array<Guard, 256> table{};
    for (auto& g : table)
        g = Guard::Copy;
    table[0] = Guard::Stop;
    table[ByteEscape] = Guard::Stop;
    if (guarded) {
        for (unsigned char c : {CodeInformation, CodeScript, CodeFile, CodeVideo})
            table[c] = Guard::Repeat;
        for (unsigned char c : {14, 17, 19, 26})
            table[c] = Guard::Blank;
    }
    return table;
}

constexpr auto TranslateTable = make_guard_table(false);
constexpr auto GuardTable = make_guard_table(true);

constexpr std::array<bool, 256> make_plain_table(const std::array<Guard, 256>& guards) {
    std::array<bool, 256> plain{};
    for (int b = 0; b < 256; ++b)
        plain[b] = guards[b] == Guard::Copy;
    return plain;
}

// The bytes that a run copies unchanged, in one go.
constexpr auto TranslatePlain = make_plain_table(TranslateTable);
constexpr auto GuardPlain = make_plain_table(GuardTable);

void write_guarded(unsigned char byte, Guard guard) {
    switch (guard) {
    case Guard::Repeat:
        put(CodeRepeat);
        put(byte);
        put(1);
        break;
    case Guard::Blank:
        put(' ');
        break;
    case Guard::Copy:
    case Guard::Stop:
        put(byte);
        break;
    }
}

// What a byte inside a control sequence is: a digit (its value 0 to 9),
// ";", a byte 0 (the sequence is abandoned) or the final byte.
constexpr unsigned KindSemicolon = 10;
constexpr unsigned KindFinal = 11;
constexpr unsigned KindAbandon = 12;

constexpr std::array<unsigned char, 256> make_sequence_byte_kinds() {
    std::array<unsigned char, 256> kinds{};
    for (auto& k : kinds)
        k = KindFinal;
    for (int d = 0; d < 10; ++d)
        kinds['0' + d] = static_cast<unsigned char>(d);
    kinds[';'] = KindSemicolon;
    kinds[0] = KindAbandon;
    return kinds;
}

constexpr auto SequenceByteKind = make_sequence_byte_kinds();

void store_value(SequenceParameters& parameters, std::uint16_t value) {
    // Values after the tenth are dropped: they neither act nor echo.
    if (parameters.count < MaxSequenceValues)
        parameters.values[parameters.count++] = static_cast<std::int16_t>(value);
}

// Reads the parameters and the final byte of a sequence, after ESC "[".
// False when the sequence is abandoned, by a byte 0 or by the end of the
// input: then nothing is written for it.
bool read_sequence(InputStream& in, SequenceParameters& parameters, unsigned char& final_byte) {
    std::uint16_t value = 0;
    for (;;) {
        // The buffered bytes are read in place; get() is left to refill.
        const unsigned char* p = in.next;
        const unsigned char* const end = in.end;
        while (p != end) {
            unsigned char byte = *p++;
            unsigned kind = SequenceByteKind[byte];
            if (kind > KindSemicolon) {
                in.next = p;
                if (kind == KindAbandon)
                    return false;
                store_value(parameters, value);
                final_byte = byte;
                return true;
            }
            if (kind == KindSemicolon) {
                store_value(parameters, value);
                value = 0;
            } else {
                value = static_cast<std::uint16_t>(value * 10 + kind);
            }
        }
        in.next = p;
        if (get(in) == EndOfInput)
            return false;
        unget(in);
    }
}

void echo_unsupported(const SequenceParameters& parameters, unsigned char final_byte) {
    put(ByteEscape);
    put('[');
    for (int i = 0; i < parameters.count; ++i) {
        if (i > 0)
            put(';');
        put_decimal(StandardOutput, parameters.values[i]);
    }
    report("Unsupported ANSIcode: %c\n", final_byte);
    put(final_byte);
}

constexpr char CursorUp[] = {CodeVideo, VideoUp, 0};
constexpr char CursorDown[] = {CodeVideo, VideoDown, 0};
constexpr char CursorRight[] = {CodeVideo, VideoRight, 0};
constexpr char CursorLeft[] = {CodeVideo, VideoLeft, 0};

void act_on_sequence(const SequenceParameters& parameters, unsigned char final_byte) {
    auto first = static_cast<std::uint16_t>(parameters.values[0]);
    switch (final_byte) {
    case 'A': write_repeated(CursorUp, first, 1); break;
    case 'B': write_repeated(CursorDown, first, 1); break;
    case 'C': write_repeated(CursorRight, first, 1); break;
    case 'D': write_repeated(CursorLeft, first, 1); break;
    case 'H':
    case 'f': translate_cursor_position(parameters); break;
    case 'J': put(CodeClearScreen); break;
    case 'K':
        put(CodeVideo);
        put(VideoClearToEnd);
        break;
    case 'm': translate_colour(parameters); break;
    case 'p': report("Keyboard reassignment removed\n"); break;
    default: echo_unsupported(parameters, final_byte); break;
    }
}

// The colour state packed into one byte, the screen attribute it writes:
// PC colour numbers, bright in bit 3 and blink in bit 7. Every value of a
// colour sequence changes it by one table entry: colour = (colour & keep) | set.
unsigned pack_colour(const ColourState& c) {
    return static_cast<unsigned>(ansi_to_pc_colour(c.foreground)) |
           static_cast<unsigned>(ansi_to_pc_colour(c.background)) << AttributeBackgroundShift |
           (c.bright ? AttributeBright : 0u) | (c.blink ? AttributeBlink : 0u);
}

ColourState unpack_colour(unsigned colour) {
    auto attribute = static_cast<ScreenAttribute>(colour);
    return ColourState{pc_to_ansi_colour(foreground_of(attribute)), pc_to_ansi_colour(background_of(attribute)),
                       is_bright(attribute), is_blinking(attribute)};
}

struct ColourChange {
    unsigned char keep;
    unsigned char set;
};

// Values 0 to 47; every value from 48 up changes nothing, as the last entry.
constexpr unsigned NoColourChange = 48;

constexpr std::array<ColourChange, NoColourChange + 1> make_colour_changes() {
    std::array<ColourChange, NoColourChange + 1> changes{};
    for (auto& c : changes)
        c = {0xff, 0};
    changes[0] = {0, AttributeForeground};  // white on black, bright and blink off
    changes[1] = {0xff, AttributeBright};
    changes[5] = {0xff, AttributeBlink};
    changes[8] = {AttributeBright | AttributeBlink, 0};  // black on black
    for (unsigned n = 0; n < 8; ++n) {
        auto pc = static_cast<unsigned>(ansi_to_pc_colour(static_cast<int>(n)));
        changes[30 + n] = {static_cast<unsigned char>(~AttributeForeground), static_cast<unsigned char>(pc)};
        changes[40 + n] = {static_cast<unsigned char>(~AttributeBackground),
                           static_cast<unsigned char>(pc << AttributeBackgroundShift)};
    }
    return changes;
}

constexpr auto ColourChanges = make_colour_changes();

// What a colour writes: ^V ^A and its attribute without the blink bit
// (never set by this writer), then ^V ^B while blink is on. Each colour's
// bytes are one 8-byte word to store in one move, with their count in its
// last byte (past the 5 bytes that can count).
struct ColourCode {
    unsigned char bytes[8];
};

constexpr std::array<ColourCode, 256> make_colour_codes() {
    std::array<ColourCode, 256> codes{};
    for (unsigned c = 0; c < 256; ++c) {
        auto attribute = static_cast<unsigned char>(c & ~unsigned{AttributeBlink});
        auto size = static_cast<unsigned char>((c & AttributeBlink) ? 5 : 3);
        codes[c] = ColourCode{{CodeVideo, VideoAttribute, attribute, CodeVideo, VideoBlink, 0, 0, size}};
    }
    return codes;
}

constexpr auto ColourCodes = make_colour_codes();

// Stores the code of a colour at q (room for 8 bytes) and returns the end
// of its bytes.
inline unsigned char* store_colour_code(unsigned char* q, unsigned colour) {
    std::memcpy(q, ColourCodes[colour].bytes, sizeof(ColourCode));
    return q + ColourCodes[colour].bytes[7];
}

// All the values of a colour sequence, first to last, as one change: the
// later of two changes wins where both set a field.
ColourChange colour_change_of(const SequenceParameters& parameters) {
    unsigned keep = 0xff, set = 0;
    for (int i = 0; i < parameters.count; ++i) {
        auto value = static_cast<std::uint16_t>(parameters.values[i]);
        const ColourChange& change = ColourChanges[value < NoColourChange ? value : NoColourChange];
        keep &= change.keep;
        set = (set & change.keep) | change.set;
    }
    return {static_cast<unsigned char>(keep), static_cast<unsigned char>(set)};
}

// Changes the colour state and writes the whole of it: ^V ^A and the
// attribute, then ^V ^B while blink is on.
void write_colour_change(ColourChange change) {
    unsigned colour = (pack_colour(Colour) & change.keep) | change.set;
    Colour = unpack_colour(colour);
    unsigned char* q = reserve_output(StandardOutput, 8);
    StandardOutput.next = store_colour_code(q, colour);
}

// Art files repeat a few sequences thousands of times, and what a sequence
// writes depends only on its bytes: a colour sequence is one ColourChange
// of the state whatever the state is, and the other translations use no
// state at all. So a small table, indexed by a hash of the bytes after
// ESC "[", remembers each sequence's translation, and a sequence met again
// is replayed instead of parsed. Kept are the sequences of at most 16 bytes
// whose translation writes nothing on standard error and at most 16 bytes,
// or one 2-byte code up to 80 times (a cursor move across the screen).

// A sequence as it stands in the input: the bytes after ESC "[" up to and
// including the final byte, in two words, with every byte after them 0xff.
// That padding keeps texts of different lengths apart (a shorter text ends
// in a final byte where a longer one has a digit or ";", and a final byte
// 0xff is followed by 0xff where the longer text would go on) and no text
// all 0, as an empty slot is. Only a final byte from 32 up is remembered:
// so a text that matches a remembered one is a whole sequence, its final
// byte one that no byte below 32 (which would be acted on as well) stands in for.
struct SequenceText {
    std::uint64_t word[2];
    unsigned length;  // 0: no final byte among the next 16 bytes, or one below 32
};

// 32 bytes, so that a slot's place is a hash shifted.
struct alignas(32) RememberedSequence {
    std::uint64_t word[2];  // as SequenceText; both 0 in an empty slot, which no text matches
    bool is_colour;
    ColourChange change;    // a colour sequence
    unsigned char written;  // any other: its bytes of output, the first 16 in RememberedOutput
};

constexpr unsigned MaxRememberedSteps = 80;
constexpr unsigned MaxRememberedOutput = 2 * MaxRememberedSteps;

constexpr unsigned RememberedBits = 11;
RememberedSequence Remembered[1u << RememberedBits];
// The first 16 bytes that each slot's translation writes, which repeat
// from there on; apart, as few sequences need them.
unsigned char RememberedOutput[1u << RememberedBits][16];

unsigned char* output_of(const RememberedSequence& slot) { return RememberedOutput[&slot - Remembered]; }

// The first n bytes of a word as they lie in memory.
constexpr std::uint64_t leading_bytes(unsigned n) {
    if (n >= 8)
        return ~std::uint64_t{0};
    if (n == 0)
        return 0;
    return std::endian::native == std::endian::little ? (std::uint64_t{1} << (8 * n)) - 1
                                                      : ~std::uint64_t{0} << (64 - 8 * n);
}

// For a sequence text of each length up to 16, the padding of each of its
// two words: 0xff in every byte past the text.
constexpr std::array<std::uint64_t, 17> make_text_paddings(unsigned word) {
    std::array<std::uint64_t, 17> paddings{};
    for (unsigned n = 0; n <= 16; ++n)
        paddings[n] = ~leading_bytes(word == 0 ? n : n > 8 ? n - 8 : 0);
    return paddings;
}

constexpr auto FirstWordPaddings = make_text_paddings(0);
constexpr auto SecondWordPaddings = make_text_paddings(1);

// The sequence text of `length` bytes (1 to 16) at p; 16 bytes may be read.
inline SequenceText sequence_text_at(const unsigned char* p, unsigned length) {
    SequenceText text;
    std::memcpy(&text.word[0], p, sizeof text.word[0]);
    text.word[0] |= FirstWordPaddings[length];
    text.word[1] = ~std::uint64_t{0};
    if (length > 8) [[unlikely]] {  // most are "0m", "1;37m" and the like
        std::memcpy(&text.word[1], p + 8, sizeof text.word[1]);
        text.word[1] |= SecondWordPaddings[length];
    }
    text.length = length;
    return text;
}

// At least 16 bytes must follow p in the buffer.
SequenceText find_sequence_text(const unsigned char* p) {
    Bytes16 bytes = load16(p);
    unsigned final_at = first_marked(((bytes - '0') >= 10) & (bytes != ';'));
    if (final_at == 16 || p[final_at] < 32)
        return SequenceText{};
    return sequence_text_at(p, final_at + 1);
}

// Each hash has two slots, so that two sequences of one hash met in turns
// do not keep pushing each other out.
RememberedSequence* slots_of(const SequenceText& text) {
    std::uint64_t h = (text.word[0] ^ text.word[1] >> 3) * 0x9e3779b97f4a7c15u;
    return &Remembered[(h >> (64 - RememberedBits)) & ~1u];
}

bool holds(const RememberedSequence& slot, const SequenceText& text) {
    return ((slot.word[0] ^ text.word[0]) | (slot.word[1] ^ text.word[1])) == 0;
}

// The slot that remembers the text, or null.
const RememberedSequence* remembered(const SequenceText& text) {
    const RememberedSequence* slots = slots_of(text);
    if (holds(slots[0], text)) [[likely]]
        return &slots[0];
    if (holds(slots[1], text))
        return &slots[1];
    return nullptr;
}

// Where a text not remembered yet goes: an empty slot of its two, else the
// second (a text is never all zero, as its final byte is not).
RememberedSequence& slot_for(const SequenceText& text) {
    RememberedSequence* slots = slots_of(text);
    return slots[0].word[0] == 0 && slots[0].word[1] == 0 ? slots[0] : slots[1];
}

// Stores the translation of a remembered sequence, not a colour, at q
// (room for MaxRememberedOutput + 16 bytes) and returns the end of its bytes.
inline unsigned char* store_translation(unsigned char* q, const RememberedSequence& slot) {
    Bytes16 block = load16(output_of(slot));
    store16(q, block);
    for (unsigned i = 16; i < slot.written; i += 16)
        store16(q + i, block);
    return q + slot.written;
}

void replay(const RememberedSequence& slot) {
    if (slot.is_colour) {
        write_colour_change(slot.change);
        return;
    }
    unsigned char* q = reserve_output(StandardOutput, MaxRememberedOutput + 16);
    StandardOutput.next = store_translation(q, slot);
}

// Cursor moves of up to 80 steps, cursor positions and the erases write
// nothing on standard error, and at most 16 bytes or a 2-byte code repeated.
bool has_short_translation(const SequenceParameters& parameters, unsigned char final_byte) {
    switch (final_byte) {
    case 'A':
    case 'B':
    case 'C':
    case 'D': return static_cast<std::uint16_t>(parameters.values[0]) <= MaxRememberedSteps;
    case 'H':
    case 'f':
    case 'J':
    case 'K': return true;
    default: return false;
    }
}

void act_and_remember(const SequenceText& text, const SequenceParameters& parameters,
                      unsigned char final_byte) {
    RememberedSequence& slot = slot_for(text);
    if (final_byte == 'm') {
        ColourChange change = colour_change_of(parameters);
        slot = RememberedSequence{{text.word[0], text.word[1]}, true, change, 0};
        write_colour_change(change);
        return;
    }
    if (!has_short_translation(parameters, final_byte)) {
        act_on_sequence(parameters, final_byte);
        return;
    }
    // With room made first, the translation is not flushed away and lies
    // in the buffer after `start`.
    const unsigned char* start = reserve_output(StandardOutput, MaxRememberedOutput);
    act_on_sequence(parameters, final_byte);
    auto written = static_cast<unsigned>(StandardOutput.next - start);
    slot = RememberedSequence{{text.word[0], text.word[1]}, false, {}, static_cast<unsigned char>(written)};
    unsigned char* output = output_of(slot);
    std::memset(output, 0, sizeof RememberedOutput[0]);
    std::memcpy(output, start, written < sizeof RememberedOutput[0] ? written : sizeof RememberedOutput[0]);
}

// Where in 64 bytes a byte below 32 stands (the bytes that may end a
// plain run) and where a digit or ";" does (the bytes that go on a sequence).
struct WindowMarks {
    std::uint64_t control;
    std::uint64_t parameter;
};

WindowMarks mark_window(const unsigned char* w) {
    WindowMarks marks{0, 0};
    for (unsigned i = 0; i < 4; ++i) {
        Bytes16 bytes = load16(w + 16 * i);
        marks.control |= std::uint64_t{marked_bits(bytes < 32)} << (16 * i);
        marks.parameter |= std::uint64_t{marked_bits(((bytes - '0') < 10) | (bytes == ';'))} << (16 * i);
    }
    return marks;
}

// The fast path of the main loop: copies plain bytes and replays remembered
// sequences, with the positions and the colour state in locals, flushing
// the output buffer when it is nearly full, and returns at any other byte
// (a byte to guard, a lone ESC, a 0, a sequence not remembered yet) or near
// the end of the input buffer, leaving it to the rest of the loop. It looks
// at 64 bytes at a time: which of them are below 32 and which go on a
// sequence is known for all 64 at once. It takes the bytes below 32 one by one off that set
// of bits; as a sequence's final byte is never below 32 here, where the
// next one stands does not wait for the end of the sequence before it, so
// the work on one sequence overlaps the work on the next.
BYTE_PATH_CLONES void copy_plain_and_remembered(InputStream& in, const std::array<bool, 256>& plain) {
    constexpr unsigned char EscapeBracketBytes[2] = {ByteEscape, '['};
    constexpr std::uint16_t EscapeBracket = std::bit_cast<std::uint16_t>(EscapeBracketBytes);
    const unsigned char* p = in.next;
    const unsigned char* const end = in.end;
    unsigned char* q = StandardOutput.next;
    unsigned char* const room_end = StandardOutput.end;
    unsigned colour = pack_colour(Colour);
    // A window acts on the bytes below 32 among its first 48, reads up to 32
    // bytes past its 64, and writes at most 64 plain bytes and
    // MaxRememberedOutput bytes a sequence, 16 sequences, and 16 bytes more
    // past the output position.
    constexpr unsigned ActedOn = 48;
    constexpr std::ptrdiff_t WindowRoom = 64 + 16 * MaxRememberedOutput + 16;
    static_assert(WindowRoom <= static_cast<std::ptrdiff_t>(StreamBufferSize) / 2);
    while (end - p >= 96) {
        if (room_end - q < WindowRoom) [[unlikely]] {
            StandardOutput.next = q;
            flush_output(StandardOutput);
            q = StandardOutput.next;
        }
        const unsigned char* const w = p;
        WindowMarks marks = mark_window(w);
        std::uint64_t controls = marks.control & ((std::uint64_t{1} << ActedOn) - 1);
        const std::uint64_t finals = ~marks.parameter;
        unsigned from = 0;  // where the plain bytes go on
        bool done = false;
        while (controls != 0) {
            unsigned at = first_set(controls);
            controls &= controls - 1;
            q = copy_run(q, w + from, at - from);
            std::uint16_t pair;
            std::memcpy(&pair, w + at, sizeof pair);
            if (pair != EscapeBracket) {
                unsigned char byte = w[at];
                if (!plain[byte]) {
                    from = at;
                    done = true;
                    break;
                }
                *q++ = byte;
                from = at + 1;
                continue;
            }
            // The text: up to the first byte that is no digit or ";" (the
            // bytes past the 64 count as digits), and at most 16 bytes. Only
            // a whole sequence can match a remembered text: a text cut short
            // ends in a digit or ";", and one whose final byte is below 32
            // ends in a byte that no remembered text ends in.
            unsigned length = first_set((finals >> (at + 2)) | std::uint64_t{1} << 15) + 1;
            const unsigned char* text_start = w + at + 2;
            SequenceText text = sequence_text_at(text_start, length);
            const RememberedSequence* found = remembered(text);
            if (found == nullptr) {
                from = at;
                done = true;
                break;
            }
            const RememberedSequence& slot = *found;
            if (slot.is_colour) {
                colour = (colour & slot.change.keep) | slot.change.set;
                q = store_colour_code(q, colour);
            } else {
                q = store_translation(q, slot);
            }
            from = at + 2 + length;
        }
        if (!done && from < ActedOn) {
            // No byte below 32 in the rest of the first 48.
            q = copy_run(q, w + from, ActedOn - from);
            from = ActedOn;
        }
        p = w + from;
        if (done)
            break;
    }
    Colour = unpack_colour(colour);
    StandardOutput.next = q;
    in.next = p;
}

}  // namespace

ColourState Colour;

void convert_ansi_to_oansi(InputStream& in) {
    bool guarded = Mode == OperatingMode::AnsiToOansiGuarded;
    const auto& table = guarded ? GuardTable : TranslateTable;
    const auto& plain = guarded ? GuardPlain : TranslatePlain;
    for (;;) {
        copy_plain_and_remembered(in, plain);
        copy_plain_bytes(in, StandardOutput, plain);
        int byte = get(in);
        if (byte == 0 || byte == EndOfInput)
            return;
        if (byte != ByteEscape) {
            write_guarded(static_cast<unsigned char>(byte), table[byte]);
            continue;
        }
        int next = get(in);
        if (next == EndOfInput) {
            put(ByteEscape);
        } else if (next == '[') {
            translate_control_sequence(in);
        } else {
            // The byte after a lone ESC is passed on without a second look.
            put(ByteEscape);
            put(static_cast<unsigned char>(next));
        }
    }
}

void translate_control_sequence(InputStream& in) {
    SequenceText text{};
    if (buffered(in) >= 16)
        text = find_sequence_text(in.next);
    if (text.length != 0) {
        if (const RememberedSequence* slot = remembered(text)) {
            in.next += text.length;
            replay(*slot);
            return;
        }
    }
    SequenceParameters parameters;
    unsigned char final_byte = 0;
    if (!read_sequence(in, parameters, final_byte))
        return;  // abandoned: nothing is written for it
    if (text.length != 0)
        act_and_remember(text, parameters, final_byte);
    else
        act_on_sequence(parameters, final_byte);
}

void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count) {
    if (count == 0)
        count = default_count;
    std::size_t size = std::strlen(text);
    unsigned left = count;
    if (size > 0 && size <= 8) {
        // As many copies as fit in 16 bytes, written 16 bytes at a time.
        unsigned per_block = static_cast<unsigned>(16 / size);
        unsigned char block[16];
        for (unsigned i = 0; i < per_block; ++i)
            std::memcpy(block + i * size, text, size);
        while (left >= per_block) {
            unsigned char* q = reserve_output(StandardOutput, sizeof block);
            std::memcpy(q, block, sizeof block);
            StandardOutput.next = q + per_block * size;
            left -= per_block;
        }
    }
    for (; left > 0; --left)
        put_bytes(StandardOutput, text, size);
}

void translate_colour(const SequenceParameters& parameters) {
    write_colour_change(colour_change_of(parameters));
}

void translate_cursor_position(const SequenceParameters& parameters) {
    int row = parameters.values[0];
    int column = parameters.values[1];
    if (row < 1)
        row = 1;
    if (column < 1)
        column = 1;
    put(CodeVideo);
    put(VideoCursorPosition);
    put(static_cast<unsigned char>(row));
    // Column 26 would be the byte 26, which the board takes as end of file:
    // column 25 and one step right instead.
    if (column == 26) {
        put(25);
        put(CodeVideo);
        put(VideoRight);
    } else {
        put(static_cast<unsigned char>(column));
    }
}
