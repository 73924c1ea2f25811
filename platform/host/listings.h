// Host directories as DOS looks names up in them: one read of a
// directory serves every lookup and search until the directory changes.
//
// On a local file system the kernel reports every change to a directory
// that is kept (inotify): a change made by another process drops the
// listing, one this process makes goes into it.  Elsewhere a listing is
// kept while the directory's device, inode, modification and change
// times stay as they were, and only when those times lay a whole
// timestamp tick before the read: a change in the same tick as the one
// before it would leave them as they are, and no change of this process
// can be told from another's.  The change time is there because no
// program can set it back.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

struct DirectoryEntry {
    std::string name;     // the host's name
    bool is_directory;    // false for a link: where it leads may change
    bool is_link;
    bool is_special = false;   // neither a file nor a directory nor a link: a FIFO, a device, a socket
};

// The entries of a directory.
class Listing {
public:
    // The entries whose names equal `name` ignoring case: the one of
    // exactly that name first, then the upper-case one, then the rest.
    std::vector<const DirectoryEntry*> named(std::string_view name) const;
    // One entry for each name ignoring case, in the sorted order of the
    // names in upper case.
    std::vector<const DirectoryEntry*> in_name_order() const;

    std::vector<DirectoryEntry> entries;
    // Entries by name in upper case, for a listing that serves many
    // lookups; built on the first, dropped when entries change.
    mutable std::unordered_multimap<std::string, size_t> index;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified = {}, changed = {};
    int watch = -1;        // the inotify watch that keeps it, if any
    bool kept = false;     // without a watch: whether the times may keep it
    std::vector<std::string> own_changes;   // events this process has caused, still to come
};

// Brings the kept listings up to date with what the kernel has reported;
// once at the start of each call that looks at directories.
void take_reports();

// The listing of a host directory as it is now (reports taken); null when
// it cannot be read.  `status`, when given, is the directory's, just taken.  Valid
// until the next call.
const Listing* listing_of(const std::string& directory, const struct stat* status = nullptr);

// What this process did to a directory's entries, so that a kept listing
// stays true.
void entry_created(const std::string& directory, const std::string& name, bool is_directory);
void entry_removed(const std::string& directory, const std::string& name);

// Whether a listing read at `read_at` of a directory with these times may
// serve later calls while the times stay the same.
bool times_settled(const timespec& modified, const timespec& changed, const timespec& read_at);

}  // namespace host
