/*
 * Runs the real reader and the plain one in such a way that both yield a ReaderRun, and compares
 * two of those. Each runner hands run_in_process a body that leaves the stopping place in a local
 * variable, then copies it into the result, because run_in_process fills in only the streams and
 * the count of unread keys.
 */
#include "support/reader_run.h"

#include <algorithm>
#include <cstdio>

#include "frame/frame.h"
#include "sauce/trailer.h"
#include "support/plain_ansi_reader.h"

// One object serves all runs; run_in_process resets it before each body.
AnsiReaderState TestAnsiReader;

namespace {

// The end needs -1 because 0 is a real offset, that of a NUL as the very first byte.
long long nul_offset_of(const ReaderStop& stop) {
    return stop.at_nul ? static_cast<long long>(stop.nul_offset) : -1;
}

}  // namespace

ReaderRun run_reader(OperatingMode mode, InputStream& in, const std::string& keys) {
    ReaderStop stop;
    ReaderRun run = run_in_process(keys, [&] { stop = run_converter(mode, in, TestAnsiReader); });
    run.nul_offset = nul_offset_of(stop);
    return run;
}

// The stream is static and opened anew on each call, so one such run must not start inside
// another.
ReaderRun run_reader(OperatingMode mode, const std::string& input, const std::string& keys) {
    static InputStream in;
    open_input_memory(in, input.data(), input.size());
    return run_reader(mode, in, keys);
}

// The input stands where the keys otherwise do, so keys_left counts the input bytes never read.
ReaderRun run_reader_on_standard_input(OperatingMode mode, const std::string& input) {
    ReaderStop stop;
    ReaderRun run = run_in_process(input, [&] { stop = run_converter(mode, StandardInput, TestAnsiReader); });
    run.nul_offset = nul_offset_of(stop);
    return run;
}

ReaderRun run_plain_ansi_reader(bool guarded, const std::string& input) {
    static InputStream in;
    open_input_memory(in, input.data(), input.size());
    end_input_before_trailer(in);  // as run_converter makes the input end
    long long nul_offset = -1;
    // The plain reader is not given TestAnsiReader, so nothing the real one remembers reaches it.
    ReaderRun run = run_in_process("", [&] { nul_offset = plain_convert_ansi_to_oansi(in, guarded); });
    run.nul_offset = nul_offset;
    return run;
}

namespace {

// The bytes of s from `at`, up to 12, each printable one as it is, any other in hex.
std::string bytes_from(const std::string& s, std::size_t at) {
    std::string shown;
    for (std::size_t i = at; i < s.size() && i < at + 12; ++i) {
        // Where char is signed, a byte such as 0xe9 would otherwise be negative and print as
        // ffffffe9.
        auto c = static_cast<unsigned char>(s[i]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        // A backslash is shown in hex too, so that a \x in the message always begins an escaped
        // byte.
        shown += c >= 32 && c < 127 && c != '\\' ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return "\"" + shown + (at + 12 < s.size() ? "\"..." : "\"");
}

// Where two streams first differ, or an empty text where they do not.
std::string first_difference(const char* stream, const std::string& got, const std::string& expected) {
    if (got == expected)
        return "";
    // This form of mismatch stops at the end of the shorter stream: "abc" against "abcd" gives 3.
    auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin());
    // Shows up to four equal bytes before the difference: one at 10 is shown from 6, one at 2 from
    // 0.
    std::size_t from = at < 4 ? 0 : at - 4;
    return std::string(stream) + " differs first at offset " + std::to_string(at) + " of " +
           std::to_string(got.size()) + " bytes (expected " + std::to_string(expected.size()) + "): from offset " +
           std::to_string(from) + ", " + bytes_from(got, from) + " where " + bytes_from(expected, from) +
           " was expected\n";
}

}  // namespace

// Gathers all the differences before it answers, so one failure shows both streams and the
// stopping place. keys_left is not compared.
testing::AssertionResult same_run(const ReaderRun& run, const ReaderRun& expected) {
    std::string differences = first_difference("standard output", run.out, expected.out) +
                              first_difference("standard error", run.err, expected.err);
    if (run.nul_offset != expected.nul_offset)
        differences += "stopped at " + std::to_string(run.nul_offset) + " (expected " +
                       std::to_string(expected.nul_offset) + "; -1: the end)\n";
    if (differences.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences;
}
