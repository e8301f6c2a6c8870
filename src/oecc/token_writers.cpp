#include "oecc/token_writers.h"

void write_f_code_token(InputStream&) {}
void write_o_code_token(InputStream&) {}
void write_p_code_token(InputStream&) {}
