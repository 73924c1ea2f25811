#include "beneath.h"

#include "drives.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace host {

namespace {

// As many links on one way as the kernel follows.
constexpr int MOST_LINKS = 40;

bool kernel_resolution = true;   // until the kernel says it has none

void split_into(const std::string& path, std::deque<std::string>& parts, bool in_front)
{
    std::deque<std::string> found;
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        if (end > at)
            found.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    parts.insert(in_front ? parts.begin() : parts.end(), found.begin(), found.end());
}

Descriptor duplicate(int fd)
{
    return Descriptor(fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// The directory `path` names below `root`, by the kernel: -1 and errno
// ENOSYS where it cannot.
int open_by_kernel(int root, const std::string& path)
{
    open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (int tries = 0; tries < 8; ++tries) {
        const long fd = syscall(SYS_openat2, root, path.empty() ? "." : path.c_str(), &how, sizeof how);
        // EAGAIN: a rename or mount on the way while it looked; again.
        if (fd >= 0 || errno != EAGAIN)
            return static_cast<int>(fd);
    }
    return -1;
}

// The same one component at a time, never through a link the kernel
// follows: each is read here and its text walked in its place.
Descriptor open_by_walk(int root, const std::string& path)
{
    std::vector<Descriptor> way;   // the directories below the root
    std::deque<std::string> parts;
    split_into(path, parts, false);
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (way.empty())
                return {};
            way.pop_back();
            continue;
        }
        const int here = way.empty() ? root : way.back().fd();
        Descriptor next(openat(here, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status;
        if (!next || fstat(next.fd(), &status) != 0)
            return {};
        if (S_ISDIR(status.st_mode)) {
            way.push_back(std::move(next));
            continue;
        }
        char text[PATH_MAX];
        const ssize_t n = S_ISLNK(status.st_mode) ? readlinkat(next.fd(), "", text, sizeof text) : -1;
        if (n <= 0 || n == sizeof text || text[0] == '/' || ++links > MOST_LINKS)
            return {};
        split_into(std::string(text, static_cast<size_t>(n)), parts, true);
    }
    return way.empty() ? duplicate(root) : way.back();
}

Descriptor open_directory_beneath(int root, const std::string& path)
{
    if (kernel_resolution) {
        const int fd = open_by_kernel(root, path);
        if (fd >= 0)
            return Descriptor(fd);
        // Renames that keep the kernel trying again are no answer: the walk
        // gives one, as safe, for this call; the next asks the kernel again.
        if (errno == EAGAIN)
            return open_by_walk(root, path);
        // Seccomp filters answer EPERM for a call they do not know.
        if (errno != ENOSYS && errno != EPERM)
            return {};
        kernel_resolution = false;
    }
    return open_by_walk(root, path);
}

}  // namespace

void use_kernel_resolution(bool use)
{
    kernel_resolution = use;
}

bool reach_beneath(int root, const std::string& root_real_path, const std::string& path, LinkEnd* end)
{
    std::string way = path;
    for (int links = 0;; ++links) {
        const size_t slash = way.rfind('/');
        const std::string directory = slash == std::string::npos ? std::string() : way.substr(0, slash);
        const std::string last = slash == std::string::npos ? way : way.substr(slash + 1);
        if (last.empty() || last == "." || last == "..") {
            end->directory = open_directory_beneath(root, way);
            end->name.assign(1, '.');
            return end->directory && fstat(end->directory.fd(), &end->status) == 0;
        }
        end->directory = open_directory_beneath(root, directory);
        if (!end->directory || fstatat(end->directory.fd(), last.c_str(), &end->status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (!S_ISLNK(end->status.st_mode)) {
            end->name = last;
            return true;
        }
        char text[PATH_MAX];
        const ssize_t n = readlinkat(end->directory.fd(), last.c_str(), text, sizeof text);
        if (n <= 0 || n == sizeof text || links == MOST_LINKS)
            return false;
        const std::string target(text, static_cast<size_t>(n));
        if (target[0] != '/') {
            way = directory;
            if (!way.empty())
                way += '/';
            way += target;
        } else if (is_inside(target, root_real_path)) {
            way = target.substr(root_real_path == "/" ? 1 : root_real_path.size());
            if (!way.empty() && way[0] == '/')
                way.erase(0, 1);
        } else {
            return false;
        }
    }
}

}  // namespace host
