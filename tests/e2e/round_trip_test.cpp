// Real ANSI art through -t and back: the oAnsi of every corpus file reads
// back as Ansi, its OECC text matches a checked copy, and the renderer of
// the scene draws the same picture of the art and of its round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "frame/command_line.h"
#include "support/packages.h"
#include "support/process.h"

namespace {

const std::string Startup = StartupLine;

std::string to_oansi(const TempDir& dir, const std::string& ansi_file) {
    const std::string oansi = dir.file(std::filesystem::path(ansi_file).stem().string() + ".bbs");
    ProcessResult r = run_zorve({"-t", ansi_file}, {.stdout_path = oansi});
    EXPECT_EQ(r.status, corpus_nul_cut_message(ansi_file).empty() ? 0 : 1) << ansi_file;
    return oansi;
}

// -o of the oAnsi writes Ansi that -t turns into the same oAnsi again: every
// colour, cursor move and repeat came out whole.
TEST(RoundTrip, EveryCorpusFileReadsBackAsAnsi) {
    TempDir dir;
    ASSERT_FALSE(corpus_files().empty());
    for (const std::string& file : corpus_files()) {
        const std::string oansi = to_oansi(dir, file);
        ProcessResult ansi = run_zorve({"-o", oansi}, {.stdout_path = dir.file("back.ans")});
        EXPECT_EQ(ansi.status, 0) << file;
        EXPECT_EQ(ansi.err, Startup) << file;
        EXPECT_FALSE(read_file(dir.file("back.ans")).empty()) << file;

        ProcessResult again = run_zorve({"-t", dir.file("back.ans")});
        EXPECT_EQ(again.status, 0) << file;
        EXPECT_EQ(again.out, read_file(oansi)) << file;
    }
}

TEST(RoundTrip, OeccTextOfOneCorpusFile) {
    TempDir dir;
    const std::string oansi = to_oansi(dir, test_data("corpus/burps/bs-ansilove.ans"));
    ProcessResult r = run_zorve({"-e", oansi});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, Startup);
    EXPECT_EQ(r.out, read_file(test_data("fixtures/oansi_to_oecc/bs-ansilove.e.txt")));
}

// The art made from the licensed corpus is what its script writes.
TEST(RoundTrip, TheMadeArtIsWhatTestsMakeCorpusWrites) {
    TempDir dir;
    ProcessResult r = run_zorve({std::string(ZORVE_SOURCE_DIR) + "/tests/make-corpus", dir.path()}, {.program = "perl"});
    ASSERT_EQ(r.status, 0) << r.err;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file())
            continue;
        const auto relative = std::filesystem::relative(entry.path(), dir.path()).string();
        EXPECT_EQ(read_file(entry.path().string()), read_file(test_data("corpus/made/" + relative))) << relative;
        ++files;
    }
    EXPECT_EQ(files, 7);
}

// What zorve-scan finds in the file.
std::string scan(const std::string& file) {
    const std::string scanner = built_program("zorve-scan");
    return run_zorve({file}, {.program = scanner}).out;
}

// ansilove draws each file of the corpus, and the Ansi that -o writes for
// its oAnsi form, made with -a where the scan advises it and else with -t;
// the two pictures must be the same, byte for byte, for every file whose
// scan finds nothing that the board's form cannot hold (a NUL that cuts the
// art, a character that becomes a blank or a code, a colour the board has
// no room for, a cursor position beyond 255).
TEST(RoundTrip, AnsiloveDrawsTheSamePictureAfterTheRoundTrip) {
    if (run_zorve({"-c", "command -v ansilove"}, {.program = "sh"}).status != 0)
        GTEST_SKIP() << missing_package_reason("ansilove");
    TempDir dir;
    int compared = 0;
    for (const std::string& file : corpus_files()) {
        const std::string findings = scan(file);
        if (std::size_t lost = findings.find(": lost: "); lost != std::string::npos) {
            std::size_t line = findings.rfind('\n', lost) + 1;  // npos + 1 is 0
            std::cout << "not compared: " << findings.substr(line, findings.find('\n', lost) - line) << "\n";
            continue;
        }
        const std::string mode = findings.find(": advice: convert with -a") != std::string::npos ? "-a" : "-t";
        ProcessResult oansi = run_zorve({mode, file}, {.stdout_path = dir.file("art.bbs")});
        ASSERT_EQ(oansi.status, 0) << file << " " << oansi.err;
        ProcessResult back = run_zorve({"-o", dir.file("art.bbs")}, {.stdout_path = dir.file("back.ans")});
        ASSERT_EQ(back.status, 0) << file << " " << back.err;
        for (const auto& [ansi, picture] : {std::pair{file, "art.png"}, std::pair{dir.file("back.ans"), "back.png"}}) {
            ProcessResult drawn = run_zorve({"-q", "-o", dir.file(picture), ansi}, {.program = "ansilove"});
            ASSERT_EQ(drawn.status, 0) << ansi << " " << drawn.out << drawn.err;
        }
        EXPECT_EQ(read_file(dir.file("art.png")), read_file(dir.file("back.png")))
            << file << ": the picture after " << mode << " and -o is not the same";
        ++compared;
    }
    // The corpus holds art of every kind that can make the round trip:
    // with SAUCE records and comments, 0 bytes that pad, glyphs for -a.
    EXPECT_GE(compared, 7);
}

}  // namespace
