// Bytes written for a PC screen, turned into the text that a UTF-8 terminal
// shows the same way: each byte as the PC draws it (platform/pc_glyphs.h),
// the bytes that the screen acts on as they are.
//
// Escape sequences pass unchanged, wherever a write cuts them, with no
// state kept between writes: every byte that begins, goes on with or ends
// one (ESC, then for ESC [ its parameter and intermediate bytes 0x20 to
// 0x3F and its final byte 0x40 to 0x7E; for any other ESC its
// intermediates 0x20 to 0x2F and its final byte 0x30 to 0x7E) is a byte
// that the mapping keeps as it is. A byte that is none of those ends a
// sequence on the terminal too, and is drawn as text.
#pragma once

#include <cstddef>

// At most this many bytes come out for one byte in.
constexpr std::size_t ScreenTextGrowth = 3;
// Room past the text that map_to_screen_text may write into.
constexpr std::size_t ScreenTextSlack = 1;

// Maps the bytes from `from` to `end` into `to`, which has room for
// ScreenTextGrowth bytes for each of them and ScreenTextSlack more; returns
// the end of what it wrote.
unsigned char* map_to_screen_text(const unsigned char* from, const unsigned char* end, unsigned char* to);

// Maps the bytes and writes them all to the descriptor; false (errno set)
// when the system refuses them.
bool write_screen_text(int fd, const void* bytes, std::size_t size);
