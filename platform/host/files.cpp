// Files on the host's DOS drives (see drives.h and resolver.h); handles
// are host file descriptors, standard input and output among them.
#include "dos_names.h"
#include "dos_services.h"
#include "errors.h"
#include "faults.h"
#include "gathered_writes.h"
#include "host_console.h"
#include "listings.h"
#include "resolver.h"
#include "signals.h"
#include "unclosed_files.h"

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

namespace {

// An entry of a directory the resolver reached, opened without waiting
// (what became a FIFO since the lookup must not hold the open;
// checked_handle turns it away) and never through a link: what another
// process put there since the lookup cannot lead off the drive.
uint16_t open_host(const host::Descriptor& directory, const std::string& name, int flags, mode_t mode, int* fd)
{
    *fd = openat(directory.fd(), name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, mode);
    return *fd < 0 ? dos_error(errno) : 0;
}

// The opened file as DOS may use it: an ordinary file, and nothing
// read-only for writing.  Closes it otherwise.
uint16_t checked_handle(int fd, bool writing, uint16_t* handle)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (writing && host::is_read_only(info.st_mode))) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    *handle = static_cast<uint16_t>(fd);
    return 0;
}

// Where each file created and not yet closed (platform/unclosed_files.h)
// is, by its slot: a signal that ends the program removes it by its
// directory's descriptor and its name, and only while that name still is
// the file created, so whatever another process has put in its place
// stays.
struct Unclosed {
    int directory;   // held open by `holders` below
    dev_t device;
    ino_t inode;
    char name[NAME_MAX + 1];
};
Unclosed unclosed[unclosed_files::SLOTS];
host::Descriptor holders[unclosed_files::SLOTS];
bool signal_hooks_ready;

// From the signal handler: each name removed while it still is the file.
void remove_all_unclosed()
{
    unclosed_files::remove_all([](uint16_t slot, uint16_t) {
        const Unclosed& file = unclosed[slot];
        struct stat now;
        if (fstatat(file.directory, file.name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == file.device &&
            now.st_ino == file.inode)
            unlinkat(file.directory, file.name, 0);
    });
}

void note_created(uint16_t handle, const host::Descriptor& directory, const std::string& name)
{
    struct stat info;
    if (name.size() > NAME_MAX || fstat(handle, &info) != 0)
        return;
    const int16_t slot = unclosed_files::note_created(handle);
    if (slot == unclosed_files::NO_SLOT)
        return;
    Unclosed& file = unclosed[slot];
    holders[slot] = directory;
    file.directory = directory.fd();
    file.device = info.st_dev;
    file.inode = info.st_ino;
    memcpy(file.name, name.c_str(), name.size() + 1);
}

// Signals wait while a file is made ready to be written and noted, so
// that one coming on the way removes it.
class SignalsHeld {
public:
    SignalsHeld()
    {
        if (!signal_hooks_ready) {
            host::add_signal_hooks({remove_all_unclosed, nullptr, nullptr});
            host::ignore_file_size_signal();
            signal_hooks_ready = true;
        }
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Whether a read of `handle` that stops short may still be short of the
// end: every handle a program opens or creates is an ordinary file;
// standard input may be one too.
bool reads_to_the_end(uint16_t handle)
{
    struct stat info;
    return handle > 2 || (fstat(handle, &info) == 0 && S_ISREG(info.st_mode));
}

void note_closed(uint16_t handle)
{
    const int16_t slot = unclosed_files::note_closed(handle);
    if (slot != unclosed_files::NO_SLOT)
        holders[slot] = {};
}

}  // namespace

uint16_t open_file(const char* path, uint8_t access, uint16_t* handle)
{
    if (const uint16_t fault = host::injected_fault(Service::OpenFile))
        return fault;
    static const int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (access > OPEN_READ_WRITE)
        return ERROR_INVALID_ACCESS;
    const host::Resolved file = host::resolve(path);
    if (file.outcome != host::Resolved::Found)
        return host::not_found_error(file);
    if (file.is_directory)
        return ERROR_ACCESS_DENIED;
    int fd;
    // Opening for writing alone changes nothing; the checks come after.
    if (access != OPEN_READ)
        host::ignore_file_size_signal();
    if (const uint16_t error = open_host(file.target_directory, file.target_name, modes[access], 0, &fd))
        return error;
    return checked_handle(fd, access != OPEN_READ, handle);
}

namespace {

// 3Ch and 5Bh: `replace` says whether a file that exists is cut to
// nothing or left as it is.
uint16_t create(const char* path, uint16_t attributes, bool replace, uint16_t* handle)
{
    const host::Resolved file = host::resolve(path);
    const SignalsHeld held;
    int fd;
    uint16_t error;
    switch (file.outcome) {
    case host::Resolved::Found:
        if (!replace)
            return ERROR_FILE_EXISTS;
        if (file.is_directory)
            return ERROR_ACCESS_DENIED;
        // Opened first and truncated only once it proves writable.
        if ((error = open_host(file.target_directory, file.target_name, O_RDWR, 0, &fd)) != 0)
            return error;
        if ((error = checked_handle(fd, true, handle)) != 0)
            return error;
        if (ftruncate(fd, 0) != 0) {
            error = dos_error(errno);
            close(fd);
            return error;
        }
        break;
    case host::Resolved::Missing:
        // A new name only: never through a link, never over what appeared
        // since the lookup.
        if ((error = open_host(file.directory, file.name, O_RDWR | O_CREAT | O_EXCL,
                               host::is_program_name(file.name) ? 0777 : 0666, &fd)) != 0)
            return errno == EEXIST && !replace ? ERROR_FILE_EXISTS : error;
        host::entry_created(file.directory, file.name, false);
        *handle = static_cast<uint16_t>(fd);
        break;
    case host::Resolved::Hidden:
        return replace ? ERROR_ACCESS_DENIED : ERROR_FILE_EXISTS;
    default:
        return host::not_found_error(file);
    }
    note_created(*handle, file.target_directory, file.target_name);
    if (attributes & ATTRIBUTE_READ_ONLY)
        fchmod(fd, 0444);
    host::start_gathering(fd);
    return 0;
}

}  // namespace

uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    if (const uint16_t fault = host::injected_fault(Service::CreateFile))
        return fault;
    return create(path, attributes, true, handle);
}

uint16_t create_new_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    if (const uint16_t fault = host::injected_fault(Service::CreateNewFile))
        return fault;
    return create(path, attributes, false, handle);
}

uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved)
{
    bool after_short_read = false;
    const uint16_t fault = host::injected_fault(Service::ReadFile, &after_short_read);
    if (fault && !after_short_read)
        return fault;
    if (const uint16_t error = host::flush_gathered(handle, false))
        return error;
    // DOS moves all that is asked unless the file ends first, and its
    // callers take a short read for the end.  A host read may stop short
    // before it (a signal, a disk that fails further on): the rest is asked
    // for until a read finds the end or fails.  A terminal or a pipe gives
    // what it has, and that is DOS's answer too.
    char* const bytes = static_cast<char*>(buffer);
    uint16_t done = 0;
    for (;;) {
        uint16_t asked = static_cast<uint16_t>(count - done);
        if (fault) {
            if (done != 0)
                return fault;
            asked = static_cast<uint16_t>(asked / 2 + (asked == 1));
        }
        const ssize_t n = read(handle, bytes + done, asked);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return dos_error(errno);
        }
        done = static_cast<uint16_t>(done + n);
        if (n == 0 || done == count || !reads_to_the_end(handle))
            break;
    }
    *moved = done;
    return 0;
}

uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t* moved)
{
    if (const uint16_t fault = host::injected_fault(Service::WriteFile))
        return fault;
    if (handle == 1) {
        const long n = host::write_standard_output(buffer, count);
        if (n < 0)
            return dos_error(errno);
        *moved = static_cast<uint16_t>(n);
        return 0;
    }
    if (host::gathers(handle))
        return host::gather_write(handle, buffer, count, moved);
    return host::write_through(handle, buffer, count, moved);
}

uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position)
{
    if (const uint16_t fault = host::injected_fault(Service::SeekFile))
        return fault;
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method > SEEK_FROM_END)
        return ERROR_INVALID_FUNCTION;
    if (const uint16_t error = host::flush_gathered(handle, true))
        return error;
    const off_t result = lseek(handle, offset, whence[method]);
    if (result < 0)
        return ERROR_SEEK;
    *position = static_cast<uint32_t>(result);
    return 0;
}

uint16_t close_file(uint16_t handle)
{
    if (const uint16_t fault = host::injected_fault(Service::CloseFile))
        return fault;
    // Noted as being written until its gathered bytes are out: a signal
    // on the way removes the file rather than leave it cut short.
    const uint16_t error = host::flush_gathered(handle, true);
    note_closed(handle);
    if (close(handle) != 0)
        return dos_error(errno);
    return error;
}

uint16_t discard_file(uint16_t handle, const char* path)
{
    // A close as DOS counts it (a fault there changes nothing: the file
    // goes all the same); the note stays until the name is gone.
    host::injected_fault(Service::CloseFile);
    host::flush_gathered(handle, true);
    close(handle);
    const uint16_t error = delete_file(path);
    note_closed(handle);
    return error;
}

uint16_t delete_file(const char* path)
{
    if (const uint16_t fault = host::injected_fault(Service::DeleteFile))
        return fault;
    const host::Resolved file = host::resolve(path);
    if (file.outcome != host::Resolved::Found)
        return host::not_found_error(file);
    // The entry DOS sees goes (a link on the drive, not what it leads to),
    // by its directory's descriptor: nothing renamed since can lead off.
    struct stat info;
    if (file.is_directory || !host::status_of(file, &info) || S_ISDIR(info.st_mode) || host::is_read_only(info.st_mode))
        return ERROR_ACCESS_DENIED;
    if (unlinkat(file.directory.fd(), file.name.c_str(), 0) != 0)
        return dos_error(errno);
    host::entry_removed(file.directory, file.name);
    return 0;
}

uint16_t device_information(uint16_t handle, uint16_t* information)
{
    struct stat info;
    if (fstat(handle, &info) != 0)
        return ERROR_INVALID_HANDLE;
    *information = S_ISCHR(info.st_mode) ? DEVICE_IS_CHARACTER : 0;
    struct stat null_device;
    if (S_ISCHR(info.st_mode) && stat("/dev/null", &null_device) == 0 && info.st_rdev == null_device.st_rdev)
        *information |= DEVICE_IS_NUL;
    return 0;
}

}  // namespace dos
