#include "batch/batch_run.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/byte_queue.h"
#include "batch/display_files.h"
#include "batch/output_tree.h"
#include "batch/result_text.h"
#include "batch/source_job.h"
#include "batch/source_kinds.h"
#include "batch/worker.h"
#include "platform/descriptor.h"
#include "platform/stream.h"
#include "scan/tree_walk.h"

namespace {


volatile std::sig_atomic_t Interrupted = 0;  // the signal that stops the batch
int SignalPipe[2] = {-1, -1};

void on_signal(int signal_number) {
    int saved = errno;
    if (Interrupted == 0)
        Interrupted = signal_number;
    char byte = 0;
    if (write(SignalPipe[1], &byte, 1) < 0) {
        // full: the loop has been woken already
    }
    errno = saved;
}

// A stop signal that the batch was started with ignored (nohup, a
// background job of a shell) stays ignored, in the workers too.
bool Ignored[3];

struct Worker {
    pid_t pid = -1;
    int commands = -1;  // the parent's ends
    int results = -1;
    ByteQueue to_send, received;
    unsigned outstanding = 0;
    bool filling = false;  // taking sources, in this round, until it has MostOutstanding
    bool running = false;
};

struct Slot {
    bool used = false;
    bool done = false;
    Outcome outcome = Outcome::Converted;
    char* text = nullptr;  // done: its lines
    std::size_t size = 0;
    char* source = nullptr;  // not done: what a worker converts
    char* display = nullptr;
    unsigned kind = 0;
    int worker = -1;
};


struct Batch {
    const BatchCall* call = nullptr;
    unsigned jobs = 1;
    Worker* workers = nullptr;
    unsigned started = 0;  // workers started, running or not
    Slot* slots = nullptr;
    std::uint64_t window = 0;
    std::uint64_t next_index = 0, next_dispatch = 0, next_print = 0;
    TreeWalk walk;
    bool walk_done = false;
    const char* endings[32] = {};
    unsigned ending_kind[32] = {};
    unsigned ending_count = 0;
    OutputTree output;
    std::uint64_t counts[4] = {};  // by Outcome
    bool output_broken = false;    // standard error is gone
    bool no_workers = false;       // none could be started
    pollfd* polled = nullptr;      // room for what wait_for_events polls
    Worker** polled_owner = nullptr;
};

Batch Run;
ResultText Scratch;

char* copy_text(const char* text, std::size_t size) {
    char* copy = static_cast<char*>(std::malloc(size + 1));
    if (copy == nullptr) {
        static const char Failure[] = "zorve-batch: out of memory\n";
        write_all(2, Failure, sizeof Failure - 1);
        std::_Exit(1);
    }
    std::memcpy(copy, text, size);
    copy[size] = '\0';
    return copy;
}

Slot& slot_of(std::uint64_t index) { return Run.slots[index % Run.window]; }

void finish_slot(Slot& slot, Outcome outcome, const char* text, std::size_t size) {
    slot.done = true;
    slot.outcome = outcome;
    slot.text = copy_text(text, size);
    slot.size = size;
    std::free(slot.source);
    std::free(slot.display);
    slot.source = slot.display = nullptr;
}

// A new slot for the next source of the tree.
Slot& take_slot() {
    Slot& slot = slot_of(Run.next_index++);
    slot = Slot{};
    slot.used = true;
    return slot;
}

void fail_in_parent(const char* name, const char* reason) {
    Slot& slot = take_slot();
    Outcome outcome = fail_source(Scratch, name, "%s", reason);
    finish_slot(slot, outcome, Scratch.text, Scratch.size);
}

// Takes the next entry of the walk: a source for the workers, or one that
// fails here and now.
void take_entry() {
    TreeEntry entry;
    if (!next_tree_entry(Run.walk, entry)) {
        Run.walk_done = true;
        return;
    }
    if (entry.kind == TreeEntryKind::Folder) {
        enter_output_folder(Run.output, entry);
        return;
    }
    if (entry.kind == TreeEntryKind::FolderFailed || entry.error != 0) {
        fail_in_parent(entry.path, std::strerror(entry.error));
        return;
    }
    char display[TreePathRoom + 64];
    output_path(Run.output, display, sizeof display, entry.relative, entry.stem_length, DisplayEnding);
    if (entry.twin != nullptr) {
        char reason[2 * sizeof display];
        std::snprintf(reason, sizeof reason, "%s makes the same display file, %s", entry.twin, display);
        fail_in_parent(entry.path, reason);
        return;
    }
    if (const char* reason = output_folder_failure(Run.output, entry.relative)) {
        fail_in_parent(entry.path, reason);
        return;
    }
    if (std::strlen(display) >= TreePathRoom - 32) {
        fail_in_parent(entry.path, std::strerror(ENAMETOOLONG));
        return;
    }
    Slot& slot = take_slot();
    slot.source = copy_text(entry.path, std::strlen(entry.path));
    slot.display = copy_text(display, std::strlen(display));
    slot.kind = Run.ending_kind[entry.ending];
}

// What is shown goes out in large pieces, before each wait and at the end.
ByteQueue Shown;

void flush_shown() {
    if (!Run.output_broken && queued(Shown) != 0 && !write_all(2, Shown.data + Shown.start, queued(Shown))) {
        Run.output_broken = true;
        if (Interrupted == 0)
            Interrupted = SIGPIPE;
    }
    empty_queue(Shown);
}

void show(const char* text, std::size_t size) {
    if (queued(Shown) + size > (1 << 16))
        flush_shown();
    if (!append_bytes(Shown, text, size)) {
        flush_shown();
        if (!Run.output_broken && !write_all(2, text, size))
            Run.output_broken = true;
    }
}

// ---- the workers, as the parent sees them

void close_fd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool start_worker() {
    int commands[2], results[2];
    if (pipe(commands) != 0)
        return false;
    if (pipe(results) != 0) {
        close(commands[0]);
        close(commands[1]);
        return false;
    }
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int s : StopSignals)
        sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, &before);
    pid_t pid = fork();
    if (pid == 0) {
        // The worker, with none of the batch's other ends; it takes the stop
        // signals (blocked until then) as its own.
        for (unsigned i = 0; i < Run.started; ++i) {
            close_fd(Run.workers[i].commands);
            close_fd(Run.workers[i].results);
        }
        close_fd(SignalPipe[0]);
        close_fd(SignalPipe[1]);
        close(commands[1]);
        close(results[0]);
        run_worker(commands[0], results[1], *Run.call, Ignored);
    }
    int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    close(commands[0]);
    close(results[1]);
    if (pid < 0) {
        close(commands[1]);
        close(results[0]);
        errno = error;
        return false;
    }
    fcntl(commands[1], F_SETFL, fcntl(commands[1], F_GETFL) | O_NONBLOCK);
    fcntl(commands[1], F_SETFD, FD_CLOEXEC);
    fcntl(results[0], F_SETFL, fcntl(results[0], F_GETFL) | O_NONBLOCK);
    fcntl(results[0], F_SETFD, FD_CLOEXEC);
    Worker& worker = Run.workers[Run.started++];
    worker.pid = pid;
    worker.commands = commands[1];
    worker.results = results[0];
    worker.running = true;
    worker.filling = true;
    return true;
}

