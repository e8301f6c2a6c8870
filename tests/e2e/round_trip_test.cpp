// Real ANSI art through -t and back: the oAnsi of every corpus file reads
// back as Ansi, and its OECC text matches a checked copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/command_line.h"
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

}  // namespace
