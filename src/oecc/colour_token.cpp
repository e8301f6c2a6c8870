/*
 * Writes an attribute's colour token to standard output from a table indexed by attribute.
 */
#include "oecc/colour_token.h"

#include "byte_path/byte_table.h"
#include "platform/stream.h"

const std::array<ColourToken, 256> ColourTokens = table_by_byte(colour_token);

void write_colour_token(ScreenAttribute attribute) {
    // Room for the whole fixed-size store; the commit keeps only the token.
    unsigned char* q = reserve_output(StandardOutput, ColourTokenRoom);
    commit_output(StandardOutput, write_colour_token_at(q, attribute));
}
