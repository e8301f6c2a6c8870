// The sources of a tree, as zorve-scan and zorve-batch read a pack: every
// file below a folder whose name ends in one of the endings (in any case),
// in the order of their paths byte by byte, as a sorted list of them
// would have them. Links to folders are not followed, so that no tree
// loops; links to files are sources like the files. Only regular files are
// read: a FIFO or a device under such a name is never opened.
#pragma once

#include <cstddef>

#include "platform/stream.h"

// The longest path the walk builds, its end included.
constexpr std::size_t TreePathRoom = 4096;

enum class TreeEntryKind : unsigned char {
    Folder,        // a folder entered, before the entries in it
    FolderFailed,  // a folder that cannot be read: `error`
    Source,        // a file whose name ends in one of the endings, whatever kind of file it is
};

struct TreeEntry {
    TreeEntryKind kind = TreeEntryKind::Folder;
    const char* path = "";       // the folder given, then the names below it, joined by "/"
    const char* relative = "";   // the part of the path below the folder given ("" for that folder)
    int error = 0;               // FolderFailed; a Source whose path is too long
    bool holds_sources = false;  // Folder: whether any source stands in it (not below)
    // Source: the relative path without its ending, and which ending it is.
    std::size_t stem_length = 0;
    unsigned ending = 0;
    // Source: another source of the same folder with the same name but for
    // its ending (a.ans and a.ANS), the first in the order of the walk, or
    // nullptr; its path as `path` is.
    const char* twin = nullptr;
};

// A folder's entries that the walk visits, sorted, and how many it has visited.
struct FolderListing {
    struct Item {
        const char* name;      // in names, once all are read
        std::size_t name_at;   // its place in names while they are read
        std::size_t length;
        std::size_t stem_length;  // sources: the name without its ending
        unsigned ending;
        bool is_folder;
        const Item* twin;
    };
    char* names = nullptr;  // each name with its NUL
    std::size_t names_size = 0, names_room = 0;
    Item* items = nullptr;
    std::size_t count = 0, items_room = 0, visited = 0;
    Item** by_stem = nullptr;  // the sources, for finding twins
    std::size_t by_stem_room = 0;
    std::size_t path_length = 0;  // of the folder's path in the walk's path
};

struct TreeWalk {
    const char* const* endings = nullptr;
    unsigned ending_count = 0;
    char path[TreePathRoom] = {};
    char twin_path[TreePathRoom] = {};
    std::size_t root_length = 0;
    bool started = false;
    FolderListing* folders = nullptr;  // one for each folder from the root down to the one being read
    std::size_t depth = 0, folders_room = 0;
};

// Starts a walk of the folder `root`, for the names that end in one of the
// `count` endings (".ans", say). The root is read as given, a link to a
// folder too; slashes at its end are left out of the paths.
void start_tree_walk(TreeWalk& walk, const char* root, const char* const* endings, unsigned count);

// The next entry of the walk; false when there is none. Its texts last
// until the next call.
bool next_tree_entry(TreeWalk& walk, TreeEntry& entry);

// Gives back the walk's memory.
void end_tree_walk(TreeWalk& walk);

// Opens a file for reading only where it is a regular file (a link to one
// too): anything else is not opened at all, so that a FIFO or a device does
// not block the reader or feed it for ever. Returns false with errno set
// to the reason, or with errno 0 and `what` naming what the file is ("a
// FIFO", "a directory", ...).
bool open_regular_file(InputStream& in, const char* path, const char*& what);
