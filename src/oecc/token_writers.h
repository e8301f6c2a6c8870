// OECC tokens of the codes that take argument bytes (^F, ^O, ^P). The
// spellings themselves live in oecc/token_spellings.h.
#pragma once

#include "platform/stream.h"

// Each is called right after its code byte and reads its own argument bytes.
// An argument with no token is written after the code byte unchanged; when
// the input ends before an argument, the bytes read so far are written and
// nothing more is read.
void write_f_code_token(InputStream& in);

// Returns the letter read (EndOfInput when the input ended before it), so
// that the preview can pause at "[menu]"; no token writer reads the keyboard.
int write_o_code_token(InputStream& in);

void write_p_code_token(InputStream& in);
