// On the host: the same device and inode, which links and drives mapped
// into one another cannot hide.
#include "same_file.h"

#include "resolver.h"

#include <sys/stat.h>

bool same_file(const char* a, const char* b)
{
    // The second is a copy's target, most often not there yet.
    const host::Resolved second = host::resolve(b);
    if (second.outcome != host::Resolved::Found)
        return false;
    const host::Resolved first = host::resolve(a);
    struct stat one, other;
    return host::status_of(first, &one) && host::status_of(second, &other) && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}
