// zorve-batch: a tree of Ansi screens converted to oAnsi in worker
// processes, each file in the mode its scan advises, byte for byte as zorve
// converts it; what it says of each file, its failures and their reasons,
// its interrupts, and its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/process.h"
#include "support/sauce_files.h"

namespace fs = std::filesystem;

namespace {

const std::string Built = fs::path(ZORVE_BINARY).parent_path().string();
const std::string Batch = Built + "/zorve-batch";
const std::string Scanner = Built + "/zorve-scan";
const std::string Compiler = Built + "/zorve-compile";
const std::string ESC = "\x1b";

// Runs the batch, bounded in time (a batch that blocks fails the test and
// is stopped), as the unprivileged user where asked and the system allows
// (root reads and writes every file): that user runs a copy of the batch
// from a folder open to it, since the build's folders may not be.
ProcessResult batch(const std::vector<std::string>& args, bool unprivileged = false) {
    std::vector<std::string> line = {"60", Batch};
    TempDir programs;
    if (unprivileged && geteuid() == 0) {
        fs::copy_file(Batch, programs.file("zorve-batch"));
        chmod(programs.path().c_str(), 0755);
        line = {"60", "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                programs.file("zorve-batch")};
    }
    line.insert(line.end(), args.begin(), args.end());
    return run_zorve(line, {.program = "timeout"});
}

bool can_drop_privileges() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

std::string converted(const std::string& mode, const std::string& file) { return run_zorve({mode, file}).out; }

std::vector<std::string> files_below(const std::string& dir) {
    std::vector<std::string> made;
    if (!fs::exists(dir))
        return made;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory())
            made.push_back(fs::relative(entry.path(), dir).string());
    std::sort(made.begin(), made.end());
    return made;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// The lines that begin with the prefix.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(text))
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}

// Opens the tree to the unprivileged user the batch may run as.
void open_to_everyone(const std::string& dir) {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_symlink())
            chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    chmod(dir.c_str(), 0777);
}

// The art a sysop draws for the board with its codes on purpose: the
// caller's name, a menu, its choices, a chained file, a colour code.
std::string sysop_menu(const std::string& title) {
    return ESC + "[2J" + ESC + "[1;33m" + title + ESC + "[0m\r\n Welcome, \x06\x02 of \x06\x03! Calls: \x06\x05\r\n" +
           " Your choice: \x0fRNQ\r\n\x0fUN\x0fSnews\r\n\x0fUQ\x06\x0e\r\n\x16\x01\x0e" + "bye";
}

// A copy of the screen whose blank cells between characters are NULs, as
// some editors save them; the display file of it with -b is that of the
// screen itself.
std::string with_nul_blanks(const std::string& screen) {
    std::size_t end = screen.find("\x1aSAUCE00");
    std::string art = screen.substr(0, end);
    for (std::size_t i = 1; i + 1 < art.size(); ++i) {
        if (art[i] != ' ' || art[i - 1] == ' ' || art[i - 1] == '\r' || art[i - 1] == '\n')
            continue;
        std::size_t run = i;
        while (run < art.size() && art[run] == ' ')
            ++run;
        if (run < art.size() && art[run] != '\r' && art[run] != '\n')
            std::fill(art.begin() + static_cast<long>(i), art.begin() + static_cast<long>(run), '\0');
        i = run;
    }
    return art + (end == std::string::npos ? "" : screen.substr(end));
}

// --- the pack as the scan and the batch see it --------------------------

// A tree made as packs come: the three corpus folders with the files made
// from them, a subfolder, a name with a blank, an upper-case .ANS, a
// sysop's own menu, an empty file, one that is no text art, art whose
// blanks are NULs, and what is not a screen.
struct Pack {
    TempDir dir;
    std::string src = dir.file("pack");
    std::string out = dir.file("screens");
    Pack() {
        fs::create_directories(src);
        for (const char* folder : {"burps", "cleaner", "nail", "made"})
            fs::copy(test_data("corpus/") + folder, src + "/" + folder, fs::copy_options::recursive);
        fs::create_directories(src + "/sub/deep");
        fs::copy_file(test_data("corpus/nail/n-silove.ans"), src + "/sub/two words.ANS");
        write_file(src + "/sub/deep/MENU.ASC", sysop_menu("MAIN"));
        write_file(src + "/empty.ans", "");
        std::string sound = std::string("RIFF\x24\x08\0\0WAVEfmt ", 16);
        for (int i = 0; i < 4000; ++i)
            sound += static_cast<char>((i * 37) % 11 == 0 ? 0 : (i * 7) % 256);
        write_file(src + "/sound.ans", sound);
        write_file(src + "/blanks.Ice", with_nul_blanks(read_file(test_data("corpus/nail/n-silove.ans"))));
        write_file(src + "/notes.txt", "not a screen");
        open_to_everyone(src);
        chmod(dir.path().c_str(), 0777);
    }
};

struct FileLines {
    const char* file;            // below the pack
    const char* mode;            // the mode the batch converts it in, or nullptr where it fails
    std::vector<std::string> batch;  // the batch's lines of it, each after the name (failures whole)
    std::vector<std::string> scan;   // the scan's, each after the name
};

const std::string Sauce = "sauce: title \"ansilove\", author \"nail\", group \"blocktronics\", date \"20181209\", "
                          "width 80, iCE colours off, at offset 6427";
const std::string LostAfterNul =
    "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; -o does not give it "
    "back as it was";

