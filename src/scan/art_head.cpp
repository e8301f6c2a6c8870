#include "scan/art_head.h"

#include <cstring>

#include "oansi/codes.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"

namespace {

constexpr bool text_holds(unsigned char b) {
    return b >= 32 || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == ByteEscape || b == ByteSubstitute;
}

}  // namespace

void look_at_art_head(InputStream& in, ScanReport& report) {
    if (get(in) == EndOfInput) {
        // A trailer alone is no empty file.
        report.empty = in.read_error == 0 && input_tail_size(in) == 0;
        return;
    }
    unget(in);
    std::size_t size = buffered(in) < ArtHeadSize ? buffered(in) : ArtHeadSize;
    const unsigned char* head = input_at(in);
    unsigned binary = 0, nuls = 0;
    std::size_t i = 0;
    for (; i < size; ++i) {
        if (head[i] == ByteEscape && i + 1 < size && head[i + 1] == '[')
            return;  // a sequence: art, whatever else it holds
        // A trailer describes the file and is no part of it; 0 bytes that
        // run to the end of what is looked at may pad it.
        if (head[i] == ByteSubstitute && i + 1 < size &&
            substitute_is(head + i + 1, size - i - 1) == SubstituteIs::TrailerStart)
            break;
        if (size - i >= RecordIdSize && std::memcmp(head + i, RecordId, RecordIdSize) == 0)
            break;
        if (head[i] == 0) {
            std::size_t run = i;
            while (run < size && head[run] == 0)
                ++run;
            if (run == size)
                break;
            binary += static_cast<unsigned>(run - i);
            nuls += static_cast<unsigned>(run - i);
            i = run - 1;
        } else if (!text_holds(head[i])) {
            ++binary;
        }
    }
    report.head_size = static_cast<unsigned>(i);
    report.head_binary = binary;
    report.not_art = i >= 32 && nuls >= 4 && binary * 16 >= i;
}
