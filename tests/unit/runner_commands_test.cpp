// The ^O script commands and the answer file, through an in-memory system.
#include <gtest/gtest.h>

#include <string>

#include "support/runner_fakes.h"

namespace {

// The text shown after each key that is not in the choice set; the tests count wrong keys by how
// often it appears.
const std::string Retry = "Wrong choice, retry: ";

// A run together with what it wrote to standard error, which is kept apart from the script's own
// output in run.out.
struct Captured {
    ScriptRun run;
    std::string err;
};

// The capture must begin before the run and be collected after it, or messages would go to the
// real standard error and be missed.
Captured run_with_stderr(const std::string& script, const std::string& keys = "") {
    testing::internal::CaptureStderr();
    ScriptRun run = run_script(script, keys);
    return {run, testing::internal::GetCapturedStderr()};
}

TEST(DosCommand, RunsTheWordThroughTheCommandInterpreterAndGoesOn) {
    // run_script is not handed the fake system, so it has to exist before the script runs.
    // Afterwards it tells what the script asked of it.
    FakeSystem system;
    // The word ends at the first space, which stays in the script as text, while a line end right
    // after the word is taken with it. So the first command is "dir/w", the second has an empty
    // word, and " and more" is followed directly by "b".
    EXPECT_EQ(run_script("a\x0f" "Cdir/w and more\x0f" "C\r\nb").out, "a and moreb");
    ASSERT_EQ(system.commands.size(), 2u);
    EXPECT_EQ(system.commands[0], "command /c dir/w");
    EXPECT_EQ(system.commands[1], "command /c ");
}

TEST(DosCommand, ReportsAnInterpreterThatCannotStart) {
    FakeSystem system;
    // The error number appears in the script's output, and the text after the command still
    // follows: a failed command does not end the run.
    system.command_error = 2;
    EXPECT_EQ(run_script("\x0f" "Cls\r\nnext").out, "Problems executing: 2\nnext");
}

TEST(DosCommand, AnArgumentOver116CharactersIsRefusedNotCut) {
    FakeSystem system;
    // The longest argument that is still run; the one of 117 below must not be shortened to it, as
    // a cut command could do something else.
    const std::string fits(116, 'c');
    run_script("\x0f" "C" + fits);
    ASSERT_EQ(system.commands.size(), 1u);
    EXPECT_EQ(system.commands[0], "command /c " + fits);

    Captured too_long = run_with_stderr("\x0f" "C" + std::string(117, 'c') + " after");
    // Still the one command from before. The refused word is dropped from the output, and the
    // reason goes to standard error.
    EXPECT_EQ(system.commands.size(), 1u);
    EXPECT_EQ(too_long.run.out, " after");
    EXPECT_NE(too_long.err.find("not run"), std::string::npos) << too_long.err;
}

TEST(ScriptCommand, TokensOnlyAndUnknownLetters) {
    struct Case {
        const char* name;
        std::string script;
        std::string out;
    };
    // A command that reads no word leaves what follows as text, so " dir" and "label" come out
    // behind the tokens. A letter that is no command is copied with its ^O, and a 0 in that place
    // does not end the script.
    const Case cases[] = {
        {"subdir reads nothing", "\x0f" "D dir", "[subdir] dir"},
        {"goto reads nothing", "\x0fVlabel", "[goto]label"},
        {"E is no command", "\x0f" "Ex", "\x0f" "Ex"},
        {"lower case is no command", "\x0f" "cdir", "\x0f" "cdir"},
        {"0 after ^O is data", bytes("\x0f\0x"), bytes("\x0f\0x")},
        {"^O last", "a\x0f", "a\x0f"},
        {"choice letter missing at the end", "\x0fU", "\x0fU"},
    };
    // A new system for each row, so nothing a row did can reach the next.
    for (const auto& c : cases) {
        FakeSystem system;
        EXPECT_EQ(run_script(c.script).out, c.out) << c.name;
    }
}

TEST(MenuCommand, WaitsForAKeyOfTheChoiceSet) {
    struct Case {
        const char* name;
        std::string keys;
        std::string out;
        LastKey key;
        std::size_t keys_left = 0;
    };
    // keys_left is 0 unless a row says otherwise, so the first three rows also demand that the
    // line end typed after the key is gone, where the next prompt would meet it. The set in the
    // script is in lower case and the key kept is in upper case: the comparison ignores case.
    const Case cases[] = {
        {"upper case key", "Y\n", "|", 'Y'},
        {"lower case key is upper-cased", "y\n", "|", 'Y'},
        {"wrong key, then a right one", "x\nn\n", Retry + "|", 'N'},
        {"keys after the accepted one stay typed", "y more\n", "|", 'Y', 5},
    };
    for (const auto& c : cases) {
        FakeSystem system;
        // The bar after the menu line shows that the script went on once a key was accepted.
        ScriptRun run = run_script("\x0fRyn\r\n|", c.keys);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.state.last_key, c.key) << c.name;
        EXPECT_EQ(run.keys_left, c.keys_left) << c.name;
    }
}

