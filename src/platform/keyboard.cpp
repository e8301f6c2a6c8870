#include "platform/keyboard.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

#include "platform/descriptor.h"
#include "platform/messages.h"
#include "platform/terminal.h"
#include "platform/typed_key.h"

KeyboardSettings Keyboard;

namespace {

// How long the rest of a key may take to come after its first byte: a
// terminal sends all the bytes of one key at once, and a person takes far
// longer to press two keys.
constexpr int KeyByteWaitMs = 100;

// A byte read for the last key that was none of it: the next key's first.
int LeftOver = NoKeyByte;

// The next byte of a key that has begun, when it comes in time.
int next_byte_of_key(int fd) {
    pollfd wanted{fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&wanted, 1, KeyByteWaitMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return NoKeyByte;
    unsigned char b;
    return read_waiting(fd, &b, 1) == 1 ? b : NoKeyByte;
}

// The first byte of a key: the one left over, or one read.
ssize_t read_first_byte(int fd, unsigned char& byte) {
    if (LeftOver != NoKeyByte) {
        byte = static_cast<unsigned char>(LeftOver);
        LeftOver = NoKeyByte;
        return 1;
    }
    return read_waiting(fd, &byte, 1);
}

// The rest of the sequence, or of the character, of a key typed on a terminal.
int read_rest_of_typed_key(int fd, unsigned char first) {
    TypedKey typed =
        decode_typed_key(first, Keyboard.typed_characters, [fd] { return next_byte_of_key(fd); });
    LeftOver = typed.left_over;
    return typed.key;
}

}  // namespace

int wait_for_keyboard_byte() {
    InputStream& in = StandardInput;
    if (in.fd < 0 || in.ended)
        return refill_input(in);  // a memory stream, or the end seen before
    flush_output(StandardOutput);
    if (Keyboard.shares_input)
        return refill_input(in);

    unsigned char first;
    if (Keyboard.key_presses)
        begin_key_press();
    ssize_t n = read_first_byte(in.fd, first);
    int error = errno;
    int key = n == 1 ? first : EndOfInput;  // first holds a byte only when one was read
    if (n == 1 && Keyboard.typed_keys)
        key = read_rest_of_typed_key(in.fd, first);
    if (Keyboard.key_presses)
        end_key_press();
    if (n == 1)
        return key;
    // A closed standard input is a keyboard that has ended at once.
    if (n < 0 && error != EBADF)
        fail_run(1, "zorve: error reading standard input: %s\n", std::strerror(error));
    in.ended = true;
    return EndOfInput;
}
