// The built zorve-compile: its calls and exit statuses, the round trip of
// -e's text on every screen of the corpus (also through zorve-utf8 and
// back with -8), and tokens typed into art.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

const std::string CompileBinary = built_program("zorve-compile");
const std::string Utf8Binary = built_program("zorve-utf8");

ProcessResult compile(const std::vector<std::string>& args, ProcessOptions options = {}) {
    options.program = CompileBinary;
    return run_zorve(args, options);
}

const std::string Usage = "usage: zorve-compile [-k] [-8] [FILE]\n";

TEST(CompileProgram, CallsAndTheirExitStatuses) {
    TempDir dir;
    write_file(dir.file("menu.oecc"), "[cls]Hello\n[usr]\n");
    write_file(dir.file("good.oecc"), "[cls]Hello\n");
    write_file(dir.file("utf8.oecc"), "[cls]\u2554\u2550\u2557 Caf\u00e9\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;
        std::string err;  // the start of standard error
    } calls[] = {
        {"a clean source", {dir.file("good.oecc")}, "", 0, "\x0cHello\r\n", ""},
        {"a mistake, named by the file", {dir.file("menu.oecc")}, "", 1, "\x0cHello\r\n[usr]\r\n",
         dir.file("menu.oecc") + ":2:1: unknown token [usr], kept as text; did you mean [user]?\n"},
        {"standard input", {}, "x\n[usr]", 1, "x\r\n[usr]",
         "<stdin>:2:1: unknown token [usr], kept as text; did you mean [user]?\n"},
        {"- is standard input", {"-k", "-"}, "[cls]\n", 0, "\x0c\n", ""},
        {"a source in UTF-8", {"-8", dir.file("utf8.oecc")}, "", 0, "\x0c\xc9\xcd\xbb Caf\x82\r\n", ""},
        {"the same read as PC bytes, warned of", {dir.file("utf8.oecc")}, "", 0,
         "\x0c\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 Caf\xc3\xa9\r\n",
         dir.file("utf8.oecc") + ":1:6: warning: \\xe2\\x95\\x94 is \u2554 in UTF-8, copied as 3 PC bytes; with -8 "
                                 "the source is read as UTF-8 text\n"},
        {"a character the PC has not got", {"-8"}, "5 \u20ac\n", 1, "5 \r\n",
         "<stdin>:1:3: U+20AC is no character of the PC (code page 437), kept out\n"},
        {"PC bytes read as UTF-8", {"-k", "-8", "--", "-"}, "\xcd\xcd=", 1, "=",
         "<stdin>:1:1: 2 bytes that are no UTF-8 (\\xcd\\xcd), kept out; a source in PC bytes compiles without -8\n"},
        {"the help", {"--help"}, "", 0, Usage, ""},
        {"an unknown option", {"-x"}, "", 2, "", "zorve-compile: unknown option -x\n" + Usage},
        {"two files", {"a.oecc", "b.oecc"}, "", 2, "", "zorve-compile: one file at a time: a.oecc and b.oecc\n"},
        {"a file that is not there", {dir.file("none.oecc")}, "", 1, "",
         "zorve-compile: " + dir.file("none.oecc") + ": No such file or directory\n"},
        {"a directory", {dir.path()}, "", 1, "", "zorve-compile: " + dir.path() + ": Is a directory\n"},
        {"after --, a name", {"--", "-k"}, "", 1, "", "zorve-compile: -k: No such file or directory\n"},
    };
    for (const auto& call : calls) {
        ProcessResult r = compile(call.args, {.input = call.input});
        EXPECT_EQ(r.status, call.status) << call.name;
        if (call.out == Usage)
            EXPECT_TRUE(r.out.starts_with(Usage)) << call.name << r.out;
        else
            EXPECT_EQ(r.out, call.out) << call.name;
        EXPECT_TRUE(r.err.starts_with(call.err)) << call.name << "\n" << r.err;
        if (call.err.empty()) {
            EXPECT_EQ(r.err, "") << call.name;
        }
    }
}

TEST(CompileProgram, WriteErrorIsNotSuccess) {
    ProcessResult r = compile({}, {.input = "[cls] some text", .stdout_path = "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error writing standard output: No space left on device"), std::string::npos) << r.err;
}

