// What a UTF-8 terminal must be given for the bytes of a PC screen, stated
// by the tests on their own, as the judge of zorve's mapping: the
// characters of code page 437 and the PC's glyphs of the control bytes,
// written out as they look; ESC and the printable ASCII that escape
// sequences are made of stand for themselves.
#pragma once

#include <string>

// The UTF-8 text of the character that a PC draws for the byte; the bytes
// that a screen acts on (NUL, bell, backspace, tab, line feed, carriage
// return, escape) as themselves.
const std::string& pc_character(unsigned char b);

// The bytes as a UTF-8 terminal must be given them to show what a PC shows:
// each by pc_character.
std::string as_pc_screen(const std::string& bytes);
