// What the fuzz targets of the Ansi reader (-t, -a) check on every input,
// with the reader's state reset before each run: that it writes what the
// first plain reader writes, messages included, and stops where it stops;
// and that it reads only what it has and converts the same however the
// input arrives (fuzz_run.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "support/fuzz_run.h"
#include "support/plain_ansi_reader.h"

template <bool Guarded>
void fuzz_ansi_reader(const std::uint8_t* data, std::size_t size) {
    static AnsiReaderState state;
    static long long stop, plain_stop;
    auto convert = [](InputStream& in) {
        reset_ansi_reader(state);
        return convert_ansi_to_oansi(in, Guarded, state);
    };
    check_same_as_reference(
        data, size, [&](InputStream& in) { stop = stop_offset(convert(in)); },
        [](InputStream& in) { plain_stop = plain_convert_ansi_to_oansi(in, Guarded); });
    if (stop != plain_stop)
        __builtin_trap();
    check_reads_stop_at_the_end(data, size, convert);
}
