// On the host: the same device and inode, which links and drives mapped
// into one another cannot hide.
#include "same_file.h"

#include "resolver.h"

#include <sys/stat.h>

bool same_file(const char* a, const char* b)
{
    const host::Resolved first = host::resolve(a);
    const host::Resolved second = host::resolve(b);
    struct stat one, other;
    return first.outcome == host::Resolved::Found && second.outcome == host::Resolved::Found &&
           stat(first.host_path.c_str(), &one) == 0 && stat(second.host_path.c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}
