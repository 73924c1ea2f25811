#include "gathered_writes.h"

#include "dos_services.h"
#include "errors.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace host {

namespace {

// Pieces end on multiples of this, as far into the file as they reach.
constexpr off_t PIECE_BYTES = 1 << 20;

struct Gathering {
    std::unique_ptr<char[]> bytes;
    size_t used = 0;
    off_t written = 0;    // bytes in the file before the gathered ones
    off_t reserved = 0;   // the file's space is reserved up to here
    bool first = true;    // no write yet
};

std::map<int, Gathering>& gatherings()
{
    static std::map<int, Gathering> all;
    return all;
}

// A piece's buffer, kept for the next file.
std::unique_ptr<char[]> spare;

uint16_t write_out(int fd, Gathering& g)
{
    const char* bytes = g.bytes.get();
    size_t count = g.used;
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return dos_error(n == 0 ? ENOSPC : errno);
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    g.written += static_cast<off_t>(g.used);
    g.used = 0;
    return 0;
}

// Space for the file up to `end` at least, up to the next piece when it
// can be had; false when not even `end` can be (a full disk, a size
// limit, a file system without reservations).
bool reserve(int fd, Gathering& g, off_t end)
{
    if (end <= g.reserved)
        return true;
    struct rlimit limit;
    off_t most = -1;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        most = static_cast<off_t>(limit.rlim_cur);
    if (most >= 0 && end > most)
        return false;
    off_t ahead = (end / PIECE_BYTES + 1) * PIECE_BYTES;
    if (most >= 0 && ahead > most)
        ahead = most;
    for (off_t target : {ahead, end}) {
        if (fallocate(fd, FALLOC_FL_KEEP_SIZE, g.reserved, target - g.reserved) == 0) {
            g.reserved = target;
            return true;
        }
    }
    return false;
}

}  // namespace

uint16_t write_through(int fd, const void* buffer, uint16_t count, uint16_t* moved)
{
    // A write of no bytes sets the file's length to the position.
    if (count == 0) {
        struct stat info;
        const off_t position = lseek(fd, 0, SEEK_CUR);
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && position >= 0 && ftruncate(fd, position) != 0)
            return dos_error(errno);
        *moved = 0;
        return 0;
    }
    ssize_t n;
    do
        n = write(fd, buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        n = 0;
    if (n < 0)
        return dos_error(errno);
    *moved = static_cast<uint16_t>(n);
    return 0;
}

void start_gathering(int fd)
{
    // A program that ends with files open has them closed, and written
    // out, as DOS does.  (The table first: it must outlive the handler.)
    auto& all = gatherings();
    static const bool at_exit = atexit([] {
        while (!gatherings().empty())
            flush_gathered(gatherings().begin()->first, true);
    }) == 0;
    (void)at_exit;
    all[fd] = Gathering{};
}

bool gathers(int fd)
{
    return gatherings().count(fd) != 0;
}

uint16_t gather_write(int fd, const void* buffer, uint16_t count, uint16_t* moved)
{
    Gathering& g = gatherings()[fd];
    const off_t end = g.written + static_cast<off_t>(g.used) + count;
    if (g.first) {
        g.first = false;
        const uint16_t error = write_through(fd, buffer, count, moved);
        g.written = g.reserved = *moved;
        if (error != 0 || *moved < count)
            flush_gathered(fd, true);
        return error;
    }
    if (count == 0 || !reserve(fd, g, end)) {
        // What may not fit is the host's own write to find out.
        if (const uint16_t error = flush_gathered(fd, true))
            return error;
        return write_through(fd, buffer, count, moved);
    }
    if (!g.bytes)
        g.bytes = spare ? std::move(spare) : std::unique_ptr<char[]>(new char[PIECE_BYTES]);
    const char* bytes = static_cast<const char*>(buffer);
    size_t left = count;
    while (left > 0) {
        // Up to the end of the piece the gathered bytes are in.
        const off_t at = g.written + static_cast<off_t>(g.used);
        const size_t room = static_cast<size_t>((at / PIECE_BYTES + 1) * PIECE_BYTES - at);
        const size_t n = left < room ? left : room;
        memcpy(g.bytes.get() + g.used, bytes, n);
        g.used += n;
        bytes += n;
        left -= n;
        if (n == room) {
            if (const uint16_t error = write_out(fd, g)) {
                *moved = 0;
                return error;
            }
        }
    }
    *moved = count;
    return 0;
}

uint16_t flush_gathered(int fd, bool finish)
{
    auto it = gatherings().find(fd);
    if (it == gatherings().end())
        return 0;
    Gathering& g = it->second;
    uint16_t error = g.used ? write_out(fd, g) : 0;
    if (finish) {
        // Space reserved beyond the end goes back.
        if (g.reserved > g.written && ftruncate(fd, g.written) != 0 && error == 0)
            error = dos_error(errno);
        if (g.bytes)
            spare = std::move(g.bytes);
        gatherings().erase(it);
    }
    return error;
}

}  // namespace host
