// Writes a file through a memory mapping whose descriptor it closes at once,
// as a linker or a download tool may, one step per line read:
//   mapwriter shared|private|readonly FILE SIZE
// maps FILE (made SIZE bytes long), closes the descriptor, writes the first
// half and says "part"; on a line writes the rest and says "whole"; on the
// next unmaps it and says "unmapped"; ends at the end of its input, at any
// step.
// "private" writes a copy of its own (nothing reaches the file), "readonly"
// only reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

static void say(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

static bool nextLine()
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: mapwriter shared|private|readonly FILE SIZE\n");
        return 2;
    }
    const bool shared = std::strcmp(argv[1], "shared") == 0;
    const bool readOnly = std::strcmp(argv[1], "readonly") == 0;
    const off_t size = std::atoll(argv[3]);
    const int fd = ::open(argv[2], shared ? O_RDWR | O_CREAT : O_RDONLY, 0755);
    if (fd < 0 || (shared && ::ftruncate(fd, size) != 0)) {
        std::perror(argv[2]);
        return 1;
    }
    char *map = static_cast<char *>(::mmap(nullptr, size_t(size),
                                           readOnly ? PROT_READ : PROT_READ | PROT_WRITE,
                                           readOnly || shared ? MAP_SHARED : MAP_PRIVATE, fd, 0));
    ::close(fd);
    if (map == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    if (!readOnly)
        std::memset(map, 'x', size_t(size / 2));
    say("part");
    if (!nextLine())
        return 0;
    if (!readOnly)
        std::memset(map + size / 2, 'x', size_t(size - size / 2));
    say("whole");
    if (!nextLine())
        return 0;
    ::munmap(map, size_t(size));
    say("unmapped");
    while (nextLine()) { }
    return 0;
}
