// Bytes written for a PC screen, turned into the text a UTF-8 terminal
// shows the same way: each byte as the PC draws it (platform/pc_glyphs.h),
// the bytes that the screen acts on and the escape sequences as they are.
//
// An escape sequence is ESC, then for ESC [ its parameter and intermediate
// bytes (0x20 to 0x3F) up to its final byte (0x40 to 0x7E), and for any
// other ESC its intermediate bytes (0x20 to 0x2F) up to its final byte (0x30
// to 0x7E). Inside one, the bytes that the screen acts on are acted on
// (they keep the sequence going, as on a terminal), and a new ESC starts a
// new one; any other byte ends it where it stands and is drawn as text.
// A sequence may be cut between two pieces of the stream: the state says
// where the last piece left off.
#pragma once

#include <cstddef>

enum class SequenceState : unsigned char {
    Text,
    Escape,              // after ESC
    EscapeIntermediate,  // after ESC and an intermediate byte
    ControlSequence,     // after ESC [
};

struct ScreenText {
    SequenceState state = SequenceState::Text;
};

// At most this many bytes come out for one byte in.
constexpr std::size_t ScreenTextGrowth = 3;
// Room past the text that map_to_screen_text may write into.
constexpr std::size_t ScreenTextSlack = 1;

// Maps the bytes from `from` to `end` into `to`, which has room for
// ScreenTextGrowth bytes for each of them and ScreenTextSlack more; returns
// the end of what it wrote.
unsigned char* map_to_screen_text(ScreenText& text, const unsigned char* from, const unsigned char* end,
                                  unsigned char* to);

// Maps the bytes and writes them all to the descriptor; false (errno set)
// when the system refuses them.
bool write_screen_text(int fd, ScreenText& text, const void* bytes, std::size_t size);