TEST(MenuCommand, EndOfStandardInputEndsTheRun) {
    FakeSystem system;
    ScriptRun none = run_script("\x0fRYN\r\nnever", "");
    EXPECT_EQ(none.out, "");
    // The end of input is not a wrong key: no retry is shown, the script text behind the menu is
    // not written, and the run is marked as over.
    EXPECT_TRUE(none.state.run_over);

    // x and z are both refused, giving two retries, and then the keys run out. Without that way
    // out the menu would wait forever.
    EXPECT_EQ(run_script("\x0fRYN\r\nnever", "x\nz\n").out, Retry + Retry);
    // An empty choice set accepts no key at all.
    EXPECT_EQ(run_script("\x0fR\r\nnever", "a\nb\n").out, Retry + Retry);
}

TEST(ChoiceCommand, ShowsOrSkipsTheLineByTheLastKey) {
    FakeSystem system;
    // Each command is followed by its choice letter, and the rest of the line is shown only if the
    // letter is the last key, in either case. After y the first and third lines appear; after n
    // only the second. A skipped line goes together with its line end, and a shown one still has
    // its codes carried out, as the date from ^F ^D proves.
    const std::string lines = "\x0fUyyes\r\n\x0fUNno\r\n\x0fUYsecond \x06\x04\r\nend";
    EXPECT_EQ(run_script("\x0fRYN\r\n" + lines, "y\n").out, "yes\r\nsecond 01 Jan 00\r\nend");
    EXPECT_EQ(run_script("\x0fRYN\r\n" + lines, "n\n").out, "no\r\nend");
    // Before any menu the last key is 0.
    EXPECT_EQ(run_script(lines).out, "end");
    // A choice letter of 0 matches the last key as it stands before any menu, so this line is
    // shown.
    EXPECT_EQ(run_script(bytes("\x0fU\0shown\r\nend")).out, "shown\r\nend");
}

TEST(DisplayCommand, GoesOnInTheNamedFileOrTheNameWithBbs) {
    FakeSystem system;
    system.scripts["other"] = "in other";
    system.scripts["menu.bbs"] = "in menu.bbs";
    // The command is a jump and not a call: the rest of the calling script, here " more" and
    // "never", does not come back when the named file ends.
    EXPECT_EQ(run_script("a\x0fSother more\r\nnever").out, "ain other");
    EXPECT_EQ(run_script("\x0fSmenu\r\nnever").out, "in menu.bbs");
    // The name is tried as given before the one with .bbs. A name that could not be opened, here
    // plain "menu", does not appear in this list.
    EXPECT_EQ(system.opened, (std::vector<std::string>{"other", "menu.bbs"}));
}

TEST(DisplayCommand, ANameOfNoFileEndsTheRun) {
    FakeSystem system;
    // EXPECT_EXIT runs the statement in a child process, since it ends the program, and holds the
    // pattern against its standard error. The message names the last file tried, the one with
    // .bbs.
    EXPECT_EXIT(run_script("\x0fSnothing\r\n"), testing::ExitedWithCode(1),
                "^Couldn't open nothing\\.bbs\n$");
}

TEST(TopCommand, StartsTheFileAgainUntilStandardInputHasEnded) {
    FakeSystem system;
    // What one turn shows: the script's own text, then the prompt of the ^A pause.
    const std::string turn = "Hi Press ENTER to continue: ";
    // Second turn: the menu is answered, the pause finds the end.
    ScriptRun run = run_script("\x0fRAB\r\nHi \x01\x0fT", "b\n\na\n");
    EXPECT_EQ(run.out, turn + turn);
    EXPECT_EQ(run.state.last_key, 'A');
    EXPECT_TRUE(run.state.run_over);
}