// Every screen of the corpus as a display file: its -e text compiles to a
// display file whose -e text is the same, byte for byte, and so does that
// text written in UTF-8 by zorve-utf8 and read with -8. Where -t made the
// display file, which then holds no ^Y repeat (and here no blink, which -t
// writes as a ^V ^B after the colour), it compiles to that display file
// itself, up to the 0 byte where -e stopped if there is one.
TEST(CompileProgram, MinusETextOfEveryCorpusScreenCompilesBack) {
    TempDir dir;
    std::vector<std::string> files;
    for (const std::string& art : corpus_files()) {
        const std::string oansi = dir.file(fs::path(art).filename().string() + ".t.bbs");
        ASSERT_LE(run_zorve({"-t", art}, {.stdout_path = oansi}).status, 1) << art;
        files.push_back(oansi);
    }
    for (const auto& entry : fs::directory_iterator(test_data("fixtures/ansi_to_oansi")))
        files.push_back(entry.path().string());
    ASSERT_GT(files.size(), 10u);
    for (const std::string& file : files) {
        const std::string text = dir.file("text.oecc");
        ASSERT_EQ(run_zorve({"-e", file}, {.stdout_path = text}).status, 0) << file;
        ProcessResult compiled = compile({"-k", text});
        EXPECT_EQ(compiled.status, 0) << file;
        EXPECT_EQ(compiled.err, "") << file;
        ProcessResult again = run_zorve({"-e"}, {.input = compiled.out});
        EXPECT_TRUE(again.out == read_file(text)) << file << ": the text differs";
        const std::string utf8 = dir.file("utf8.oecc");
        ASSERT_EQ(run_zorve({}, {.input = read_file(text), .stdout_path = utf8, .program = Utf8Binary}).status, 0);
        ProcessResult from_utf8 = compile({"-k", "-8", utf8});
        EXPECT_EQ(from_utf8.status, 0) << file;
        EXPECT_EQ(from_utf8.err, "") << file;
        EXPECT_TRUE(from_utf8.out == compiled.out) << file << ": its UTF-8 text compiles to another display file";
        if (!file.ends_with(".t.bbs"))
            continue;
        const std::string original = read_file(file);
        EXPECT_TRUE(original.starts_with(compiled.out)) << file << ": the display file differs";
        if (compiled.out.size() < original.size()) {
            EXPECT_EQ(original[compiled.out.size()], '\0') << file;
        }
    }
}

// A screen drawn in an ANSI editor with a token typed into it: -t makes its
// colours codes and leaves the token as text, which zorve-compile makes a
// code; the board fills in the caller's name there.
TEST(CompileProgram, TokensTypedIntoArt) {
    TempDir dir;
    std::string art = read_file(test_data("corpus/nail/n-silove.ans"));
    const std::size_t sauce = art.rfind("\x1aSAUCE00");
    ASSERT_NE(sauce, std::string::npos);
    art.insert(sauce, "\x1b[1;37m Welcome, [user]!\r\n");
    write_file(dir.file("art.ans"), art);
    fs::copy_file(std::string(ZORVE_SOURCE_DIR) + "/examples/board/lastuser.bbs", dir.file("lastuser.bbs"));

    const std::string path = fs::path(ZORVE_BINARY).parent_path().string() + ":" + std::getenv("PATH");
    ProcessResult r = run_zorve({"PATH=" + path, "sh", "-c", "zorve -t art.ans | zorve-compile > art.bbs"},
                                {.cwd = dir.path(), .program = "env"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = run_zorve({"-t", dir.file("art.ans")}).out;
    const std::size_t typed = expected.find("[user]");
    ASSERT_NE(typed, std::string::npos);
    expected.replace(typed, 6, "\x06\x02");
    EXPECT_TRUE(read_file(dir.file("art.bbs")) == expected);

    r = run_zorve({"-r", "art.bbs"}, {.cwd = dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" Welcome, Jane Doe!\r\n"), std::string::npos);
}

// The menu of the manual page's example compiles with no mistake, and -e
// writes it back as its text.
TEST(CompileProgram, TheManualPagesMenuCompiles) {
    const std::string page = read_file(std::string(ZORVE_SOURCE_DIR) + "/man/zorve-compile.1");
    std::size_t start = page.find(".EX\n", page.find("A small menu"));
    ASSERT_NE(start, std::string::npos);
    start += 4;
    std::string menu;
    for (std::size_t at = start; at < page.find(".EE\n", start); ++at)
        if (!(page[at] == '\\' && page[at + 1] == '-'))  // roff's \- is a -
            menu += page[at];
    ProcessResult r = compile({}, {.input = menu});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\x0fRNG\r\n\x0fUN\x0fSnews\r\n"), std::string::npos);
    std::string text;
    for (char c : menu)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(run_zorve({"-e"}, {.input = r.out}).out == text);
}

}  // namespace
