#include "resolver.h"

#include "dos_names.h"
#include "dos_services.h"
#include "drives.h"
#include "listings.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace host {

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

std::string joined(const std::string& directory, const std::string& name)
{
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// A link is followed only while it stays on the drive, and leads to a
// file or a directory.
bool leads_off(const std::string& path, const std::string& root)
{
    char buffer[PATH_MAX];
    struct stat target;
    return !realpath(path.c_str(), buffer) || !is_inside(buffer, root) || stat(buffer, &target) != 0 ||
           !(S_ISREG(target.st_mode) || S_ISDIR(target.st_mode));
}

// A drive holds files and directories only: a FIFO would hang a read,
// a device be copied without end.
bool is_visible(const DirectoryEntry& entry, const std::string& directory, const std::string& root)
{
    return is_dos_name(entry.name) && !entry.is_special &&
           !(entry.is_link && leads_off(joined(directory, entry.name), root));
}

enum class Lookup { Found, Absent, Hidden };

// The entry of `directory` named `name` in any case.  Hidden when the host
// has one that DOS may not see: it must not be taken for a free name.
Lookup find_entry(const Listing* listing, const std::string& directory, const std::string& name,
                  const std::string& root, DirectoryEntry* found)
{
    if (!listing)
        return Lookup::Absent;
    Lookup lookup = Lookup::Absent;
    for (const DirectoryEntry* entry : listing->named(name)) {
        if (is_visible(*entry, directory, root)) {
            *found = *entry;
            if (entry->is_link) {
                struct stat target;
                found->is_directory = stat(joined(directory, entry->name).c_str(), &target) == 0 &&
                                      S_ISDIR(target.st_mode);
            }
            return Lookup::Found;
        }
        lookup = Lookup::Hidden;
    }
    return lookup;
}

// The working directory's place below a drive's root, as components.
std::vector<std::string> place_below(const std::string& path, const std::string& root)
{
    std::vector<std::string> place;
    if (!is_inside(path, root))
        return place;
    size_t at = root == "/" ? 1 : root.size() + 1;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        place.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return place;
}

// Resolves the components of `p` from `place` below `root`, whose status
// (when given) was just taken.
Resolved resolve_from(int drive, const std::string& root, std::vector<std::string> place, const char* p,
                      const struct stat* root_status = nullptr)
{
    Resolved result{Resolved::NoPath, drive, {}, {}, {}, root, false};
    std::vector<std::string> components;
    for (const char* start = p;; ++p) {
        if (is_separator(*p) || *p == '\0') {
            components.emplace_back(start, p);
            if (!*p)
                break;
            start = p + 1;
        }
    }

    std::string directory = root;
    auto host_path_of = [&](const std::vector<std::string>& parts) {
        std::string path = root;
        for (const std::string& part : parts)
            path = joined(path, part);
        return path;
    };
    directory = host_path_of(place);
    bool is_directory = true;
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        const bool last = i + 1 == components.size();
        if (component.empty() || component == ".") {
            if (!last)
                continue;
            break;
        }
        if (component == "..") {
            if (!place.empty())
                place.pop_back();
            directory = host_path_of(place);
            is_directory = true;
            continue;
        }
        const Listing* listing = listing_of(directory, directory == root ? root_status : nullptr);
        DirectoryEntry found;
        const Lookup lookup = find_entry(listing, directory, component, root, &found);
        if (lookup == Lookup::Found) {
            place.push_back(found.name);
            is_directory = found.is_directory;
            if (!last && !is_directory)
                return result;   // NoPath
            if (!last)
                directory = joined(directory, found.name);
            continue;
        }
        if (!last)
            return result;   // NoPath
        result.directory = directory;
        if (lookup == Lookup::Hidden) {
            result.outcome = Resolved::Hidden;
            return result;
        }
        result.name = new_dos_name(component);
        if (result.name.empty()) {
            result.outcome = Resolved::BadName;
            return result;
        }
        // A name cut to 8.3 may stand for an entry of its own.
        const Lookup again =
            result.name == dos_upper(component) ? Lookup::Absent : find_entry(listing, directory, result.name, root, &found);
        if (again != Lookup::Absent) {
            result.outcome = again == Lookup::Found ? Resolved::Found : Resolved::Hidden;
            result.is_directory = again == Lookup::Found && found.is_directory;
            result.name = again == Lookup::Found ? found.name : result.name;
            result.host_path = joined(directory, result.name);
            return result;
        }
        result.outcome = Resolved::Missing;
        result.host_path = joined(directory, result.name);
        return result;
    }
    result.outcome = Resolved::Found;
    result.is_directory = is_directory;
    result.host_path = host_path_of(place);
    if (place.empty()) {
        result.directory = root;
    } else {
        result.name = place.back();
        place.pop_back();
        result.directory = host_path_of(place);
    }
    return result;
}

bool has_drive(const char* p)
{
    return p[0] && p[1] == ':';
}

}  // namespace

Resolved resolve(const char* dos_path)
{
    DriveMap drives;
    return resolve(dos_path, drives);
}

Resolved resolve(const char* dos_path, DriveMap& drives)
{
    take_reports();
    Resolved invalid{Resolved::InvalidDrive, -1, {}, {}, {}, {}, false};
    const char* p = dos_path;
    int drive = -1;
    if (has_drive(p)) {
        const char letter = static_cast<char>(p[0] & ~0x20);
        if (letter < 'A' || letter > 'Z')
            return invalid;
        drive = letter - 'A';
        p += 2;
    }
    const bool rooted = is_separator(*p);
    if (drive < 0)
        drive = drives.current();
    invalid.drive = drive;
    const std::string& root = drives.root(drive);
    if (root.empty())
        return invalid;
    // A drive's current directory is the working directory's place below
    // its root when it is the current drive, its root otherwise; a drive
    // that does not hold the working directory needs no look at the rest.
    std::vector<std::string> place;
    if (rooted)
        ++p;
    else if (is_inside(drives.working_directory(), root) && drive == drives.current())
        place = place_below(drives.working_directory(), root);
    return resolve_from(drive, root, std::move(place), p, &drives.status(drive));
}

Resolved resolve_program(const char* dos_path)
{
    DriveMap drives;
    if (!has_drive(dos_path) && !is_separator(dos_path[0]) && drives.root(drives.current()).empty()) {
        take_reports();
        const std::string& here = drives.working_directory();
        if (!here.empty())
            return resolve_from(drives.current(), here, {}, dos_path);
    }
    return resolve(dos_path, drives);
}

uint16_t not_found_error(const Resolved& path)
{
    switch (path.outcome) {
    case Resolved::Missing:
    case Resolved::Hidden:
    case Resolved::BadName:
        return dos::ERROR_FILE_NOT_FOUND;
    default:
        return dos::ERROR_PATH_NOT_FOUND;
    }
}

std::vector<std::string> visible_names(const Resolved& directory)
{
    std::vector<std::string> names;
    take_reports();
    const Listing* listing = listing_of(directory.host_path);
    if (!listing)
        return names;
    for (const DirectoryEntry* form : listing->in_name_order()) {
        // Of host names that differ only in case, the first DOS may see.
        for (const DirectoryEntry* entry : listing->named(form->name)) {
            if (is_visible(*entry, directory.host_path, directory.root)) {
                names.push_back(entry->name);
                break;
            }
        }
    }
    return names;
}

}  // namespace host
