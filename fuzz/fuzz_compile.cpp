// zorve-compile. The fuzz input x is compiled as a source, both ways of
// line ends and read as UTF-8 (-8), and must compile the same however its
// reads end, with -8 its messages too. Then x is taken as a display file:
// its OECC text -e(x) compiles back to a display file whose OECC text is
// -e(x) again, byte for byte. And x and -e(x), written in UTF-8 as
// zorve-utf8 writes them, compile with -8 to what they compile to, with as
// many mistakes.
//
// Two things of OECC text keep that from holding for every x, and are left
// out. A ^Y repeat of a code byte (or of 0) is written out by -e as the raw
// byte, which the compiler, like every reader of display files, takes as
// the code: such a byte after a ^Y is made a letter before anything runs.
// And the text of x may spell what the compiler reads but -e never writes:
// a colour's second spelling, a black background named, or a doubled
// bracket before a token (which writes the bracket); no round trip is
// asserted for such a text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "compile/compile_oecc.h"
#include "compile/token_lookup.h"
#include "compile/token_mistakes.h"
#include "oecc/convert_oansi_to_oecc.h"
#include "platform/screen_text.h"
#include "support/fuzz_run.h"

namespace {

// Where a character is expected, these bytes are codes to the readers of
// display files (0 ends them): the compiler copies them as codes.
bool is_code_byte(unsigned char b) {
    static constexpr unsigned char Codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 22, 25};
    for (unsigned char c : Codes)
        if (b == c)
            return true;
    return false;
}

// Whether the text holds a spelling that compiles to what -e spells
// otherwise.
bool spells_what_minus_e_never_writes(const std::string& text) {
    if (text.find("magenta") != std::string::npos || text.find(" on black]") != std::string::npos)
        return true;
    for (std::size_t at = text.find("[["); at != std::string::npos; at = text.find("[[", at + 1)) {
        const std::size_t word = at + 2;
        std::size_t end = word;
        while (end < text.size() && end - word <= TokenWordReach && is_token_word_byte(text[end]))
            ++end;
        if (end == word || end >= text.size() || text[end] != ']' || end - word > TokenWordReach)
            continue;
        unsigned char bytes[TokenWordReach] = {};
        std::memcpy(bytes, text.data() + word, end - word);
        if (find_token(bytes, end - word) != nullptr || find_token_mistake(bytes, end - word).found)
            return true;
    }
    return false;
}

unsigned long long compile_source(InputStream& in, bool keep_line_ends, bool utf8 = false) {
    return compile_oecc(in, {.source_name = "fuzz", .keep_line_ends = keep_line_ends, .utf8 = utf8}).mistakes;
}

// Read as UTF-8 from memory, from memory with bytes behind its end (which
// no read may take), and through reads that end where the input chooses:
// the same display file and the same messages.
void check_utf8_reads(const std::uint8_t* data, std::size_t size) {
    static InputStream in;
    static std::string whole, padded, roomy, split;
    open_input_memory(in, data, size);
    start_capturing_messages();
    run_fuzzed({}, [] { compile_source(in, false, true); }, &whole);
    const std::string messages = stop_capturing_messages();
    padded.assign(reinterpret_cast<const char*>(data), size);
    padded += "\xe2\x95\x90\xe2\x95[cls]\x16\x01\x1aSAUCE00";
    open_input_memory(in, padded.data(), size);
    start_capturing_messages();
    run_fuzzed({}, [] { compile_source(in, false, true); }, &roomy);
    if (roomy != whole || stop_capturing_messages() != messages)
        __builtin_trap();
    int fd = split_into_reads(data, size);
    if (fd < 0)
        return;
    open_input_fd(in, fd, "split input");
    start_capturing_messages();
    run_fuzzed({}, [] { compile_source(in, false, true); }, &split);
    const std::string split_messages = stop_capturing_messages();
    close_input(in);
    if (split != whole || split_messages != messages)
        __builtin_trap();
}

// The source as zorve-utf8 writes it, read with -8, compiles to what the
// source compiles to, with as many mistakes.
void check_utf8_round_trip(const std::string& source) {
    static std::string utf8, compiled, compiled_from_utf8;
    utf8.resize(source.size() * ScreenTextGrowth + ScreenTextSlack);
    const auto* from = reinterpret_cast<const unsigned char*>(source.data());
    auto* to = reinterpret_cast<unsigned char*>(utf8.data());
    utf8.resize(static_cast<std::size_t>(map_to_screen_text(from, from + source.size(), to) - to));
    static InputStream in;
    unsigned long long mistakes = 0, mistakes_from_utf8 = 0;
    open_input_memory(in, source.data(), source.size());
    run_fuzzed({}, [&] { mistakes = compile_source(in, true); }, &compiled);
    open_input_memory(in, utf8.data(), utf8.size());
    run_fuzzed({}, [&] { mistakes_from_utf8 = compile_source(in, true, true); }, &compiled_from_utf8);
    if (compiled_from_utf8 != compiled || mistakes_from_utf8 != mistakes)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_reads_stop_at_the_end(data, size, [](InputStream& in) { compile_source(in, false); });
    check_reads_stop_at_the_end(data, size, [](InputStream& in) { compile_source(in, true); });
    check_utf8_reads(data, size);
    check_utf8_round_trip(std::string(reinterpret_cast<const char*>(data), size));

    static std::string file, text, compiled, text_again;
    file.assign(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 25 && is_code_byte(static_cast<unsigned char>(file[i + 1])))
            file[i + 1] = 'x';

    static InputStream in;
    open_input_memory(in, file.data(), file.size());
    run_fuzzed({}, [] { convert_oansi_to_oecc(in); }, &text);
    check_utf8_round_trip(text);
    if (spells_what_minus_e_never_writes(text))
        return 0;
    open_input_memory(in, text.data(), text.size());
    run_fuzzed({}, [] { compile_source(in, true); }, &compiled);
    open_input_memory(in, compiled.data(), compiled.size());
    run_fuzzed({}, [] { convert_oansi_to_oecc(in); }, &text_again);
    if (text_again != text)
        __builtin_trap();
    return 0;
}
