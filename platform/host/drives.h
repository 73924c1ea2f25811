// The host's model of DOS drives and names.
//
// DOS_DRIVE_A ... DOS_DRIVE_Z name the host directory behind each drive
// letter, looked up afresh on every access so that a change behind a
// drive (a diskette change) is seen at once.  The current drive is the
// mapped drive whose directory holds the working directory (the deepest),
// otherwise C; its current directory is the working directory's place
// below it, every other drive's is its root.
//
// Names are resolved component by component, case-insensitively.  Only
// host names that are valid DOS 8.3 names are visible; no path leaves its
// drive's directory (".." stops at the root, a symbolic link leading
// outside is not followed).
#pragma once

#include <stdint.h>

#include <string>

namespace host {

constexpr int DRIVE_LETTERS = 26;

// Host directory behind drive 0 (A) to 25 (Z); empty when unmapped or
// when it names no directory.
std::string drive_root(int drive);
int current_drive();
void select_drive(int drive);
// Logical drives DOS would count: the highest mapped letter, at least 5.
int drive_count();

bool is_dos_name(const std::string& name);

// Whether a host path names a directory (following links).
bool is_directory(const std::string& path);

// Whether the entry `name` of the drive directory `directory` may be seen:
// a DOS name, and not a symbolic link that leads off the drive.
bool is_visible(int drive, const std::string& directory, const std::string& name);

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
};
Resolved resolve(const char* dos_path);

// The DOS error for a path that was not found: 2 when only its last part
// is missing (or cannot be seen), 3 when the way to it is.
uint16_t not_found_error(const Resolved& path);

// Free-space figures that stand in for statvfs: DOS_DRIVE_<X>_SPACE set to
// "bytes per sector,sectors per cluster,total clusters,free clusters".
bool fixed_space(int drive, uint16_t figures[4]);

}  // namespace host
