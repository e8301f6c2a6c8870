#include "display/convert_oansi_to_display.h"

#include <array>

#include "oansi/codes.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "oecc/token_spellings.h"
#include "oecc/token_writers.h"
#include "platform/keyboard.h"

namespace {

// The codes the preview acts on. ^G, ^H and ^I have tokens in OECC text,
// but the screen shows them as bell, backspace and tab.
constexpr unsigned char ActedOn[] = {
    0,           CodeEnter,       CodeCheckOff, CodeCheckOn, CodeMore,  CodeMoreOn, CodeInformation,
    CodeMoreOff, CodeClearScreen, CodeScript,   CodeFile,    CodeVideo, CodeRepeat,
};

constexpr auto PlainByte = plain_bytes_except(ActedOn);

}  // namespace

void convert_oansi_to_display(InputStream& in) {
    for (;;) {
        translate_plain_and_video(in, PlainByte);
        copy_plain_bytes(in, StandardOutput, PlainByte);
        int b = get(in);
        switch (b) {
        case 0:
        case EndOfInput: return;
        case CodeEnter:
            put_text(code_token(CodeEnter));
            read_keyboard_byte();
            break;
        case CodeCheckOff:
        case CodeCheckOn:
        case CodeMore:
        case CodeMoreOn:
        case CodeMoreOff: put_text(code_token(static_cast<unsigned char>(b))); break;
        case CodeClearScreen:
            // The token stays on the old screen until the key.
            put_text(code_token(CodeClearScreen));
            read_keyboard_byte();
            put_text(ClearScreenSequence);
            break;
        case CodeInformation: write_f_code_token(in); break;
        case CodeScript: write_o_code_token(in); break;  // reads the key after "[menu]"
        case CodeFile: write_p_code_token(in); break;
        case CodeVideo: write_ansi_video_code(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        default: put(static_cast<unsigned char>(b)); break;
        }
    }
}
