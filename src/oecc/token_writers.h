// OECC tokens of the codes that take argument bytes: the one place where
// these spellings are fixed.
#pragma once

#include "platform/stream.h"

// Each is called right after its code byte and reads its own argument bytes.
void write_f_code_token(InputStream& in);
void write_o_code_token(InputStream& in);
void write_p_code_token(InputStream& in);
