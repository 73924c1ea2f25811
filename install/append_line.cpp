#include "append_line.h"

#include "dos_services.h"
#include "format.h"
#include "target.h"
#include "text.h"

namespace {

constexpr uint8_t END_OF_FILE_MARK = 0x1a;

// Where the text goes and what it will cover.
struct Insertion {
    uint32_t at;            // the first mark, or the end of the file
    uint32_t old_length;
    bool needs_line_end;    // the last line before `at` has no line end
};

// Scans an open file a byte at a time (it is a short text file) for its
// first mark; false when a read or a seek fails.
bool find_insertion(uint16_t handle, Insertion* insertion)
{
    char byte;
    char before = '\n';   // the byte before the insertion point; none yet
    uint32_t at = 0;
    for (;;) {
        uint16_t moved = 0;
        if (dos::read_file(handle, &byte, 1, &moved) != 0)
            return false;
        if (moved == 0 || static_cast<uint8_t>(byte) == END_OF_FILE_MARK)
            break;
        before = byte;
        ++at;
    }
    insertion->at = at;
    insertion->needs_line_end = before != '\n';
    return dos::seek_file(handle, 0, dos::SEEK_FROM_END, &insertion->old_length) == 0 && insertion->old_length >= at;
}

// Whether the drive has room for the file to grow from `length` by
// `growth` bytes: the rest of its last cluster and the free ones.  Checked
// first, because a write that fills the disk leaves part of the text, and
// not every DOS file system cuts a file with a write of no bytes.
bool has_room(uint8_t drive, uint32_t length, uint32_t growth)
{
    dos::DiskFreeInfo info;
    dos::get_disk_free_space(drive, &info);
    if (info.sectors_per_cluster == dos::INVALID_DRIVE || growth == 0)
        return true;
    const uint32_t cluster = static_cast<uint32_t>(info.sectors_per_cluster) * info.bytes_per_sector;
    if (cluster == 0)
        return true;
    const uint32_t rest_of_last = length % cluster ? cluster - length % cluster : 0;
    return growth <= rest_of_last || (growth - rest_of_last + cluster - 1) / cluster <= info.available_clusters;
}

bool write_at(uint16_t handle, uint32_t position, const char* bytes, uint16_t count)
{
    uint32_t reached;
    uint16_t written = 0;
    return dos::seek_file(handle, static_cast<int32_t>(position), dos::SEEK_FROM_START, &reached) == 0 &&
           dos::write_file(handle, bytes, count, &written) == 0 && written == count;
}

// What stood from `at` on before the append, and how long the file was.
struct Saved {
    uint32_t at;
    uint32_t old_length;
    char bytes[APPEND_TEXT_MAX + 3];
    uint16_t count;
};

// Puts back the bytes the addition covered and cuts the file back to its
// old length (a write of no bytes sets the length on DOS).
bool restore(uint16_t handle, const Saved& saved)
{
    return write_at(handle, saved.at, saved.bytes, saved.count) && write_at(handle, saved.old_length, "", 0);
}

}  // namespace

int16_t append_line(const char* path, const char* text)
{
    const uint16_t text_length = text::length(text);

    uint16_t handle;
    const uint16_t opened = dos::open_file(path, dos::OPEN_READ_WRITE, &handle);
    // Only a missing file is created: one that cannot be opened for
    // another reason must not be cut to nothing.
    const bool created = opened == dos::ERROR_FILE_NOT_FOUND;
    if (opened != 0 && (!created || dos::create_file(path, dos::ATTRIBUTES_NONE, &handle) != 0)) {
        print("error on file: %s\n", path);
        return 0;
    }
    // Nothing added: a file made for the text goes again, as it never was.
    auto nothing_added = [&](const char* message) {
        if (created)
            dos::delete_file(path);
        print(message, path);
        return static_cast<int16_t>(0);
    };

    Insertion insertion;
    if (!find_insertion(handle, &insertion)) {
        dos::close_file(handle);
        return nothing_added("read error, nothing added: %s\n");
    }

    // The addition: a line end when needed, the text, and a mark when
    // bytes of the old file would follow it.
    char addition[APPEND_TEXT_MAX + 3];
    uint16_t length = 0;
    bool fits = text_length <= APPEND_TEXT_MAX;
    if (fits) {
        if (insertion.needs_line_end) {
            addition[length++] = '\r';
            addition[length++] = '\n';
        }
        for (uint16_t i = 0; i < text_length; ++i)
            addition[length++] = text[i];
        if (insertion.at + length < insertion.old_length)
            addition[length++] = static_cast<char>(END_OF_FILE_MARK);
    }

    // The dead bytes the addition covers, kept to put back on failure.
    Saved saved = {insertion.at, insertion.old_length, {}, 0};
    const uint32_t behind = insertion.old_length - insertion.at;
    saved.count = static_cast<uint16_t>(behind < length ? behind : length);
    uint32_t position;
    uint16_t moved = 0;
    if (dos::seek_file(handle, static_cast<int32_t>(insertion.at), dos::SEEK_FROM_START, &position) != 0 ||
        dos::read_file(handle, saved.bytes, saved.count, &moved) != 0 || moved != saved.count) {
        dos::close_file(handle);
        return nothing_added("read error, nothing added: %s\n");
    }

    const uint32_t end = insertion.at + length;
    const uint32_t growth = end > insertion.old_length ? end - insertion.old_length : 0;
    bool done = fits && has_room(text::drive_of(path), insertion.old_length, growth) &&
                write_at(handle, insertion.at, addition, length);
    if (!done)
        restore(handle, saved);
    // A close that fails may not have recorded the new length, and may
    // have left the handle open with writes still to land: close it for
    // good, then put the old file back through a fresh handle.
    if (dos::close_file(handle) != 0 && done) {
        done = false;
        dos::close_file(handle);
        if (dos::open_file(path, dos::OPEN_READ_WRITE, &handle) == 0) {
            restore(handle, saved);
            dos::close_file(handle);
        }
    }
    if (!done)
        return nothing_added("write error, nothing added: %s\n");
    return static_cast<int16_t>(text_length);
}
