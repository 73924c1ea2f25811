// DOS paths to host paths, one resolver for files, directories, searches
// and programs alike.
//
// A path is resolved component by component, case-insensitively, with
// '\' and '/' both separators.  Only host names that are DOS names are
// visible; no path leaves its drive (".." stops at the root, a symbolic
// link leading outside is not followed and hides its name).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace host {

struct Resolved {
    enum Outcome {
        Found,         // host_path names an existing entry
        Missing,       // its directory exists; host_path is where it would go
        Hidden,        // the host has an entry of that name that DOS may not see
        BadName,       // the last component cannot be a DOS name
        NoPath,        // a directory on the way does not exist
        InvalidDrive,
    } outcome;
    int drive;
    std::string host_path;
    std::string directory;   // host path of the directory that holds it
    std::string name;        // the last component: as found, or as DOS would write it
    std::string root;        // real host path of the drive's directory
    bool is_directory;       // Found: whether it is one
};
Resolved resolve(const char* dos_path);
class DriveMap;
Resolved resolve(const char* dos_path, DriveMap& drives);

// A program to start: resolved as any path; when the current drive is
// unmapped, the working directory stands for its current directory and
// its root.
Resolved resolve_program(const char* dos_path);

// The DOS error for a path that was not found: 2 when only its last part
// is missing (or cannot be seen), 3 when the way to it is.
uint16_t not_found_error(const Resolved& path);

// The host names of the entries DOS sees in a resolved directory, one for
// each DOS name, in the sorted order of those names.
std::vector<std::string> visible_names(const Resolved& directory);

}  // namespace host
