// What each byte of the text (outside a control sequence) becomes in modes
// -t and -a: one table for the reader's loop and its fast path alike.
#pragma once

#include <array>

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "byte_path/plain_bytes.h"
#include "oansi/codes.h"

// The text that a byte becomes, at most 3 bytes; none (length 0) for ESC,
// which may begin a sequence, and for 0, which ends the text: the reader's
// loop acts on those itself.
using TextByte = FixedText<3>;
using TextBytes = std::array<TextByte, 256>;

// Guarded (-a), the bytes that the board would take as its own codes show
// as characters: ^F, ^O, ^P and ^V as ^Y, the byte and 1 (the byte shown
// once), ^N, ^Q, ^S and ^Z as a blank. Else (-t) every byte is copied.
constexpr TextByte text_byte(unsigned char byte, bool guarded) {
    if (byte == 0 || byte == ByteEscape)
        return TextByte{};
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
        case 26: return TextByte{}.append(' ');
        default: break;
        }
    }
    return TextByte{}.append(static_cast<char>(byte));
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
