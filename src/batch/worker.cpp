/*
 * Runs the worker's side of the exchange with the batch and holds the encoding of both directions.
 * run_worker reads a command, convert_source picks the converter by kind and leaves its lines in
 * Result, and a header with those lines is queued in Reports until a group is sent. The streams
 * and Result are static and used again for each source, so one source must be finished before the
 * next is read. queue_source and read_result are the batch's counterparts and must keep to the
 * same layout as the loop.
 */
#include "batch/worker.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/display_files.h"
#include "batch/result_text.h"
#include "batch/source_kinds.h"
#include "platform/descriptor.h"
#include "platform/messages.h"
#include "platform/stream.h"
#include "scan/tree_walk.h"

namespace {

// The index takes 8 bytes, the size of the text 4 and the outcome 1; the text follows.
constexpr std::size_t ResultHeaderSize = 8 + 4 + 1;

InputStream Commands;
InputStream SourceInput;
ResultText Result;
ByteQueue Reports;  // results not yet sent

// The temporaries go first, while the process still can. With the default action back, raising the
// signal again ends the worker by that signal, which its parent sees in the wait status.
void end_worker_by(int signal_number) {
    remove_temporaries_now();
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

bool read_exactly(InputStream& in, void* to, std::size_t size) {
    auto* p = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < size; ++i) {
        int b = get(in);
        if (b == EndOfInput)
            return false;
        p[i] = static_cast<unsigned char>(b);
    }
    return true;
}

// False also when no terminating zero comes within the room, so a name that is accepted is always
// terminated.
bool read_name(InputStream& in, char* to, std::size_t room) {
    for (std::size_t i = 0; i < room; ++i) {
        int b = get(in);
        if (b == EndOfInput)
            return false;
        to[i] = static_cast<char>(b);
        if (b == 0)
            return true;
    }
    return false;
}

// Equal times count as up to date: a source and a display file both at 100 s 5 ns give true, a
// source at 100 s 6 ns gives false. A source that cannot be examined gives false, so that opening
// it reports the reason.
bool up_to_date(const char* source, const char* display) {
    struct stat from {}, made {};
    if (stat(display, &made) != 0 || !S_ISREG(made.st_mode) || stat(source, &from) != 0)
        return false;
    return from.st_mtim.tv_sec < made.st_mtim.tv_sec ||
           (from.st_mtim.tv_sec == made.st_mtim.tv_sec && from.st_mtim.tv_nsec <= made.st_mtim.tv_nsec);
}

Outcome convert_source(const SourceJob& job, const BatchCall& call) {
    // Emptied here because an unchanged source returns without writing to it, and the lines of the
    // source before would be sent again.
    Result.size = 0;
    Result.cut = false;
    if (call.update && up_to_date(job.source, job.display))
        return Outcome::Unchanged;
    const char* what = nullptr;
    if (!open_regular_file(SourceInput, job.source, what)) {
        if (what != nullptr)
            return fail_source(Result, job.source, "%s, not a regular file", what);
        return fail_source(Result, job.source, "%s", std::strerror(errno));
    }
    Outcome outcome = SourceKinds[job.kind].convert(SourceInput, job, call, Result);
    close_input(SourceInput);
    return outcome;
}

void set_up_worker(const bool (&ignored)[3]) {
    for (int i = 0; i < 3; ++i)
        if (!ignored[i])
            std::signal(StopSignals[i], end_worker_by);
    // With SIGPIPE ignored, writing to a batch that has gone fails in write_all, and the loop ends
    // the worker itself.
    std::signal(SIGPIPE, SIG_IGN);
    // Nothing is read from standard input or written to standard output,
    // and the converters' messages are dropped (the scan says what they
    // would): gathered, since no output waits for them.
    int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        dup2(nothing, 0);
        dup2(nothing, 2);
    }
    close(1);
    open_output_sink(StandardOutput, nullptr, nullptr);
    set_up_messages();
    own_temporaries(getpid());
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : StopSignals)
        sigaddset(&stops, s);
    // Unblocked last: a stop signal held back until now finds the handler installed and the owner
    // of the temporaries set.
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

}  // namespace

// False can leave part of a command at the end of the queue, which the worker would misread if
// more were appended after it.
bool queue_source(ByteQueue& to_worker, std::uint64_t index, unsigned kind, const char* source, const char* display) {
    auto kind_byte = static_cast<unsigned char>(kind);
    return append_bytes(to_worker, &index, sizeof index) && append_bytes(to_worker, &kind_byte, 1) &&
           append_bytes(to_worker, source, std::strlen(source) + 1) &&
           append_bytes(to_worker, display, std::strlen(display) + 1);
}

// Returns the bytes used, or 0 while the record is incomplete: with 5 bytes of text, 17 bytes give
// 0 and 18 give 18. The text is not copied, so it lasts only as long as the caller's bytes stay in
// place.
std::size_t read_result(const char* bytes, std::size_t size, ResultRecord& record) {
    if (size < ResultHeaderSize)
        return 0;
    std::memcpy(&record.index, bytes, 8);
    std::memcpy(&record.size, bytes + 8, 4);
    record.outcome = static_cast<Outcome>(bytes[12]);
    if (size - ResultHeaderSize < record.size)
        return 0;
    record.text = bytes + ResultHeaderSize;
    return ResultHeaderSize + record.size;
}

void run_worker(int commands, int results, const BatchCall& call, const bool (&ignored)[3]) {
    set_up_worker(ignored);
    static char source[TreePathRoom], display[TreePathRoom];
    unsigned unsent = 0;
    open_input_fd(Commands, commands, "commands");
    for (;;) {
        std::uint64_t index = 0;
        unsigned char kind = 0;
        // The end of the commands is how a worker is told to stop.
        if (!read_exactly(Commands, &index, sizeof index) || !read_exactly(Commands, &kind, 1) ||
            !read_name(Commands, source, sizeof source) || !read_name(Commands, display, sizeof display))
            _exit(0);
        // A kind out of range becomes 0, which keeps the index into SourceKinds within the table.
        SourceJob job{source, display, kind < SourceKindCount ? kind : 0u};
        Outcome outcome = convert_source(job, call);
        unsigned char header[ResultHeaderSize];
        auto size = static_cast<std::uint32_t>(Result.size);
        std::memcpy(header, &index, 8);
        std::memcpy(header + 8, &size, 4);
        header[12] = static_cast<unsigned char>(outcome);
        // Sent in groups of half of what the batch hands over, so that it
        // hands more over while the rest is converted; at once when no
        // other source waits.
        if (!append_bytes(Reports, header, sizeof header) || !append_bytes(Reports, Result.text, Result.size))
            _exit(1);
        // The last test keeps large results from piling up: one full text of 32768 bytes with its
        // 13-byte header is over the limit and goes at once.
        if (++unsent == MostOutstanding / 2 || buffered(Commands) == 0 || queued(Reports) > (1 << 15)) {
            if (!write_all(results, Reports.data + Reports.start, queued(Reports)))
                _exit(0);  // the batch is gone
            empty_queue(Reports);
            unsent = 0;
        }
    }
}
