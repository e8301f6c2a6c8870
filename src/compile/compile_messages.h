// Where the messages of a compile go: standard error, as zorve-compile
// writes them, or a function of the caller's that takes each one whole (a
// batch shows them under the line of their source).
#pragma once

#include <cstddef>

struct MessageSink {
    void* to = nullptr;
    // Given each message, its line end included; nullptr: standard error.
    void (*take)(void* to, const char* text, std::size_t size) = nullptr;
};

// The formatted message, where the sink sends it.
void say(const MessageSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A byte as a message shows it: \xNN, at `to` (4 bytes, and a 0).
void hex_byte(char (&to)[5], unsigned char b);
