/*
 * Walks the format once, appending plain text and converted arguments to a bounded buffer while
 * counting the full length. At the first conversion it does not handle, the walk stops and
 * vsnprintf makes the whole text anew from a second copy of the arguments. A result of size or
 * more therefore means that the text was cut, whichever way it was made.
 */
#include "platform/message_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The text being made: bytes beyond the room are counted, not stored.
struct Text {
    char* at;
    std::size_t room;  // bytes that may still be stored, the final 0 not counted
    std::size_t length = 0;
};

// Keeps at + room fixed at the place of the last byte, so the final 0 fits even after a cut. With
// room 7 and n 10, 7 bytes are stored and length grows by 10.
void add(Text& text, const char* bytes, std::size_t n) {
    std::size_t stored = n < text.room ? n : text.room;
    std::memcpy(text.at, bytes, stored);
    text.at += stored;
    text.room -= stored;
    text.length += n;
}

// Digits come out lowest first, so they are filled in from the end of the array; 24 bytes hold the
// 20 digits of a 64-bit number and a sign. The do loop runs once for 0, giving "0".
void add_number(Text& text, std::uintmax_t magnitude, bool negative) {
    char digits[24];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = '-';
    add(text, p, static_cast<std::size_t>(digits + sizeof digits - p));
}

enum class Size { Int, Short, Char, Long, LongLong, SizeT, IntMax, PtrDiff };

// The length modifier at p, moving p past it.
Size size_at(const char*& p) {
    switch (*p) {
    case 'h':
        ++p;
        if (*p == 'h') {
            ++p;
            return Size::Char;
        }
        return Size::Short;
    case 'l':
        ++p;
        if (*p == 'l') {
            ++p;
            return Size::LongLong;
        }
        return Size::Long;
    case 'z': ++p; return Size::SizeT;
    case 'j': ++p; return Size::IntMax;
    case 't': ++p; return Size::PtrDiff;
    default: return Size::Int;
    }
}

// The list is passed by pointer so that each argument taken stays taken for the caller. Short and
// char arrive promoted to int and are cut back: 65537 under %hd gives 1.
std::intmax_t signed_argument(Size size, va_list* args) {
    switch (size) {
    case Size::Long: return va_arg(*args, long);
    case Size::LongLong: return va_arg(*args, long long);
    case Size::SizeT: return va_arg(*args, std::ptrdiff_t);  // the signed type of size_t's width
    case Size::IntMax: return va_arg(*args, std::intmax_t);
    case Size::PtrDiff: return va_arg(*args, std::ptrdiff_t);
    case Size::Short: return static_cast<short>(va_arg(*args, int));
    case Size::Char: return static_cast<signed char>(va_arg(*args, int));
    case Size::Int: break;
    }
    return va_arg(*args, int);
}

std::uintmax_t unsigned_argument(Size size, va_list* args) {
    switch (size) {
    case Size::Long: return va_arg(*args, unsigned long);
    case Size::LongLong: return va_arg(*args, unsigned long long);
    case Size::SizeT: return va_arg(*args, std::size_t);
    case Size::IntMax: return va_arg(*args, std::uintmax_t);
    case Size::PtrDiff: return static_cast<std::uintmax_t>(va_arg(*args, std::ptrdiff_t));
    case Size::Short: return static_cast<unsigned short>(va_arg(*args, unsigned));
    case Size::Char: return static_cast<unsigned char>(va_arg(*args, unsigned));
    case Size::Int: break;
    }
    return va_arg(*args, unsigned);
}

// The conversions of the format, into text; false at the first one that is
// not written here.
bool format_known(Text& text, const char* format, va_list* args) {
    const char* p = format;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            add(text, p, std::strlen(p));
            return true;
        }
        add(text, p, static_cast<std::size_t>(percent - p));
        p = percent + 1;
        if (*p == '%') {
            add(text, "%", 1);
            ++p;
            continue;
        }
        if (*p == 's') {
            const char* s = va_arg(*args, const char*);
            if (s == nullptr)
                s = "(null)";
            add(text, s, std::strlen(s));
            ++p;
            continue;
        }
        if (*p == 'c') {
            char c = static_cast<char>(va_arg(*args, int));
            add(text, &c, 1);
            ++p;
            continue;
        }
        // Read after the tests for s and c, so "%ls" stops at its s below and goes to vsnprintf,
        // as "%5d" does at its 5.
        Size size = size_at(p);
        if (*p == 'd' || *p == 'i') {
            std::intmax_t value = signed_argument(size, args);
            // Negated as unsigned, since the lowest intmax_t value has no positive counterpart and
            // negating it as signed would overflow.
            std::uintmax_t magnitude = value < 0 ? std::uintmax_t{0} - static_cast<std::uintmax_t>(value)
                                                 : static_cast<std::uintmax_t>(value);
            add_number(text, magnitude, value < 0);
        } else if (*p == 'u') {
            add_number(text, unsigned_argument(size, args), false);
        } else {
            return false;
        }
        ++p;
    }
}

}  // namespace

int format_message(char* text, std::size_t size, const char* format, va_list args) {
    // The first walk may use up arguments before it gives up, so vsnprintf needs its own untouched
    // copy. Both are local va_lists because a va_list parameter may have become a pointer, whose
    // address has another type.
    va_list taken, again;
    va_copy(taken, args);
    va_copy(again, args);
    Text made{text, size - 1};
    bool known = format_known(made, format, &taken);
    va_end(taken);
    int length;
    if (known) {
        *made.at = '\0';
        length = static_cast<int>(made.length);
    } else {
        length = std::vsnprintf(text, size, format, again);
    }
    va_end(again);
    return length;
}
