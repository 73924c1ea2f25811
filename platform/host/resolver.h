// DOS paths on the host drives, one resolver for files, directories,
// searches and programs alike.
//
// A path is resolved component by component, case-insensitively, with
// '\' and '/' both separators, from the drive's root descriptor: each
// directory on the way is opened from the one before it, never through a
// link the kernel follows, so that nothing another process renames on the
// way can lead the walk off the drive.  Only host names that are DOS names
// are visible; ".." stops at the root, and a symbolic link is followed only
// while it stays on the drive (beneath.h), otherwise it hides its name.
// What a path reached is handed back as descriptors and names, for the
// services to act on without resolving anything again.
#pragma once

#include "descriptor.h"

#include <stdint.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace host {

struct Resolved {
    enum Outcome {
        Found,         // an existing entry
        Missing,       // its directory exists; `name` is what it would be called
        Hidden,        // the host has an entry of that name that DOS may not see
        BadName,       // the last component cannot be a DOS name
        NoPath,        // a directory on the way does not exist
        InvalidDrive,
        Failed,        // a host call on the way failed: `error` says how
    } outcome = NoPath;
    uint16_t error = 0;
    int drive = -1;
    // The directory holding the entry (or where it would go) and the
    // entry's host name in it; for the drive's root, the root and "".
    Descriptor directory;
    std::string name;
    // Where the entry's content is: the same as above but for a link, then
    // the entry it leads to, itself no link ("." for a directory).
    Descriptor target_directory;
    std::string target_name;
    // Found and a directory: that directory.
    Descriptor self;
    bool is_directory = false;
    // The drive's root and the entry's path below it, for links met later
    // (in a search) and for messages; host_path is the whole host path.
    Descriptor root;
    std::string root_path;
    std::string place;
    std::string host_path;
};
Resolved resolve(const char* dos_path);
class DriveMap;
Resolved resolve(const char* dos_path, DriveMap& drives);

// A program to start: resolved as any path; when the current drive is
// unmapped, the working directory stands for its current directory and
// its root.
Resolved resolve_program(const char* dos_path);

// The DOS error for a path that was not found: 2 when only its last part
// is missing (or cannot be seen), 3 when the way to it is; the failure's
// own when the look failed.
uint16_t not_found_error(const Resolved& path);

// The status of what a Found path names, a link followed on the drive.
bool status_of(const Resolved& path, struct stat* status);

// The status of the entry `name` of a directory found as `directory`, a
// link followed only while it stays on the drive.
bool entry_status(const Resolved& directory, const std::string& name, struct stat* status);

// The host names of the entries DOS sees in a resolved directory, one for
// each DOS name, in the sorted order of those names.
std::vector<std::string> visible_names(const Resolved& directory);

}  // namespace host
