/*
 * Builds each message in a local buffer and hands it on in one piece, and spells bytes in hex for
 * such messages.
 */
#include "compile/compile_messages.h"

#include <cstdarg>

#include "platform/message_format.h"
#include "platform/messages.h"

void say(const MessageSink& sink, const char* format, ...) {
    char text[4096 + 512];
    va_list args;
    va_start(args, format);
    int length = format_message(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return;
    std::size_t size = static_cast<std::size_t>(length);
    if (size >= sizeof text) {
        // For a length of 5000 in these 4608 bytes, size becomes 4607: the line end goes to index
        // 4606, before the final 0.
        size = sizeof text - 1;
        text[size - 1] = '\n';  // a name of the longest, cut short: the message still ends its line
    }
    if (sink.take != nullptr)
        sink.take(sink.to, text, size);
    else
        report("%s", text);
}

void hex_byte(char (&to)[5], unsigned char b) {
    const char digits[] = "0123456789abcdef";
    to[0] = '\\';
    to[1] = 'x';
    // For 0xe2 the halves are 14 and 2, giving \xe2.
    to[2] = digits[b >> 4];
    to[3] = digits[b & 15];
    to[4] = '\0';
}
