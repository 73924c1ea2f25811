// Files on the host's DOS drives (see drives.h); handles are host file
// descriptors, standard input and output among them.
#include "host_console.h"
#include "dos_services.h"
#include "drives.h"
#include "errors.h"
#include "faults.h"
#include "signals.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace dos {

using host::dos_error;
using host::is_directory;

namespace {

// DOS keeps a read-only file from being written or deleted, whoever asks;
// the host's owner-write bit stands for the attribute (root included).
bool is_read_only(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR);
}

// Programs are started by name on DOS; on the host they must be executable.
bool is_program_name(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const std::string extension = name.substr(name.size() - 4);
    return extension == ".EXE" || extension == ".COM";
}

uint16_t open_host(const std::string& path, int flags, mode_t mode, uint16_t* handle)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0)
        return dos_error(errno);
    *handle = static_cast<uint16_t>(fd);
    return 0;
}

// Files created and not yet closed.  A signal that ends the program while
// one is being written removes it: a partial copy must not pass for a
// whole one (a module the launcher would start).
struct BeingWritten {
    volatile sig_atomic_t open;   // the handle plus 1; 0: a free slot
    char path[PATH_MAX];
};
constexpr int MOST_BEING_WRITTEN = 20;
BeingWritten being_written[MOST_BEING_WRITTEN];
bool being_written_ready;

void remove_partial_files()
{
    for (BeingWritten& file : being_written)
        if (file.open)
            unlink(file.path);
}

void note_being_written(uint16_t handle, const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return;
    for (BeingWritten& file : being_written) {
        if (!file.open) {
            memcpy(file.path, path.c_str(), path.size() + 1);
            file.open = handle + 1;
            return;
        }
    }
}

// Opens a file to be written from its start; a signal that comes on the
// way waits until the file is noted, and so removes it.
uint16_t create_host(const std::string& path, int flags, mode_t mode, uint16_t* handle)
{
    if (!being_written_ready) {
        host::add_signal_hooks({remove_partial_files, nullptr, nullptr});
        being_written_ready = true;
    }
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const uint16_t error = open_host(path, flags, mode, handle);
    if (error == 0)
        note_being_written(*handle, path);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return error;
}

void note_closed(uint16_t handle)
{
    for (BeingWritten& file : being_written)
        if (file.open == handle + 1)
            file.open = 0;
}

}  // namespace

uint16_t open_file(const char* path, uint8_t access, uint16_t* handle)
{
    if (const uint16_t fault = host::injected_fault(0x3d))
        return fault;
    static const int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (access > 2)
        return 12;   // invalid access code
    const host::Resolved file = host::resolve(path);
    if (file.outcome != host::Resolved::Found)
        return host::not_found_error(file);
    if (is_directory(file.host_path) || (access != 0 && is_read_only(file.host_path)))
        return ERROR_ACCESS_DENIED;
    return open_host(file.host_path, modes[access], 0, handle);
}

uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    if (const uint16_t fault = host::injected_fault(0x3c))
        return fault;
    const host::Resolved file = host::resolve(path);
    uint16_t error;
    switch (file.outcome) {
    case host::Resolved::Found:
        if (is_directory(file.host_path) || is_read_only(file.host_path))
            return ERROR_ACCESS_DENIED;
        error = create_host(file.host_path, O_RDWR | O_TRUNC, 0, handle);
        break;
    case host::Resolved::Missing:
        // A new name only: never through a link, never over what appeared
        // since the lookup.
        error = create_host(file.host_path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW,
                          is_program_name(file.name) ? 0777 : 0666, handle);
        break;
    case host::Resolved::Hidden:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_PATH_NOT_FOUND;
    }
    if (error != 0)
        return error;
    if (attributes & ATTRIBUTE_READ_ONLY)
        fchmod(*handle, 0444);
    return 0;
}

uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved)
{
    if (const uint16_t fault = host::injected_fault(0x3f))
        return fault;
    ssize_t n;
    do
        n = read(handle, buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return dos_error(errno);
    *moved = static_cast<uint16_t>(n);
    return 0;
}

uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* moved)
{
    if (const uint16_t fault = host::injected_fault(0x40))
        return fault;
    long n;
    if (handle == 1) {
        n = host::write_standard_output(buffer, count);
    } else if (count == 0) {
        // DOS: a write of no bytes sets the file's length to the position.
        struct stat info;
        const off_t position = lseek(handle, 0, SEEK_CUR);
        if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && position >= 0 && ftruncate(handle, position) != 0)
            return dos_error(errno);
        n = 0;
    } else {
        do
            n = write(handle, buffer, count);
        while (n < 0 && errno == EINTR);
        // A full disk: DOS reports the bytes that fitted, not an error.
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            n = 0;
    }
    if (n < 0)
        return dos_error(errno);
    *moved = static_cast<uint16_t>(n);
    return 0;
}

uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position)
{
    if (const uint16_t fault = host::injected_fault(0x42))
        return fault;
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method > 2)
        return ERROR_INVALID_FUNCTION;
    const off_t result = lseek(handle, offset, whence[method]);
    if (result < 0)
        return 25;   // seek error
    *position = static_cast<uint32_t>(result);
    return 0;
}

uint16_t close_file(uint16_t handle)
{
    if (const uint16_t fault = host::injected_fault(0x3e))
        return fault;
    note_closed(handle);
    return close(handle) == 0 ? 0 : dos_error(errno);
}

uint16_t delete_file(const char* path)
{
    if (const uint16_t fault = host::injected_fault(0x41))
        return fault;
    const host::Resolved file = host::resolve(path);
    if (file.outcome != host::Resolved::Found)
        return host::not_found_error(file);
    if (is_directory(file.host_path) || is_read_only(file.host_path))
        return ERROR_ACCESS_DENIED;
    return unlink(file.host_path.c_str()) == 0 ? 0 : dos_error(errno);
}

uint16_t device_information(uint16_t handle, uint16_t* information)
{
    struct stat info;
    if (fstat(handle, &info) != 0)
        return 6;   // invalid handle
    *information = S_ISCHR(info.st_mode) ? DEVICE_IS_CHARACTER : 0;
    return 0;
}

}  // namespace dos
