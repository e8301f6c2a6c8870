// Previewing and running screens on a UTF-8 terminal through luit, which
// turns the PC character set (code page 437) that the art is drawn in into
// UTF-8 and lets the escape sequences through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/packages.h"
#include "support/process.h"
#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

bool luit_knows_cp437() {
    ProcessResult r = run_zorve({"-list"}, {.merge_stderr = true, .program = "luit"});
    return r.status != 127 && r.out.find("CP437") != std::string::npos;
}

class Encoding : public ::testing::Test {
protected:
    void SetUp() override {
        if (!luit_knows_cp437())
            GTEST_SKIP() << "luit with CP437 is missing; " << missing_package_reason("luit");
        setenv("LC_ALL", "C.UTF-8", 1);  // the terminal luit talks to is a UTF-8 one
    }
    void TearDown() override { unsetenv("LC_ALL"); }
};

const std::string FullBlock = "\xe2\x96\x88";   // byte 219
const std::string LightShade = "\xe2\x96\x91";  // byte 176
const std::string DoubleLine = "\xe2\x95\x90";  // byte 205

TEST_F(Encoding, PreviewShowsPcCharactersAsUtf8AndWaitsForTheKey) {
    TempDir dir;
    // White on blue, two PC block characters, an Enter pause, then more text.
    write_file(dir.file("screen.bbs"), "\x16\x01\x1f\xdb\xb0 art\x01" "after\r\n");
    PtySession terminal({"-encoding", "CP437", ZORVE_BINARY, "-d", "screen.bbs"}, dir.path(), false,
                        "luit");
    ASSERT_TRUE(terminal.wait_for("[enter]")) << terminal.screen();
    const std::string& screen = terminal.screen();
    EXPECT_NE(screen.find("\x1b[0;1;37;44m" + FullBlock + LightShade + " art[enter]"), std::string::npos)
        << screen;
    EXPECT_EQ(screen.find('\xdb'), std::string::npos) << "a raw PC byte reached the terminal";
    EXPECT_TRUE(terminal.stays_quiet()) << "the preview went on without a key";
    terminal.send("\r");
    EXPECT_TRUE(terminal.wait_for("after")) << terminal.screen();
    terminal.wait_exit();
}

TEST_F(Encoding, SampleScreenPreviewIsDrawnInUtf8) {
    PtySession terminal({"-encoding", "CP437", ZORVE_BINARY, "-d", "examples/screen/n-silove.oansi"},
                        ZORVE_SOURCE_DIR, false, "luit");
    // The screen has no pause: the preview draws it and ends.
    ASSERT_TRUE(terminal.wait_for(FullBlock + FullBlock)) << terminal.screen();
    terminal.wait_exit();
    EXPECT_NE(terminal.screen().find(LightShade), std::string::npos);
    for (unsigned char c : {0xb0, 0xb2, 0xdb, 0xdc, 0xdf})
        EXPECT_EQ(terminal.screen().find(static_cast<char>(c)), std::string::npos) << "raw byte " << int(c);
}

TEST_F(Encoding, BoardSessionRunsThroughLuit) {
    TempDir dir;
    fs::copy(std::string(ZORVE_SOURCE_DIR) + "/examples/board", dir.path(), fs::copy_options::recursive);
    PtySession terminal({"-encoding", "CP437", ZORVE_BINARY, "-r", "main.bbs"}, dir.path(), false, "luit");
    ASSERT_TRUE(terminal.wait_for("Your choice: ")) << terminal.screen();
    EXPECT_NE(terminal.screen().find(DoubleLine + DoubleLine), std::string::npos) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Jane Doe"), std::string::npos);
    // The caller's keys reach the runner through luit's own terminal, line by line.
    std::size_t mark = terminal.screen().size();
    terminal.send("n\r");
    ASSERT_TRUE(terminal.wait_for("Press ENTER to continue: ", mark)) << terminal.screen();
    mark = terminal.screen().size();
    terminal.send("\r");
    ASSERT_TRUE(terminal.wait_for("Your choice: ", mark)) << terminal.screen();
    mark = terminal.screen().size();
    terminal.send("g\r");
    EXPECT_TRUE(terminal.wait_for("Goodbye for now...", mark)) << terminal.screen();
    terminal.wait_exit();
}

}  // namespace