const FileLines PackLines[] = {
    {"blanks.Ice", nullptr,
     {"zorve-batch: failed: PACK/blanks.Ice: zorve: conversion ended at a NUL byte at offset 52; the rest of the "
      "input was not converted (its NULs stand for blank cells: -b writes them as blanks)"},
     {Sauce,
      "nul-blanks: 519 NUL bytes in 311 runs stand for blank cells among the characters of the picture, first at "
      "offsets 52, 129, 237, 240, 293: zorve ends the conversion at the first, and 5856 bytes of art after it are "
      "not converted; zorve-batch -b writes them as blanks",
      LostAfterNul}},
    {"burps/bs-alove.ans", nullptr,
     {"zorve-batch: failed: PACK/burps/bs-alove.ans: zorve: conversion ended at a NUL byte at offset 6595; the "
      "rest of the input was not converted"},
     {"sauce: title \"ansilove\", author \"burps\", group \"fuel\", date \"20171019\", width 80, iCE colours off, at "
      "offset 8934",
      "nul: a NUL byte at offset 6595 ends the conversion, and 2330 bytes of art after it are not converted",
      "codes: 1 control byte drawn as a character (^Y 1), first at offset 6594: the board takes them as its codes, "
      "with -t and -a alike",
      "lost: converted with -t, the board's form of the picture leaves out the art after the NUL, 1 character that "
      "becomes a blank or a code; -o does not give it back as it was"}},
    {"burps/bs-ansilove.ans", "-t", {},
     {"sauce: title \"ansilove\", author \"burps\", group \"fuel\", date \"20170720\", width 80, iCE colours on, at "
      "offset 4600",
      "ok: nothing needs attention"}},
    {"cleaner/cl!-al02.ans", "-t",
     {"codes: 1 control byte drawn as a character (^C 1), first at offset 4986: the board takes them as its codes, "
      "with -t and -a alike"},
     {"codes: 1 control byte drawn as a character (^C 1), first at offset 4986: the board takes them as its codes, "
      "with -t and -a alike"}},
    {"cleaner/cl!-al05.ans", "-a",
     {"codes: 8 control bytes drawn as characters (^B 1, ^C 7), first at offsets 6400, 6422, 6446, 6470, 6494: "
      "the board takes them as its codes, with -t and -a alike"},
     {"sauce: title \"Ansilove - September 207\", author \"Cleaner\", group \"Fuel\", date \"20170921\", width 80, "
      "iCE colours off, at offset 6699",
      "guarded: 28 control bytes drawn as characters (^V 28), first at offsets 4576, 4723, 4853, 6578, 6579: -a "
      "shows them by a ^Y repeat, -t leaves them to the board as its codes",
      "codes: 8 control bytes drawn as characters (^B 1, ^C 7), first at offsets 6400, 6422, 6446, 6470, 6494: "
      "the board takes them as its codes, with -t and -a alike",
      "advice: convert with -a: 28 control bytes form no board code and are drawn as characters, first at offsets "
      "4576, 4723, 4853, 6578, 6579"}},
    {"empty.ans", "-t", {"empty: the file holds no bytes: its display file shows nothing"},
     {"empty: the file holds no bytes: its display file shows nothing"}},
    {"made/burps/bs-ansilove-padded.ans", "-t", {},
     {"sauce: title \"ansilove\", author \"burps\", group \"fuel\", date \"20170720\", width 80, iCE colours on, at "
      "offset 4600",
      "ok: nothing needs attention"}},
    {"made/cleaner/cl!-al02-cut.ans", nullptr,
     {"zorve-batch: failed: PACK/made/cleaner/cl!-al02-cut.ans: zorve: conversion ended at a NUL byte at offset "
      "3053; the rest of the input was not converted"},
     // its last byte, a ^Z, is the end-of-file mark: no art
     {"nul: a NUL byte at offset 3053 ends the conversion, and 2424 bytes of art after it are not converted",
      LostAfterNul}},
    {"made/nail/n-silove-comments.ans", "-t", {},
     {"sauce: title \"ansilove\", author \"nail\", group \"blocktronics\", date \"20181209\", width 80, iCE colours "
      "off, 2 comment lines, at offset 6427",
      "ok: nothing needs attention"}},
    {"made/nail/n-silove-glyphs.ans", "-a", {},
     {Sauce,
      "guarded: 10 control bytes drawn as characters (^F 2, ^O 3, ^P 3, ^V 2), first at offsets 630, 950, 1440, "
      "2196, 3204: -a shows them by a ^Y repeat, -t leaves them to the board as its codes",
      "advice: convert with -a: 10 control bytes form no board code and are drawn as characters, first at offsets "
      "630, 950, 1440, 2196, 3204"}},
    {"nail/n-silove.ans", "-t", {}, {Sauce, "ok: nothing needs attention"}},
    {"sound.ans", nullptr,
     {"zorve-batch: failed: PACK/sound.ans: no text art: no escape sequence, and 189 of its first 1024 bytes are "
      "NULs or control bytes that text does not hold"},
     {"not-art: no escape sequence, and 189 of its first 1024 bytes are NULs or control bytes that text does not "
      "hold: this is no text art"}},
    {"sub/deep/MENU.ASC", "-t", {},
     {"board-codes: 9 control bytes form whole board codes with their arguments (^F 4, ^O 4, ^V 1), first at "
      "offsets 31, 37, 48, 66, 72: -t leaves them to the board as its codes, -a shows them as characters",
      "ok: nothing needs attention"}},
    {"sub/two words.ANS", "-t", {}, {Sauce, "ok: nothing needs attention"}},
};

std::string with_pack(const std::string& line, const Pack& pack) {
    std::string text = line;
    if (std::size_t at = text.find("PACK"); at != std::string::npos)
        text.replace(at, 4, pack.src);
    return text;
}

