#include "resolver.h"

#include "beneath.h"
#include "dos_names.h"
#include "dos_services.h"
#include "drives.h"
#include "errors.h"
#include "listings.h"
#include "text.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::string joined(const std::string& directory, const std::string& name)
{
    return directory.empty() ? name : directory + "/" + name;
}

bool is_file_or_directory(const struct stat& status)
{
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

// A directory entry by name, never through a link.
Descriptor open_directory(int directory, const std::string& name)
{
    Descriptor opened(openat(directory, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened)
        note_failure(errno);
    return opened;
}

// A walk that met a failure is no answer of "not there".
Resolved failed_or(Resolved result)
{
    if (result.outcome != Resolved::Found)
        if (const uint16_t error = take_failure()) {
            result.outcome = Resolved::Failed;
            result.error = error;
        }
    return result;
}

// The walk so far: the drive's root and the directories opened below it,
// each with its name in the one before.
class Way {
public:
    Way(const Descriptor& root, const std::string& root_path) : root_(root), root_path_(root_path) {}

    const Descriptor& top() const { return below_.empty() ? root_ : below_.back().directory; }
    // The directory holding top(), and top()'s name there ("" at the root).
    const Descriptor& parent() const { return below_.size() < 2 ? root_ : below_[below_.size() - 2].directory; }
    const std::string& top_name() const
    {
        static const std::string none;
        return below_.empty() ? none : below_.back().name;
    }
    std::string place() const
    {
        std::string path;
        for (const Step& step : below_)
            path = joined(path, step.name);
        return path;
    }
    bool enter(Descriptor directory, const std::string& name)
    {
        if (!directory)
            return false;
        below_.push_back({std::move(directory), name});
        return true;
    }
    void leave()
    {
        if (!below_.empty())
            below_.pop_back();
    }
    const Descriptor& root() const { return root_; }
    const std::string& root_path() const { return root_path_; }

private:
    struct Step {
        Descriptor directory;
        std::string name;
    };
    Descriptor root_;
    std::string root_path_;
    std::vector<Step> below_;
};

// A drive holds files and directories only: a FIFO would hang a read,
// a device be copied without end.  A link counts as what it leads to, and
// only while that is on the drive; `end` gets where.
bool is_visible(const DirectoryEntry& entry, const Descriptor& root, const std::string& root_path,
                const std::string& place, LinkEnd* end)
{
    if (!is_dos_name(entry.name) || entry.is_special)
        return false;
    return !entry.is_link || (reach_beneath(root.fd(), root_path, joined(place, entry.name), end) &&
                              is_file_or_directory(end->status));
}

enum class Lookup { Found, Absent, Hidden };

// The entry of the walk's directory named `name` in any case.  Hidden when
// the host has one that DOS may not see: it must not be taken for a free
// name.
Lookup find_entry(const Listing* listing, const Way& way, const std::string& place, const std::string& name,
                  DirectoryEntry* found, LinkEnd* end, const DirectoryEntry** in_listing = nullptr)
{
    if (!listing)
        return Lookup::Absent;
    Lookup lookup = Lookup::Absent;
    for (const DirectoryEntry* entry : listing->named(name)) {
        if (is_visible(*entry, way.root(), way.root_path(), place, end)) {
            *found = *entry;
            if (in_listing)
                *in_listing = entry;
            if (entry->is_link)
                found->is_directory = S_ISDIR(end->status.st_mode);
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

// A path's components, split at each separator; "" before a separator
// that follows another, or ends the path.
std::vector<std::string> components_of(const char* p)
{
    std::vector<std::string> components;
    for (const char* begin = p;; ++p) {
        if (text::is_separator(*p) || *p == '\0') {
            components.emplace_back(begin, p);
            if (!*p)
                return components;
            begin = p + 1;
        }
    }
}

// A component looked up in the walk's directory.
struct Component {
    Lookup lookup = Lookup::Absent;
    DirectoryEntry found;                      // a link as what it leads to
    const DirectoryEntry* entry = nullptr;     // the listing's own
    LinkEnd end;                               // where a link leads
};

Component look_up(const Listing* listing, const Way& way, const std::string& place, const std::string& name)
{
    Component component;
    component.lookup = find_entry(listing, way, place, name, &component.found, &component.end, &component.entry);
    return component;
}

// The directory a component was found as, opened from its listing, or
// where its link leads; none when it went since the listing.
Descriptor directory_of(const Component& component, const Listing& listing, const Way& way)
{
    return component.found.is_link ? open_directory(component.end.directory.fd(), component.end.name)
                                   : subdirectory(listing, *component.entry, way.top().fd());
}

// Follows "", "." or "..": the walk stays, or goes up one (never above
// the root).  False, and no move, for any other component.
bool followed_dots(Way& way, const std::string& name)
{
    if (name == "..")
        way.leave();
    return name.empty() || name == "." || name == "..";
}

// A component before the last: the walk goes on into the directory it
// names, or, false, it names none (NoPath).
bool walk_into(Way& way, const std::string& name)
{
    if (followed_dots(way, name))
        return true;
    const Listing* listing = listing_of(way.top());
    const Component component = look_up(listing, way, way.place(), name);
    return component.lookup == Lookup::Found && component.found.is_directory &&
           way.enter(directory_of(component, *listing, way), component.found.name);
}

// The walk's end with `outcome`.  A path that reached a place (Found,
// Missing) gets its host path, and the entry itself as its target unless
// a link gave another.
Resolved ended(Resolved& result, Resolved::Outcome outcome)
{
    result.outcome = outcome;
    if (outcome != Resolved::Found && outcome != Resolved::Missing)
        return std::move(result);
    result.host_path = result.place.empty() ? result.root_path
                                            : joined(result.root_path == "/" ? "" : result.root_path, result.place);
    if (result.host_path.empty())
        result.host_path = "/" + result.place;
    if (!result.target_directory) {
        result.target_directory = result.directory;
        result.target_name = result.name;
    }
    return std::move(result);
}

// The entry `name` of the walk's directory, as found.
void found_at(Resolved& result, const Way& way, const std::string& place, const std::string& name)
{
    result.directory = way.top();
    result.name = name;
    result.place = joined(place, name);
}

// The path ends in a directory the walk is in (reached on the way, or
// the start).
Resolved directory_reached(Resolved& result, const Way& way)
{
    result.is_directory = true;
    result.self = result.target_directory = way.top();
    result.target_name = ".";
    result.directory = way.parent();
    result.name = way.top_name();
    result.place = way.place();
    return ended(result, Resolved::Found);
}

// The last component, found as a file, or a link to one: then what it
// leads to is the target.
Resolved file_found(Resolved& result, const Way& way, const std::string& place, const Component& component)
{
    found_at(result, way, place, component.found.name);
    if (component.found.is_link) {
        result.target_directory = component.end.directory;
        result.target_name = component.end.name;
    }
    return ended(result, Resolved::Found);
}

// The last component, found as a directory, which must still open.
Resolved directory_found(Resolved& result, const Way& way, const std::string& place, const Component& component,
                         const Listing& listing)
{
    Descriptor directory = directory_of(component, listing, way);
    if (!directory)
        return ended(result, Resolved::NoPath);   // it went since the listing
    found_at(result, way, place, component.found.name);
    result.is_directory = true;
    result.self = result.target_directory = directory;
    result.target_name = ".";
    return ended(result, Resolved::Found);
}

// The last component, not found: where it would go, as `result.name`
// (empty when no DOS name), unless the host hides an entry of that name.
Resolved not_found(Resolved& result, const Way& way, const std::string& place, Lookup lookup)
{
    result.directory = way.top();
    if (lookup == Lookup::Hidden)
        return ended(result, Resolved::Hidden);
    if (result.name.empty())
        return ended(result, Resolved::BadName);
    result.place = joined(place, result.name);
    return ended(result, Resolved::Missing);
}

// The path's last component, a name, in the walk's directory.
Resolved resolve_last(Resolved& result, const Way& way, const std::string& name)
{
    const std::string place = way.place();
    const Listing* listing = listing_of(way.top());
    Component component = look_up(listing, way, place, name);
    if (component.lookup == Lookup::Absent) {
        // A name cut to 8.3 may stand for an entry of its own.
        result.name = new_dos_name(name);
        if (!result.name.empty() && result.name != dos_upper(name))
            component = look_up(listing, way, place, result.name);
    }
    if (component.lookup != Lookup::Found)
        return not_found(result, way, place, component.lookup);
    if (component.found.is_directory)
        return directory_found(result, way, place, component, *listing);
    return file_found(result, way, place, component);
}

// Resolves the components of `p` from `start` (host names of directories
// below the root, as the working directory has them).
Resolved resolve_from(int drive, const DriveRoot& root, const std::vector<std::string>& start, const char* p)
{
    Resolved result;
    result.drive = drive;
    result.root = root.directory;
    result.root_path = root.real_path;
    Way way(root.directory, root.real_path);
    for (const std::string& name : start)
        if (!way.enter(open_directory(way.top().fd(), name), name))
            return ended(result, Resolved::NoPath);
    const std::vector<std::string> components = components_of(p);
    for (size_t i = 0; i + 1 < components.size(); ++i)
        if (!walk_into(way, components[i]))
            return ended(result, Resolved::NoPath);
    if (followed_dots(way, components.back()))
        return directory_reached(result, way);
    return resolve_last(result, way, components.back());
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
    take_failure();
    Resolved invalid;
    invalid.outcome = Resolved::InvalidDrive;
    const char* p = dos_path;
    int drive = -1;
    if (const uint8_t named = text::drive_of(p)) {
        if (named == text::NOT_A_DRIVE)
            return invalid;
        drive = named - 1;
        p += 2;
    }
    const bool rooted = text::is_separator(*p);
    if (drive < 0)
        drive = drives.current();
    invalid.drive = drive;
    const DriveRoot& root = drives.root(drive);
    if (!root.directory)
        return failed_or(invalid);
    // A drive's current directory is the working directory's place below
    // its root when it is the current drive, its root otherwise; a drive
    // that does not hold the working directory needs no look at the rest.
    std::vector<std::string> place;
    if (rooted)
        ++p;
    else if (is_inside(drives.working_directory(), root.real_path) && drive == drives.current())
        place = place_below(drives.working_directory(), root.real_path);
    return failed_or(resolve_from(drive, root, place, p));
}

Resolved resolve_program(const char* dos_path)
{
    DriveMap drives;
    if (text::drive_of(dos_path) == 0 && !text::is_separator(dos_path[0]) && !drives.root(drives.current()).directory) {
        take_reports();
        take_failure();
        DriveRoot here;
        here.real_path = drives.working_directory();
        here.directory = Descriptor(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (here.directory && !here.real_path.empty())
            return failed_or(resolve_from(drives.current(), here, {}, dos_path));
    }
    return resolve(dos_path, drives);
}

uint16_t not_found_error(const Resolved& path)
{
    switch (path.outcome) {
    case Resolved::Failed:
        return path.error;
    case Resolved::Missing:
    case Resolved::Hidden:
    case Resolved::BadName:
        return dos::ERROR_FILE_NOT_FOUND;
    default:
        return dos::ERROR_PATH_NOT_FOUND;
    }
}

bool status_of(const Resolved& path, struct stat* status)
{
    return path.outcome == Resolved::Found &&
           fstatat(path.target_directory.fd(), path.target_name.c_str(), status, AT_SYMLINK_NOFOLLOW) == 0 &&
           is_file_or_directory(*status);
}

bool entry_status(const Resolved& directory, const std::string& name, struct stat* status)
{
    if (fstatat(directory.self.fd(), name.c_str(), status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(status->st_mode)) {
        LinkEnd end;
        if (!reach_beneath(directory.root.fd(), directory.root_path, joined(directory.place, name), &end))
            return false;
        *status = end.status;
    }
    return is_file_or_directory(*status);
}

std::vector<std::string> visible_names(const Resolved& directory)
{
    std::vector<std::string> names;
    take_reports();
    const Listing* listing = directory.self ? listing_of(directory.self) : nullptr;
    if (!listing)
        return names;
    LinkEnd end;
    for (const DirectoryEntry* form : listing->in_name_order()) {
        // Of host names that differ only in case, the first DOS may see.
        for (const DirectoryEntry* entry : listing->named(form->name)) {
            if (is_visible(*entry, directory.root, directory.root_path, directory.place, &end)) {
                names.push_back(entry->name);
                break;
            }
        }
    }
    return names;
}

}  // namespace host
