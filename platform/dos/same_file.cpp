// On DOS: the fully qualified names compared, as function 60h (DOS 3 and
// later) gives them, SUBST and ASSIGN undone; on DOS 2, the names made
// whole from the current drive and directory.
#include "same_file.h"

#include "dos_call.h"
#include "dos_services.h"
#include "dos_version.h"
#include "text.h"

namespace {

constexpr uint16_t NAME_BYTES = 128;

bool true_name(const char* path, char* name)
{
    dos::Registers r = {.ax = 0x6000};
    return !dos::call_dos(r, path, name);
}

// 47h: the current directory of drive 1 (A), 2, ..., without the drive
// and the leading backslash.
bool current_directory(uint8_t drive, char* directory)
{
    dos::Registers r = {.ax = 0x4700, .dx = drive};
    return !dos::call_dos(r, directory);
}

// Appends the components of `path` to `name` (which holds "X:" and
// components so far), "." dropped and ".." taking the last one back.
bool add_components(char* name, uint16_t& length, const char* path)
{
    while (*path) {
        while (text::is_separator(*path))
            ++path;
        const char* start = path;
        while (*path && !text::is_separator(*path))
            ++path;
        const uint16_t part = static_cast<uint16_t>(path - start);
        if (part == 0 || (part == 1 && start[0] == '.'))
            continue;
        if (part == 2 && start[0] == '.' && start[1] == '.') {
            while (length > 2 && name[length - 1] != '\\')
                --length;
            if (length > 2)
                --length;
            continue;
        }
        if (length + 1 + part + 1 > NAME_BYTES)
            return false;
        name[length++] = '\\';
        for (uint16_t i = 0; i < part; ++i)
            name[length++] = text::upper(start[i]);
    }
    name[length] = '\0';
    return true;
}

bool normalised_name(const char* path, char* name)
{
    // Drives from 0 (A) here.  A byte before ':' that is no letter names
    // no drive, and function 60h fails on it too.
    uint8_t drive = text::drive_of(path);
    if (drive == text::NOT_A_DRIVE)
        return false;
    if (drive != 0) {
        --drive;
        path += 2;
    } else {
        drive = dos::current_drive();
    }
    name[0] = static_cast<char>('A' + drive);
    name[1] = ':';
    uint16_t length = 2;
    if (!text::is_separator(*path)) {
        char directory[64];
        if (!current_directory(static_cast<uint8_t>(drive + 1), directory) ||
            !add_components(name, length, directory))
            return false;
    }
    return add_components(name, length, path);
}

bool qualified_name(const char* path, char* name)
{
    return dos::major_version() >= 3 ? true_name(path, name) : normalised_name(path, name);
}

}  // namespace

bool same_file(const char* a, const char* b)
{
    char first[NAME_BYTES], second[NAME_BYTES];
    return qualified_name(a, first) && qualified_name(b, second) && text::equal_ignoring_case(first, second);
}
