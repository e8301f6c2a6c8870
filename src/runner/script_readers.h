// The runner's readers: words from the script (command arguments, the
// choice set of a menu, the rest of a line) and the caller's keys and reply
// lines from standard input.
#pragma once

#include "platform/stream.h"
#include "runner/runner_state.h"

// A script argument is one word of the bytes 33 to 127; any other byte ends
// it. A CR that ends it takes the next byte (its LF) with it; any other
// ending byte is given back, so the runner reads it next as script.
void read_script_argument(InputStream& script, TokenBuffer& token);
// The same, with a to z stored as A to Z.
void read_script_argument_upper(InputStream& script, TokenBuffer& token);

// Reads up to and including the end of the current line (CR, LF or CR and
// one more byte).
void skip_script_line(InputStream& script);

// One byte of standard input, or EndOfInput; notes the end, or a key read,
// in the state.
int read_caller_key(RunnerState& state);

// A typed line up to its line end (not stored), at most 123 characters;
// the rest of a longer line stays unread.
void read_reply_line(RunnerState& state);

// No key came before standard input ended.
constexpr int NoMenuKey = -1;

// The first byte typed that is no blank, TAB or line end (a BS takes it
// back), as typed, once a blank or LF follows it. At the end of standard
// input: the key typed so far, or NoMenuKey.
int read_menu_key(RunnerState& state);
