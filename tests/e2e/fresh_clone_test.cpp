// A new user's first steps on a fresh clone: the README's install commands on
// a machine without GoogleTest, the demo, and making the pictures again. They
// work, and they leave every tracked file as it was and no new file outside
// the build folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/packages.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

const std::string Source = ZORVE_SOURCE_DIR;

bool have(const std::string& tool) {
    return run_zorve({"-c", "command -v " + tool}, {.program = "sh"}).status == 0;
}

ProcessResult shell(const std::string& command, const std::string& cwd) {
    return run_zorve({"-c", command}, {.cwd = cwd, .merge_stderr = true, .program = "sh"});
}

ProcessResult git(const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<std::string> all = {"-c", "user.name=zorve tests", "-c", "user.email=tests@zorve.invalid",
                                    "-c", "init.defaultBranch=main"};
    all.insert(all.end(), args.begin(), args.end());
    return run_zorve(all, {.cwd = cwd, .program = "git"});
}

// The sources' tracked files as they are now (so that a change not yet
// committed is tried too), committed into a new repository at dir.
// Returns an empty string, else why it could not be made.
std::string make_clone(const std::string& dir) {
    if (!have("git"))
        return missing_package_reason("git");
    ProcessResult files = git({"ls-files", "-z"}, Source);
    if (files.status != 0 || files.out.empty())
        return "the sources are not a git checkout";
    fs::create_directories(dir);
    std::istringstream names(files.out);
    for (std::string name; std::getline(names, name, '\0');) {
        fs::path from = fs::path(Source) / name, to = fs::path(dir) / name;
        if (!fs::exists(fs::symlink_status(from)))
            continue;  // deleted and not yet committed
        fs::create_directories(to.parent_path());
        fs::copy(from, to, fs::copy_options::copy_symlinks);
    }
    if (git({"init", "-q"}, dir).status != 0 || git({"add", "-A"}, dir).status != 0 ||
        git({"commit", "-q", "-m", "fresh clone"}, dir).status != 0)
        return "git could not make the clone";
    return "";
}

// What git sees changed or added in the clone: nothing, after any of the steps.
std::string changes(const std::string& dir) {
    return git({"status", "--porcelain", "--untracked-files=all"}, dir).out;
}

// The command lines of the README's first indented block after the line
// that begins with the given text.
std::vector<std::string> readme_block_after(const std::string& text) {
    std::istringstream readme(read_file(Source + "/README.md"));
    std::vector<std::string> block;
    bool found = false;
    for (std::string line; std::getline(readme, line);) {
        if (!found) {
            found = line.starts_with(text);
        } else if (line.starts_with("    ")) {
            block.push_back(line.substr(4));
        } else if (!block.empty()) {
            break;
        }
    }
    return block;
}

std::string replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The sanitizer build runs the suite again; these steps build their own
// zorve and would only repeat themselves there.
bool sanitizer_build() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
    return __has_feature(address_sanitizer);
#else
    return false;
#endif
}

TEST(FreshClone, InstallsWithoutGoogleTestAndTheDemoChangesNothing) {
    if (sanitizer_build())
        GTEST_SKIP() << "builds its own zorve: run by the plain build";
    TempDir dir;
    const std::string clone = dir.file("zorve");
    const std::string reason = make_clone(clone);
    if (!reason.empty())
        GTEST_SKIP() << reason;

    // The install commands as the README gives them, into a prefix of the
    // test's own, with GoogleTest out of cmake's reach.
    const std::vector<std::string> install = readme_block_after("You need CMake");
    ASSERT_EQ(install.size(), 3u);
    ASSERT_TRUE(install[0].starts_with("cmake -S . -B build ")) << install[0];
    for (std::string command : install) {
        if (command.starts_with("cmake -S"))
            command += " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON";
        command = replace(command, "~/.local", dir.file("prefix"));
        ProcessResult r = shell(command, clone);
        ASSERT_EQ(r.status, 0) << command << "\n" << r.out;
    }
    ProcessResult r = run_zorve({"-t", Source + "/examples/screen/n-silove.ans"},
                                {.program = dir.file("prefix/bin/zorve")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(Source + "/examples/screen/n-silove.oansi"));
    EXPECT_TRUE(fs::exists(dir.file("prefix/share/man/man1/zorve.1")));
    EXPECT_EQ(changes(clone), "");

    r = shell("./scripts/demo", clone);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string oansi = read_file(Source + "/examples/screen/n-silove.oansi");
    EXPECT_NE(r.out.find("converted examples/screen/n-silove.ans (" +
                         std::to_string(read_file(Source + "/examples/screen/n-silove.ans").size()) +
                         " bytes of Ansi)\n       to build/n-silove.bbs (" + std::to_string(oansi.size()) +
                         " bytes of oAnsi)\n"),
              std::string::npos) << r.out;
    EXPECT_EQ(read_file(clone + "/build/n-silove.bbs"), oansi);
    EXPECT_EQ(changes(clone), "");
}

TEST(FreshClone, MakePicturesRemakesTheTrackedFilesByteForByte) {
    if (sanitizer_build())
        GTEST_SKIP() << "builds its own zorve: run by the plain build";
    for (const char* tool : {"ansilove", "tmux", "faketime"})
        if (!have(tool))
            GTEST_SKIP() << missing_package_reason(tool);
    TempDir dir;
    const std::string clone = dir.file("zorve");
    const std::string reason = make_clone(clone);
    if (!reason.empty())
        GTEST_SKIP() << reason;

    // The README's dynamically linked build, which the script then uses.
    const std::vector<std::string> build = readme_block_after("For them, build a dynamically linked zorve");
    ASSERT_EQ(build.size(), 2u);
    for (const std::string& command : build) {
        ProcessResult r = shell(command, clone);
        ASSERT_EQ(r.status, 0) << command << "\n" << r.out;
    }
    ProcessResult r = shell("scripts/make-pictures", clone);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(changes(clone), "") << git({"diff", "--stat"}, clone).out
                                  << git({"diff", "--", "docs/session.txt"}, clone).out;
}

}  // namespace
