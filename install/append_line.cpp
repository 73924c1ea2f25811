#include "append_line.h"

#include "copier.h"
#include "dos_services.h"
#include "format.h"
#include "text.h"

namespace {

constexpr uint8_t END_OF_FILE_MARK = 0x1a;

// Where the text goes and what it will move.
struct Insertion {
    uint32_t at;            // the first mark, or the end of the file
    uint32_t old_length;
    char before;            // the byte before `at`; '\n' when none
};

// Scans an open file a byte at a time (it is a short text file) for its
// first mark; false when a read or a seek fails.
bool find_insertion(uint16_t handle, Insertion* insertion)
{
    char byte;
    insertion->before = '\n';
    uint32_t at = 0;
    for (;;) {
        uint16_t moved = 0;
        if (dos::read_file(handle, &byte, 1, &moved) != 0)
            return false;
        if (moved == 0 || static_cast<uint8_t>(byte) == END_OF_FILE_MARK)
            break;
        insertion->before = byte;
        ++at;
    }
    insertion->at = at;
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
    if (info.sectors_per_cluster == dos::INVALID_DRIVE)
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

// Puts back the part from the mark on, kept in `tail`, and cuts the file
// back to its old length (a write of no bytes sets the length on DOS).
bool restore(uint16_t handle, const Insertion& insertion, const char* tail)
{
    return write_at(handle, insertion.at, tail, static_cast<uint16_t>(insertion.old_length - insertion.at)) &&
           write_at(handle, insertion.old_length, "", 0);
}

}  // namespace

int16_t append_line(const char* path, const char* text)
{
    const uint16_t text_length = text::length(text);

    uint16_t handle;
    const uint16_t opened = dos::open_file(path, dos::OPEN_READ_WRITE, &handle);
    // Only a file that is not there is created, and only where none is:
    // one that cannot be opened for another reason, or that a look took
    // for missing, must not be cut to nothing.
    const bool created = dos::is_absent(opened);
    if (opened != 0 && (!created || dos::create_new_file(path, dos::ATTRIBUTES_NONE, &handle) != 0)) {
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

    // In the buffer: a line end when needed, the text, then the part from
    // the mark on, read from the file and kept to put back on failure.
    char* const addition = copy_buffer;
    uint16_t length = 0;
    if (insertion.before != '\n') {
        if (insertion.before != '\r')
            addition[length++] = '\r';
        addition[length++] = '\n';
    }
    const uint32_t tail_length = insertion.old_length - insertion.at;
    if (text_length > APPEND_TEXT_MAX || tail_length > sizeof copy_buffer - APPEND_TEXT_MAX - 2) {
        dos::close_file(handle);
        return nothing_added("write error, nothing added: %s\n");
    }
    text::copy_bytes(addition + length, text, text_length);
    length = static_cast<uint16_t>(length + text_length);
    char* const tail = addition + length;
    uint32_t position;
    uint16_t moved = 0;
    if (dos::seek_file(handle, static_cast<int32_t>(insertion.at), dos::SEEK_FROM_START, &position) != 0 ||
        dos::read_file(handle, tail, static_cast<uint16_t>(tail_length), &moved) != 0 || moved != tail_length) {
        dos::close_file(handle);
        return nothing_added("read error, nothing added: %s\n");
    }

    bool done = has_room(text::drive_of(path), insertion.old_length, length) &&
                write_at(handle, insertion.at, addition, static_cast<uint16_t>(length + tail_length));
    if (!done)
        restore(handle, insertion, tail);
    // A close that fails may not have recorded the new length, and may
    // have left the handle open with writes still to land: close it for
    // good, then put the old file back through a fresh handle.
    if (dos::close_file(handle) != 0 && done) {
        done = false;
        dos::close_file(handle);
        if (dos::open_file(path, dos::OPEN_READ_WRITE, &handle) == 0) {
            restore(handle, insertion, tail);
            dos::close_file(handle);
        }
    }
    if (!done)
        return nothing_added("write error, nothing added: %s\n");
    return static_cast<int16_t>(text_length);
}
