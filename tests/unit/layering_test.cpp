// The folders of src/ are layers: a file includes files of its own folder
// and of the folders below it, never of one above; and no two files lean on
// each other, directly or through others. Read from the #include lines of
// the sources, a header and its .cpp counted as one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Top to bottom: the frame runs the converters; the batch, a program of its
// own, converts a tree by the scan and the Ansi reader; the scan, another,
// reads Ansi by the pieces of the Ansi reader (zorve-utf8, another, uses the
// platform's screen text alone); the compiler, a program of its own too,
// reads OECC text by the tables of the token writers; the runner reuses
// the preview's neighbours, the token writers and the ANSI translation; the
// Ansi reader stands beside the oAnsi readers and uses none of them; every
// reader knows the SAUCE trailer; all read the oAnsi format, through the
// byte path, over the platform.
const std::vector<std::string> Layers = {
    "frame", "utf8", "batch", "scan",  "compile", "runner", "display",   "oecc",    "oansi_to_ansi",
    "ansi_to_oansi", "sauce", "oansi", "byte_path", "platform",
};

const fs::path SourceRoot = fs::path(ZORVE_SOURCE_DIR) / "src";

struct SourceFile {
    std::string path;                   // below src/, as an #include names it
    std::vector<std::string> includes;  // the same way
};

std::vector<SourceFile> source_files() {
    static const std::regex Include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        SourceFile file{fs::relative(entry.path(), SourceRoot).generic_string(), {}};
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, Include))
                file.includes.push_back(match[1]);
        files.push_back(file);
    }
    return files;
}

std::string folder_of(const std::string& path) { return path.substr(0, path.find('/')); }

// A header and its .cpp are one file here.
std::string unit_of(const std::string& path) { return path.substr(0, path.rfind('.')); }

int layer_of(const std::string& path) {
    for (std::size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i] == folder_of(path))
            return static_cast<int>(i);
    return -1;
}

TEST(Layering, EveryIncludeGoesToTheSameFolderOrOneBelow) {
    std::vector<SourceFile> files = source_files();
    ASSERT_FALSE(files.empty()) << SourceRoot;
    for (const SourceFile& file : files) {
        EXPECT_NE(layer_of(file.path), -1) << file.path << " is in a folder that no layer names";
        for (const std::string& included : file.includes) {
            EXPECT_TRUE(fs::exists(SourceRoot / included)) << file.path << " includes " << included;
            EXPECT_GE(layer_of(included), layer_of(file.path))
                << file.path << " includes " << included << " from a layer above its own";
        }
    }
}

// Depth-first, with the files on the way kept: a file met again on the way
// closes a loop.
struct LoopFinder {
    std::map<std::string, std::set<std::string>> uses;
    std::map<std::string, int> state;  // 1: on the way, 2: done
    std::vector<std::string> way;
    std::vector<std::string> loops;

    void visit(const std::string& unit) {
        state[unit] = 1;
        way.push_back(unit);
        for (const std::string& used : uses[unit]) {
            if (state[used] == 1) {
                std::string loop;
                for (auto at = std::find(way.begin(), way.end(), used); at != way.end(); ++at)
                    loop += *at + " -> ";
                loops.push_back(loop + used);
            } else if (state[used] == 0) {
                visit(used);
            }
        }
        way.pop_back();
        state[unit] = 2;
    }
};

TEST(Layering, NoTwoFilesLeanOnEachOther) {
    LoopFinder finder;
    for (const SourceFile& file : source_files()) {
        const std::string unit = unit_of(file.path);
        finder.uses[unit];
        for (const std::string& included : file.includes) {
            const std::string used = unit_of(included);
            if (used != unit)
                finder.uses[unit].insert(used);
        }
    }
    for (const auto& [unit, used] : finder.uses)
        if (finder.state[unit] == 0)
            finder.visit(unit);
    EXPECT_TRUE(finder.loops.empty()) << testing::PrintToString(finder.loops);
}

// Inside the Ansi reader, the fast path (ansi_to_oansi/fast/) stands beside
// the plain definition: the plain files include none of its files, and only
// the reader's one entry point joins the two.
TEST(Layering, TheAnsiReadersPlainFilesIncludeNothingOfItsFastPath) {
    const std::string Fast = "ansi_to_oansi/fast/";
    const std::string EntryPoint = "ansi_to_oansi/convert_ansi_to_oansi";
    unsigned plain_files = 0, fast_files = 0;
    for (const SourceFile& file : source_files()) {
        if (folder_of(file.path) != "ansi_to_oansi")
            continue;
        if (file.path.starts_with(Fast)) {
            ++fast_files;
            continue;
        }
        if (unit_of(file.path) == EntryPoint)
            continue;
        ++plain_files;
        for (const std::string& included : file.includes)
            EXPECT_FALSE(included.starts_with(Fast)) << file.path << " includes " << included;
    }
    EXPECT_GT(plain_files, 0u);
    EXPECT_GT(fast_files, 0u);
}

// The positions of the streams are moved by the streams and the byte path
// alone; the converters reserve and commit output, and consume input,
// through them.
TEST(Layering, OnlyTheStreamsAndTheBytePathMoveTheStreamPositions) {
    static const std::regex Moved(R"(\.next\s*(=[^=]|\+=|-=|\+\+|--)|(\+\+|--)\s*[\w.>-]*\.next\b)");
    for (const SourceFile& file : source_files()) {
        if (folder_of(file.path) == "byte_path" || unit_of(file.path) == "platform/stream")
            continue;
        std::ifstream in(SourceRoot / file.path);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            EXPECT_FALSE(std::regex_search(line, Moved)) << file.path << ":" << number << ": " << line;
        }
    }
}

}  // namespace
