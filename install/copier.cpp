#include "copier.h"

#include "dos_services.h"
#include "drive_path.h"
#include "format.h"
#include "text.h"

namespace {

// One of each for the whole run, shared by every call.
char copy_buffer[COPY_CHUNK_BYTES];
char name_list[NAME_LIST_BYTES];
const char* name_table[NAME_TABLE_SLOTS];

constexpr uint16_t INDEXED_NAMES = NAME_TABLE_SLOTS - 1;
constexpr uint16_t DESTINATION_BYTES = 64;
constexpr uint16_t PATTERN_PREFIX_CHARS = 63;

bool is_separator(char c)
{
    return c == ':' || c == '\\' || c == '/';
}

// Points the table at up to 399 names from `next` on; returns how many,
// and leaves `next` at the first name not indexed.
uint16_t index_names(const char*& next)
{
    uint16_t slot = 0;
    while (slot < INDEXED_NAMES && *next) {
        name_table[slot++] = next;
        next += text::length(next) + 1;
    }
    if (slot < INDEXED_NAMES)
        name_table[slot] = nullptr;
    return slot;
}

// Moves the bytes of one open source to one open target; returns what
// went wrong, or nothing.
const char* copy_contents(uint16_t source, uint16_t target)
{
    for (;;) {
        uint16_t read = 0;
        if (dos::read_file(source, copy_buffer, COPY_CHUNK_BYTES, &read) != 0)
            return "read error, copy removed: %s\n";
        if (read == 0)
            return nullptr;
        uint16_t written = 0;
        if (dos::write_file(target, copy_buffer, read, &written) != 0 || written != read)
            return "write error, copy removed: %s\n";
        if (read < COPY_CHUNK_BYTES)
            return nullptr;
    }
}

}  // namespace

int16_t file_name_part(const char* path, char (&name)[13])
{
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (is_separator(*p))
            start = p + 1;
    return static_cast<int16_t>(text::copy(name, sizeof name, start));
}

int16_t expand_pattern(const char* pattern, char* list, uint16_t size)
{
    // The drive part ("a:") and the directory part (up to the last '\'
    // or '/'), from the pattern's first 63 characters.
    char prefix[PATTERN_PREFIX_CHARS + 2];
    uint16_t prefix_length = 0;
    uint16_t directory_start = 0;
    if (pattern[0] && pattern[1] == ':')
        directory_start = 2;
    uint16_t directory_end = directory_start;
    for (uint16_t i = directory_start; pattern[i] && i < PATTERN_PREFIX_CHARS; ++i)
        if (pattern[i] == '\\' || pattern[i] == '/')
            directory_end = i;
    for (; prefix_length < directory_end; ++prefix_length)
        prefix[prefix_length] = pattern[prefix_length];
    if (directory_end > directory_start && !is_separator(prefix[prefix_length - 1]))
        prefix[prefix_length++] = '\\';
    prefix[prefix_length] = '\0';

    list[0] = '\0';
    dos::FindRecord found;
    if (dos::find_first(pattern, 0, &found) != 0)
        return 0;
    uint16_t used = 0;
    int16_t count = 0;
    do {
        const uint16_t name_length = text::length(found.name);
        if (used + prefix_length + name_length + 1 > size)
            return -1;
        text::copy(list + used, static_cast<uint16_t>(size - used), prefix);
        text::copy(list + used + prefix_length, static_cast<uint16_t>(size - used - prefix_length), found.name);
        used = static_cast<uint16_t>(used + prefix_length + name_length + 1);
        if (size - used < NAME_LIST_RESERVE)
            return -1;
        ++count;
    } while (dos::find_next(&found) == 0);
    list[used] = '\0';
    return count;
}

int16_t copy_matching_files(const char* source_pattern, const char* destination_path)
{
    char destination[DESTINATION_BYTES];
    uint16_t prefix_length = text::copy(destination, sizeof destination, destination_path);
    char bare_name[13];
    bool directory_mode = file_name_part(destination_path, bare_name) == 0;
    if (!directory_mode) {
        uint16_t attributes;
        directory_mode = dos::get_attributes(destination_path, &attributes) == 0 &&
                         (attributes & dos::ATTRIBUTE_DIRECTORY);
    }
    if (directory_mode && prefix_length + 1u < sizeof destination) {
        destination[prefix_length++] = '\\';
        destination[prefix_length] = '\0';
    }

    int16_t count = expand_pattern(source_pattern, name_list, NAME_LIST_BYTES);
    if (count <= 0)
        count = 0;

    // More names than the table holds are copied in rounds of 399.
    const char* next = name_list;
    for (int16_t done = 0; done < count;) {
        const uint16_t indexed = index_names(next);
        for (uint16_t slot = 0; slot < indexed; ++slot) {
            const char* name = name_table[slot];
            uint16_t source;
            if (dos::open_file(name, 0, &source) != 0) {
                print("open error on file: %s\n", name);
                continue;
            }
            file_name_part(name, bare_name);
            print("\n%s", bare_name);
            if (directory_mode)
                text::copy(destination + prefix_length, static_cast<uint16_t>(sizeof destination - prefix_length),
                           bare_name);
            uint16_t target;
            if (dos::create_file(destination, 0, &target) != 0) {
                print("error on file: %s\n", destination);
                dos::close_file(source);
                continue;
            }
            const char* failure = copy_contents(source, target);
            dos::close_file(source);
            dos::close_file(target);
            // A copy that did not complete must not pass for a good one.
            if (failure) {
                dos::delete_file(destination);
                print(failure, destination);
            }
        }
        done = static_cast<int16_t>(done + indexed);
        if (indexed == 0)
            break;
    }

    print("\n     %d File(s) copied\n", count);
    return count;
}

int16_t copy_files(const char* source_pattern, char drive_letter, const char* destination)
{
    char path[256];
    place_drive_path(path, sizeof path, drive_letter, destination);
    return copy_matching_files(source_pattern, path);
}
