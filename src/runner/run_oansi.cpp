#include "runner/run_oansi.h"

#include "byte_path/next_code.h"
#include "oansi/codes.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "oecc/token_spellings.h"
#include "oecc/token_writers.h"
#include "platform/messages.h"
#include "runner/caller_record.h"
#include "runner/loop_watch.h"
#include "runner/script_commands.h"
#include "runner/script_readers.h"
#include "sauce/substitute.h"

namespace {

constexpr unsigned char LineFeed = 10;

// Bytes shown as they are: all but 0 and the codes the runner acts on.
constexpr auto PlainForRunner = plain_bytes_except<ScreenActedOn>();

// ^A: waits for a line; everything typed up to its LF is dropped.
void pause_for_enter(RunnerState& state) {
    put_text("Press ENTER to continue: ");
    for (;;) {
        int b = read_caller_key(state);
        if (b == EndOfInput || b == LineFeed)
            return;
    }
}

// ^D: one byte, whatever it is; the rest of a typed line stays for later.
void pause_for_more(RunnerState& state) {
    put_text("More [Y,n]: ");
    read_caller_key(state);
}

}  // namespace

ReaderStop run_oansi(RunnerState& state, InputStream& script) {
    state.script = &script;
    state.file_name = script.name;
    file_starts_again_unchanged(state);  // the first start, which later ones may repeat
    for (;;) {
        InputStream& in = *state.script;
        int code = next_code(in, PlainForRunner, translate_plain_and_video);
        if (code <= 0)
            return stop_after(in, code);
        auto b = static_cast<unsigned char>(code);
        switch (b) {
        case CodeEnter: pause_for_enter(state); break;
        case CodeCheckOff:
        case CodeCheckOn:
        case CodeMoreOn:
        case CodeMoreOff: put_text(code_token(b)); break;
        case CodeMore: pause_for_more(state); break;
        case CodeInformation: run_information_code(state); break;
        case CodeClearScreen: put_text(ClearScreenSequence); break;
        case CodeScript:
            run_script_command(state);
            if (state.run_over)
                return ReaderStop{state.script};
            break;
        case CodeFile: write_p_code_token(in); break;
        case CodeVideo: write_ansi_video_code(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        case ByteSubstitute: show_substitute_run(in); break;
        default: put(b); break;
        }
    }
}

ReaderStop run_script_file(InputStream& script) {
    RunnerState state;
    load_caller_record(state);
    ReaderStop stop = run_oansi(state, script);
    if (run_exit_status(state) != 0) {
        close_input(*stop.input);
        end_run(run_exit_status(state));
    }
    return stop;
}
