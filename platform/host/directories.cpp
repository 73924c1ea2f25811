// Drives, directories and directory searches on the host's DOS drives
// (see drives.h).
#include "dos_names.h"
#include "dos_services.h"
#include "drives.h"
#include "errors.h"
#include "faults.h"
#include "listings.h"
#include "resolver.h"
#include "text.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>

#include <string>
#include <vector>

namespace dos {

using host::dos_error;

uint8_t current_drive()
{
    return static_cast<uint8_t>(host::current_drive());
}

uint8_t select_disk(uint8_t drive)
{
    if (drive < host::DRIVE_LETTERS && host::drive_root(drive).directory)
        host::select_drive(drive);
    return static_cast<uint8_t>(host::drive_count());
}

void get_disk_free_space(uint8_t drive, DiskFreeInfo* info)
{
    const int index = drive == 0 ? host::current_drive() : drive - 1;
    *info = {0, 0, INVALID_DRIVE, 0};
    const host::DriveRoot root = host::drive_root(index);
    struct statvfs space;
    if (!root.directory || fstatvfs(root.directory.fd(), &space) != 0)
        return;
    uint16_t figures[4];
    if (host::fixed_space(index, figures)) {
        *info = {figures[3], figures[2], figures[1], figures[0]};
        return;
    }
    // 512-byte sectors in clusters of the fewest sectors that count the
    // whole drive in 16 bits, up to 64: larger drives report the most the
    // figures hold, below 2 GB, as DOS does.
    const uint64_t total = static_cast<uint64_t>(space.f_blocks) * space.f_frsize;
    const uint64_t available = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
    uint16_t sectors = 1;
    while (sectors < 64 && total / (512u * sectors) > 0xffff)
        sectors = static_cast<uint16_t>(sectors * 2);
    const uint64_t cluster = 512u * sectors;
    auto clusters = [](uint64_t n) { return static_cast<uint16_t>(n > 0xfffe ? 0xfffe : n); };
    *info = {clusters(available / cluster), clusters(total / cluster), sectors, 512};
}

uint16_t get_attributes(const char* path, uint16_t* attributes)
{
    if (const uint16_t fault = host::injected_fault(Service::GetAttributes))
        return fault;
    const host::Resolved entry = host::resolve(path);
    if (entry.outcome != host::Resolved::Found || entry.name.empty())
        return entry.outcome == host::Resolved::Found ? ERROR_FILE_NOT_FOUND : host::not_found_error(entry);
    struct stat info;
    if (!host::status_of(entry, &info))
        return ERROR_FILE_NOT_FOUND;
    *attributes = host::dos_attributes(info.st_mode);
    return 0;
}

uint16_t create_directory(const char* path)
{
    if (const uint16_t fault = host::injected_fault(Service::CreateDirectory))
        return fault;
    const host::Resolved entry = host::resolve(path);
    if (entry.outcome == host::Resolved::Found || entry.outcome == host::Resolved::Hidden)
        return ERROR_ACCESS_DENIED;
    if (entry.outcome != host::Resolved::Missing)
        return host::not_found_error(entry);
    if (mkdirat(entry.directory.fd(), entry.name.c_str(), 0777) != 0)
        return dos_error(errno);
    host::entry_created(entry.directory, entry.name, true);
    return 0;
}

// ----- Directory searches --------------------------------------------------

namespace {

struct Search {
    std::vector<std::string> names;   // host names, in DOS name order
    host::Resolved directory;         // held open while the search may go on
    size_t next = 0;
    uint16_t attributes = 0;
};
// The searches a program may still go on with, by number: the latest 16,
// which is more than any caller keeps going at once.
constexpr uint32_t KEPT_SEARCHES = 16;
Search searches[KEPT_SEARCHES];
uint32_t search_numbers[KEPT_SEARCHES];
uint32_t next_search_number = 1;

// The next entry of a search that its attributes admit, into the record.
uint16_t report_next(uint32_t id, FindRecord* record)
{
    Search& search = searches[id % KEPT_SEARCHES];
    while (search.next < search.names.size()) {
        const std::string& name = search.names[search.next++];
        struct stat info;
        if (!host::entry_status(search.directory, name, &info))
            continue;
        const bool directory = S_ISDIR(info.st_mode);
        if (directory && !(search.attributes & ATTRIBUTE_DIRECTORY))
            continue;
        record->attribute = static_cast<uint8_t>(host::dos_attributes(info.st_mode));
        struct tm local;
        localtime_r(&info.st_mtime, &local);
        record->time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
        record->date = static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
        record->size = directory ? 0 : static_cast<uint32_t>(info.st_size);
        const std::string dos_name = host::dos_upper(name);
        memset(record->name, 0, sizeof record->name);
        memcpy(record->name, dos_name.c_str(), dos_name.size() < 12 ? dos_name.size() : 12);
        return 0;
    }
    return ERROR_NO_MORE_FILES;
}

}  // namespace

uint16_t find_first(const char* pattern, uint16_t attributes, FindRecord* record)
{
    if (const uint16_t fault = host::injected_fault(Service::FindFirst))
        return fault;
    // The pattern's directory is resolved like any path; its last part is
    // matched against that directory's DOS names.
    const char* last = pattern;
    for (const char* p = pattern; *p; ++p)
        if (text::is_separator(*p) || *p == ':')
            last = p + 1;
    std::string directory_part(pattern, last);
    std::string name_pattern(last);
    if (name_pattern.empty())
        return ERROR_FILE_NOT_FOUND;
    host::Resolved directory = host::resolve(directory_part.empty() ? "." : (directory_part + ".").c_str());
    if (directory.outcome == host::Resolved::Failed)
        return directory.error;
    if (directory.outcome != host::Resolved::Found || !directory.is_directory)
        return ERROR_PATH_NOT_FOUND;

    // A host directory has no order of its own to keep: names come in the
    // sorted order of what DOS sees, as from a diskette whose files were
    // copied in that order; host names that differ only in case, once.
    Search search;
    search.attributes = attributes;
    host::take_failure();
    for (std::string& name : host::visible_names(directory))
        if (host::matches_pattern(name, name_pattern))
            search.names.push_back(std::move(name));
    // A directory that could not be read is no empty one.
    if (const uint16_t error = host::take_failure())
        return error;
    search.directory = std::move(directory);
    // The search's number goes where DOS keeps its own state.
    const uint32_t id = next_search_number++;
    searches[id % KEPT_SEARCHES] = std::move(search);
    search_numbers[id % KEPT_SEARCHES] = id;
    memset(record->reserved, 0, sizeof record->reserved);
    memcpy(record->reserved, &id, sizeof id);
    const uint16_t error = report_next(id, record);
    return error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error;
}

uint16_t find_next(FindRecord* record)
{
    if (const uint16_t fault = host::injected_fault(Service::FindNext))
        return fault;
    uint32_t id;
    memcpy(&id, record->reserved, sizeof id);
    if (id == 0 || search_numbers[id % KEPT_SEARCHES] != id)
        return ERROR_NO_MORE_FILES;   // a search long gone
    return report_next(id, record);
}

}  // namespace dos
