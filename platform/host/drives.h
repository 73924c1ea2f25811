// The host's DOS drives.
//
// DOS_DRIVE_A ... DOS_DRIVE_Z name the host directory behind each drive
// letter.  It is looked at on every call, so that a change behind a drive
// (a diskette change) is seen at once.  Each drive's directory is held
// open, and every path on the drive is resolved from that descriptor:
// it is opened when the drive is first used and again when the variable
// comes to name another directory (or, on a file system whose changes
// the kernel does not report, at every call).  The current drive is the
// mapped drive whose directory holds the working directory (the deepest),
// otherwise C; its current directory is the working directory's place
// below it, every other drive's is its root.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include "descriptor.h"

#include <string>

namespace host {

constexpr int DRIVE_LETTERS = 26;

// The directory behind drive 0 (A) to 25 (Z): no descriptor when the
// drive is unmapped or its variable names no directory.
struct DriveRoot {
    Descriptor directory;
    std::string real_path;
    struct stat status;
};
DriveRoot drive_root(int drive);
int current_drive();
void select_drive(int drive);

// The drive map as one call sees it: each drive's directory looked at
// once, however often the call asks.
class DriveMap {
public:
    const DriveRoot& root(int drive);
    int current();
    const std::string& working_directory();

private:
    std::string working_directory_;
    bool looked_at_working_directory_ = false;
    DriveRoot roots_[DRIVE_LETTERS];
    bool looked_[DRIVE_LETTERS] = {};
    int current_ = -1;
};
// Logical drives DOS would count: the highest mapped letter, at least 5.
int drive_count();

// The working directory's real path.
std::string working_directory();

// Whether the real path `path` is `root` or lies below it.
bool is_inside(const std::string& path, const std::string& root);

// Free-space figures that stand in for statvfs: DOS_DRIVE_<X>_SPACE set to
// "bytes per sector,sectors per cluster,total clusters,free clusters".
bool fixed_space(int drive, uint16_t figures[4]);

}  // namespace host
