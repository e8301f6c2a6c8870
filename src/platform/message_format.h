// The text of a message, from a printf format and its arguments, as
// vsnprintf makes it. The conversions the messages use (text, %s, %c, %%,
// and whole numbers of any size: %d %i %u with h, l, ll, z, j or t) are
// written here, a few times faster than the C library's vsnprintf under
// musl, whose cost showed on input that draws a message from every code;
// a format with anything else (a width, a precision, a flag, another kind)
// is handed to vsnprintf whole.
#pragma once

#include <cstdarg>
#include <cstddef>

// Writes at most size - 1 bytes and a 0 byte to text (size at least 1);
// returns the length of the whole text, as vsnprintf does, or -1.
int format_message(char* text, std::size_t size, const char* format, va_list args);
