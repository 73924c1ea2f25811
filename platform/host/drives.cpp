/*
 * Maps DOS drive letters to host directories named by environment variables, and works out which
 * letter is current. drive_root reads the variable on each call but hands back the root held in
 * known_roots while it still names the same directory. A DriveMap remembers the roots and working
 * directory it has looked up, so one object's answers stay consistent. A drive set through
 * select_drive holds for the whole process and takes precedence over the working directory.
 */
#include "drives.h"

#include "errors.h"
#include "listings.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

extern char** environ;

namespace host {

namespace {

int selected_drive = -1;   // set by select_drive; -1: from the working directory

// What a drive variable named when last looked at, held open.
struct KnownRoot {
    std::string named;
    DriveRoot root;
    bool reports_changes = false;   // whether it may be kept across calls
};
KnownRoot known_roots[DRIVE_LETTERS];

const char* drive_variable(int drive)
{
    // sizeof counts the terminating NUL, so the letter goes two from the end, over the '?'.
    static char name[] = "DOS_DRIVE_?";
    name[sizeof name - 2] = static_cast<char>('A' + drive);
    return getenv(name);
}

}  // namespace

bool is_inside(const std::string& path, const std::string& root)
{
    // The byte after the root must be a slash: /a/dos holds /a/dos/x but not /a/dosx. The root "/"
    // already ends in one, so it is exempt.
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root == "/" || path[root.size()] == '/'));
}

DriveRoot drive_root(int drive)
{
    if (drive < 0 || drive >= DRIVE_LETTERS)
        return {};
    const char* value = drive_variable(drive);
    struct stat info;
    // A variable that is unset, empty or names no directory means no such drive, and no failure is
    // noted; a failure further down is.
    if (!value || !*value || stat(value, &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    KnownRoot& known = known_roots[drive];
    const struct stat& held = known.root.status;
    // Device and inode are compared as well as the text, so a directory replaced under the same
    // name is opened anew.
    if (known.root.directory && known.reports_changes && known.named == value && held.st_dev == info.st_dev &&
        held.st_ino == info.st_ino)
        return known.root;
    // What is opened is what counts, whatever the look before it saw.
    Descriptor directory(open(value, O_PATH | O_DIRECTORY | O_CLOEXEC));
    char real[PATH_MAX];
    if (!directory || fstat(directory.fd(), &info) != 0 || !realpath(value, real)) {
        note_failure(errno);
        return {};
    }
    directory.known(info);
    known = {value, {directory, real, info}, reports_every_change(directory.fd())};
    return known.root;
}

std::string working_directory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

const DriveRoot& DriveMap::root(int drive)
{
    static const DriveRoot none{};
    if (drive < 0 || drive >= DRIVE_LETTERS)
        return none;
    if (!looked_[drive]) {
        roots_[drive] = drive_root(drive);
        looked_[drive] = true;
    }
    return roots_[drive];
}

const std::string& DriveMap::working_directory()
{
    if (!looked_at_working_directory_) {
        working_directory_ = host::working_directory();
        looked_at_working_directory_ = true;
    }
    return working_directory_;
}

int DriveMap::current()
{
    if (selected_drive >= 0)
        return selected_drive;
    if (current_ >= 0)
        return current_;
    const std::string& cwd = working_directory();
    current_ = 2;   // C
    size_t best_length = 0;
    // Only the drives the environment maps, found in one pass over it.
    static const char prefix[] = "DOS_DRIVE_";
    for (char** variable = environ; *variable; ++variable) {
        const char* v = *variable;
        // The '=' must follow the letter directly, which passes over DOS_DRIVE_C_SPACE.
        if (strncmp(v, prefix, sizeof prefix - 1) != 0 || v[sizeof prefix - 1] < 'A' ||
            v[sizeof prefix - 1] > 'Z' || v[sizeof prefix] != '=')
            continue;
        const int drive = v[sizeof prefix - 1] - 'A';
        const std::string& found = root(drive).real_path;
        // The deepest root wins: with C on /d and D on /d/games, /d/games/x is on D. Without a
        // match, C stays.
        if (root(drive).directory && is_inside(cwd, found) && found.size() >= best_length) {
            current_ = drive;
            best_length = found.size();
        }
    }
    return current_;
}

int current_drive()
{
    return DriveMap().current();
}

void select_drive(int drive)
{
    selected_drive = drive;
}

int drive_count()
{
    int count = 5;   // LASTDRIVE=E, DOS's default
    // The highest mapped letter counts, gaps included: H alone gives 8.
    for (int drive = 0; drive < DRIVE_LETTERS; ++drive)
        if (drive + 1 > count && drive_root(drive).directory)
            count = drive + 1;
    return count;
}

// The variable holds bytes per sector, sectors per cluster, total and available clusters, as in
// 512,2,354,100. On false, figures may be partly filled.
bool fixed_space(int drive, uint16_t figures[4])
{
    const std::string variable = std::string("DOS_DRIVE_") + static_cast<char>('A' + drive) + "_SPACE";
    const char* value = getenv(variable.c_str());
    if (!value)
        return false;
    char* end = nullptr;
    for (int i = 0; i < 4; ++i) {
        const unsigned long figure = strtoul(value, &end, 10);
        if (end == value || figure > 0xffff || (i < 3 && *end != ','))
            return false;
        figures[i] = static_cast<uint16_t>(figure);
        value = end + 1;
    }
    return true;
}

}  // namespace host
