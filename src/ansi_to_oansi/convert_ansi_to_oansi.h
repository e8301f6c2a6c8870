// Modes -t and -a: Ansi text in, oAnsi out.
#pragma once

#include <cstdint>

#include "ansi_to_oansi/sequence_parameters.h"
#include "platform/stream.h"

// The colour of the text as the colour sequences so far have set it, kept
// for the whole run. It starts black on black, unlike a reset (white on black).
struct ColourState {
    int foreground = 0;  // ANSI colour numbers 0 to 7
    int background = 0;
    bool bright = false;
    bool blink = false;
};

extern ColourState Colour;

void convert_ansi_to_oansi(InputStream& in);

// Called after ESC "[": reads the parameters and the final byte, writes their translation.
void translate_control_sequence(InputStream& in);

// Writes the text count times; a count of 0 means the default count.
void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count);

void translate_colour(const SequenceParameters& parameters);
void translate_cursor_position(const SequenceParameters& parameters);
