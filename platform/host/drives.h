// The host's DOS drives.
//
// DOS_DRIVE_A ... DOS_DRIVE_Z name the host directory behind each drive
// letter.  It is looked at on every call, so that a change behind a drive
// (a diskette change) is seen at once; its real path is kept while the
// directory's device and inode stay the same.  The current drive is the
// mapped drive whose directory holds the working directory (the deepest),
// otherwise C; its current directory is the working directory's place
// below it, every other drive's is its root.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include <string>

namespace host {

constexpr int DRIVE_LETTERS = 26;

// Real host path of the directory behind drive 0 (A) to 25 (Z); empty
// when unmapped or when it names no directory.  `info`, when given, gets
// the directory's status.
std::string drive_root(int drive, struct stat* info = nullptr);
int current_drive();
void select_drive(int drive);

// The drive map as one call sees it: each drive's directory looked at
// once, however often the call asks.
class DriveMap {
public:
    const std::string& root(int drive);
    const struct stat& status(int drive);   // of a drive whose root is known
    int current();
    const std::string& working_directory();

private:
    std::string working_directory_;
    bool looked_at_working_directory_ = false;
    std::string roots_[DRIVE_LETTERS];
    struct stat status_[DRIVE_LETTERS];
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
