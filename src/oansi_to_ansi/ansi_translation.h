// The ANSI translation of ^L, the ^V video codes and ^Y, shared by modes
// -o, -d and -r. Each piece writes to standard output.
#pragma once

#include "byte_path/bytes16.h"
#include "byte_path/plain_bytes.h"
#include "oansi/codes.h"
#include "platform/stream.h"

// Home, light grey on black, erase, cursor to row 1 column 1 (23 bytes).
extern const char ClearScreenSequence[];

// One SGR sequence that resets, then sets every part of the attribute:
// ESC [0; then 5; for blink, 1; for bright, then 3f;4b m, always both colours.
void write_ansi_attribute(ScreenAttribute attribute);

// Called right after ^V: reads the video code and its argument bytes.
// Unknown video codes are written as ^V and the code byte. When the input
// ends inside the code, the bytes of it that were read are written as they
// were, and nothing more is read.
void write_ansi_video_code(InputStream& in);

// Called right after ^Y: reads the character and the count, and writes the
// character count times; the character is never a code. When the input ends
// inside the code, its bytes read so far are written as they were.
void expand_repeat_code(InputStream& in);

// What expand_repeat_code writes for a whole ^Y code at hand, the character
// count times (count at most 255): stores the count bytes at q and up to 15
// more past them, and returns their end.
inline unsigned char* store_repeat(unsigned char* q, unsigned char character, unsigned count) {
    Bytes16 run = Bytes16{} + character;
    for (unsigned i = 0; i < count; i += 16)
        store16(q + i, run);
    return q + count;
}

// The fast run of these readers' loops (see next_code): copies the buffered
// plain bytes (plain[b] true) and translates the codes among them whose
// bytes are at hand (every ^V code, two like ones in a row at once, a ^Y of
// up to 16) through the same store functions as the code above, while both
// buffers have room to spare. Returns before any other byte, leaving it to the reader's loop.
void translate_plain_and_video(InputStream& in, const PlainBytes& plain);
