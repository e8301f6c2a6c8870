// What each byte of the text (outside a control sequence) becomes in modes
// -t and -a: one table for the reader's loop and its fast path alike.
#pragma once

#include <array>

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "byte_path/plain_bytes.h"
#include "oansi/codes.h"

// The text that a byte becomes, at most 3 bytes.
using TextByte = FixedText<3>;
using TextBytes = std::array<TextByte, 256>;

// A byte as a character of the text. Guarded (-a), the bytes that the
// board would take as its own codes show as characters: ^F, ^O, ^P and ^V
// as ^Y, the byte and 1 (the byte shown once), ^N, ^Q, ^S and ^Z as a
// blank. Else (-t) every byte is copied.
constexpr TextByte character_text(unsigned char byte, bool guarded) {
    if (guarded) {
        switch (byte) {
        case CodeInformation:
        case CodeScript:
        case CodeFile:
        case CodeVideo:
            return TextByte{}.append(static_cast<char>(CodeRepeat)).append(static_cast<char>(byte)).append('\1');
        case 14:
        case 17:
        case 19:
        case ByteSubstitute: return TextByte{}.append(' ');
        default: break;
        }
    }
    return TextByte{}.append(static_cast<char>(byte));
}

// What the reader writes for a byte where a new character or sequence is
// expected: its character text, or none (length 0) for the bytes that the
// reader's loop acts on itself: 0, which ends the text, ESC, which may
// begin a sequence, and ^Z, which may begin a trailer or mark the end of
// the file (and is a character when it does neither).
constexpr TextByte text_byte(unsigned char byte, bool guarded) {
    if (byte == 0 || byte == ByteEscape || byte == ByteSubstitute)
        return TextByte{};
    return character_text(byte, guarded);
}

inline constexpr TextBytes TranslatedText = table_by_byte([](unsigned char b) { return text_byte(b, false); });
inline constexpr TextBytes GuardedText = table_by_byte([](unsigned char b) { return text_byte(b, true); });

namespace text_bytes_detail {

template <const TextBytes& Texts>
constexpr auto ActedOn = table_by_byte([](unsigned char b) {
    return !(Texts[b].length == 1 && static_cast<unsigned char>(Texts[b].text[0]) == b);
});

}  // namespace text_bytes_detail

// The bytes that stay as they are, for the runs copied in one go.
template <const TextBytes& Texts>
constexpr PlainBytes UnchangedBytes = plain_bytes_except<text_bytes_detail::ActedOn<Texts>>();

inline constexpr PlainBytes TranslatedPlain = UnchangedBytes<TranslatedText>;
inline constexpr PlainBytes GuardedPlain = UnchangedBytes<GuardedText>;
inline constexpr TextByte TranslatedSubstitute = character_text(ByteSubstitute, false);
inline constexpr TextByte GuardedSubstitute = character_text(ByteSubstitute, true);

// The text of one mode: what each byte becomes, the bytes that stay as they
// are, and the character that a ^Z becomes where it is one.
struct TextOfMode {
    const TextBytes& texts;
    const PlainBytes& plain;
    const TextByte& substitute;
};

inline constexpr TextOfMode TranslatedMode{TranslatedText, TranslatedPlain, TranslatedSubstitute};
inline constexpr TextOfMode GuardedMode{GuardedText, GuardedPlain, GuardedSubstitute};

// guarded: mode -a; else -t.
constexpr const TextOfMode& text_of_mode(bool guarded) { return guarded ? GuardedMode : TranslatedMode; }
