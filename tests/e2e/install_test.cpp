// Installing: the tree that cmake --install lays out, the manual page as man
// renders it, the Debian package as lintian judges it, and configuring
// without GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/packages.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

// The binary is built at the top of the build tree.
std::string build_dir() { return fs::path(ZORVE_BINARY).parent_path().string(); }

// Runs a program other than zorve through the same helper. Output and errors stay apart, since the
// tests below judge r.out and r.err separately.
ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd = "") {
    return run_zorve(args, {.cwd = cwd, .program = program});
}

// The programs and their manual pages.
const char* const Programs[] = {"zorve", "zorve-scan", "zorve-compile", "zorve-batch", "zorve-utf8"};

// cmake --install only copies, it builds nothing, so the build tree must already hold the finished
// programs and pages.
TEST(Install, PutsTheProgramsAndTheManualPagesInPlace) {
    ASSERT_TRUE(fs::exists(build_dir() + "/CMakeCache.txt")) << build_dir();
    TempDir prefix;
    ProcessResult r = run("cmake", {"--install", build_dir(), "--prefix", prefix.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // The prefix comes first so that its pages win over those of a zorve installed on the system.
    // The inherited PATH stays behind it, because env has to find man itself there. MANPATH is
    // unset below, as man would follow it instead of PATH.
    const std::string path = "PATH=" + prefix.file("bin") + ":" + std::getenv("PATH");
    for (const std::string program : Programs) {
        const std::string binary = prefix.file("bin/" + program);
        const std::string page = prefix.file("share/man/man1/" + program + ".1");
        ASSERT_TRUE(fs::exists(binary)) << program;
        ASSERT_TRUE(fs::exists(page)) << program;
        // Catches a program that was installed as a plain data file: it would exist, but could not
        // be run.
        EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
        EXPECT_EQ(read_file(page), read_file(std::string(ZORVE_SOURCE_DIR) + "/man/" + program + ".1")) << program;
        // With the prefix's bin/ on the PATH, man finds the page by name.
        r = run("env", {"-u", "MANPATH", path, "man", "-w", program});
        EXPECT_EQ(r.out, page + "\n") << r.err;
    }

    // The installed programs are the programs, not stale copies; the batch
    // needs none of the others.
    r = run(prefix.file("bin/zorve"), {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Usage: ZORVE [-taoed] <infile>"), std::string::npos);
    r = run(prefix.file("bin/zorve-scan"), {"--help"});
    EXPECT_EQ(r.status, 0);
    // Both bytes are code page 437 characters: DB is the full block, and 10, a control byte
    // elsewhere, is the right-pointing triangle.
    r = run_zorve({}, {.input = "\xdb\x10", .program = prefix.file("bin/zorve-utf8")});
    EXPECT_EQ(r.out, "\u2588\u25BA");
    r = run_zorve({}, {.input = "[cls]", .program = prefix.file("bin/zorve-compile")});
    EXPECT_EQ(r.out, "\x0c");
    TempDir pack;
    fs::create_directory(pack.file("art"));
    // The literal is split because a hex escape takes every hex digit that follows: "\x06art"
    // would begin with the byte 6A.
    write_file(pack.file("art/a.ans"), "\x06" "art");
    // Only art/ exists beforehand; the batch has to make out/ itself.
    r = run(prefix.file("bin/zorve-batch"), {pack.file("art"), pack.file("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Byte 06 is itself a code in oAnsi, so as a character of the art it is written as a repeat:
    // ^Y, the character 06, the count 1. The text after it passes unchanged.
    EXPECT_EQ(read_file(pack.file("out/a.bbs")), "\x19\x06\x01" "art");
}

// Each page renders without a fault, no line wider than man was told, and
// has its sections and the words it must explain.
struct ManualPage {
    // Names the page's source file under man/ and labels the failures.
    const char* program;
    // Each must fill a rendered line of its own from the first column, so a mention within a
    // sentence does not count.
    std::vector<std::string> headings;
    // Searched for anywhere in the rendered page. A text that man breaks over two lines is not
    // found, so keep each short enough to stay on one.
    std::vector<std::string> texts;
};

// Kept apart from Programs: a new program needs its name there, an entry here, and its two paths
// in the package test's list.
const ManualPage Pages[] = {
    {"zorve",
     {"SYNOPSIS", "MODES", "oANSI CODES", "FILES", "EXIT STATUS", "EXAMPLES"},
     {"-t ", "-a ", "-o ", "-e ", "-d ", "-r ", "lastuser.bbs", "answer file", "[white on blue]", "[display]",
      "[hangup]", "[sline]", "SAUCE", "conversion ended at a NUL byte", "calls, two dots: 17.."}},
    {"zorve-scan",
     {"SYNOPSIS", "FINDINGS", "EXIT STATUS", "EXAMPLES"},
     {"empty", "not-art", "sauce", "malformed-sauce", "nul", "nul-blanks", "guarded", "blanked", "codes",
      "board-codes", "advice", "unsupported", "removed", "dropped-colour", "position", "width", "ice", "lost", "ok"}},
    {"zorve-compile",
     {"SYNOPSIS", "TOKENS", "TEXT", "UTF-8 SOURCES", "MISTAKES", "OPTIONS", "EXIT STATUS", "EXAMPLES"},
     {".oecc", "[yellow][blink]", "magenta", "[[cls]", "-k", "-8", "did you mean [user]?",
      "zorve -t welcome.ans | zorve-compile", "zorve-compile -8 welcome.oecc"}},
    {"zorve-batch",
     {"SYNOPSIS", "OPTIONS", "SIGNALS", "EXIT STATUS", "EXAMPLES"},
     {".ans", ".asc", ".ice", ".oecc", "converted with -a", "compiled with -8", "failed", "converted with warnings",
      "-b", "-u", "-8", "-j jobs", "then interrupted by SIGINT", "left as they were"}},
    {"zorve-utf8",
     {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "EXAMPLES"},
     {"437", "\u263A", "\u2302", "ANSI", "less -R"}},
};

TEST(Install, ManualPagesRenderWithoutWarnings) {
    for (const ManualPage& manual : Pages) {
        const std::string page = std::string(ZORVE_SOURCE_DIR) + "/man/" + manual.program + ".1";
        // Every tagged paragraph has its tag: a .TP followed by another
        // request renders that request's text as the tag, or nothing.
        const std::string source = read_file(page);
        // The tag is the line after the request, which starts 4 bytes on, past ".TP\n". For
        // ".TP\n.B -t\n" it is ".B -t", a font request, and passes; ".TP\n.PP\n" gives ".PP" and
        // fails.
        for (std::size_t at = source.find(".TP\n"); at != std::string::npos; at = source.find(".TP\n", at + 1)) {
            const std::string tag = source.substr(at + 4, source.find('\n', at + 4) - at - 4);
            EXPECT_TRUE(!tag.starts_with(".") || tag.starts_with(".B") || tag.starts_with(".I"))
                << manual.program << ": a .TP without its tag, before " << tag;
        }
        ProcessResult r = run("env", {"MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "-l", "--warnings", page});
        ASSERT_EQ(r.status, 0) << r.err;
        // Formatting warnings go to standard error and leave the exit status at 0, so the status
        // alone would miss them.
        EXPECT_EQ(r.err, "") << "man found faults in " << page;
        for (const std::string& heading : manual.headings)
            EXPECT_NE(r.out.find("\n" + heading + "\n"), std::string::npos) << manual.program << ": " << heading;
        for (const std::string& text : manual.texts)
            EXPECT_NE(r.out.find(text), std::string::npos) << manual.program << ": " << text;
        // No line of the page runs past the width that man was given.
        std::size_t start = 0;
        while (start < r.out.size()) {
            std::size_t end = r.out.find('\n', start);
            if (end == std::string::npos)
                end = r.out.size();
            std::string line = r.out.substr(start, end - start);
            std::size_t columns = 0;
            for (unsigned char c : line)
                columns += (c & 0xC0) != 0x80;  // count characters, not UTF-8 bytes
            EXPECT_LE(columns, 80u) << manual.program << ": " << line;
            start = end + 1;
        }
    }
}

TEST(Install, DebianPackageHoldsTheProgramAndWhatDebianAsksOfAPackage) {
    TempDir out;
    ProcessResult r = run("cpack", {"--config", build_dir() + "/CPackConfig.cmake", "-G", "DEB", "-B",
                                    out.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // cpack has nothing to warn of: not a package that declares nothing.
    EXPECT_EQ(r.out.find("will have no dependencies"), std::string::npos) << r.out;
    // Checked before r is used again for the next command, which replaces cpack's output.
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    std::string deb;
    // Found by its extension, so that the test does not depend on how cpack names the package.
    for (const auto& entry : fs::directory_iterator(out.path()))
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << r.out;
    r = run("dpkg-deb", {"--contents", deb});
    ASSERT_EQ(r.status, 0) << r.err;
    // The path ends its line in the listing, and the newline makes the match exact: without it
    // "./usr/bin/zorve" would also be found in "./usr/bin/zorve-scan".
    for (const char* file : {"./usr/bin/zorve\n", "./usr/bin/zorve-scan\n", "./usr/bin/zorve-batch\n",
                             "./usr/bin/zorve-compile\n", "./usr/bin/zorve-utf8\n", "./usr/share/man/man1/zorve.1.gz\n",
                             "./usr/share/man/man1/zorve-scan.1.gz\n", "./usr/share/man/man1/zorve-batch.1.gz\n",
                             "./usr/share/man/man1/zorve-compile.1.gz\n", "./usr/share/man/man1/zorve-utf8.1.gz\n",
                             "./usr/share/doc/zorve/copyright\n",
                             "./usr/share/doc/zorve/changelog.gz\n"})
        EXPECT_NE(r.out.find(file), std::string::npos) << file << r.out;
    // Asked for several fields, dpkg-deb puts the name before each value; asked for one, as for
    // Depends below, it prints the value alone.
    r = run("dpkg-deb", {"--field", deb, "Package", "Version"});
    EXPECT_EQ(r.out, "Package: zorve\nVersion: 1.0\n");
    // What the programs need: the C library, and the C++ runtime where they
    // are linked dynamically; no interpreter.
    r = run("dpkg-deb", {"--field", deb, "Depends"});
    ASSERT_FALSE(r.out.empty());
    // "libc6 (>= 2.34), libstdc++6 (>= 12)\n" is cut at the comma and at the closing newline. Each
    // piece then loses its leading blanks and all from the next blank on, which leaves "libc6" and
    // "libstdc++6".
    for (std::size_t at = 0, end; at < r.out.size(); at = end + 1) {
        end = r.out.find_first_of(",\n", at);
        std::string package = r.out.substr(at, end - at);
        package = package.substr(package.find_first_not_of(' '));
        package = package.substr(0, package.find(' '));
        EXPECT_TRUE(package == "libc6" || package == "libstdc++6" || package == "libgcc-s1") << r.out;
    }

    // The copyright file carries the license word for word.
    r = run("sh", {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -xO ./usr/share/doc/zorve/copyright", deb});
    // The status is that of tar, the last command of the pipe, which fails if the archive has no
    // such file.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nCopyright: 2026 the ZORVE developers\nLicense: Expat\n"), std::string::npos) << r.out;
    std::string license = read_file(std::string(ZORVE_SOURCE_DIR) + "/LICENSE");
    std::string indented;
    for (std::size_t at = license.find("Permission"), end; at < license.size(); at = end + 1) {
        end = license.find('\n', at);
        std::string line = license.substr(at, end - at);
        indented += line.empty() ? " .\n" : " " + line + "\n";
    }
    // Compared at the end of the file, so nothing may follow the license there.
    EXPECT_TRUE(r.out.ends_with(indented)) << r.out;

    // Left until last, so that a machine without lintian has still run all the checks above.
    if (run("sh", {"-c", "command -v lintian"}).status != 0)
        GTEST_SKIP() << missing_package_reason("lintian");
    // Only findings of the level error fail the run; lintian's warnings do not.
    r = run("lintian", {"--fail-on", "error", deb});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("E: "), std::string::npos) << r.out;
}

TEST(Install, ConfigureWithTheTestsButWithoutGoogleTestSaysWhatToInstall) {
    TempDir out;
    // A new build folder has no cache from an earlier configuration, and the last option makes
    // cmake treat GoogleTest as not found even where it is installed.
    ProcessResult r = run("cmake", {"-S", ZORVE_SOURCE_DIR, "-B", out.path(), "-DBUILD_TESTING=ON",
                                    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
    EXPECT_NE(r.status, 0);
    // cmake folds the message to its own width.
    std::string message;
    // Newlines are dropped and runs of spaces shrink to one, so "which was\n  not found" reads
    // "which was not found" again. The space between the words comes from the indentation that
    // cmake gives the folded lines.
    for (char c : r.err)
        if (c != '\n' && !(c == ' ' && !message.empty() && message.back() == ' '))
            message += c;
    EXPECT_NE(message.find("The tests need GoogleTest, which was not found"), std::string::npos) << r.err;
    EXPECT_NE(message.find("apt-get install libgtest-dev"), std::string::npos) << r.err;
    EXPECT_NE(message.find("-DBUILD_TESTING=OFF"), std::string::npos) << r.err;
}

}  // namespace
