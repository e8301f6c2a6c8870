// Runs a set of commands in turns, one of each per round, so that whatever
// else the machine does at a time falls on all of them alike, and writes
// one line per run: the wall time from the first spawn to the last exit,
// and what the kernel counted for each process of the run. Each round takes
// the commands in an order of its own (drawn the same way in every
// measurement), so that no command always follows the same one and pays
// for what that one left behind.
//
//   measure [--fork] ROUNDS WARMUP < COMMANDS > RUNS
//
// The processes are started with posix_spawn, or with fork where --fork
// is given (for peak memory; see fork_and_run).
//
// COMMANDS: one command a line, its name, a tab, then words separated by
// blanks (no quoting; the words must hold no blanks). Between two stages,
// "|" joins the standard output of one to the standard input of the next,
// and "|3" to its descriptor 3 instead (its standard input is then
// /dev/null): a reader that takes a file name can read the pipe as
// /dev/fd/3 while keys come from /dev/null. "< FILE", "> FILE" and
// "2> FILE" redirect a stage; otherwise the first reads /dev/null, the last
// writes to /dev/null, and standard error goes to /dev/null. Programs
// without a "/" are looked up in PATH. A first word "ignore-status" lets
// the command's processes fail (a peer that rejects a cut stream).
//
// RUNS: name, round, wall seconds, then per stage (in order, one field
// each) minor faults, major faults, peak resident KiB, user seconds, system
// seconds, voluntary and involuntary context switches, separated by ",".
// The warmup rounds are run and not written. A run in which any stage fails
// ends the measurement with status 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Stage {
    std::vector<std::string> words;
    std::string input;         // "<" FILE; else /dev/null, unless the pipe is on 0
    std::string output;        // ">" FILE; else /dev/null, unless a pipe follows
    std::string errors;        // "2>" FILE; else /dev/null
    bool reads_pipe = false;
    int pipe_descriptor = 0;   // where the pipe from the stage before arrives
    bool writes_pipe = false;
};

struct Command {
    std::string name;
    std::vector<Stage> stages;
    bool ignore_status = false;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "measure: %s\n", message.c_str());
    std::exit(1);
}

Command parse_command(const std::string& line) {
    auto tab = line.find('\t');
    if (tab == std::string::npos)
        fail("no tab after the name: " + line);
    Command command{line.substr(0, tab), {Stage{}}};
    std::istringstream words(line.substr(tab + 1));
    std::string word;
    while (words >> word) {
        Stage& stage = command.stages.back();
        if (word == "ignore-status" && command.stages.size() == 1 && stage.words.empty()) {
            command.ignore_status = true;
            continue;
        }
        if (word == "|" || word == "|3") {
            if (stage.words.empty())
                fail(command.name + ": a pipe with no command before it");
            stage.writes_pipe = true;
            Stage next;
            next.reads_pipe = true;
            next.pipe_descriptor = word == "|" ? 0 : 3;
            command.stages.push_back(next);
        } else if (word == "<" || word == ">" || word == "2>") {
            std::string file;
            if (!(words >> file))
                fail(command.name + ": " + word + " without a file");
            (word == "<" ? stage.input : word == ">" ? stage.output : stage.errors) = file;
        } else {
            stage.words.push_back(word);
        }
    }
    if (command.stages.back().words.empty())
        fail(command.name + ": no command");
    return command;
}

// A pipe's ends at descriptors from 10 up, closed on exec, so that the
// child's dup2 onto 0, 1 or 3 is never onto the same descriptor.
void make_pipe(int ends[2]) {
    int raw[2];
    if (pipe(raw) != 0)
        fail(std::string("pipe: ") + std::strerror(errno));
    for (int i = 0; i < 2; ++i) {
        ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        if (ends[i] < 0)
            fail(std::string("fcntl: ") + std::strerror(errno));
        close(raw[i]);
    }
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Where one descriptor of a child comes from: another descriptor, or a
// file opened with the flags.
struct Redirect {
    int target;
    int from;          // -1: open path
    const char* path;
    int flags;
};

std::vector<Redirect> redirects_of(const Stage& stage, int in_pipe, int out_pipe) {
    std::vector<Redirect> r;
    if (stage.reads_pipe)
        r.push_back({stage.pipe_descriptor, in_pipe, nullptr, 0});
    if (!stage.reads_pipe || stage.pipe_descriptor != 0)
        r.push_back({0, -1, stage.input.empty() ? "/dev/null" : stage.input.c_str(), O_RDONLY});
    if (stage.writes_pipe)
        r.push_back({1, out_pipe, nullptr, 0});
    else
        r.push_back({1, -1, stage.output.empty() ? "/dev/null" : stage.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC});
    if (stage.errors.empty())
        r.push_back({2, -1, "/dev/null", O_WRONLY});
    else
        r.push_back({2, -1, stage.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC});
    return r;
}

// posix_spawn, as a shell would start a command: the child shares the
// parent's memory until it runs the program, so starting it costs the same
// whatever the parent's size.
pid_t spawn(const std::vector<Redirect>& redirects, char* const* argv, const std::string& name) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const Redirect& r : redirects) {
        if (r.from >= 0)
            posix_spawn_file_actions_adddup2(&actions, r.from, r.target);
        else
            posix_spawn_file_actions_addopen(&actions, r.target, r.path, r.flags, 0644);
    }
    pid_t pid;
    int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0)
        fail(name + ": " + argv[0] + ": " + std::strerror(status));
    return pid;
}

