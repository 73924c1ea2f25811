/*
 * Turns DOS error codes into a three-way answer; both lookups pass through found, which alone
 * reports and counts a failed search.
 */
#include "file_checks.h"

#include "dialogue.h"
#include "dos_services.h"
#include "failed_steps.h"

namespace {

Found found(uint16_t error, const char* path)
{
    if (error == 0)
        return Found::Yes;
    if (dos::is_absent(error))
        return Found::No;
    show_error("search error on file: %s", path);
    count_failed_step();
    return Found::Failed;
}

}  // namespace

Found find_file(const char* path)
{
    // Only the error code matters here; the record is discarded.
    dos::FindRecord record;
    return found(dos::find_first(path, dos::ATTRIBUTES_NONE, &record), path);
}

Found find_entry(const char* path, uint16_t* attributes)
{
    return found(dos::get_attributes(path, attributes), path);
}

bool make_directory(const char* path)
{
    uint16_t attributes;
    switch (find_entry(path, &attributes)) {
    case Found::Yes:
        // Anything else of the name would make the create fail.
        return attributes & dos::ATTRIBUTE_DIRECTORY;
    case Found::No:
        // A refused create just returns false, uncounted; reporting it is left to the caller.
        return dos::create_directory(path) == 0;
    // Failed was already shown and counted by found.
    default:
        return false;
    }
}
