// The floor of a pack converted: every file of a tree copied, in one
// process, to the same path below another folder (made as need be), each
// read and written through one buffer of the size zorve's streams use,
// with nothing done to the bytes.
//
//   copy_tree SOURCE-DIR OUTPUT-DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

unsigned char Buffer[1 << 16];

bool copy_file(const char* from, const char* to) {
    int in = open(from, O_RDONLY);
    if (in < 0)
        return false;
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    bool copied = true;
    for (;;) {
        ssize_t n = read(in, Buffer, sizeof Buffer);
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n && copied;) {
            ssize_t w = write(out, Buffer + done, static_cast<size_t>(n - done));
            copied = w > 0;
            done += w;
        }
    }
    close(in);
    return close(out) == 0 && copied;
}

bool copy_tree(const char* from, const char* to) {
    mkdir(to, 0777);
    DIR* folder = opendir(from);
    if (folder == nullptr)
        return false;
    bool copied = true;
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        char source[4096], target[4096];
        std::snprintf(source, sizeof source, "%s/%s", from, entry->d_name);
        std::snprintf(target, sizeof target, "%s/%s", to, entry->d_name);
        struct stat file {};
        if (lstat(source, &file) != 0)
            copied = false;
        else if (S_ISDIR(file.st_mode))
            copied = copy_tree(source, target) && copied;
        else if (S_ISREG(file.st_mode))
            copied = copy_file(source, target) && copied;
    }
    closedir(folder);
    return copied;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: copy_tree SOURCE-DIR OUTPUT-DIR\n");
        return 2;
    }
    return copy_tree(argv[1], argv[2]) ? 0 : 1;
}