// Every file's lines, from the scan of the pack's folder and from the
// batch, in the order of the paths; each display file as zorve makes it in
// the mode the batch says; no other file made.
TEST(BatchConvert, ThePackAsTheScanAndTheBatchSeeIt) {
    Pack pack;
    ProcessResult scanned = run_zorve({pack.src}, {.program = Scanner});
    EXPECT_EQ(scanned.status, 1) << scanned.err;
    EXPECT_EQ(scanned.err, "");
    ProcessResult r = batch({"-j", "3", pack.src, pack.out});
    EXPECT_EQ(r.status, 1) << r.err;

    std::string scan_expected, batch_expected;
    std::vector<std::string> made;
    int plain = 0, warned = 0, failed = 0;
    for (const FileLines& file : PackLines) {
        const std::string path = pack.src + "/" + file.file;
        for (const std::string& line : file.scan)
            scan_expected += path + ": " + line + "\n";
        if (file.mode == nullptr) {
            for (const std::string& line : file.batch)
                batch_expected += with_pack(line, pack) + "\n";
            ++failed;
            continue;
        }
        batch_expected += path + ": converted with " + file.mode + "\n";
        for (const std::string& line : file.batch)
            batch_expected += path + ": " + line + "\n";
        ++(file.batch.empty() ? plain : warned);
        std::string display = std::string(file.file);
        display = display.substr(0, display.rfind('.')) + ".bbs";
        made.push_back(display);
        EXPECT_TRUE(read_file(pack.out + "/" + display) == converted(file.mode, path)) << file.file;
    }
    EXPECT_EQ(scanned.out, scan_expected);
    batch_expected += "zorve-batch: " + std::to_string(plain) + " converted, " + std::to_string(warned) +
                      " converted with warnings, " + std::to_string(failed) + " failed\n";
    EXPECT_EQ(r.err, batch_expected);
    std::sort(made.begin(), made.end());
    EXPECT_EQ(files_below(pack.out), made);
}

// A file the batch may not read fails with the system's reason, and the
// others are converted; the mode forced for every file, and a pack that
// converts whole.
TEST(BatchConvert, AFileThatCannotBeReadAndAModeForcedForEveryFile) {
    Pack pack;
    for (const char* failing : {"blanks.Ice", "burps/bs-alove.ans", "made/cleaner/cl!-al02-cut.ans", "sound.ans"})
        fs::remove(pack.src + "/" + failing);
    if (can_drop_privileges()) {
        chmod((pack.src + "/nail/n-silove.ans").c_str(), 0);
        ProcessResult r = batch({pack.src, pack.out}, true);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(lines_with(r.err, "zorve-batch: failed:"),
                  std::vector<std::string>{"zorve-batch: failed: " + pack.src + "/nail/n-silove.ans: Permission denied"});
        EXPECT_FALSE(fs::exists(pack.out + "/nail/n-silove.bbs"));
        EXPECT_TRUE(fs::exists(pack.out + "/sub/two words.bbs"));
        chmod((pack.src + "/nail/n-silove.ans").c_str(), 0666);
    }
    for (const char* mode : {"-a", "-t"}) {
        ProcessResult r = batch({mode, pack.src + "/", pack.out});
        EXPECT_EQ(r.status, 0) << r.err;
        for (const char* file : {"cleaner/cl!-al05.ans", "sub/deep/MENU.ASC", "nail/n-silove.ans"}) {
            const std::string path = pack.src + "/" + file;
            std::string display = std::string(file).substr(0, std::string(file).rfind('.')) + ".bbs";
            EXPECT_TRUE(read_file(pack.out + "/" + display) == converted(mode, path)) << mode << " " << file;
            EXPECT_EQ(lines_with(r.err, path + ": converted")[0], path + ": converted with " + mode);
        }
        // Left as codes, the guarded bytes matter on the board; shown as
        // characters, so do the menu's codes.
        const std::string shown = std::string(mode) == "-t" ? pack.src + "/cleaner/cl!-al05.ans: guarded: "
                                                            : pack.src + "/sub/deep/MENU.ASC: board-codes: ";
        EXPECT_EQ(lines_with(r.err, shown).size(), 1u) << r.err;
        EXPECT_TRUE(r.err.ends_with("zorve-batch: 6 converted, 4 converted with warnings, 0 failed\n")) << r.err;
    }
}

// --- interrupts -----------------------------------------------------------