unsigned running_workers() {
    unsigned n = 0;
    for (unsigned i = 0; i < Run.started; ++i)
        n += Run.workers[i].running;
    return n;
}

// The sources that wait, handed to workers with room for them, and more
// workers started while sources wait for them.
void dispatch() {
    for (unsigned i = 0; i < Run.started; ++i)
        Run.workers[i].filling = Run.workers[i].outstanding <= MostOutstanding / 2;
    while (Run.next_dispatch < Run.next_index) {
        Slot& slot = slot_of(Run.next_dispatch);
        if (slot.done) {
            ++Run.next_dispatch;
            continue;
        }
        // The worker that has the least to do, of those that take more in
        // this round (when half of what they had is done, so that sources go
        // to them in groups); a new one while there is room for it and each
        // has something to do.
        Worker* chosen = nullptr;
        for (unsigned i = 0; i < Run.started; ++i) {
            Worker& w = Run.workers[i];
            if (w.running && w.filling && w.outstanding < MostOutstanding &&
                (chosen == nullptr || w.outstanding < chosen->outstanding))
                chosen = &w;
        }
        if ((chosen == nullptr || chosen->outstanding > 0) && running_workers() < Run.jobs &&
            Run.started < Run.jobs * 4) {
            if (start_worker()) {
                chosen = &Run.workers[Run.started - 1];
            } else if (running_workers() != 0) {
                Run.jobs = running_workers();  // as many as the system allows
            } else {
                char message[256];
                std::snprintf(message, sizeof message, "zorve-batch: cannot start a worker process: %s\n",
                              std::strerror(errno));
                show(message, std::strlen(message));
                Run.no_workers = true;
                return;
            }
        }
        if (chosen == nullptr)
            return;
        std::uint64_t index = Run.next_dispatch;
        if (!queue_source(chosen->to_send, index, slot.kind, slot.source, slot.display))
            return;
        slot.worker = static_cast<int>(chosen - Run.workers);
        ++chosen->outstanding;
        ++Run.next_dispatch;
    }
}

