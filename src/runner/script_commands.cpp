#include "runner/script_commands.h"

#include <cstring>

#include "oansi/codes.h"
#include "oecc/token_spellings.h"
#include "platform/keyboard_end.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "runner/answer_file.h"
#include "runner/loop_watch.h"
#include "runner/script_readers.h"
#include "sauce/trailer.h"

namespace {

constexpr unsigned char upper_case(int b) {
    return static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
}

// [dos]: runs the word through the command interpreter and waits for it.
void run_dos_command(RunnerState& state) {
    read_script_argument(*state.script, state.token);
    const char* argument = state.token.text;
    std::size_t length = std::strlen(argument);
    if (length > MaxCommandArgumentLength) {
        report("Command longer than %zu characters, not run: %s\n", MaxCommandArgumentLength,
               argument);
        return;
    }
    std::memcpy(state.command_line, CommandInterpreterPrefix, CommandInterpreterPrefixLength);
    std::memcpy(state.command_line + CommandInterpreterPrefixLength, argument, length + 1);
    int error = System.run_command(state.command_line);
    if (error == 0) {
        ++state.keys_and_commands;  // it may have changed any file
    } else {
        put_text("Problems executing: ");
        put_decimal(StandardOutput, error);
        put('\n');
    }
}

// [onexit]: the file that [quit] goes on in; an empty name leaves none.
void run_on_exit_command(RunnerState& state) {
    read_script_argument(*state.script, state.token);
    const char* name = state.token.text;
    if (std::strlen(name) > MaxFileNameLength)
        fail_run(1, "On-exit file name longer than %zu characters: %s\n", MaxFileNameLength, name);
    std::strcpy(state.on_exit_file.name, name);
}

// Makes the named file the current script, from its first byte, in the
// same stream object, ending before the trailer found from its end where
// that is known at once (a pipe's is not waited for). The
// name is kept in the state for the stream's messages.
bool open_script(RunnerState& state, const char* name) {
    if (name != state.script_name)
        std::strcpy(state.script_name, name);
    state.file_name = state.script_name;
    if (!System.open_script(*state.script, state.script_name))
        return false;
    end_input_before_trailer(*state.script, TrailerWait::ShowAtOnce);
    return true;
}

// A file has started again as it started before, and nothing has been read
// or run since: the run would go round for ever. Once standard input has
// ended (read or not) it ends as at the end of the script; otherwise it is
// a fault of the script, named by the command that closes the round.
void end_if_endless(RunnerState& state, unsigned char letter) {
    if (!file_starts_again_unchanged(state))
        return;
    if (state.keyboard_ended || keyboard_at_end()) {
        state.run_over = true;
        return;
    }
    fail_run(1, "Endless loop: %s starts %s again with no key, line or command since it last started\n",
             o_code_token(letter), state.file_name);
}

// [quit]: leaves through the on-exit file, or ends the program.
void run_quit_command(RunnerState& state) {
    close_input(*state.script);
    const char* name = state.on_exit_file.name;
    if (name[0] == '\0')
        end_run(run_exit_status(state));
    if (!open_script(state, name))
        fail_run(1, "Couldn't open %s\n", name);
    end_if_endless(state, 'Q');
}

// [menu]: waits for a key of the choice set; at the end of standard input
// no key can come any more, and the run ends.
void run_menu_command(RunnerState& state) {
    read_script_argument_upper(*state.script, state.token);
    const char* choices = state.token.text;
    std::size_t count = std::strlen(choices);
    for (;;) {
        int key = read_menu_key(state);
        if (key == NoMenuKey) {
            state.run_over = true;
            return;
        }
        state.last_key = upper_case(key);
        if (std::memchr(choices, state.last_key, count) != nullptr)
            return;
        put_text("Wrong choice, retry: ");
    }
}

// [display]: goes on in another file, tried as named and with ".bbs".
void run_display_command(RunnerState& state) {
    read_script_argument(*state.script, state.token);
    close_input(*state.script);
    if (!open_script(state, state.token.text)) {
        std::strcat(state.script_name, ".bbs");  // the token buffer keeps room for it
        if (!open_script(state, state.script_name))
            fail_run(1, "Couldn't open %s\n", state.script_name);
    }
    end_if_endless(state, 'S');
}

// [top]: the current file again from its first byte. Once standard input
// has ended nobody can answer another turn, so the run ends instead.
void run_top_command(RunnerState& state) {
    if (state.keyboard_ended) {
        state.run_over = true;
        return;
    }
    if (!System.rewind_script(*state.script))
        fail_run(1, "Couldn't start %s again\n", state.script->name);
    end_if_endless(state, 'T');
}

// [choice]: shows the rest of the line only when its letter is the last key.
void run_choice_command(RunnerState& state) {
    int b = get(*state.script);
    if (b == EndOfInput) {
        put(CodeScript);
        put('U');
        return;
    }
    if (upper_case(b) != state.last_key)
        skip_script_line(*state.script);
}

// A command the runner only shows, by its OECC token.
void write_command_token(unsigned char letter) { put_text(o_code_token(letter)); }

}  // namespace

void run_script_command(RunnerState& state) {
    int letter = get(*state.script);
    switch (letter) {
    case 'C': run_dos_command(state); break;
    case 'D': write_command_token('D'); break;
    case 'F': run_on_exit_command(state); break;
    case 'M': run_store_command(state); break;
    case 'N': run_readln_command(state); break;
    case 'O': run_open_command(state); break;
    case 'P': run_post_command(state); break;
    case 'Q': run_quit_command(state); break;
    case 'R': run_menu_command(state); break;
    case 'S': run_display_command(state); break;
    case 'T': run_top_command(state); break;
    case 'U': run_choice_command(state); break;
    case 'V': write_command_token('V'); break;
    case EndOfInput: put(CodeScript); break;
    default:
        put(CodeScript);
        put(static_cast<unsigned char>(letter));
        break;
    }
}