pid_t start(const std::vector<std::string>& args, const std::string& err) {
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            signal(s, SIG_DFL);
        freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv = {const_cast<char*>(Batch.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(Batch.c_str(), argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

int status_of(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// While the batch runs: its temporaries come and go meanwhile.
std::size_t display_files_in(const std::string& dir) {
    std::size_t n = 0;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(dir, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
        n += entry->path().filename().string().ends_with(".bbs");
    return n;
}

// Many screens of some 1.5 MB each, so that an interrupt finds the
// workers converting.
struct BigTree {
    TempDir dir;
    std::string src = dir.file("src");
    std::string out = dir.file("out");
    std::string expected[2];
    static constexpr int Files = 48;
    BigTree() {
        fs::create_directories(src + "/sub");
        std::string screens[2] = {read_file(test_data("corpus/nail/n-silove.ans")),
                                  read_file(test_data("corpus/cleaner/cl!-al05.ans"))};
        for (int k = 0; k < 2; ++k) {
            std::string big;
            while (big.size() < 1500000)
                big += screens[k];
            write_file(dir.file("screen" + std::to_string(k)), big);
            expected[k] = converted(k == 0 ? "-t" : "-a", dir.file("screen" + std::to_string(k)));
            for (int i = k; i < Files; i += 2)
                write_file(src + (i % 3 == 0 ? "/sub/" : "/") + "s" + std::to_string(i) + ".ans", big);
        }
    }
    // Every file of the output whole, as zorve makes it, and no temporary.
    void expect_whole(const std::string& when) const {
        for (const std::string& file : files_below(out)) {
            EXPECT_TRUE(file.ends_with(".bbs")) << when << ": " << file;
            int i = std::stoi(fs::path(file).stem().string().substr(1));
            EXPECT_TRUE(read_file(out + "/" + file) == expected[i % 2]) << when << ": " << file << " is not whole";
        }
    }
};

// SIGINT to the whole group, as ^C sends it, and SIGTERM and SIGHUP to the
// batch alone, at several moments of the run: the workers stop at once, no
// temporary is left, every display file there is whole, the lines of what
// was done and the summary are written, and the batch ends by the signal.
TEST(BatchConvert, InterruptedAtAnyMomentLeavesOnlyWholeDisplayFiles) {
    BigTree tree;
    struct Interrupt {
        int signal;
        bool group;
        std::size_t after;  // display files made before it
        const char* name;
    };
    const Interrupt interrupts[] = {
        {SIGINT, true, 0, "SIGINT"},   {SIGINT, true, 4, "SIGINT"},  {SIGTERM, false, 0, "SIGTERM"},
        {SIGTERM, false, 20, "SIGTERM"}, {SIGHUP, false, 8, "SIGHUP"},
    };
    for (const Interrupt& interrupt : interrupts) {
        const std::string when = std::string(interrupt.name) + " after " + std::to_string(interrupt.after);
        fs::remove_all(tree.out);
        const std::string err = tree.dir.file("err");
        pid_t pid = start({"-j", "2", tree.src, tree.out}, err);
        // The batch takes the signals before it makes its output folder.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((!fs::exists(tree.out) || display_files_in(tree.out) < interrupt.after) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        kill(interrupt.group ? -pid : pid, interrupt.signal);
        EXPECT_EQ(status_of(pid), 128 + interrupt.signal) << when;
        std::size_t at_exit = display_files_in(tree.out);
        EXPECT_LT(at_exit, static_cast<std::size_t>(BigTree::Files)) << when << ": the batch was not interrupted";
        // No worker goes on after the batch's end.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(display_files_in(tree.out), at_exit) << when;
        tree.expect_whole(when);
        const std::string said = read_file(err);
        EXPECT_TRUE(said.ends_with(", then interrupted by " + std::string(interrupt.name) + "\n")) << when << said;
        std::size_t reported = 0;
        for (const std::string& line : lines_of(said))
            reported += line.find(": converted with ") != std::string::npos;
        EXPECT_LE(reported, at_exit) << when;
    }
}

// A batch killed outright leaves its temporaries; the next run removes them
// (those of processes no longer running, by the batch's own naming alone)
// and converts the pack whole.
TEST(BatchConvert, ARunRemovesTheTemporariesAKilledRunLeft) {
    BigTree tree;
    pid_t pid = start({"-j", "3", tree.src, tree.out}, tree.dir.file("err"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!fs::exists(tree.out) || display_files_in(tree.out) < 2) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(-pid, SIGKILL);
    status_of(pid);
    // One that a process long gone left, one that a process holds as a
    // worker does (another batch writing into the same folder), and files of
    // the sysop's own.
    write_file(tree.out + "/s1.bbs.partial.999999", "half");
    const std::string running = tree.out + "/s1.bbs.partial.4";
    write_file(running, "half");
    int held = open(running.c_str(), O_WRONLY);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held, F_SETLK, &lock), 0);
    write_file(tree.out + "/s1.bbs.partial.txt", "mine");
    write_file(tree.out + "/sub/notes.partial.12", "mine");

    ProcessResult r = batch({tree.src, tree.out});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected;
    for (int i = 0; i < BigTree::Files; ++i)
        expected.push_back(std::string(i % 3 == 0 ? "sub/" : "") + "s" + std::to_string(i) + ".bbs");
    expected.push_back("s1.bbs.partial.4");
    expected.push_back("s1.bbs.partial.txt");
    expected.push_back("sub/notes.partial.12");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_below(tree.out), expected);
    close(held);
    fs::remove(running);
    fs::remove(tree.out + "/s1.bbs.partial.txt");
    fs::remove(tree.out + "/sub/notes.partial.12");
    tree.expect_whole("after the run that followed");
}

// --- trees ------------------------------------------------------------------

// Sources of one folder that make the same display file all fail, each
// named with another, and none of them is written.
TEST(BatchConvert, TwoSourcesForOneDisplayFile) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> others;  // the one each is named with
    };
    const Case cases[] = {
        {{"a.ans", "a.ANS"}, {"a.ANS", "a.ans"}},
        {{"art.ans", "art.ASC"}, {"art.ASC", "art.ans"}},
        {{"x.Ice", "x.ans", "x.asc"}, {"x.ans", "x.Ice", "x.Ice"}},
        {{"menu.ans", "menu.oecc"}, {"menu.oecc", "menu.ans"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir.file("src/sub"));
        for (const std::string& name : c.names)
            write_file(dir.file("src/sub/" + name), "art " + name);
        write_file(dir.file("src/a.ans"), "elsewhere");
        ProcessResult r = batch({dir.file("src"), dir.file("out")});
        EXPECT_EQ(r.status, 1) << r.err;
        std::vector<std::string> sorted = c.names;
        std::sort(sorted.begin(), sorted.end());
        std::string expected = dir.file("src/a.ans") + ": converted with -t\n";
        for (const std::string& name : sorted) {
            std::size_t i = static_cast<std::size_t>(std::find(c.names.begin(), c.names.end(), name) - c.names.begin());
            expected += "zorve-batch: failed: " + dir.file("src/sub/" + name) + ": " + dir.file("src/sub/" + c.others[i]) +
                        " makes the same display file, " + dir.file("out/sub/") +
                        name.substr(0, name.find('.')) + ".bbs\n";
        }
        expected += "zorve-batch: 1 converted, 0 converted with warnings, " + std::to_string(c.names.size()) +
                    " failed\n";
        EXPECT_EQ(r.err, expected);
        EXPECT_EQ(files_below(dir.file("out")), std::vector<std::string>{"a.bbs"});
    }
}

// What is no regular file fails with what it is and is never opened, so
// that the batch ends; a link to a folder is not followed; folder names
// that look like options or patterns are folders; a folder the batch may
// not read, make or write in fails with the system's reason.
TEST(BatchConvert, TreesItCannotFinishOrMisreads) {
    TempDir dir;
    const std::string src = dir.file("src");
    fs::create_directories(src + "/elsewhere");
    write_file(src + "/elsewhere/looped.ans", "art");
    write_file(src + "/good.ans", "art");
    ASSERT_EQ(mkfifo((src + "/fifo.ans").c_str(), 0666), 0);
    fs::create_symlink("/dev/zero", src + "/zero.ans");
    fs::create_symlink(src + "/elsewhere", src + "/loop");
    fs::create_symlink(src + "/elsewhere", src + "/folder.ans");
    fs::create_symlink("nowhere", src + "/broken.ans");
    ProcessResult r = batch({src, dir.file("out")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "zorve-batch: failed: " + src + "/broken.ans: No such file or directory\n" + src +
                         "/elsewhere/looped.ans: converted with -t\n" + "zorve-batch: failed: " + src +
                         "/fifo.ans: a FIFO, not a regular file\n" + "zorve-batch: failed: " + src +
                         "/folder.ans: a directory, not a regular file\n" + src + "/good.ans: converted with -t\n" +
                         "zorve-batch: failed: " + src + "/zero.ans: a character device, not a regular file\n" +
                         "zorve-batch: 2 converted, 0 converted with warnings, 4 failed\n");
    EXPECT_EQ(files_below(dir.file("out")), (std::vector<std::string>{"elsewhere/looped.bbs", "good.bbs"}));

    // Folders named -new and !, from the folder that holds them.
    for (const char* name : {"-new", "!"}) {
        fs::create_directories(dir.file(name));
        write_file(dir.file(std::string(name) + "/only.ans"), "art");
        ProcessResult named = run_zorve({"60", Batch, "--", name, "made"}, {.cwd = dir.path(), .program = "timeout"});
        EXPECT_EQ(named.status, 0) << named.err;
        EXPECT_EQ(named.err, std::string(name) + "/only.ans: converted with -t\nzorve-batch: 1 converted, 0 converted "
                                                 "with warnings, 0 failed\n");
        EXPECT_EQ(files_below(dir.file("made")), std::vector<std::string>{"only.bbs"});
        fs::remove_all(dir.file("made"));
    }

    if (!can_drop_privileges() || geteuid() != 0)
        return;
    // As a user who may not read a folder, make the output, or write in it.
    fs::remove(src + "/fifo.ans");
    fs::remove(src + "/zero.ans");
    fs::remove(src + "/folder.ans");
    fs::remove(src + "/broken.ans");
    fs::create_directories(src + "/private");
    write_file(src + "/private/hidden.ans", "art");
    open_to_everyone(src);
    chmod((src + "/private").c_str(), 0700);
    chmod(dir.path().c_str(), 0777);
    fs::create_directories(dir.file("closed"));
    chmod(dir.file("closed").c_str(), 0755);
    ProcessResult closed = batch({src, dir.file("closed/out")}, true);
    EXPECT_EQ(closed.status, 2);
    EXPECT_EQ(closed.err, "zorve-batch: " + dir.file("closed/out") + ": cannot make the directory: Permission denied\n");

    fs::create_directories(dir.file("shared/elsewhere"));
    chmod(dir.file("shared").c_str(), 0777);
    chmod(dir.file("shared/elsewhere").c_str(), 0755);
    ProcessResult unwritable = batch({src, dir.file("shared")}, true);
    EXPECT_EQ(unwritable.status, 1) << unwritable.err;
    EXPECT_EQ(unwritable.err, "zorve-batch: failed: " + src + "/elsewhere/looped.ans: cannot create " +
                                  dir.file("shared/elsewhere/looped.bbs") + ": Permission denied\n" + src +
                                  "/good.ans: converted with -t\n" + "zorve-batch: failed: " + src +
                                  "/private: Permission denied\n" +
                                  "zorve-batch: 1 converted, 0 converted with warnings, 2 failed\n");
    EXPECT_EQ(files_below(dir.file("shared")), std::vector<std::string>{"good.bbs"});
}

// A tree of the sysop's own menus, drawn with the board's codes on purpose,
// is converted with -t, so that the board fills in the caller's name; a
// screen that also draws glyphs gets -a, and the codes it shows as
// characters are said.
TEST(BatchConvert, TheSysopsOwnMenusKeepTheirCodes) {
    TempDir dir;
    fs::create_directories(dir.file("menus/file areas"));
    write_file(dir.file("menus/main.ans"), sysop_menu("MAIN MENU"));
    write_file(dir.file("menus/file areas/upload.ANS"), sysop_menu("UPLOADS"));
    write_file(dir.file("menus/mixed.ans"), sysop_menu("MIXED") + " \xdb\x06\xdb");
    ProcessResult r = batch({dir.file("menus"), dir.file("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(dir.file("out/main.bbs")) == converted("-t", dir.file("menus/main.ans")));
    EXPECT_TRUE(read_file(dir.file("out/file areas/upload.bbs")) ==
                converted("-t", dir.file("menus/file areas/upload.ANS")));
    EXPECT_TRUE(read_file(dir.file("out/mixed.bbs")) == converted("-a", dir.file("menus/mixed.ans")));
    const std::string mixed = dir.file("menus/mixed.ans");
    EXPECT_EQ(r.err, dir.file("menus/file areas/upload.ANS") + ": converted with -t\n" + dir.file("menus/main.ans") +
                         ": converted with -t\n" + mixed + ": converted with -a\n" + mixed +
                         ": board-codes: 9 control bytes form whole board codes with their arguments (^F 4, ^O 4, "
                         "^V 1), first at offsets 32, 38, 49, 67, 73: -t leaves them to the board as its codes, -a "
                         "shows them as characters\n" +
                         "zorve-batch: 2 converted, 1 converted with warnings, 0 failed\n");
    // The board shows the caller's name where the menu asks for it.
    EXPECT_NE(read_file(dir.file("out/main.bbs")).find("Welcome, \x06\x02 of"), std::string::npos);
}

// Art that draws its blank cells with NULs fails without -b, with the
// remedy named; with -b its display file holds the whole picture, that of
// the screen with blanks, also where it is too large to be read at once. A
// NUL that cuts the art still fails.
TEST(BatchConvert, NulsThatStandForBlanksWrittenAsBlanks) {
    TempDir dir;
    fs::create_directories(dir.file("src"));
    const std::string screen = read_file(test_data("corpus/nail/n-silove.ans"));
    std::string art = screen.substr(0, screen.find("\x1aSAUCE00"));
    std::string large;
    while (large.size() < 1600000)
        large += art;
    write_file(dir.file("spaces.ans"), large);
    write_file(dir.file("src/small.ans"), with_nul_blanks(screen));
    write_file(dir.file("src/large.ans"), with_nul_blanks(large));
    fs::copy_file(test_data("corpus/made/cleaner/cl!-al02-cut.ans"), dir.file("src/cut.ans"));

    ProcessResult r = batch({dir.file("src"), dir.file("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_with(r.err, "zorve-batch: failed: " + dir.file("src/small.ans")),
              std::vector<std::string>{"zorve-batch: failed: " + dir.file("src/small.ans") +
                                       ": zorve: conversion ended at a NUL byte at offset 52; the rest of the input "
                                       "was not converted (its NULs stand for blank cells: -b writes them as blanks)"});
    EXPECT_TRUE(files_below(dir.file("out")).empty());

    r = batch({"-b", dir.file("src"), dir.file("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zorve-batch: failed: " + dir.file("src/cut.ans") +
                         ": zorve: conversion ended at a NUL byte at offset 3053; the rest of the input was not "
                         "converted\n" +
                         dir.file("src/large.ans") + ": converted with -t -b\n" + dir.file("src/small.ans") +
                         ": converted with -t -b\n" + "zorve-batch: 2 converted, 0 converted with warnings, 1 failed\n");
    EXPECT_TRUE(read_file(dir.file("out/small.bbs")) == converted("-t", test_data("corpus/nail/n-silove.ans")));
    EXPECT_TRUE(read_file(dir.file("out/large.bbs")) == converted("-t", dir.file("spaces.ans")));
    EXPECT_EQ(files_below(dir.file("out")), (std::vector<std::string>{"large.bbs", "small.bbs"}));
}

// -u converts only what is newer than its display file, or has none; the
// rest is left as it was, and counted.
TEST(BatchConvert, IncrementalRunsConvertOnlyWhatChanged) {
    Pack pack;
    ProcessResult first = batch({pack.src, pack.out});
    EXPECT_EQ(first.status, 1);
    struct stat before {};
    stat((pack.out + "/nail/n-silove.bbs").c_str(), &before);

    ProcessResult again = batch({"-u", pack.src, pack.out});
    EXPECT_EQ(again.status, 1);
    // The files that failed are tried again; nothing else is said.
    std::vector<std::string> said = lines_of(again.err);
    said.pop_back();
    for (const std::string& line : said)
        EXPECT_TRUE(line.starts_with("zorve-batch: failed: ")) << line;
    EXPECT_EQ(said.size(), 4u) << again.err;
    EXPECT_TRUE(again.err.ends_with("zorve-batch: 0 converted, 0 converted with warnings, 4 failed, 10 left as they "
                                    "were\n"))
        << again.err;
    struct stat after {};
    stat((pack.out + "/nail/n-silove.bbs").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // One screen changed, one display file gone.
    write_file(pack.src + "/nail/n-silove.ans", read_file(test_data("corpus/cleaner/cl!-al05.ans")));
    fs::remove(pack.out + "/sub/two words.bbs");
    ProcessResult changed = batch({"-u", pack.src, pack.out});
    EXPECT_EQ(lines_with(changed.err, pack.src + "/nail/n-silove.ans: converted with -a").size(), 1u) << changed.err;
    EXPECT_EQ(lines_with(changed.err, pack.src + "/sub/two words.ANS: converted with -t").size(), 1u) << changed.err;
    EXPECT_TRUE(changed.err.ends_with("zorve-batch: 1 converted, 1 converted with warnings, 4 failed, 8 left as they "
                                      "were\n"))
        << changed.err;
    EXPECT_TRUE(read_file(pack.out + "/nail/n-silove.bbs") == converted("-a", pack.src + "/nail/n-silove.ans"));
}

TEST(BatchConvert, Calls) {
    TempDir dir;
    fs::create_directories(dir.file("src"));
    const std::string usage = "usage: zorve-batch [-a | -t] [-b] [-u] [-8] [-j JOBS] SOURCE-DIR OUTPUT-DIR";
    struct Call {
        std::vector<std::string> args;
        std::string err;  // the one line, without the usage after it
    };
    const Call calls[] = {
        {{}, "zorve-batch: no source and output folders named"},
        {{dir.file("src")}, "zorve-batch: no output folder named"},
        {{dir.file("src"), dir.file("o"), dir.file("p")},
         "zorve-batch: one source and one output folder, and " + dir.file("p") + " is a third"},
        {{"-j", "0", dir.file("src"), dir.file("o")}, "zorve-batch: -j 0: the jobs are a number from 1 to 4096"},
        {{"-jx", dir.file("src"), dir.file("o")}, "zorve-batch: -j x: the jobs are a number from 1 to 4096"},
        {{dir.file("src"), dir.file("o"), "-j"}, "zorve-batch: -j needs a number of jobs"},
        {{"-x", dir.file("src"), dir.file("o")}, "zorve-batch: unknown option -x (a folder named so goes after --)"},
    };
    for (const Call& call : calls) {
        ProcessResult r = batch(call.args);
        EXPECT_EQ(r.status, 2) << call.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, call.err + "; " + usage + "\n");
        EXPECT_FALSE(fs::exists(dir.file("o")));
    }
    // An argument too long for the line is cut short, and the line still ends.
    ProcessResult long_option = batch({"-" + std::string(9000, 'x'), dir.file("src"), dir.file("o")});
    EXPECT_EQ(long_option.status, 2);
    EXPECT_TRUE(long_option.err.starts_with("zorve-batch: unknown option -xxx")) << long_option.err.substr(0, 80);
    EXPECT_TRUE(long_option.err.ends_with("xxx\n"));
    EXPECT_EQ(std::count(long_option.err.begin(), long_option.err.end(), '\n'), 1);
    ProcessResult missing = batch({dir.file("missing"), dir.file("o")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "zorve-batch: " + dir.file("missing") + ": No such file or directory\n");
    // An output folder whose name is too long to hold is refused whole,
    // not made under a shortened name.
    const std::string deep = dir.file("o") + std::string(5000, '/') + "x";
    ProcessResult too_long = batch({dir.file("src"), deep});
    EXPECT_EQ(too_long.status, 2);
    EXPECT_EQ(too_long.err, "zorve-batch: " + deep.substr(0, 64) + "...: a name longer than 4095 bytes\n");
    EXPECT_FALSE(fs::exists(dir.file("o")));
    ProcessResult help = batch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(usage + "\n")) << help.out;
    EXPECT_EQ(help.err, "");
    ProcessResult version = batch({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zorve-batch 1.0\n");
    // Started without standard input, as CI starts it: no pipe to a worker
    // takes its number.
    write_file(dir.file("src/a.ans"), "art");
    ProcessResult closed = run_zorve({"60", Batch, dir.file("src"), dir.file("o")}, {.close_stdin = true, .program = "timeout"});
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(read_file(dir.file("o/a.bbs")), "art");
}

// --- OECC sources -----------------------------------------------------------

// What zorve-compile makes of the source, with its switches.
std::string compiled(const std::vector<std::string>& switches, const std::string& source) {
    std::vector<std::string> args = switches;
    args.push_back(source);
    return run_zorve(args, {.program = Compiler}).out;
}

// A board's sources beside its art: each .oecc compiled to its .bbs byte for
// byte as zorve-compile compiles it, with -8 or without, under a line that
// says so and the compiler's own messages, which count as warnings; the
// example board built whole from its sources.
TEST(BatchCompile, TheSourcesOfABoardBesideItsArt) {
    const std::string board = std::string(ZORVE_SOURCE_DIR) + "/examples/board/";
    const std::string usr = ": unknown token [usr], kept as text; did you mean [user]?";
    const std::string warned = ": warning: \\xe2\\x95\\x90 is \u2550 in UTF-8, copied as 3 PC bytes; with -8 the source "
                               "is read as UTF-8 text";
    const std::string pc_bytes = ": 60 bytes that are no UTF-8 (\\xcd\\xcd\\xcd\\xcd...), kept out; a source in PC "
                                 "bytes compiles without -8";
    struct Source {
        const char* name;
        std::string bytes;
        std::vector<std::string> plain, utf8;  // the lines after the name, without -8 and with it
    };
    const Source sources[] = {
        {"art/logo.ans", read_file(test_data("corpus/nail/n-silove.ans")), {": converted with -t"},
         {": converted with -t"}},
        {"board/main.oecc", read_file(board + "main.oecc"), {": compiled", ":2:12" + warned}, {": compiled with -8"}},
        {"board/news.oecc", read_file(board + "news.oecc"), {": compiled", ":2:12" + warned}, {": compiled with -8"}},
        {"board/quiz.oecc", read_file(board + "quiz.oecc"), {": compiled", ":3:12" + warned}, {": compiled with -8"}},
        {"line ends.oecc", "one\ntwo\r\n[cls]", {": compiled"}, {": compiled with -8"}},
        // As -e writes it: in PC bytes.
        {"pc/news.OECC", run_zorve({"-e", board + "news.bbs"}).out, {": compiled"},
         {": compiled with -8", ":2:12" + pc_bytes}},
        {"typo.oecc", "[cls]\n [usr]\n", {": compiled", ":2:2" + usr}, {": compiled with -8", ":2:2" + usr}},
    };
    TempDir dir;
    for (const Source& source : sources) {
        fs::create_directories(fs::path(dir.file(std::string("src/") + source.name)).parent_path());
        write_file(dir.file(std::string("src/") + source.name), source.bytes);
    }
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, std::vector<std::string>{"-8"}}) {
        const std::string out = dir.file(switches.empty() ? "plain" : "utf8");
        std::vector<std::string> args = switches;
        args.insert(args.end(), {"-j", "3", dir.file("src"), out});
        ProcessResult r = batch(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string expected;
        std::vector<std::string> made;
        int plain = 0, warned_of = 0;
        for (const Source& source : sources) {
            const std::string path = dir.file(std::string("src/") + source.name);
            const std::vector<std::string>& lines = switches.empty() ? source.plain : source.utf8;
            for (const std::string& line : lines)
                expected += path + line + "\n";
            ++(lines.size() == 1 ? plain : warned_of);
            std::string display = std::string(source.name);
            display = display.substr(0, display.rfind('.')) + ".bbs";
            made.push_back(display);
            const std::string wanted = display == "art/logo.bbs" ? converted("-t", path) : compiled(switches, path);
            EXPECT_TRUE(read_file(out + "/" + display) == wanted) << source.name;
        }
        expected += "zorve-batch: " + std::to_string(plain) + " converted, " + std::to_string(warned_of) +
                    " converted with warnings, 0 failed\n";
        EXPECT_EQ(r.err, expected);
        std::sort(made.begin(), made.end());
        EXPECT_EQ(files_below(out), made);
    }
    for (const char* name : {"main", "news", "quiz"})
        EXPECT_TRUE(read_file(dir.file("utf8/board/") + name + ".bbs") == read_file(board + name + ".bbs")) << name;
}

// An OECC source fails as art does: one that cannot be read with the
// system's reason, one that is no regular file without being opened; -u
// compiles only what changed; an interrupt while large sources are
// compiled leaves only whole display files and no temporary.
TEST(BatchCompile, SourcesFailUpdateAndStopAsArtDoes) {
    TempDir dir;
    const std::string src = dir.file("src"), out = dir.file("out");
    fs::create_directories(src);
    write_file(src + "/good.oecc", "[cls]x\n");
    write_file(src + "/private.oecc", "[cls]");
    ASSERT_EQ(mkfifo((src + "/fifo.oecc").c_str(), 0666), 0);
    open_to_everyone(src);
    chmod(dir.path().c_str(), 0777);
    const bool unprivileged = can_drop_privileges();
    if (unprivileged)
        chmod((src + "/private.oecc").c_str(), 0);
    ProcessResult r = batch({src, out}, unprivileged);
    EXPECT_EQ(r.status, 1) << r.err;
    std::string expected = "zorve-batch: failed: " + src + "/fifo.oecc: a FIFO, not a regular file\n" + src +
                           "/good.oecc: compiled\n";
    if (unprivileged)
        expected += "zorve-batch: failed: " + src + "/private.oecc: Permission denied\n";
    else
        expected += src + "/private.oecc: compiled\n";
    expected += unprivileged ? "zorve-batch: 1 converted, 0 converted with warnings, 2 failed\n"
                             : "zorve-batch: 2 converted, 0 converted with warnings, 1 failed\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(read_file(out + "/good.bbs"), "\x0cx\r\n");
    EXPECT_EQ(fs::exists(out + "/private.bbs"), !unprivileged);
    fs::remove(src + "/fifo.oecc");
    chmod((src + "/private.oecc").c_str(), 0666);

    ProcessResult again = batch({"-u", src, out});
    EXPECT_TRUE(again.err.ends_with(unprivileged ? "1 converted, 0 converted with warnings, 0 failed, 1 left as they were\n"
                                                 : "0 converted, 0 converted with warnings, 0 failed, 2 left as they were\n"))
        << again.err;
    write_file(src + "/good.oecc", "[cls]y\n");
    ProcessResult changed = batch({"-u", src, out});
    EXPECT_EQ(changed.err, src + "/good.oecc: compiled\nzorve-batch: 1 converted, 0 converted with warnings, 0 failed, 1 "
                                 "left as they were\n");
    EXPECT_EQ(read_file(out + "/good.bbs"), "\x0cy\r\n");

    // Large sources, and ^C to the batch's group once two are compiled.
    fs::remove_all(src);
    fs::remove_all(out);
    fs::create_directories(src);
    const std::string text = run_zorve({"-e", test_data("fixtures/ansi_to_oansi/bs-ansilove.t.bbs")}).out;
    std::string big;
    while (big.size() < 2000000)
        big += text;
    write_file(dir.file("big.oecc"), big);
    const std::string whole = compiled({}, dir.file("big.oecc"));
    constexpr int Files = 48;
    for (int i = 0; i < Files; ++i)
        write_file(src + "/s" + std::to_string(i) + ".oecc", big);
    pid_t pid = start({"-j", "2", src, out}, dir.file("err"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!fs::exists(out) || display_files_in(out) < 2) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(-pid, SIGINT);
    EXPECT_EQ(status_of(pid), 128 + SIGINT);
    const std::vector<std::string> left = files_below(out);
    EXPECT_LT(left.size(), static_cast<std::size_t>(Files));
    for (const std::string& file : left) {
        EXPECT_TRUE(file.ends_with(".bbs")) << file;
        EXPECT_TRUE(read_file(out + "/" + file) == whole) << file << " is not whole";
    }
    EXPECT_TRUE(read_file(dir.file("err")).ends_with(", then interrupted by SIGINT\n")) << read_file(dir.file("err"));
}

}  // namespace
