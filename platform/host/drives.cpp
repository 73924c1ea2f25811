#include "drives.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <vector>

namespace host {

namespace {

int selected_drive = -1;   // set by select_drive; -1: from the working directory

std::string real_path(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool is_inside(const std::string& path, const std::string& root)
{
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            (root == "/" || path[root.size()] == '/'));
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The working directory's place below a drive's root, as components.
std::vector<std::string> working_place(int drive)
{
    const std::string root = real_path(drive_root(drive));
    const std::string cwd = real_path(".");
    std::vector<std::string> place;
    if (root.empty() || !is_inside(cwd, root))
        return place;
    size_t at = root == "/" ? 1 : root.size() + 1;
    while (at < cwd.size()) {
        size_t end = cwd.find('/', at);
        if (end == std::string::npos)
            end = cwd.size();
        place.push_back(cwd.substr(at, end - at));
        at = end + 1;
    }
    return place;
}

enum class Lookup { Found, Absent, Hidden };

// A name not followed: a symbolic link that leads off the drive.
bool leads_off(const std::string& path, const std::string& root)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && !is_inside(real_path(path), root);
}

// The entry of `directory` named `name` in any case.  Hidden when the host
// has one that DOS may not see (not a DOS name, or a link off the drive):
// it must not be taken for a free name either.
Lookup find_entry(const std::string& directory, const std::string& name, const std::string& root,
                  std::string* found)
{
    // The name as given, or upper-cased as DOS writes names, is found
    // without reading the whole directory.
    for (const std::string& candidate : {name, upper(name)}) {
        struct stat info;
        const std::string path = directory + "/" + candidate;
        if (lstat(path.c_str(), &info) != 0)
            continue;
        if (!is_dos_name(candidate) || leads_off(path, root))
            return Lookup::Hidden;
        *found = candidate;
        return Lookup::Found;
    }
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return Lookup::Absent;
    Lookup lookup = Lookup::Absent;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0)
            continue;
        if (!is_dos_name(entry->d_name) || leads_off(directory + "/" + entry->d_name, root)) {
            lookup = Lookup::Hidden;
            continue;
        }
        *found = entry->d_name;
        lookup = Lookup::Found;
        break;
    }
    closedir(dir);
    return lookup;
}

// The name DOS would give a new entry: upper case, the name cut to 8
// characters and the extension to 3; empty when it cannot be a DOS name.
std::string dos_name_for(const std::string& name)
{
    const size_t dot = name.find('.');
    std::string result = upper(name.substr(0, dot).substr(0, 8));
    if (dot != std::string::npos)
        result += "." + upper(name.substr(dot + 1).substr(0, 3));
    return is_dos_name(result) ? result : std::string();
}

}  // namespace

bool is_directory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string drive_root(int drive)
{
    if (drive < 0 || drive >= DRIVE_LETTERS)
        return {};
    const std::string variable = std::string("DOS_DRIVE_") + static_cast<char>('A' + drive);
    const char* value = getenv(variable.c_str());
    if (!value || !*value)
        return {};
    return is_directory(value) ? std::string(value) : std::string();
}

int current_drive()
{
    if (selected_drive >= 0)
        return selected_drive;
    const std::string cwd = real_path(".");
    int best = 2;   // C
    size_t best_length = 0;
    for (int drive = 0; drive < DRIVE_LETTERS; ++drive) {
        const std::string root = real_path(drive_root(drive));
        if (!root.empty() && is_inside(cwd, root) && root.size() >= best_length) {
            best = drive;
            best_length = root.size();
        }
    }
    return best;
}

void select_drive(int drive)
{
    selected_drive = drive;
}

int drive_count()
{
    int count = 5;   // LASTDRIVE=E, DOS's default
    for (int drive = 0; drive < DRIVE_LETTERS; ++drive)
        if (!drive_root(drive).empty() && drive + 1 > count)
            count = drive + 1;
    return count;
}

bool is_dos_name(const std::string& name)
{
    static const char forbidden[] = "\"*+,/:;<=>?[\\]|";
    if (name == "." || name == "..")
        return true;
    const size_t dot = name.find('.');
    const size_t base = dot == std::string::npos ? name.size() : dot;
    const size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (base == 0 || base > 8 || extension > 3 || (dot != std::string::npos && extension == 0))
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (i == dot)
            continue;
        if (c <= ' ' || c == '.' || c >= 0x7f)
            return false;
        for (const char* f = forbidden; *f; ++f)
            if (c == static_cast<unsigned char>(*f))
                return false;
    }
    return true;
}

bool is_visible(int drive, const std::string& directory, const std::string& name)
{
    if (!is_dos_name(name))
        return false;
    const std::string path = directory + "/" + name;
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && !leads_off(path, real_path(drive_root(drive)));
}

Resolved resolve(const char* dos_path)
{
    Resolved result{Resolved::InvalidDrive, -1, {}, {}, {}};
    const char* p = dos_path;
    int drive = current_drive();
    if (p[0] && p[1] == ':') {
        const char letter = static_cast<char>(p[0] & ~0x20);
        if (letter < 'A' || letter > 'Z')
            return result;
        drive = letter - 'A';
        p += 2;
    }
    result.drive = drive;
    const std::string root_name = drive_root(drive);
    const std::string root = real_path(root_name);
    if (root.empty())
        return result;

    std::vector<std::string> place;
    if (*p == '\\' || *p == '/')
        ++p;
    else if (drive == current_drive())
        place = working_place(drive);

    std::vector<std::string> components;
    for (const char* start = p;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            components.emplace_back(start, p);
            if (!*p)
                break;
            start = p + 1;
        }
    }

    auto host_path_of = [&](const std::vector<std::string>& parts) {
        std::string path = root;
        for (const std::string& part : parts)
            path += (path == "/" ? "" : "/") + part;
        return path;
    };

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
            continue;
        }
        const std::string directory = host_path_of(place);
        std::string found;
        const Lookup lookup = find_entry(directory, component, root, &found);
        if (lookup == Lookup::Found) {
            place.push_back(found);
            if (!last && !is_directory(host_path_of(place))) {
                result.outcome = Resolved::NoPath;
                return result;
            }
            continue;
        }
        if (!last) {
            result.outcome = Resolved::NoPath;
            return result;
        }
        result.directory = directory;
        if (lookup == Lookup::Hidden) {
            result.outcome = Resolved::Hidden;
            return result;
        }
        result.name = dos_name_for(component);
        if (result.name.empty()) {
            result.outcome = Resolved::BadName;
            return result;
        }
        // The name DOS would write may stand for an entry of its own.
        std::string existing;
        const Lookup again = find_entry(directory, result.name, root, &existing);
        if (again != Lookup::Absent) {
            result.outcome = again == Lookup::Found ? Resolved::Found : Resolved::Hidden;
            result.name = existing;
            result.host_path = directory + "/" + existing;
            return result;
        }
        result.outcome = Resolved::Missing;
        result.host_path = directory + "/" + result.name;
        return result;
    }
    result.outcome = Resolved::Found;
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

uint16_t not_found_error(const Resolved& path)
{
    switch (path.outcome) {
    case Resolved::Missing:
    case Resolved::Hidden:
    case Resolved::BadName:
        return 2;   // file not found
    default:
        return 3;   // path not found
    }
}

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
