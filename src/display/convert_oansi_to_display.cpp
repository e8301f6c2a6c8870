#include "display/convert_oansi_to_display.h"

#include "byte_path/next_code.h"
#include "oansi/codes.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "oecc/token_spellings.h"
#include "oecc/token_writers.h"
#include "platform/keyboard.h"
#include "sauce/substitute.h"

namespace {

// ^G, ^H and ^I have tokens in OECC text, but the screen shows them as
// bell, backspace and tab.
constexpr auto PlainByte = plain_bytes_except<ScreenActedOn>();

}  // namespace

ReaderStop convert_oansi_to_display(InputStream& in) {
    return read_codes(in, PlainByte, translate_plain_and_video, [&in](unsigned char code) {
        switch (code) {
        case CodeEnter:
            put_text(code_token(CodeEnter));
            read_keyboard_byte();
            break;
        case CodeCheckOff:
        case CodeCheckOn:
        case CodeMore:
        case CodeMoreOn:
        case CodeMoreOff: put_text(code_token(code)); break;
        case CodeClearScreen:
            // The token stays on the old screen until the key.
            put_text(code_token(CodeClearScreen));
            read_keyboard_byte();
            put_text(ClearScreenSequence);
            break;
        case CodeInformation: write_f_code_token(in); break;
        case CodeScript:
            if (write_o_code_token(in) == ScriptMenuLetter)
                read_keyboard_byte();  // the preview's pause at a menu: any one key
            break;
        case CodeFile: write_p_code_token(in); break;
        case CodeVideo: write_ansi_video_code(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        case ByteSubstitute: show_substitute_run(in); break;
        default: put(code); break;
        }
    });
}
