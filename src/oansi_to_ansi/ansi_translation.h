// The ANSI translation of ^L, the ^V video codes and ^Y, shared by modes
// -o, -d and -r.
#pragma once

#include "oansi/codes.h"
#include "platform/stream.h"

// Home, light grey on black, erase, cursor to row 1 column 1 (23 bytes).
extern const char ClearScreenSequence[];

void write_ansi_attribute(ScreenAttribute attribute);

// Called right after ^V: reads the video code and its argument bytes.
void write_ansi_video_code(InputStream& in);

// Called right after ^Y: reads the character and the count.
void expand_repeat_code(InputStream& in);
