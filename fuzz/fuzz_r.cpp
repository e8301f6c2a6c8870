// Mode -r: the runner, on a system that runs nothing and touches no file.
// The fuzz input is split by the separator into: the script; the typed
// keys and lines; the bytes of lastuser.bbs (no such file when the part is
// missing); then any number of files that [display] and [quit] can open,
// each its name, a line feed and its bytes.
//
// Commands are counted, not run; the answer file is kept in memory, refused
// for a name holding "/" as a missing directory would be; the clock stands
// still. Standard input ends after the typed keys, and files can be started
// again without limit: a script that goes round for ever once nothing can
// change must be ended by the runner itself, so such a script shows as a
// hang (libFuzzer's -timeout). Only the commands are limited, as on a
// system out of processes, so that a loop that runs one each turn ends too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/system.h"
#include "runner/caller_record.h"
#include "runner/run_oansi.h"
#include "runner/runner_state.h"
#include "support/fuzz_run.h"

namespace {

constexpr std::size_t MostCommands = 64;
constexpr std::size_t MostAnswerBytes = 1 << 20;

struct ScriptFile {
    std::string_view name;
    std::unique_ptr<OwnedBytes> bytes;
};

struct FuzzedSystem {
    std::vector<ScriptFile> files;
    std::string_view caller_file;
    bool caller_file_exists = false;
    std::size_t commands = 0;
    std::string answer_file;
    std::vector<std::string> names_written;
};

FuzzedSystem* Current = nullptr;

int record_command(const char* command_line) {
    ++Current->commands;
    // The line always starts with the interpreter's prefix.
    if (std::strncmp(command_line, CommandInterpreterPrefix, CommandInterpreterPrefixLength) != 0)
        __builtin_trap();
    // A word with "?" stands for a command the interpreter cannot start;
    // past the limit none can start (EAGAIN).
    if (Current->commands > MostCommands)
        return 11;
    return std::strchr(command_line, '?') != nullptr ? 2 : 0;
}

LocalTime fixed_clock() { return LocalTime{2000, 1, 1, 0, 5, 0}; }

bool open_memory_script(InputStream& script, const char* name) {
    for (const ScriptFile& file : Current->files) {
        if (file.name == name) {
            open_input_memory(script, file.bytes->data(), file.bytes->size());
            return true;
        }
    }
    return false;
}

bool append_in_memory(const char* name, const void* bytes, std::size_t size) {
    if (std::strchr(name, '/') != nullptr)
        return false;
    auto& written = Current->names_written;
    if (std::find(written.begin(), written.end(), name) != written.end()) {
        if (std::strchr(name, '!') != nullptr)
            return false;
    } else {
        written.emplace_back(name);
    }
    // Copied, so that every byte of the piece is read as a write would.
    if (Current->answer_file.size() + size > MostAnswerBytes)
        Current->answer_file.clear();
    Current->answer_file.append(static_cast<const char*>(bytes), size);
    return true;
}

long read_memory_caller_file(unsigned char* bytes, std::size_t size) {
    if (!Current->caller_file_exists)
        return -1;
    std::size_t n = std::min(size, Current->caller_file.size());
    std::memcpy(bytes, Current->caller_file.data(), n);
    return static_cast<long>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputStream script;
    auto parts = split_parts(data, size);
    parts.resize(std::max<std::size_t>(parts.size(), 2));

    FuzzedSystem fuzzed;
    OwnedBytes first(parts[0]);
    OwnedBytes typed(parts[1]);
    std::unique_ptr<OwnedBytes> caller;
    if (parts.size() > 2) {
        caller = std::make_unique<OwnedBytes>(parts[2]);
        fuzzed.caller_file = {reinterpret_cast<const char*>(caller->data()), caller->size()};
        fuzzed.caller_file_exists = true;
    }
    for (std::size_t i = 3; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::size_t line_end = part.find('\n');
        std::string_view name = part.substr(0, line_end);
        std::string_view bytes =
            line_end == std::string_view::npos ? std::string_view{} : part.substr(line_end + 1);
        fuzzed.files.push_back({name, std::make_unique<OwnedBytes>(bytes)});
    }

    Current = &fuzzed;
    System = {record_command,   fixed_clock,      open_memory_script,
              rewind_input,     append_in_memory, read_memory_caller_file};
    open_input_memory(script, first.data(), first.size());
    run_fuzzed({reinterpret_cast<const char*>(typed.data()), typed.size()}, [&] {
        ReaderStop stop = run_script_file(script);
        close_input(*stop.input);
    });
    System = RealSystem;
    Current = nullptr;
    return 0;
}
