// The output tree of zorve-batch: the folder given, then the same paths as
// below the source folder. Its folders are made as the walk enters the
// source folders that hold sources, with the temporaries an earlier run
// left in them removed; one that cannot be made fails every source of its
// folder.
#pragma once

#include <cstddef>

#include "scan/tree_walk.h"

struct OutputTree {
    const char* root = nullptr;  // as given
    struct FailedFolder {
        char* relative;  // below the root
        char* reason;
    };
    FailedFolder* failed = nullptr;
    std::size_t failed_count = 0, failed_room = 0;
};

// The output path of `length` bytes of a path below the source folder,
// followed by `ending`.
void output_path(const OutputTree& tree, char* to, std::size_t room, const char* relative, std::size_t length,
                 const char* ending);

// A folder of the source tree entered.
void enter_output_folder(OutputTree& tree, const TreeEntry& folder);

// Why the output folder of the source at `relative` could not be made, or
// nullptr.
const char* output_folder_failure(const OutputTree& tree, const char* relative);
