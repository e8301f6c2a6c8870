// What every fuzz target shares: running one converter on memory streams,
// with standard output thrown away and the ways a run ends turned back into
// a return to the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <type_traits>

#include "byte_path/next_code.h"
#include "platform/stream.h"
#include "sauce/trailer.h"

// The fuzz input of the interactive modes holds several parts: the file,
// then what is typed on standard input, then (for -r) more files, each part
// after this separator. A missing part is empty.
constexpr std::string_view PartSeparator = "\x1f\x1f\x1f";
std::vector<std::string_view> split_parts(const std::uint8_t* data, std::size_t size);

// Runs body() with standard output discarded and standard input over the
// typed bytes. An end of the program (end_run, fail_run) inside body() comes
// back here as a return; its status is given back, -1 when body() returned.
template <typename Body>
int run_fuzzed(std::string_view typed, Body body, std::string* output = nullptr);

// Set while a run is under way; the exit() of the program then unwinds to
// run_fuzzed instead of ending the process.
struct ProgramEnded {
    int status;
};
extern bool RunUnderWay;

void start_fuzzed_run(std::string_view typed, std::string* output);
void finish_fuzzed_run();

template <typename Body>
int run_fuzzed(std::string_view typed, Body body, std::string* output) {
    start_fuzzed_run(typed, output);
    int status = -1;
    try {
        body();
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    finish_fuzzed_run();
    return status;
}

// A part copied into a heap block of exactly its size, so that a read one
// byte past its end is caught, as it is for the fuzzer's own input.
class OwnedBytes {
public:
    explicit OwnedBytes(std::string_view bytes)
        : bytes_(new unsigned char[bytes.size()]), size_(bytes.size()) {
        for (std::size_t i = 0; i < size_; ++i)
            bytes_[i] = static_cast<unsigned char>(bytes[i]);
    }
    ~OwnedBytes() { delete[] bytes_; }
    OwnedBytes(const OwnedBytes&) = delete;
    OwnedBytes& operator=(const OwnedBytes&) = delete;
    const unsigned char* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    unsigned char* bytes_;
    std::size_t size_;
};

// Feeds the bytes to a descriptor in pieces: each read of it returns one
// piece, as reads of a pipe or a terminal return what has arrived.
// Returns the descriptor to read, or -1.
int split_into_reads(const std::uint8_t* data, std::size_t size);

// Standard error of the program, read into a string while a comparison
// needs it (the fuzzer has it closed otherwise).
void start_capturing_messages();
std::string stop_capturing_messages();

// Runs the converter and a reference converter on the input; what they
// write on standard output and, in order, on standard error must be the
// same.
template <typename Converter, typename Reference>
void check_same_as_reference(const std::uint8_t* data, std::size_t size, Converter convert,
                             Reference reference) {
    static InputStream in;
    static std::string output, expected;
    open_input_memory(in, data, size);
    start_capturing_messages();
    run_fuzzed({}, [&] { convert(in); }, &output);
    std::string messages = stop_capturing_messages();
    open_input_memory(in, data, size);
    start_capturing_messages();
    run_fuzzed({}, [&] { reference(in); }, &expected);
    std::string expected_messages = stop_capturing_messages();
    if (output != expected || messages != expected_messages)
        __builtin_trap();
}

// Where a reader stopped, as one number: the offset of the 0 byte, -1 at
// the end of the input.
inline long long stop_offset(const ReaderStop& stop) {
    return stop.at_nul ? static_cast<long long>(stop.nul_offset) : -1;
}

// Runs a converter of a whole file three times: on the input as it is; on
// a copy followed by bytes that look like codes, as a file buffer holds
// what an earlier read left behind its end; and through a descriptor whose
// reads end at places the input chooses, so that codes are split between
// two reads. The outputs must be the same, and so must the stops of a
// converter that returns one: a reader that looks past the end of what it
// has read, or loses its place at the end of a read, shows here even where
// the sanitizer cannot see it. Then twice more with the input ending before
// the trailer found from its end, as zorve, the scan and the batch read it
// (the tail copied after the converter, where it stopped at its start): in
// memory, where the tail is known at once, and through the same pieces,
// where the last bytes are held back until the end.
template <typename Converter>
void check_reads_stop_at_the_end(const std::uint8_t* data, std::size_t size, Converter convert) {
    static InputStream in;
    static const char Leftover[] = "0;1m\x1b[5;26H\x16\x01\x1f\x19x\x05;9\x1aSAUCE00";
    // Kept from one input to the next, so that their room is not made anew.
    static std::string exact, roomy, padded, split, tailed, split_tailed;
    long long stop = -2;
    // ending_before_trailer: the input ends before the trailer found from
    // its end, which is copied after the converter.
    auto run = [&](std::string* output, bool ending_before_trailer = false) {
        if (ending_before_trailer)
            end_input_before_trailer(in);
        long long this_stop = -2;
        run_fuzzed({}, [&] {
            if constexpr (std::is_same_v<decltype(convert(in)), ReaderStop>)
                this_stop = stop_offset(convert(in));
            else
                convert(in);
            if (ending_before_trailer)
                copy_trailer_tail(in);
        }, output);
        return this_stop;
    };
    open_input_memory(in, data, size);
    stop = run(&exact);

    padded.assign(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 8; ++i)
        padded += Leftover;
    open_input_memory(in, padded.data(), size);
    if (run(&roomy) != stop || exact != roomy)
        __builtin_trap();

    int fd = split_into_reads(data, size);
    if (fd < 0)
        return;
    open_input_fd(in, fd, "split input");
    long long split_stop = run(&split);
    close_input(in);
    if (split_stop != stop || exact != split)
        __builtin_trap();

    open_input_memory(in, data, size);
    stop = run(&tailed, true);
    fd = split_into_reads(data, size);
    if (fd < 0)
        return;
    open_input_fd(in, fd, "split input");
    split_stop = run(&split_tailed, true);
    close_input(in);
    if (split_stop != stop || tailed != split_tailed)
        __builtin_trap();
}
