// Mode -r at a terminal: every prompt is on the screen before the runner
// waits, and a run whose keyboard ends stops by itself.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "support/pty_session.h"

namespace {

// Returns the bare name, not the path, so the session has to be started with dir.path() as its
// working directory.
std::string script_in(const TempDir& dir, const std::string& bytes) {
    write_file(dir.file("script.bbs"), bytes);
    return "script.bbs";
}

TEST(RunnerTerminal, EveryPromptIsShownBeforeTheRunnerWaits) {
    TempDir dir;
    // The literals are split after \x01 and \x04 because a hex escape would take the "a" of
    // "after" as one more digit.
    const std::string script = "Hello \x01" "after enter \x04" "after more Pick: \x0fRYN\r\n"
                               "done";
    PtySession session({"-r", script_in(dir, script)}, dir.path());

    ASSERT_TRUE(session.wait_for("Hello Press ENTER to continue: "));
    // Silence after the prompt shows that the runner is waiting, not running on into the next
    // text.
    EXPECT_TRUE(session.stays_quiet());
    session.send("typed\n");

    std::size_t mark = session.screen().size();
    ASSERT_TRUE(session.wait_for("after enter More [Y,n]: ", mark));
    EXPECT_TRUE(session.stays_quiet());
    // No line end here: the More pause takes a single byte, while the ENTER pause and the menu are
    // given whole lines.
    session.send("n");

    mark = session.screen().size();
    ASSERT_TRUE(session.wait_for("after more Pick: ", mark));
    EXPECT_TRUE(session.stays_quiet());
    // x is not among the choices Y and N, so the menu must prompt and wait a second time.
    session.send("x\n");

    mark = session.screen().size();
    ASSERT_TRUE(session.wait_for("Wrong choice, retry: ", mark));
    EXPECT_TRUE(session.stays_quiet());
    session.send("y\n");

    ASSERT_TRUE(session.wait_for("done", mark));
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(RunnerTerminal, EndOfInputAtAMenuEndsTheRun) {
    TempDir dir;
    PtySession session({"-r", script_in(dir, "Pick: \x0fRYN\r\nnever")}, dir.path(), true);
    ASSERT_TRUE(session.wait_for("Pick: "));
    session.send("x\n");
    ASSERT_TRUE(session.wait_for("Wrong choice, retry: "));
    session.send_end_of_input();
    EXPECT_EQ(session.wait_exit(), 0);
    // "never" follows the menu in the script, so its absence shows that the run stopped there
    // instead of going on without a choice.
    EXPECT_EQ(session.screen().find("never"), std::string::npos);
}

TEST(RunnerTerminal, EndOfInputInATopLoopEndsTheRun) {
    TempDir dir;
    PtySession session({"-r", script_in(dir, "Turn \x01\x0fT")}, dir.path(), true);
    const std::string prompt = "Turn Press ENTER to continue: ";
    ASSERT_TRUE(session.wait_for(prompt));
    session.send("\n");
    // The script holds no line end; the one between the two turns is the echo of the typed ENTER.
    ASSERT_TRUE(session.wait_for(prompt + "\r\n" + prompt));
    session.send_end_of_input();
    EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
