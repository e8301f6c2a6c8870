/*
 * Maps paths of the source tree to the output tree and remembers the folders that could not be
 * made. enter_output_folder has to run for a folder before its sources are asked about, since
 * output_folder_failure only looks through the failures recorded there.
 */
#include "batch/output_tree.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/display_files.h"

namespace {

char* copy_of(const char* text) {
    std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

void output_path(const OutputTree& tree, char* to, std::size_t room, const char* relative, std::size_t length,
                 const char* ending) {
    std::size_t root_length = std::strlen(tree.root);
    // Trailing slashes go but a lone / stays: root out// with the first 3 bytes of a/b.c and the
    // ending .bbs gives out/a/b.bbs, and root / gives /a/b.bbs.
    while (root_length > 1 && tree.root[root_length - 1] == '/')
        --root_length;
    bool slash = length != 0 && !(root_length == 1 && tree.root[0] == '/');
    std::snprintf(to, room, "%.*s%s%.*s%s", static_cast<int>(root_length), tree.root, slash ? "/" : "",
                  static_cast<int>(length), relative, ending);
}

void enter_output_folder(OutputTree& tree, const TreeEntry& folder) {
    if (!folder.holds_sources)
        return;
    char path[TreePathRoom + 64];
    output_path(tree, path, sizeof path, folder.relative, std::strlen(folder.relative), "");
    if (make_folders(path)) {
        remove_stale_temporaries(path);
        return;
    }
    char reason[sizeof path + 128];
    std::snprintf(reason, sizeof reason, "cannot make the directory %s: %s", path, std::strerror(errno));
    if (tree.failed_count == tree.failed_room) {
        std::size_t room = tree.failed_room == 0 ? 8 : tree.failed_room * 2;
        void* grown = std::realloc(tree.failed, room * sizeof(OutputTree::FailedFolder));
        // The failure then goes unrecorded, while those recorded earlier stay intact.
        if (grown == nullptr)
            return;
        tree.failed = static_cast<OutputTree::FailedFolder*>(grown);
        tree.failed_room = room;
    }
    // Copied because reason is a local array; the entry counts only when both copies exist, so the
    // lookup meets no null.
    OutputTree::FailedFolder failed{copy_of(folder.relative), copy_of(reason)};
    if (failed.relative != nullptr && failed.reason != nullptr)
        tree.failed[tree.failed_count++] = failed;
}

const char* output_folder_failure(const OutputTree& tree, const char* relative) {
    if (tree.failed_count == 0)
        return nullptr;
    // A source without a slash gets length 0 and matches a folder recorded with an empty path.
    // Lengths are compared first, so a/b does not match a/bc.
    const char* slash = std::strrchr(relative, '/');
    std::size_t length = slash != nullptr ? static_cast<std::size_t>(slash - relative) : 0;
    for (std::size_t i = 0; i < tree.failed_count; ++i)
        if (std::strlen(tree.failed[i].relative) == length && std::memcmp(tree.failed[i].relative, relative, length) == 0)
            return tree.failed[i].reason;
    return nullptr;
}