void send_commands(Worker& worker) {
    ByteQueue& out = worker.to_send;
    while (queued(out) != 0) {
        ssize_t n = write(worker.commands, out.data + out.start, queued(out));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;  // full, or the worker is gone: its results pipe says which
        }
        take_bytes(out, static_cast<std::size_t>(n));
    }
}

// The records that have come whole from the worker.
void take_results(Worker& worker) {
    ByteQueue& in = worker.received;
    ResultRecord record{};
    while (std::size_t length = read_result(in.data + in.start, queued(in), record)) {
        Slot& slot = slot_of(record.index);
        if (slot.used && !slot.done)
            finish_slot(slot, record.outcome, record.text, record.size);
        take_bytes(in, length);
        if (worker.outstanding > 0)
            --worker.outstanding;
    }
}

// A worker whose results pipe has ended: gone, by its end or not. The
// sources it still had fail, and their temporaries are removed.
void worker_ended(Worker& worker) {
    close_fd(worker.results);
    close_fd(worker.commands);
    worker.running = false;
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Ended by a signal that stops the batch (^C reaches every worker): the
    // batch is interrupted, whichever of them hears of it first.
    if (WIFSIGNALED(status) && Interrupted == 0)
        for (int s : StopSignals)
            if (WTERMSIG(status) == s)
                Interrupted = s;
    int w = static_cast<int>(&worker - Run.workers);
    for (std::uint64_t i = Run.next_print; i < Run.next_dispatch; ++i) {
        Slot& slot = slot_of(i);
        if (!slot.used || slot.done || slot.worker != w)
            continue;
        remove_temporaries_of(slot.display, worker.pid);
        if (Interrupted != 0) {
            slot.worker = -1;
            continue;  // not done: not shown
        }
        char how[64];
        if (WIFSIGNALED(status))
            std::snprintf(how, sizeof how, "by signal %d", WTERMSIG(status));
        else
            std::snprintf(how, sizeof how, "with status %d", WEXITSTATUS(status));
        Outcome outcome = fail_source(Scratch, slot.source, "its worker ended %s", how);
        finish_slot(slot, outcome, Scratch.text, Scratch.size);
    }
    worker.outstanding = 0;
}

void read_results(Worker& worker) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = read(worker.results, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;  // all that has come so far
        if (n <= 0) {
            worker_ended(worker);
            return;
        }
        if (!append_bytes(worker.received, buffer, static_cast<std::size_t>(n))) {
            worker_ended(worker);
            return;
        }
        take_results(worker);
    }
}

// What became of the sources, in the order of the tree, as far as it is
// known without a gap; with `all`, also those after a gap.
void show_done(bool all) {
    for (std::uint64_t i = Run.next_print; i < Run.next_index; ++i) {
        Slot& slot = slot_of(i);
        if (!slot.done) {
            if (!all)
                break;
            continue;
        }
        show(slot.text, slot.size);
        ++Run.counts[static_cast<int>(slot.outcome)];
        std::free(slot.text);
        slot = Slot{};
        if (i == Run.next_print)
            ++Run.next_print;
    }
    if (all)
        Run.next_print = Run.next_index;
}

void wait_for_events() {
    pollfd* fds = Run.polled;
    Worker** owner = Run.polled_owner;
    nfds_t n = 0;
    fds[n++] = pollfd{SignalPipe[0], POLLIN, 0};
    owner[0] = nullptr;
    for (unsigned i = 0; i < Run.started; ++i) {
        Worker& w = Run.workers[i];
        if (!w.running)
            continue;
        owner[n] = &w;
        fds[n++] = pollfd{w.results, POLLIN, 0};
        if (queued(w.to_send) != 0) {
            owner[n] = &w;
            fds[n++] = pollfd{w.commands, POLLOUT, 0};
        }
    }
    if (poll(fds, n, -1) < 0)
        return;  // a signal: the loop looks
    if (fds[0].revents != 0) {
        char drained[64];
        while (read(SignalPipe[0], drained, sizeof drained) > 0) {
        }
    }
    for (nfds_t i = 1; i < n; ++i) {
        Worker& w = *owner[i];
        if (fds[i].revents == 0 || !w.running)
            continue;
        if (fds[i].events == POLLOUT)
            send_commands(w);
        else
            read_results(w);
    }
}

