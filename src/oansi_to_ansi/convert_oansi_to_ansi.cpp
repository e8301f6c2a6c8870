#include "oansi_to_ansi/convert_oansi_to_ansi.h"

#include "byte_path/byte_table.h"
#include "byte_path/next_code.h"
#include "oansi/codes.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"

namespace {

// Mode -o knows only ^L, ^V and ^Y; every other byte but 0 is copied, the
// argument bytes of ^F, ^O and ^P included, so a ^F selector 12, 22 or 25
// is read here as a code of its own. A ^Z is copied too, and when it begins
// a trailer, the trailer with it, whatever its bytes.
constexpr auto ActedOn = table_by_byte(
    [](unsigned char b) { return b == 0 || b == ByteSubstitute || is_translated_to_ansi(b); });

constexpr auto PlainByte = plain_bytes_except<ActedOn>();

}  // namespace

ReaderStop convert_oansi_to_ansi(InputStream& in) {
    return read_codes(in, PlainByte, translate_plain_and_video, [&in](unsigned char code) {
        switch (code) {
        case CodeClearScreen: put_text(ClearScreenSequence); break;
        case CodeVideo: write_ansi_video_code(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        case ByteSubstitute:
            put(code);
            copy_trailer(in, trailer_after_substitute(in));
            break;
        default: put(code); break;
        }
    });
}
