// The floor of one run that reads its input and writes it out: the file
// named (or standard input) copied to standard output through one buffer of
// the size zorve's streams use, with nothing done to the bytes.
#include <fcntl.h>
#include <unistd.h>

namespace {
unsigned char Buffer[1 << 16];
}

int main(int argc, char** argv) {
    int in = argc > 1 ? open(argv[1], O_RDONLY) : 0;
    if (in < 0)
        return 1;
    for (;;) {
        ssize_t n = read(in, Buffer, sizeof Buffer);
        if (n == 0)
            return 0;
        if (n < 0)
            return 1;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(1, Buffer + done, static_cast<size_t>(n - done));
            if (w < 0)
                return 1;
            done += w;
        }
    }
}