// Standard input here is in memory and ends after the keys: a file that
// starts again as before, with nothing read or run since, ends the run.
TEST(LoopWatch, AStartThatRepeatsOneWithNothingBetweenEndsTheRun) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string keys;
        std::string out;
        bool loop_found = true;  // else the run ended at the end of its script
    };
    // In the first row a starts a second time with nothing read since its first start, so the run
    // stops before another "a" is shown. In the second row each turn uses up a key, so the same
    // files may start again; the third prompt finds no key left, and the run ends there without
    // showing "b".
    const Case cases[] = {
        {"a round of two files", {{"a", "a\x0fSb\r\n"}, {"b", "b\x0fSa\r\n"}}, "", "ab"},
        {"each turn reads a key until the keys end",
         {{"a", "a\x04\x0fSb\r\n"}, {"b", "b\x0fSa\r\n"}}, "12", "a" "More [Y,n]: " "b"
         "a" "More [Y,n]: " "b" "a" "More [Y,n]: "},
        // q starts twice, with another on-exit file each time, and the run
        // goes on to its end in y.
        {"the on-exit file tells two starts apart",
         {{"a", "\x0f" "Fx\r\n\x0fSq\r\n"}, {"q", "\x0fQ"}, {"x", "\x0f" "Fy\r\n\x0fSq\r\n"},
          {"y", "end"}},
         "", "end", false},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.scripts = c.files;
        // A short outer script enters the round through file a, so a is itself started by a
        // display command.
        ScriptRun run = run_script("\x0fSa\r\n", c.keys);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.state.run_over, c.loop_found) << c.name;
    }
}

// More files in a row than the starts kept, then a round among others: the
// round is found all the same.
TEST(LoopWatch, ARoundBeyondTheStartsKeptIsFound) {
    FakeSystem system;
    // The chain is longer than the starts kept, so the earliest starts have been forgotten by the
    // time the round begins; only starts within the round can give it away.
    const std::size_t chain = KeptStarts + 4, round = 5;
    auto name = [](char kind, std::size_t number) {
        std::string text(1, kind);
        text += std::to_string(number);
        return text;
    };
    // Makes a script that shows a text and then goes on in the next file: display("r", "r1") is
    // "r", ^O S, "r1" and a line end.
    auto display = [](std::string shown, const std::string& next) {
        shown += "\x0fS";
        shown += next;
        shown += "\r\n";
        return shown;
    };
    // c0 leads to c1 and so on, and the last one leads to r0. These files show nothing, so the
    // output counts only the files of the round.
    for (std::size_t i = 0; i < chain; ++i)
        system.scripts[name('c', i)] = display("", i + 1 < chain ? name('c', i + 1) : name('r', 0));
    // The remainder closes the circle: r4 leads back to r0.
    for (std::size_t i = 0; i < round; ++i)
        system.scripts[name('r', i)] = display("r", name('r', (i + 1) % round));
    ScriptRun run = run_script("\x0fSc0\r\n");
    EXPECT_TRUE(run.state.run_over);
    // Each file of the round shows one character, so at least one full turn was made. The upper
    // limit leaves open exactly when the round is noticed, but holds it to a few turns.
    EXPECT_GE(run.out.size(), round);
    EXPECT_LE(run.out.size(), 4 * (chain + round));
}

TEST(TopCommand, AScriptThatCannotStartAgainEndsTheRun) {
    FakeSystem system;
    // Makes the fake refuse to go back to the start of the script, which ^O T needs; the run must
    // then stop with an error rather than go on after the command.
    system.rewind_fails = true;
    EXPECT_EXIT(run_script("\x0fT"), testing::ExitedWithCode(1), "Couldn't start .* again");
}

TEST(QuitCommand, GoesOnInTheOnExitFile) {
    FakeSystem system;
    system.scripts["bye"] = "in bye";
    // ^O F only stores the name and shows nothing; ^O Q then leaves the script at once, so "never"
    // is not written, and goes on in the stored file.
    EXPECT_EQ(run_script("\x0f" "Fbye\r\na\x0fQnever").out, "ain bye");
    EXPECT_EQ(system.opened, std::vector<std::string>{"bye"});
    // An empty name takes back the one set before, so ^O Q has no file to go on in and ends the
    // program normally, with nothing on standard error.
    EXPECT_EXIT(run_script("\x0f" "Fbye\r\n\x0f" "F\r\n\x0fQ"), testing::ExitedWithCode(0), "^$");
    // The message has the name as given: unlike ^O S, no second try with .bbs is reported.
    EXPECT_EXIT(run_script("\x0f" "Fgone\r\n\x0fQ"), testing::ExitedWithCode(1),
                "^Couldn't open gone\n$");
}

TEST(QuitCommand, AnOnExitNameOver63CharactersIsRefusedNotCut) {
    FakeSystem system;
    // The longest name that is accepted. With one character more the run ends instead of using a
    // shortened name, which could be that of another file.
    const std::string fits(63, 'f');
    system.scripts[fits] = "fits";
    EXPECT_EQ(run_script("\x0f" "F" + fits + "\r\n\x0fQ").out, "fits");
    EXPECT_EXIT(run_script("\x0f" "F" + std::string(64, 'f') + "\r\n\x0fQ"),
                testing::ExitedWithCode(1), "On-exit file name longer than 63 characters");
}

