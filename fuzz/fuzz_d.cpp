// Mode -d: the preview, with its key reads. The fuzz input is the file, then
// the separator and the typed keys. Without a separator the file is read
// from standard input itself, so that the key reads take bytes of the file.
#include <cstddef>
#include <cstdint>

#include "display/convert_oansi_to_display.h"
#include "support/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputStream in;
    auto parts = split_parts(data, size);
    if (parts.size() == 1) {
        OwnedBytes both(parts[0]);
        std::string_view typed(reinterpret_cast<const char*>(both.data()), both.size());
        run_fuzzed(typed, [&] { convert_oansi_to_display(StandardInput); });
        return 0;
    }
    OwnedBytes file(parts[0]);
    OwnedBytes keys(parts[1]);
    std::string_view typed(reinterpret_cast<const char*>(keys.data()), keys.size());
    open_input_memory(in, file.data(), file.size());
    run_fuzzed(typed, [&] { convert_oansi_to_display(in); });
    return 0;
}