// Every worker stopped and waited for; on an interrupt each is told to end
// at once, and what it had not reported is not shown.
void stop_workers() {
    for (unsigned i = 0; i < Run.started; ++i) {
        Worker& w = Run.workers[i];
        if (!w.running)
            continue;
        if (Interrupted != 0)
            kill(w.pid, SIGTERM);
        close_fd(w.commands);
    }
    // What they still say, up to their end.
    while (running_workers() != 0)
        wait_for_events();
}

void show_summary() {
    char line[512];
    int n = std::snprintf(line, sizeof line, "zorve-batch: %llu converted, %llu converted with warnings, %llu failed",
                          static_cast<unsigned long long>(Run.counts[static_cast<int>(Outcome::Converted)]),
                          static_cast<unsigned long long>(Run.counts[static_cast<int>(Outcome::Warned)]),
                          static_cast<unsigned long long>(Run.counts[static_cast<int>(Outcome::Failed)]));
    if (Run.call->update)
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), ", %llu left as they were",
                           static_cast<unsigned long long>(Run.counts[static_cast<int>(Outcome::Unchanged)]));
    if (Interrupted != 0 && Interrupted != SIGPIPE)
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), ", then interrupted by %s",
                           Interrupted == SIGINT ? "SIGINT" : Interrupted == SIGTERM ? "SIGTERM" : "SIGHUP");
    std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "\n");
    show(line, std::strlen(line));
}

// The processors that this process may run on.
unsigned processors() {
#ifdef CPU_COUNT
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

// An array of n records at their start values, or null when memory runs
// out: with malloc, as the shipped programs link no C++ library.
template <typename T>
T* new_records(std::size_t n) {
    T* records = static_cast<T*>(std::calloc(n, sizeof(T)));
    if (records != nullptr)
        for (std::size_t i = 0; i < n; ++i)
            new (&records[i]) T{};
    return records;
}

}  // namespace

void take_stop_signals() {
    if (pipe(SignalPipe) == 0) {
        for (int fd : SignalPipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        struct sigaction was {};
        sigaction(StopSignals[i], nullptr, &was);
        Ignored[i] = was.sa_handler == SIG_IGN;
        if (!Ignored[i])
            sigaction(StopSignals[i], &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int run_batch(const BatchCall& call) {
    Run.call = &call;
    Run.output.root = call.output;
    Run.jobs = call.jobs != 0 ? call.jobs : processors();
    if (Run.jobs > MostJobs)
        Run.jobs = MostJobs;
    Run.workers = new_records<Worker>(Run.jobs * 4);
    Run.window = 1024 + 16 * static_cast<std::uint64_t>(Run.jobs) * MostOutstanding;
    Run.slots = new_records<Slot>(Run.window);
    Run.polled = new_records<pollfd>(1 + 2 * Run.jobs * 4);
    Run.polled_owner = new_records<Worker*>(1 + 2 * Run.jobs * 4);
    if (Run.workers == nullptr || Run.slots == nullptr || Run.polled == nullptr || Run.polled_owner == nullptr) {
        static const char Failure[] = "zorve-batch: out of memory\n";
        write_all(2, Failure, sizeof Failure - 1);
        return 1;
    }
    for (unsigned k = 0; k < SourceKindCount; ++k)
        for (unsigned e = 0; e < SourceKinds[k].ending_count && Run.ending_count < 32; ++e) {
            Run.endings[Run.ending_count] = SourceKinds[k].endings[e];
            Run.ending_kind[Run.ending_count++] = k;
        }
    start_tree_walk(Run.walk, call.source, Run.endings, Run.ending_count);

    const std::uint64_t ahead = 2 * static_cast<std::uint64_t>(Run.jobs) * MostOutstanding;
    while (Interrupted == 0 && !Run.no_workers) {
        while (!Run.walk_done && Run.next_index < Run.next_print + Run.window &&
               Run.next_index - Run.next_dispatch < ahead)
            take_entry();
        dispatch();
        for (unsigned i = 0; i < Run.started; ++i)
            if (Run.workers[i].running)
                send_commands(Run.workers[i]);
        show_done(false);
        if (Run.walk_done && Run.next_print == Run.next_index)
            break;
        if (Interrupted != 0 || Run.no_workers)
            break;
        flush_shown();
        wait_for_events();
    }
    stop_workers();
    end_tree_walk(Run.walk);
    show_done(true);
    show_summary();
    flush_shown();
    if (Interrupted != 0) {
        int signal_number = Interrupted;
        std::signal(signal_number, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal_number);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(signal_number);
        return 128 + signal_number;
    }
    return Run.counts[static_cast<int>(Outcome::Failed)] != 0 || Run.no_workers ? 1 : 0;
}