// The answer file session: a new file, a menu answered y, a key stored, a
// line read, a post.
TEST(AnswerFile, KeepsTheFourLinesOfASession) {
    FakeSystem system;
    // A caller record with its default fields; the name, city, date and time in the posted line
    // come from this record and the fake system.
    system.caller_file = caller_file_bytes({});
    // Opening writes an empty line first. The key m is stored as "Sex: M", the line typed next as
    // "Name: John Smith", and ^O P adds the line that begins with a star. The caller sees only the
    // two questions: what goes to the answer file is not shown.
    const std::string script =
        "\x0fOanswers.txt\r\nSex? \x0fRMF\r\n\x0fMSex\r\nName? \x0fNName\r\n\x0fP";
    ScriptRun run = run_script(script, "m\nJohn Smith\n");
    EXPECT_EQ(run.out, "Sex? Name? ");
    EXPECT_EQ(system.appended["answers.txt"],
              "\r\n  Sex: M\r\n  Name: John Smith\r\n* Jane Doe Springfield 01 Jan 00 00:05:00\r\n");
    EXPECT_STREQ(run.state.answer_file.name, "answers.txt");
}

TEST(AnswerFile, NothingIsWrittenBeforeOpenOrWithoutARecord) {
    FakeSystem system;
    // None of the three commands has a file to write to; the bar shows that the script still gets
    // past them.
    ScriptRun before = run_script("\x0fMSex\r\n\x0fNName\r\n\x0fP|", "reply\n");
    EXPECT_EQ(before.out, "|");
    EXPECT_EQ(before.keys_left, 0u);  // the reply was read all the same
    EXPECT_TRUE(system.appended.empty());

    run_script("\x0fOa\r\n\x0fP");  // no lastuser.bbs
    // The line end is the one written by opening. Without a caller record the post adds nothing,
    // not even the star.
    EXPECT_EQ(system.appended["a"], "\r\n");
}

TEST(AnswerFile, StoreBeforeAnyMenuWritesByteZero) {
    FakeSystem system;
    run_script("\x0fOa\r\n\x0fMKey\r\n");
    // No menu has set the last key, so it is still 0 and is stored as that byte, neither left out
    // nor shown as a digit.
    EXPECT_EQ(system.appended["a"], bytes("\r\n  Key: \0\r\n"));
}

TEST(AnswerFile, TheRestOfTheOpenLineIsScriptText) {
    FakeSystem system;
    // The file name ends at the space, and from there on the line, its line end included, is
    // ordinary text.
    EXPECT_EQ(run_script("\x0fOlog.txt and more\r\n").out, " and more\r\n");
    EXPECT_EQ(system.appended["log.txt"], "\r\n");
}

TEST(AnswerFile, ALaterOpenMovesTheLog) {
    FakeSystem system;
    // The key stays known across the second open: x is accepted while a is the answer file and is
    // stored in b, and a keeps only its opening line.
    run_script("\x0fOa\r\n\x0fRX\r\n\x0fOb\r\n\x0fMk\r\n", "x\n");
    EXPECT_EQ(system.appended["a"], "\r\n");
    EXPECT_EQ(system.appended["b"], "\r\n  k: X\r\n");
}

TEST(AnswerFile, APieceThatCannotBeStoredIsReportedAndTheRunGoesOn) {
    FakeSystem system;
    // Counts down the writes that may still succeed; the opening line uses up the one there is.
    system.appends_left = 1;  // [open] succeeds, nothing after it
    Captured run = run_with_stderr("\x0fOa\r\n\x0fMk\r\n\x0fNl\r\nnext", "reply\n");
    EXPECT_EQ(run.run.out, "next");
    // One for [store], one for the [readln] line (its label and reply are one piece).
    EXPECT_EQ(run.err, "Couldn't write to a\n"
                       "Couldn't write to a\n");
    // Stays set after the failures, so the loss can still be told once the run is over.
    EXPECT_TRUE(run.run.state.answers_lost);
    EXPECT_EQ(system.appended["a"], "\r\n");
}

TEST(AnswerFile, OpenFailuresEndTheRun) {
    FakeSystem system;
    system.unwritable.insert("locked");
    // No message is asked for here, only exit code 1. A file that cannot be opened for answers
    // ends the run, while a later write that fails is only reported.
    EXPECT_EXIT(run_script("\x0fOlocked\r\n"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(run_script("\x0fO" + std::string(64, 'a') + "\r\n"), testing::ExitedWithCode(1),
                "Answer file name longer than 63 characters");
    EXPECT_TRUE(system.appended.empty());
}

}  // namespace
