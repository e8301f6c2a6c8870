#include "support/fuzz_run.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include "byte_path/processor_copies.h"

bool RunUnderWay = false;

// The program ends a run through exit(); the fuzz targets are linked with
// --wrap=exit, so that inside a run that end unwinds back to run_fuzzed.
// Outside a run (the fuzzer's own exits) it is the real exit.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (RunUnderWay) {
        RunUnderWay = false;
        throw ProgramEnded{status};
    }
    __real_exit(status);
}

std::vector<std::string_view> split_parts(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = rest.find(PartSeparator);
        if (at == std::string_view::npos) {
            parts.push_back(rest);
            return parts;
        }
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + PartSeparator.size());
    }
}

void start_fuzzed_run(std::string_view typed, std::string* output) {
    decide_processor_copy();  // the copy of the fast loops that a long input takes
    // Without a sink (and with no descriptor) flushed bytes are dropped.
    if (output != nullptr)
        output->clear();
    open_output_memory(StandardOutput, output);
    open_input_memory(StandardInput, typed.data(), typed.size());
    RunUnderWay = true;
}

void finish_fuzzed_run() {
    RunUnderWay = false;
    flush_output(StandardOutput);
    open_output_memory(StandardOutput, nullptr);
    open_input_memory(StandardInput, nullptr, 0);
}

int split_into_reads(const std::uint8_t* data, std::size_t size) {
    // A packet socket keeps the pieces apart: one read, one piece.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    // At most 64 pieces, so that they all fit in the socket at once; their
    // lengths, from 1 byte up, follow from the size of the input.
    std::size_t least = size / 64 + 1;
    std::size_t length = 1 + size % 13;
    for (std::size_t at = 0; at < size;) {
        std::size_t n = std::min(std::max(length, least), size - at);
        if (send(ends[0], data + at, n, MSG_DONTWAIT) != static_cast<ssize_t>(n)) {
            close(ends[0]);
            close(ends[1]);
            return -1;
        }
        at += n;
        length = length % 17 + 1;
    }
    close(ends[0]);
    return ends[1];
}

namespace {

int MessagesFile = -1;
int SavedStandardError = -1;

}  // namespace

void start_capturing_messages() {
    if (MessagesFile < 0)
        MessagesFile = memfd_create("messages", MFD_CLOEXEC);
    if (MessagesFile < 0 || ftruncate(MessagesFile, 0) != 0 || lseek(MessagesFile, 0, SEEK_SET) != 0)
        __builtin_trap();
    SavedStandardError = dup(2);
    if (SavedStandardError < 0 || dup2(MessagesFile, 2) < 0)
        __builtin_trap();
}

std::string stop_capturing_messages() {
    dup2(SavedStandardError, 2);
    close(SavedStandardError);
    off_t size = lseek(MessagesFile, 0, SEEK_CUR);
    std::string messages(static_cast<std::size_t>(size), '\0');
    if (size > 0 && pread(MessagesFile, messages.data(), messages.size(), 0) != size)
        __builtin_trap();
    return messages;
}
