// Running the built binary for end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal number
};

struct ProcessOptions {
    std::string input;               // bytes on standard input
    bool close_stdin = false;        // run with standard input closed
    std::string cwd;                 // working directory; empty: the test's own
    std::string stdout_path;         // write standard output to this file instead
    std::string stdin_path;          // read standard input from this file instead
    bool merge_stderr = false;       // standard error into the same pipe as standard output
    std::string program;             // run this program (looked up in PATH) instead of zorve
    bool keep_stdin_open = false;    // standard input does not end (after `input`) while it runs
    int time_limit_ms = 0;           // killed (status 137) once it has run this long; 0: no limit
};

ProcessResult run_zorve(const std::vector<std::string>& args, const ProcessOptions& options = {});

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The corpus of real ANSI art kept beside the tests, as paths.
std::vector<std::string> corpus_files();

// The art of every corpus screen, without its trailer (and without the
// end-of-file marks before it) and with its 0 bytes
// made blanks, so that the whole of it converts: a stream of real codes.
std::string corpus_art();

// What zorve writes on standard error, after its start-up line, when a NUL
// at the offset ended a conversion and art followed it.
std::string nul_cut_message(unsigned long long offset);

// For a corpus file whose art a NUL cuts, that message (zorve then ends
// with status 1); empty for the others.
std::string corpus_nul_cut_message(const std::string& file);
std::string test_data(const std::string& relative);

// The path of a program built beside zorve ("zorve-scan", "zorve-compile").
std::string built_program(const char* name);
