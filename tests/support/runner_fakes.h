// The runner in-process: a system of memory files, a fixed clock and
// recorded commands in place of the real one, and a helper that runs a
// script with typed keys.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"
#include "runner/caller_record.h"
#include "runner/run_oansi.h"
#include "runner/runner_state.h"
#include "support/reader_run.h"

// Installs itself as `System` for as long as it lives.
class FakeSystem {
public:
    FakeSystem() {
        current_ = this;
        System = {run_command, read_clock, open_script, rewind_script, append_to_file,
                  read_caller_file};
    }
    ~FakeSystem() {
        System = RealSystem;
        current_ = nullptr;
    }
    FakeSystem(const FakeSystem&) = delete;
    FakeSystem& operator=(const FakeSystem&) = delete;

    // Script files that [display] and [quit] can open, by name.
    std::map<std::string, std::string> scripts;
    // Everything appended, by file name; names in `unwritable` are refused.
    std::map<std::string, std::string> appended;
    std::set<std::string> unwritable;
    int appends_left = -1;  // appends that succeed before all fail; -1: no limit
    // Command lines run, and the error number the interpreter gives (0: started).
    std::vector<std::string> commands;
    int command_error = 0;
    // The bytes of lastuser.bbs; none: no such file.
    std::optional<std::string> caller_file;
    // 2000-01-01 00:05:00.
    LocalTime clock{2000, 1, 1, 0, 5, 0};
    bool rewind_fails = false;
    // Names opened as scripts, in order.
    std::vector<std::string> opened;

private:
    static inline FakeSystem* current_ = nullptr;

    static int run_command(const char* line) {
        current_->commands.push_back(line);
        return current_->command_error;
    }
    static LocalTime read_clock() { return current_->clock; }
    static bool open_script(InputStream& script, const char* name) {
        auto file = current_->scripts.find(name);
        if (file == current_->scripts.end())
            return false;
        current_->opened.push_back(name);
        open_input_memory(script, file->second.data(), file->second.size());
        return true;
    }
    static bool rewind_script(InputStream& script) {
        return !current_->rewind_fails && rewind_input(script);
    }
    static bool append_to_file(const char* name, const void* bytes, std::size_t size) {
        if (current_->unwritable.count(name) != 0 || current_->appends_left == 0)
            return false;
        if (current_->appends_left > 0)
            --current_->appends_left;
        current_->appended[name].append(static_cast<const char*>(bytes), size);
        return true;
    }
    static long read_caller_file(unsigned char* bytes, std::size_t size) {
        if (!current_->caller_file)
            return -1;
        std::size_t n = std::min(size, current_->caller_file->size());
        std::copy_n(current_->caller_file->data(), n, bytes);
        return static_cast<long>(n);
    }
};

// A lastuser.bbs of 180 bytes with the fields the runner reads.
struct CallerFields {
    std::string name = "Jane Doe";
    std::string city = "Springfield";
    int calls = 17;
    int minutes = 45;
    int ul = 10;
    int dl = 35;
};

inline std::string caller_file_bytes(const CallerFields& fields) {
    std::string record(180, '\0');
    record.replace(0, fields.name.size(), fields.name);
    record.replace(36, fields.city.size(), fields.city);
    auto number = [&record](std::size_t offset, int value) {
        record[offset] = static_cast<char>(value & 0xff);
        record[offset + 1] = static_cast<char>((value >> 8) & 0xff);
    };
    number(128, fields.calls);
    number(162, fields.minutes);
    number(166, fields.ul);
    number(168, fields.dl);
    return record;
}

// One run of a script from the start state, with the keys typed on
// standard input; the state is kept for a look at it afterwards. Its
// messages stay on standard error, where the tests of the commands that
// end the program look for them.
struct ScriptRun {
    std::string out;
    std::size_t keys_left = 0;  // typed bytes never read
    RunnerState state;
};

inline ScriptRun run_script(const std::string& script, const std::string& keys = "") {
    static InputStream in;
    ScriptRun run;
    open_input_memory(in, script.data(), script.size());
    ReaderRun reader = run_in_process(
        keys,
        [&] {
            load_caller_record(run.state);
            run_oansi(run.state, in);
        },
        Messages::Passed);
    run.out = reader.out;
    run.keys_left = reader.keys_left;
    return run;
}
