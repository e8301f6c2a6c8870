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

ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd = "") {
    return run_zorve(args, {.cwd = cwd, .program = program});
}

TEST(Install, PutsTheBinaryAndTheManualPageInPlace) {
    ASSERT_TRUE(fs::exists(build_dir() + "/CMakeCache.txt")) << build_dir();
    TempDir prefix;
    ProcessResult r = run("cmake", {"--install", build_dir(), "--prefix", prefix.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const std::string binary = prefix.file("bin/zorve");
    const std::string page = prefix.file("share/man/man1/zorve.1");
    ASSERT_TRUE(fs::exists(binary));
    ASSERT_TRUE(fs::exists(page));
    EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(read_file(page), read_file(std::string(ZORVE_SOURCE_DIR) + "/man/zorve.1"));

    // With the prefix's bin/ on the PATH, man finds the page by name.
    r = run("env", {"-u", "MANPATH", "PATH=" + prefix.file("bin") + ":" + std::getenv("PATH"), "man", "-w", "zorve"});
    EXPECT_EQ(r.out, page + "\n") << r.err;

    // The installed binary is the program, not a stale copy.
    r = run(binary, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Usage: ZORVE [-taoed] <infile>"), std::string::npos);
}

TEST(Install, ManualPageRendersWithoutWarnings) {
    const std::string page = std::string(ZORVE_SOURCE_DIR) + "/man/zorve.1";
    ProcessResult r = run("env", {"MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "-l", "--warnings", page});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "man found faults in the page";
    // Every mode, the codes, the files and the exit statuses have their place.
    for (const char* heading : {"SYNOPSIS", "MODES", "oANSI CODES", "FILES", "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(r.out.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
    for (const char* text : {"-t ", "-a ", "-o ", "-e ", "-d ", "-r ", "lastuser.bbs", "answer file",
                             "[white on blue]", "[display]", "[hangup]", "[sline]"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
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
        EXPECT_LE(columns, 80u) << line;
        start = end + 1;
    }
}

TEST(Install, DebianPackageHoldsTheProgramAndWhatDebianAsksOfAPackage) {
    TempDir out;
    ProcessResult r = run("cpack", {"--config", build_dir() + "/CPackConfig.cmake", "-G", "DEB", "-B",
                                    out.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(out.path()))
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << r.out;
    r = run("dpkg-deb", {"--contents", deb});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* file : {"./usr/bin/zorve\n", "./usr/share/man/man1/zorve.1.gz\n",
                             "./usr/share/doc/zorve/copyright\n", "./usr/share/doc/zorve/changelog.gz\n"})
        EXPECT_NE(r.out.find(file), std::string::npos) << file << r.out;
    r = run("dpkg-deb", {"--field", deb, "Package", "Version"});
    EXPECT_EQ(r.out, "Package: zorve\nVersion: 1.0\n");

    // The copyright file carries the license word for word.
    r = run("sh", {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -xO ./usr/share/doc/zorve/copyright", deb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nCopyright: 2026 the ZORVE developers\nLicense: Expat\n"), std::string::npos) << r.out;
    std::string license = read_file(std::string(ZORVE_SOURCE_DIR) + "/LICENSE");
    std::string indented;
    for (std::size_t at = license.find("Permission"), end; at < license.size(); at = end + 1) {
        end = license.find('\n', at);
        std::string line = license.substr(at, end - at);
        indented += line.empty() ? " .\n" : " " + line + "\n";
    }
    EXPECT_TRUE(r.out.ends_with(indented)) << r.out;

    if (run("sh", {"-c", "command -v lintian"}).status != 0)
        GTEST_SKIP() << missing_package_reason("lintian");
    r = run("lintian", {"--fail-on", "error", deb});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("E: "), std::string::npos) << r.out;
}

TEST(Install, ConfigureWithTheTestsButWithoutGoogleTestSaysWhatToInstall) {
    TempDir out;
    ProcessResult r = run("cmake", {"-S", ZORVE_SOURCE_DIR, "-B", out.path(), "-DBUILD_TESTING=ON",
                                    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
    EXPECT_NE(r.status, 0);
    // cmake folds the message to its own width.
    std::string message;
    for (char c : r.err)
        if (c != '\n' && !(c == ' ' && !message.empty() && message.back() == ' '))
            message += c;
    EXPECT_NE(message.find("The tests need GoogleTest, which was not found"), std::string::npos) << r.err;
    EXPECT_NE(message.find("apt-get install libgtest-dev"), std::string::npos) << r.err;
    EXPECT_NE(message.find("-DBUILD_TESTING=OFF"), std::string::npos) << r.err;
}

}  // namespace
