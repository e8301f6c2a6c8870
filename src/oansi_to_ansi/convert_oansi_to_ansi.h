// Mode -o: oAnsi in, Ansi out.
#pragma once

#include "byte_path/next_code.h"
#include "oansi/codes.h"
#include "platform/stream.h"

// The codes that -o translates into ANSI sequences or repeated characters;
// it copies every other byte, the other codes of the board included.
constexpr unsigned char TranslatedToAnsi[] = {CodeClearScreen, CodeVideo, CodeRepeat};

constexpr bool is_translated_to_ansi(unsigned char b) {
    for (unsigned char code : TranslatedToAnsi)
        if (b == code)
            return true;
    return false;
}

// A SAUCE trailer is copied as it is (the frame copies the one that the
// input ends before, after it). Stops at a 0 byte where a new
// character or code is expected, or at the end.
ReaderStop convert_oansi_to_ansi(InputStream& in);
