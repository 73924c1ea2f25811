#include "copier.h"

#include "console.h"
#include "dos_services.h"
#include "failed_steps.h"
#include "format.h"
#include "same_file.h"
#include "text.h"

namespace {

constexpr uint16_t DESTINATION_BYTES = 64;
constexpr uint16_t PATTERN_PREFIX_CHARS = 63;

// One of each for the whole run, shared by every call.
char name_list[NAME_LIST_BYTES];
const char* name_table[NAME_TABLE_SLOTS];
// Files of the whole run that were not copied, each told by its error line.
int16_t failures;

// Where a path's bare name begins: after its drive's ':' or a separator.
bool is_path_end(char c)
{
    return c == ':' || text::is_separator(c);
}

bool has_wildcard(const char* pattern)
{
    for (; *pattern; ++pattern)
        if (*pattern == '*' || *pattern == '?')
            return true;
    return false;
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

// What can go wrong while one file's bytes move, each with its message.
enum class CopyFailure : uint8_t { None, Read, Write };

// Each error line begins a line of its own: after the name of the file
// it concerns, which has no line end yet.  The next name, or the count,
// ends it.
const char* failure_message(CopyFailure failure)
{
    return failure == CopyFailure::Read ? "\nread error, copy removed: %s" : "\nwrite error, copy removed: %s";
}

// Moves the bytes of one open source to one open target.
CopyFailure copy_contents(uint16_t source, uint16_t target)
{
    for (;;) {
        uint16_t read = 0;
        if (dos::read_file(source, copy_buffer, COPY_CHUNK_BYTES, &read) != 0)
            return CopyFailure::Read;
        if (read == 0)
            return CopyFailure::None;
        uint16_t written = 0;
        if (dos::write_file(target, copy_buffer, read, &written) != 0 || written != read)
            return CopyFailure::Write;
        if (read < COPY_CHUNK_BYTES)
            return CopyFailure::None;
    }
}

// A pattern's names, gathered one name list at a time: a name that does
// not fit one list waits in the search for the next.
struct NameSearch {
    dos::FindRecord found;   // the search's own state, and the name found last
    bool pending;            // found.name is not in a list yet
    char prefix[PATTERN_PREFIX_CHARS + 2];
    uint16_t prefix_length;
    uint16_t error;          // why the search failed, or 0: an end is no failure
};

// Whether the search goes on after a find that answered `error`; a
// failure is kept, to be told once the names found are copied.
bool found_next(NameSearch& search, uint16_t error)
{
    if (error && !dos::is_absent(error))
        search.error = error;
    return error == 0;
}

// Starts the search (ordinary files only) for `pattern`; false when
// nothing matches or the search failed.
bool start_name_search(NameSearch& search, const char* pattern)
{
    // Each name found goes behind the pattern's drive part ("a:") and its
    // directory part up to and with its last '\' or '/', from the
    // pattern's first 63 characters.  A root's backslash stays: "a:KDS.EXE"
    // would name the file in drive A's current directory, which need not be
    // the one listed.  "X:" with no letter names no drive: its search
    // finds nothing, whatever the prefix.
    uint16_t prefix_length = text::drive_of(pattern) ? 2 : 0;
    for (uint16_t i = prefix_length; pattern[i] && i < PATTERN_PREFIX_CHARS; ++i)
        if (text::is_separator(pattern[i]))
            prefix_length = static_cast<uint16_t>(i + 1);
    text::copy_bytes(search.prefix, pattern, prefix_length);
    search.prefix[prefix_length] = '\0';
    search.prefix_length = prefix_length;
    search.error = 0;
    search.pending = found_next(search, dos::find_first(pattern, dos::ATTRIBUTES_NONE, &search.found));
    return search.pending;
}

// Stores the next names the search finds in `list` of `size` bytes, each
// formed from the pattern's drive and directory and the name found, and
// ended by a zero byte, while each leaves NAME_LIST_RESERVE bytes free; an
// empty name ends the list.  Returns the number of names, 0 when the
// search has no more.
int16_t next_names(NameSearch& search, char* list, uint16_t size)
{
    uint16_t used = 0;
    int16_t count = 0;
    while (search.pending) {
        const uint16_t name_bytes = static_cast<uint16_t>(text::length(search.found.name) + 1);
        const uint16_t entry = static_cast<uint16_t>(search.prefix_length + name_bytes);
        // A name that would leave less than the reserve free waits, in
        // the search's record, for the next list.
        if (used + entry + NAME_LIST_RESERVE > size)
            break;
        // Both lengths are known and fit: the prefix, then the name with
        // its zero.
        text::copy_bytes(text::append(list + used, search.prefix, search.prefix_length), search.found.name,
                         name_bytes);
        used = static_cast<uint16_t>(used + entry);
        ++count;
        search.pending = found_next(search, dos::find_next(&search.found));
    }
    list[used] = '\0';
    return count;
}

// Copies the file `name` (from the name list) to `destination`, whose
// first `prefix_length` characters are the directory in directory mode;
// false when the file was not copied, with a line saying why.  The name's
// last part starts at `name_start`: after the search's prefix, which ends
// in its drive's ':' or a '\' or '/', comes the name DOS found, which has
// none, so it needs no scan for them.
bool copy_one(const char* name, uint16_t name_start, char (&destination)[DESTINATION_BYTES], uint16_t prefix_length,
              bool directory_mode, Existing existing)
{
    uint16_t source;
    if (dos::open_file(name, dos::OPEN_READ, &source) != 0) {
        print("\nopen error on file: %s", name);
        return false;
    }
    // A new line and the name, as each file is begun: one piece for the
    // console, with no format to pass through.
    const char* bare_name = name + name_start;
    char shown[1 + 12];
    shown[0] = '\n';
    uint16_t name_length = text::length(bare_name);
    if (name_length > sizeof shown - 1)
        name_length = sizeof shown - 1;
    text::copy_bytes(shown + 1, bare_name, name_length);
    console::add(nullptr, shown, static_cast<uint16_t>(name_length + 1));
    console::added();
    if (directory_mode) {
        // The name's length is known: cut to the room behind the prefix.
        const uint16_t room = static_cast<uint16_t>(sizeof destination - 1 - prefix_length);
        const uint16_t n = name_length < room ? name_length : room;
        text::copy_bytes(destination + prefix_length, bare_name, n);
        destination[prefix_length + n] = '\0';
    }
    // Created, the target would be cut to nothing: a source that is the
    // target itself (reached through another drive letter) would be lost.
    // A file that is to be kept is created only where none is.
    uint16_t target;
    if (same_file(name, destination) ||
        (existing == Existing::Kept ? dos::create_new_file : dos::create_file)(destination, dos::ATTRIBUTES_NONE,
                                                                              &target) != 0) {
        print("\nerror on file: %s", destination);
        dos::close_file(source);
        return false;
    }
    CopyFailure failure = copy_contents(source, target);
    dos::close_file(source);
    // A copy that did not complete must not pass for a good one: it goes,
    // removed by a Ctrl-C too while it is on its way out.  DOS writes the
    // directory entry at the close: a failed one leaves a copy as bad as a
    // failed write.
    if (failure != CopyFailure::None) {
        dos::discard_file(target, destination);
    } else if (dos::close_file(target) != 0) {
        failure = CopyFailure::Write;
        dos::delete_file(destination);
    }
    if (failure != CopyFailure::None) {
        print(failure_message(failure), destination);
        return false;
    }
    return true;
}

// Copies the names of the name list, in rounds of the table's 399 up to
// the list's end; counts each in `copied` or as failed.
void copy_listed(uint16_t name_start, char (&destination)[DESTINATION_BYTES], uint16_t prefix_length,
                 bool directory_mode, Existing existing, int16_t& copied)
{
    const char* next = name_list;
    while (const uint16_t indexed = index_names(next)) {
        for (uint16_t slot = 0; slot < indexed; ++slot) {
            if (copy_one(name_table[slot], name_start, destination, prefix_length, directory_mode, existing))
                ++copied;
            else
                ++failures;
        }
    }
}

// Whether `path` names a directory to copy into, each file under its own
// name: it is empty, or its bare name (what follows its last ':', '\' or
// '/') is.  A directory where a file must go fails its create: it is not
// taken as a place to copy into.
bool names_a_directory(const char* path)
{
    const uint16_t length = text::length(path);
    return length == 0 || is_path_end(path[length - 1]);
}

// Puts `path` into `destination`, in directory mode with one backslash
// behind it, behind which each name goes: the one the path already ends
// in (as a drive's root "C:\" does), or one added.  Returns its length.
uint16_t start_destination(char (&destination)[DESTINATION_BYTES], const char* path, bool directory_mode)
{
    uint16_t length = text::copy(destination, sizeof destination, path);
    // The separators are spelled out: through text::is_separator, GCC
    // lays the test out 8 bytes longer.
    const char last = length ? destination[length - 1] : '\0';
    if (directory_mode && last != '\\' && last != '/' && length + 1u < sizeof destination) {
        destination[length++] = '\\';
        destination[length] = '\0';
    }
    return length;
}

}  // namespace

char copy_buffer[COPY_CHUNK_BYTES];

int16_t copy_matching_files(const char* source_pattern, const char* destination_path, Existing existing)
{
    const bool directory_mode = names_a_directory(destination_path);
    char destination[DESTINATION_BYTES];
    const uint16_t prefix_length = start_destination(destination, destination_path, directory_mode);

    // The names a list at a time, until the search has no more.
    int16_t count = 0;
    NameSearch search;
    if (start_name_search(search, source_pattern)) {
        while (next_names(search, name_list, NAME_LIST_BYTES))
            copy_listed(search.prefix_length, destination, prefix_length, directory_mode, existing, count);
    } else if (!search.error && !has_wildcard(source_pattern)) {
        // The one file named is not there: it is not copied.
        print("\nfile not found: %s", source_pattern);
        ++failures;
    }
    if (search.error) {
        print("\nsearch error on file: %s", source_pattern);
        count_failed_step();
    }

    print("\n     %d File(s) copied\n", count);
    return count;
}

int16_t failed_copies()
{
    return failures;
}
