// The floor of a one-pass filter on one thread: reads its input in 64 KiB
// blocks, as zorve does, and writes as many bytes as a mode of zorve writes
// for it, spread over the input as the mode spreads them, each byte copied
// once from the input block into the output block; nothing else is done to
// the bytes. With a block size above 64 KiB it asks for a pipe that holds
// four blocks, as zorve does.
//
//   copy-volume BLOCK_KIB OUT_BYTES FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t InputBlock = 1 << 16;
constexpr std::size_t LargestBlock = 1 << 20;
unsigned char Input[InputBlock];
unsigned char Output[LargestBlock];

bool write_all(const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(1, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    std::size_t block = static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10)) * 1024;
    std::uint64_t out_total = std::strtoull(argv[2], nullptr, 10);
    int in = open(argv[3], O_RDONLY);
    struct stat file {};
    if (block == 0 || block > LargestBlock || in < 0 || fstat(in, &file) != 0 || file.st_size <= 0)
        return 2;
#ifdef F_SETPIPE_SZ
    if (block > InputBlock)
        fcntl(1, F_SETPIPE_SZ, static_cast<int>(4 * block));
#endif
    const std::uint64_t in_total = static_cast<std::uint64_t>(file.st_size);
    std::uint64_t read_so_far = 0, written = 0;
    std::size_t filled = 0;
    for (;;) {
        ssize_t n = read(in, Input, sizeof Input);
        if (n < 0)
            return 1;
        if (n == 0)
            break;
        read_so_far += static_cast<std::uint64_t>(n);
        // What the mode has written by the end of this block.
        std::uint64_t due = read_so_far >= in_total ? out_total
                                                    : static_cast<std::uint64_t>(
                                                          static_cast<double>(out_total) * read_so_far / in_total);
        while (written < due) {
            std::size_t take = static_cast<std::size_t>(due - written);
            if (take > static_cast<std::size_t>(n))
                take = static_cast<std::size_t>(n);
            if (take > block - filled)
                take = block - filled;
            std::memcpy(Output + filled, Input, take);
            filled += take;
            written += take;
            if (filled == block) {
                if (!write_all(Output, filled))
                    return 1;
                filled = 0;
            }
        }
    }
    return write_all(Output, filled) ? 0 : 1;
}
