#include "platform/screen_text.h"

#include <cstring>

#include "platform/descriptor.h"
#include "platform/pc_glyphs.h"

namespace {

constexpr unsigned char Escape = 27;

// What a byte does inside a sequence: goes on with it, ends it as its final
// byte, or is no byte of it.
enum class SequenceByte : unsigned char { Inside, Final, Outside };

constexpr SequenceByte sequence_byte(SequenceState state, unsigned char b) {
    bool intermediate = b >= 0x20 && b <= 0x2F;
    switch (state) {
    case SequenceState::ControlSequence:
        if (b >= 0x20 && b <= 0x3F)
            return SequenceByte::Inside;
        return b >= 0x40 && b <= 0x7E ? SequenceByte::Final : SequenceByte::Outside;
    case SequenceState::Escape:
    case SequenceState::EscapeIntermediate:
        if (intermediate)
            return SequenceByte::Inside;
        return b >= 0x30 && b <= 0x7E ? SequenceByte::Final : SequenceByte::Outside;
    case SequenceState::Text: break;
    }
    return SequenceByte::Outside;
}

// The state after a byte of a sequence that goes on with it.
constexpr SequenceState inside_after(SequenceState state, unsigned char b) {
    if (state == SequenceState::Escape)
        return b == '[' ? SequenceState::ControlSequence : SequenceState::EscapeIntermediate;
    return state;
}

}  // namespace

unsigned char* map_to_screen_text(ScreenText& text, const unsigned char* p, const unsigned char* end,
                                  unsigned char* q) {
    SequenceState state = text.state;
    while (p != end) {
        unsigned char b = *p++;
        if (state != SequenceState::Text) {
            *q = b;  // every byte but text is written as it is
            if (b == Escape) {
                state = SequenceState::Escape;
                ++q;
                continue;
            }
            if (is_screen_control(b)) {
                ++q;
                continue;
            }
            switch (sequence_byte(state, b)) {
            case SequenceByte::Inside: state = inside_after(state, b); ++q; continue;
            case SequenceByte::Final: state = SequenceState::Text; ++q; continue;
            case SequenceByte::Outside: state = SequenceState::Text; break;  // drawn as text below
            }
        } else if (b == Escape) {
            state = SequenceState::Escape;
            *q++ = b;
            continue;
        }
        const auto& glyph = ScreenUtf8[b];
        std::memcpy(q, glyph.data(), 4);
        q += glyph[3];
    }
    text.state = state;
    return q;
}

bool write_screen_text(int fd, ScreenText& text, const void* bytes, std::size_t size) {
    constexpr std::size_t Piece = 1 << 14;
    static unsigned char mapped[Piece * ScreenTextGrowth + ScreenTextSlack];
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        std::size_t n = size < Piece ? size : Piece;
        unsigned char* end = map_to_screen_text(text, p, p + n, mapped);
        if (!write_all(fd, mapped, static_cast<std::size_t>(end - mapped)))
            return false;
        p += n;
        size -= n;
    }
    return true;
}