// fork, for the peak memory: the kernel counts the memory that a process
// had before it ran its program into its peak, and a forked child has only
// its own copy of the parent's few written pages, where a spawned one has
// all of the parent's resident pages.
pid_t fork_and_run(const std::vector<Redirect>& redirects, char* const* argv, const std::string& name) {
    pid_t pid = fork();
    if (pid < 0)
        fail(name + ": fork: " + std::strerror(errno));
    if (pid > 0)
        return pid;
    for (const Redirect& r : redirects) {
        int from = r.from >= 0 ? r.from : open(r.path, r.flags, 0644);
        if (from < 0 || dup2(from, r.target) < 0)
            _exit(127);
        if (r.from < 0 && from != r.target)
            close(from);
    }
    execvp(argv[0], argv);
    _exit(127);
}

bool UseFork = false;

// Runs the command once; returns its line (without name and round).
std::string run_once(const Command& command) {
    const std::size_t n = command.stages.size();
    std::vector<pid_t> pids(n);
    std::vector<int> read_end(n + 1, -1);  // read_end[i]: the pipe into stage i

    double start = now();
    for (std::size_t i = 0; i < n; ++i) {
        const Stage& stage = command.stages[i];
        int out_pipe[2] = {-1, -1};
        if (stage.writes_pipe)
            make_pipe(out_pipe);
        std::vector<Redirect> redirects = redirects_of(stage, read_end[i], out_pipe[1]);
        std::vector<char*> argv;
        for (const std::string& w : stage.words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        pids[i] = UseFork ? fork_and_run(redirects, argv.data(), command.name)
                          : spawn(redirects, argv.data(), command.name);
        if (read_end[i] >= 0)
            close(read_end[i]);
        if (stage.writes_pipe) {
            close(out_pipe[1]);
            read_end[i + 1] = out_pipe[0];
        }
    }

    std::vector<rusage> usage(n);
    for (std::size_t i = 0; i < n; ++i) {
        int status = 0;
        while (wait4(pids[i], &status, 0, &usage[i]) < 0) {
            if (errno != EINTR)
                fail(command.name + ": wait4: " + std::strerror(errno));
        }
        if (!command.ignore_status && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                : "signal " + std::to_string(WTERMSIG(status));
            fail(command.name + ": " + command.stages[i].words[0] + " ended with " + how);
        }
    }
    double wall = now() - start;

    char field[256];
    std::snprintf(field, sizeof field, "%.6f", wall);
    std::string line = field;
    for (const rusage& u : usage) {
        std::snprintf(field, sizeof field, "\t%ld,%ld,%ld,%.6f,%.6f,%ld,%ld", u.ru_minflt, u.ru_majflt,
                      u.ru_maxrss, seconds_of(u.ru_utime), seconds_of(u.ru_stime), u.ru_nvcsw,
                      u.ru_nivcsw);
        line += field;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--fork") == 0) {
        UseFork = true;
        --argc;
        ++argv;
    }
    if (argc != 3)
        fail("usage: measure [--fork] ROUNDS WARMUP < COMMANDS > RUNS");
    int rounds = std::atoi(argv[1]);
    int warmup = std::atoi(argv[2]);
    if (rounds < 1 || warmup < 0)
        fail("ROUNDS must be at least 1 and WARMUP at least 0");

    std::vector<Command> commands;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        commands.push_back(parse_command(line));
    }
    if (commands.empty())
        fail("no commands");

    const std::size_t n = commands.size();
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = k;
    std::minstd_rand draw(1);
    for (int round = 0; round < warmup + rounds; ++round) {
        std::shuffle(order.begin(), order.end(), draw);
        for (std::size_t k = 0; k < n; ++k) {
            const Command& command = commands[order[k]];
            std::string result = run_once(command);
            if (round >= warmup)
                std::printf("%s\t%d\t%s\n", command.name.c_str(), round - warmup, result.c_str());
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
