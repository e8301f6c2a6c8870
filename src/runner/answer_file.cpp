#include "runner/answer_file.h"

#include <cstring>

#include "platform/messages.h"
#include "platform/system.h"
#include "runner/caller_record.h"
#include "runner/script_readers.h"

namespace {

// One piece of the answer file as it is stored: every LF written as CR LF.
// The longest piece, a [post] line with a full record, is under 400 bytes.
struct AnswerPiece {
    char bytes[512];
    std::size_t size = 0;
};

void add_bytes(AnswerPiece& piece, const void* text, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size; ++i) {
        if (piece.size + 2 > sizeof piece.bytes)
            return;
        if (p[i] == '\n')
            piece.bytes[piece.size++] = '\r';
        piece.bytes[piece.size++] = static_cast<char>(p[i]);
    }
}

void add_text(AnswerPiece& piece, const char* text) { add_bytes(piece, text, std::strlen(text)); }

// What a caller typed (a reply, or the name and city given at logon, as
// lastuser.bbs keeps them) is read back by the sysop and by scripts that
// show the file: its control bytes (the board's codes, ESC, CR, LF, DEL)
// are left out, so that it can neither run a command, nor move the screen,
// nor break its line in two.
void add_typed_text(AnswerPiece& piece, const void* text, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size; ++i)
        if (p[i] >= 32 && p[i] != 127)
            add_bytes(piece, p + i, 1);
}

void add_reply(AnswerPiece& piece, const char* reply) {
    add_typed_text(piece, reply, std::strlen(reply));
}

void add_caller_text(AnswerPiece& piece, const CallerRecord& record, std::size_t offset) {
    add_typed_text(piece, record.bytes + offset, caller_text_length(record, offset));
}

// A piece that cannot be stored is reported, and the run goes on; the run
// then ends with status 1.
void append_piece(RunnerState& state, const AnswerPiece& piece) {
    const char* name = state.answer_file.name;
    if (!System.append_to_file(name, piece.bytes, piece.size)) {
        report("Couldn't write to %s\n", name);
        state.answers_lost = true;
    }
}

}  // namespace

void run_open_command(RunnerState& state) {
    read_script_argument(*state.script, state.token);
    const char* name = state.token.text;
    if (std::strlen(name) > MaxFileNameLength)
        fail_run(1, "Answer file name longer than %zu characters: %s\n", MaxFileNameLength, name);
    if (!System.append_to_file(name, "\r\n", 2)) {
        put_text("Couldn't opening ");
        put_text(name);
        put('\n');
        end_run(1);
    }
    std::strcpy(state.answer_file.name, name);
    state.answer_file.opened = true;
}

void run_store_command(RunnerState& state) {
    read_script_argument(*state.script, state.token);
    if (!state.answer_file.opened)
        return;
    AnswerPiece piece;
    add_text(piece, "  ");
    add_text(piece, state.token.text);
    add_text(piece, ": ");
    add_bytes(piece, &state.last_key, 1);
    add_text(piece, "\n");
    append_piece(state, piece);
}

// The label and the reply are one piece, written once the reply is in: a
// line is never left waiting for its end in the file.
void run_readln_command(RunnerState& state) {
    read_script_argument(*state.script, state.token);
    AnswerPiece line;
    add_text(line, "  ");
    add_text(line, state.token.text);
    add_text(line, ": ");
    read_reply_line(state);
    if (state.answer_file.opened) {
        add_reply(line, state.token.text);
        add_text(line, "\n");
        append_piece(state, line);
    }
}

void run_post_command(RunnerState& state) {
    if (!state.answer_file.opened || !state.caller_loaded)
        return;
    LocalTime now = System.read_clock();
    char date[DateTextSize], time[TimeTextSize];
    format_date(now, date);
    format_time(now, time);
    AnswerPiece piece;
    add_text(piece, "* ");
    add_caller_text(piece, state.caller, CallerNameOffset);
    add_text(piece, " ");
    add_caller_text(piece, state.caller, CallerCityOffset);
    add_text(piece, " ");
    add_text(piece, date);
    add_text(piece, " ");
    add_text(piece, time);
    add_text(piece, "\n");
    append_piece(state, piece);
}
