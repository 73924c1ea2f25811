// Host directories as DOS looks names up in them: one read of a
// directory serves every lookup and search until the directory changes.
//
// A listing belongs to the directory a walk reached, by its device and
// inode, not to a path: a path that comes to lead elsewhere gets the
// other directory's listing.  It is kept across calls only where the
// kernel reports every change to that very directory (inotify, on a local
// file system): a change made by another process drops it, one this
// process makes goes into it, and the directory's removal or unmounting
// ends it, so that a reused device and inode find nothing kept.
// Elsewhere a directory is read afresh in each call, and so is every one
// at the start of a run, until its reads have cost about what an instance
// that has held watches costs to close at exit: a short run, such as a
// one-file copy, makes none.
#pragma once

#include "descriptor.h"

#include <sys/stat.h>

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
    mutable Descriptor opened = {};   // the directory it names, once opened (see subdirectory)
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
    int watch = -1;                // the inotify watch that keeps it, if any
    unsigned long call = 0;        // without one: the call that read it
    std::vector<std::string> own_changes;   // events this process has caused, still to come
};

// Brings the kept listings up to date with what the kernel has reported,
// and begins a new call: a listing no watch keeps is read again.  Once at
// the start of each call that looks at directories.
void take_reports();

// The listing of the directory open as `directory` (O_PATH will do) as it
// is now; null when it cannot be read.  Valid until the next call.
const Listing* listing_of(const Descriptor& directory);

// What this process did to a directory's entries, so that a kept listing
// stays true.
void entry_created(const Descriptor& directory, const std::string& name, bool is_directory);
void entry_removed(const Descriptor& directory, const std::string& name);

// The directory `entry` of `listing` names (no link), opened from `parent`,
// the listing's own directory.  Under a watch the descriptor is kept with
// the entry, for the walks of later calls: whatever renames or removes the
// name drops the listing and it, and any change of the mount table (a
// mount over the name, which no watch reports) drops every one kept.
Descriptor subdirectory(const Listing& listing, const DirectoryEntry& entry, int parent);

// For tests: `never` keeps no listing across calls, as on a file system
// whose changes the kernel does not report; `always` watches from the
// first read; `after_reads`, the default, once the run has read enough,
// counted from this call.  Each drops every listing and the instance.
enum class Watching { never, always, after_reads };
void watch_directories(Watching when);

// Whether the kernel reports every change to the file system of `fd`,
// whoever makes it.
bool reports_every_change(int fd);

}  // namespace host
