/*
 * Walks a folder tree depth first without recursion, handing out one entry a call. A stack of
 * listings holds a sorted listing for each folder from the root down to the current one, and one
 * path buffer is extended and cut as the walk goes down and up. Entering a folder reads it whole
 * and closes it before its entries are visited, so no directory stays open between calls. A walk
 * is started, asked for entries until there are none, then ended to free the stack;
 * open_regular_file stands apart and opens what the walk names.
 */
#include "scan/tree_walk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor.h"

namespace {

// Makes room for `need` elements of `size` bytes in the block; false when
// the memory cannot be had.
bool grow(void*& block, std::size_t& room, std::size_t need, std::size_t size) {
    // Room starts at 64 elements and doubles: a need of 65 gives 128. On failure block and room
    // stay as they were, so the old elements are still valid and still to be freed by their owner.
    if (need <= room)
        return true;
    std::size_t more = room < 64 ? 64 : room * 2;
    while (more < need)
        more *= 2;
    void* moved = std::realloc(block, more * size);
    if (moved == nullptr)
        return false;
    block = moved;
    room = more;
    return true;
}

template <typename T>
bool grow(T*& block, std::size_t& room, std::size_t need) {
    // A T*& cannot bind to void*&, so the pointer goes through a local. It is written back on
    // failure too, when it is unchanged.
    void* p = block;
    bool grown = grow(p, room, need, sizeof(T));
    block = static_cast<T*>(p);
    return grown;
}

// Which ending the name has, in any case, with at least one byte before it;
// -1 for none.
int ending_of(const TreeWalk& walk, const char* name, std::size_t length) {
    for (unsigned i = 0; i < walk.ending_count; ++i) {
        std::size_t n = std::strlen(walk.endings[i]);
        // A name that is nothing but the ending, such as ".ans", is no source.
        if (length <= n)
            continue;
        const char* tail = name + length - n;
        bool same = true;
        for (std::size_t k = 0; k < n && same; ++k) {
            unsigned char a = static_cast<unsigned char>(tail[k]), b = static_cast<unsigned char>(walk.endings[i][k]);
            // Only A to Z are folded, whatever the locale; bytes from 128 up must match exactly.
            same = (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

using Item = FolderListing::Item;

// Byte by byte, a folder's name as if "/" followed it, so that the entries
// come in the order of the paths below them.
int compare_paths(const void* a, const void* b) {
    const Item& x = *static_cast<const Item*>(a);
    const Item& y = *static_cast<const Item*>(b);
    for (std::size_t i = 0;; ++i) {
        // Past its end a name yields -1, below any byte, so a prefix sorts first; a folder yields
        // "/" once before that. Folder "a" thus comes after file "a.ans", as "/" is 0x2F and "."
        // is 0x2E, just as "a/x.ans" comes after "a.ans".
        int p = i < x.length ? static_cast<unsigned char>(x.name[i]) : i == x.length && x.is_folder ? '/' : -1;
        int q = i < y.length ? static_cast<unsigned char>(y.name[i]) : i == y.length && y.is_folder ? '/' : -1;
        if (p != q || p < 0)
            return p < q ? -1 : p > q;
    }
}

// By the name without its ending, then in the walk's order.
int compare_stems(const void* a, const void* b) {
    const Item& x = **static_cast<const Item* const*>(a);
    const Item& y = **static_cast<const Item* const*>(b);
    std::size_t n = x.stem_length < y.stem_length ? x.stem_length : y.stem_length;
    int c = std::memcmp(x.name, y.name, n);
    if (c != 0)
        return c;
    if (x.stem_length != y.stem_length)
        return x.stem_length < y.stem_length ? -1 : 1;
    // qsort keeps no order among equals, so the addresses decide: the items are already sorted,
    // and a lower address means earlier in the walk.
    return &x < &y ? -1 : &x > &y;
}

// Reads the entries of the folder at walk.path (path_length bytes) that the
// walk visits, folders and sources, and sorts them. Returns 0 or the
// reason it could not.
int read_listing(TreeWalk& walk, FolderListing& listing, bool is_root) {
    listing.names_size = listing.count = listing.visited = 0;
    // Below the root O_NOFOLLOW makes the open fail if a link has taken the folder's place since
    // its parent was read. The root may be a link.
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW);
    int fd;
    do
        fd = open(walk.path, flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        int error = errno;
        // The descriptor passes to the DIR only when fdopendir succeeds, after which closedir
        // closes it; here it must be closed by hand.
        close(fd);
        return error;
    }
    int error = 0;
    for (;;) {
        // readdir returns nullptr both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        dirent* entry = readdir(folder);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        std::size_t length = std::strlen(name);
        bool is_folder = false;
#ifdef DT_DIR
        if (entry->d_type == DT_DIR)
            is_folder = true;
        else if (entry->d_type == DT_UNKNOWN)
#endif
        {
            // The file system does not say: the entry itself, not where a link leads.
            struct stat file {};
            if (listing.path_length + 1 + length < TreePathRoom) {
                walk.path[listing.path_length] = '/';
                std::memcpy(walk.path + listing.path_length + 1, name, length + 1);
                is_folder = lstat(walk.path, &file) == 0 && S_ISDIR(file.st_mode);
                // Cuts the path back to the folder, as the next entry and the caller expect to
                // find it.
                walk.path[listing.path_length] = '\0';
            }
        }
        int ending = is_folder ? -1 : ending_of(walk, name, length);
        if (!is_folder && ending < 0)
            continue;
        if (!grow(listing.names, listing.names_room, listing.names_size + length + 1) ||
            !grow(listing.items, listing.items_room, listing.count + 1)) {
            error = ENOMEM;
            break;
        }
        std::memcpy(listing.names + listing.names_size, name, length + 1);
        std::size_t stem = ending < 0 ? length : length - std::strlen(walk.endings[ending]);
        // The name is kept as an offset for now, because a later grow may move the names block;
        // the pointers are set once reading is done.
        listing.items[listing.count++] =
            Item{nullptr, listing.names_size, length, stem, ending < 0 ? 0u : static_cast<unsigned>(ending), is_folder,
                 nullptr};
        listing.names_size += length + 1;
    }
    closedir(folder);
    if (error != 0)
        return error;
    for (std::size_t i = 0; i < listing.count; ++i)
        listing.items[i].name = listing.names + listing.items[i].name_at;
    if (listing.count > 1)
        std::qsort(listing.items, listing.count, sizeof(Item), compare_paths);

    // Sources with the same name but for the ending make the same display file.
    std::size_t sources = 0;
    for (std::size_t i = 0; i < listing.count; ++i)
        sources += !listing.items[i].is_folder;
    if (!grow(listing.by_stem, listing.by_stem_room, sources))
        return ENOMEM;
    std::size_t n = 0;
    // Pointers into items are taken only after the sort, which moves the items about.
    for (std::size_t i = 0; i < listing.count; ++i)
        if (!listing.items[i].is_folder)
            listing.by_stem[n++] = &listing.items[i];
    if (n > 1)
        std::qsort(listing.by_stem, n, sizeof(Item*), compare_stems);
    // Each pass takes one run of equal stems. With a.ANS, a.ans and a.asc, in that order, the
    // first gets a.ans as its twin and the other two get a.ANS; a source alone in its run keeps
    // nullptr.
    for (std::size_t first = 0, end; first < n; first = end) {
        end = first + 1;
        while (end < n && listing.by_stem[end]->stem_length == listing.by_stem[first]->stem_length &&
               std::memcmp(listing.by_stem[end]->name, listing.by_stem[first]->name,
                           listing.by_stem[first]->stem_length) == 0)
            ++end;
        if (end - first < 2)
            continue;
        for (std::size_t k = first; k < end; ++k)
            listing.by_stem[k]->twin = listing.by_stem[k == first ? first + 1 : first];
    }
    return 0;
}

bool holds_sources(const FolderListing& listing) {
    for (std::size_t i = 0; i < listing.count; ++i)
        if (!listing.items[i].is_folder)
            return true;
    return false;
}

// The part of the walk's path below the root, for a path of that length.
const char* relative_of(const TreeWalk& walk, std::size_t path_length) {
    if (path_length <= walk.root_length)
        return "";
    // Skips the joining slash, unless the root is "/" and ends in it: below "art" the relative
    // part starts at byte 4, below "/" at byte 1.
    return walk.path + walk.root_length + (walk.root_length > 0 && walk.path[walk.root_length - 1] == '/' ? 0 : 1);
}

// Enters the folder at walk.path, one deeper: its Folder entry, or
// FolderFailed when it cannot be read.
void enter_folder(TreeWalk& walk, std::size_t path_length, TreeEntry& entry) {
    entry.path = walk.path;
    entry.relative = relative_of(walk, path_length);
    std::size_t room = walk.folders_room;
    if (!grow(walk.folders, walk.folders_room, walk.depth + 1)) {
        entry.kind = TreeEntryKind::FolderFailed;
        entry.error = ENOMEM;
        return;
    }
    // realloc leaves new slots uninitialised, so those from the old room up are constructed here.
    // Older slots keep their buffers, which the next folder at that depth uses again.
    for (std::size_t i = room; i < walk.folders_room; ++i)
        new (&walk.folders[i]) FolderListing{};
    FolderListing& listing = walk.folders[walk.depth];
    listing.path_length = path_length;
    int error = read_listing(walk, listing, walk.depth == 0);
    if (error != 0) {
        entry.kind = TreeEntryKind::FolderFailed;
        entry.error = error;
        return;
    }
    // Raised only after a successful read: a folder that fails is never visited, and the walk goes
    // on in its parent.
    ++walk.depth;
    entry.kind = TreeEntryKind::Folder;
    entry.holds_sources = holds_sources(listing);
}

}  // namespace

void start_tree_walk(TreeWalk& walk, const char* root, const char* const* endings, unsigned count) {
    // The endings are not copied, so the array must outlive the walk.
    walk.endings = endings;
    walk.ending_count = count;
    std::size_t length = std::strlen(root);
    // "art//" becomes "art", but "/" keeps its one slash.
    while (length > 1 && root[length - 1] == '/')
        --length;
    if (length >= TreePathRoom)
        length = TreePathRoom - 1;
    std::memcpy(walk.path, root, length);
    walk.path[length] = '\0';
    walk.root_length = length;
    walk.depth = 0;
    walk.started = false;
}

bool next_tree_entry(TreeWalk& walk, TreeEntry& entry) {
    entry = TreeEntry{};
    if (!walk.started) {
        walk.started = true;
        enter_folder(walk, walk.root_length, entry);
        return true;
    }
    while (walk.depth > 0) {
        FolderListing& listing = walk.folders[walk.depth - 1];
        // This folder is done; its slot and buffers stay for the next folder at this depth.
        if (listing.visited == listing.count) {
            --walk.depth;
            continue;
        }
        const Item& item = listing.items[listing.visited++];
        // The root "/" has its slash already.
        std::size_t at = listing.path_length;
        // Used as a number below: 1 where a slash must be added, 0 right below the root "/".
        bool slash = !(at == 1 && walk.path[0] == '/');
        std::size_t length = at + slash + item.length;
        entry.path = walk.path;
        if (length >= TreePathRoom) {
            // Too long to name whole: the entry fails, named by its folder.
            walk.path[at] = '\0';
            entry.kind = item.is_folder ? TreeEntryKind::FolderFailed : TreeEntryKind::Source;
            entry.error = ENAMETOOLONG;
            entry.relative = relative_of(walk, at);
            return true;
        }
        if (slash)
            walk.path[at] = '/';
        // Overwrites whatever a deeper folder left. The first `at` bytes are still this folder's
        // path, since entries below it write only after them.
        std::memcpy(walk.path + at + slash, item.name, item.length + 1);
        if (item.is_folder) {
            // May move walk.folders, which leaves `listing` dangling; hence the return straight
            // after.
            enter_folder(walk, length, entry);
            return true;
        }
        entry.kind = TreeEntryKind::Source;
        entry.relative = relative_of(walk, length);
        // Counted from the start of the relative path: for "art/sub/a.ans" below "art" the name
        // starts at 4 and its stem is 1 long, giving 5 for "sub/a".
        entry.stem_length = static_cast<std::size_t>(walk.path + at + slash - entry.relative) + item.stem_length;
        entry.ending = item.ending;
        if (item.twin != nullptr) {
            std::memcpy(walk.twin_path, walk.path, at + slash);
            std::memcpy(walk.twin_path + at + slash, item.twin->name, item.twin->length + 1);
            entry.twin = walk.twin_path;
        }
        return true;
    }
    return false;
}

void end_tree_walk(TreeWalk& walk) {
    // Goes by folders_room, not depth, because slots above the current depth still own buffers.
    // Slots never used hold null pointers, which free accepts.
    for (std::size_t i = 0; i < walk.folders_room; ++i) {
        std::free(walk.folders[i].names);
        std::free(walk.folders[i].items);
        std::free(walk.folders[i].by_stem);
    }
    std::free(walk.folders);
    walk.folders = nullptr;
    walk.folders_room = walk.depth = 0;
}

bool open_regular_file(InputStream& in, const char* path, const char*& what) {
    auto kind_of = [](mode_t mode) {
        return S_ISDIR(mode) ? "a directory" : S_ISFIFO(mode) ? "a FIFO" : S_ISCHR(mode) ? "a character device"
             : S_ISBLK(mode) ? "a block device" : S_ISSOCK(mode) ? "a socket" : "not a regular file";
    };
    what = nullptr;
    struct stat file {};
    // Looked at by name first, so that a FIFO or device is turned away without being opened.
    if (stat(path, &file) != 0)
        return false;
    if (!S_ISREG(file.st_mode)) {
        what = kind_of(file.st_mode);
        // errno 0 tells the caller to read `what` instead.
        errno = 0;
        return false;
    }
    // Not blocking, should it have become a FIFO meanwhile; and checked again.
    int fd;
    do
        fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        what = kind_of(file.st_mode);
        close(fd);
        errno = 0;
        return false;
    }
    // O_NONBLOCK changes nothing for a regular file's reads: it stays set.
    if (fd <= 2 && (fd = keep_off_standard_streams(fd)) < 0)
        return false;
    open_input_fd(in, fd, path);
    return true;
}
