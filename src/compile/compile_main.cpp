// zorve-compile [-k] [-8] [FILE]: OECC text, the tokens that zorve -e
// writes, compiled into a display file.
#include <cerrno>
#include <cstring>

#include "compile/compile_oecc.h"
#include "platform/messages.h"
#include "platform/stream.h"

namespace {

const char UsageText[] =
    "usage: zorve-compile [-k] [-8] [FILE]\n"
    "Compiles OECC text from FILE or standard input into a display file for the\n"
    "board on standard output: each token that zorve -e writes, such as [cls],\n"
    "[user], [menu] or [white on blue], becomes its code; all other text is copied\n"
    "as it is, and [[ before a token's word writes the bracket itself. An LF with\n"
    "no CR before it is written as CR LF; -k keeps line ends as they are.\n"
    "The source is read as PC bytes (code page 437); -8 reads it as UTF-8 text,\n"
    "each character compiled to the PC byte drawn as it.\n"
    "A misspelt token is reported as FILE:LINE:COLUMN and kept as text; with -8,\n"
    "so is a character that the PC has not got, and kept out.\n"
    "Exit status: 0 when all went well, 1 when a mistake was reported or a file\n"
    "could not be read or written, 2 for a wrong call.\n";

InputStream FileInput;

}  // namespace

// Goes through the arguments from left to right, picks the input stream, has compile_oecc do the
// whole conversion, and turns its count of mistakes into the exit status.
int main(int argc, char** argv) {
    open_input_fd(StandardInput, 0, "standard input");
    open_output_fd(StandardOutput, 1);
    set_up_messages();

    CompileOptions options;
    const char* file_name = nullptr;
    // Once "--" has been seen, every later argument is a file name, so "-- -k" compiles a file
    // called -k.
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!options_end && std::strcmp(argument, "--") == 0) {
            options_end = true;
        } else if (!options_end && (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0)) {
            put_text(UsageText);
            end_run(0);
        } else if (!options_end && std::strcmp(argument, "-k") == 0) {
            options.keep_line_ends = true;
        } else if (!options_end && std::strcmp(argument, Utf8Switch) == 0) {
            // A lone "-" fails the second test and so counts as a file name; below, it leaves the
            // input at StandardInput.
            options.utf8 = true;
        } else if (!options_end && argument[0] == '-' && argument[1] != '\0') {
            fail_run(2, "zorve-compile: unknown option %s\n%s", argument, UsageText);
        } else if (file_name != nullptr) {
            // A "-" takes the one place too: "- a.txt" is refused just as two named files are.
            fail_run(2, "zorve-compile: one file at a time: %s and %s\n%s", file_name, argument, UsageText);
        } else {
            file_name = argument;
        }
    }

    InputStream* input = &StandardInput;
    if (file_name != nullptr && std::strcmp(file_name, "-") != 0) {
        if (!open_input_file(FileInput, file_name))
            fail_run(1, "zorve-compile: %s: %s\n", file_name, std::strerror(errno));
        input = &FileInput;
        // Set only for a named file, as the name that messages put before line and column;
        // standard input keeps the default.
        options.source_name = file_name;
    }
    // Must come before compile_oecc, which takes EndOfInput for the normal end and does not ask
    // whether a read failed.
    input->errors_end_run = true;
    CompileResult result = compile_oecc(*input, options);
    close_input(*input);
    // Only mistakes count: a source whose sole message is the UTF-8 warning still ends with 0.
    end_run(result.mistakes == 0 ? 0 : 1);
}
