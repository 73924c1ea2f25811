// The DOS services over POSIX.  Programs are host executables, files are
// host files; see host_names.h for how names are found.
#include "dos_services.h"
#include "host_names.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so a started program gets this one's environment as it stands then.
extern char** environ;

namespace dos {

namespace {

// ----- Errors -------------------------------------------------------------

uint16_t dos_error(int error)
{
    // An errno without its own case still gives an error code, so that no failure passes for 0,
    // success.
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC: return ERROR_INVALID_FORMAT;
    case EMFILE: return 4;   // too many open files
    case EBADF: return 6;    // invalid handle
    default: return ERROR_ACCESS_DENIED;
    }
}

// ----- Programs -----------------------------------------------------------

// Status of the program that ended last, and whether it is still unread.
uint16_t last_status;
// Set by load_and_execute, cleared by child_status; a program that could not be started changes
// neither this nor last_status.
bool child_ended;

// An exit with code 3 gives 0x0003, an end by SIGINT (2) 0x0102, by SIGTERM (15) 0x020F.
uint16_t status_word(int wait_status)
{
    if (WIFSIGNALED(wait_status)) {
        // A signal stands for DOS's abnormal ends: SIGINT for Ctrl-C
        // (type 1), any other for an abort (type 2).  The low byte, which
        // DOS fills with the exit code, holds the signal number.
        const int signal = WTERMSIG(wait_status);
        const uint16_t type = signal == SIGINT ? 1 : 2;
        return static_cast<uint16_t>(type << 8 | (signal & 0xff));
    }
    return static_cast<uint16_t>(WEXITSTATUS(wait_status) & 0xff);
}

// While a child runs, Ctrl-C at the terminal is the child's business, as
// on DOS: the parent lets it pass and reads the child's status.
class IgnoreInterrupts {
public:
    IgnoreInterrupts()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGINT, &ignore, &saved_int_);
        sigaction(SIGQUIT, &ignore, &saved_quit_);
    }
    ~IgnoreInterrupts()
    {
        sigaction(SIGINT, &saved_int_, nullptr);
        sigaction(SIGQUIT, &saved_quit_, nullptr);
    }

private:
    struct sigaction saved_int_;
    struct sigaction saved_quit_;
};

}  // namespace

uint8_t parse_file_name(const char* text, uint8_t options, Fcb* fcb)
{
    if (options & 0x01) {
        while (*text == ' ' || *text == '\t' || *text == ':' || *text == ';' || *text == ',' ||
               *text == '=' || *text == '+')
            ++text;
    }
    fcb->drive = 0;
    uint8_t result = 0;
    // Testing text[0] first keeps an empty string from being read past its NUL.
    if (text[0] && text[1] == ':') {
        const char letter = static_cast<char>(text[0] & ~0x20);
        if (letter < 'A' || letter > 'Z')
            return 0xff;
        fcb->drive = static_cast<uint8_t>(letter - 'A' + 1);
        text += 2;
    }
    // Name, then extension: upper-cased, blank-padded, '*' filling the
    // rest of its field with '?'.
    auto field = [&](char* out, int width) {
        int i = 0;
        // The scan runs on to a delimiter even when the field is full, so surplus characters are
        // dropped instead of reaching the extension: "longfilename.c" gives "LONGFILE" and "C  ".
        // What follows a '*' is dropped the same way.
        for (; *text && *text != '.' && *text != ' ' && *text != '\\' && *text != '/'; ++text) {
            char c = *text;
            if (c == '*') {
                while (i < width)
                    out[i++] = '?';
                result = 1;
                continue;
            }
            if (c == '?')
                result = 1;
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (i < width)
                out[i++] = c;
        }
        while (i < width)
            out[i++] = ' ';
    };
    field(fcb->name, 8);
    // Left in place, the dot would end the extension's scan at once and leave it blank.
    if (*text == '.')
        ++text;
    field(fcb->extension, 3);
    return result;
}

uint16_t load_and_execute(const char* program, const ExecRequest& request)
{
    char path[PATH_MAX];
    if (!host::resolve_dos_path(program, path, sizeof path))
        return ERROR_PATH_NOT_FOUND;
    struct stat info;
    if (stat(path, &info) != 0)
        return dos_error(errno);

    // The tail, split at blanks, becomes the arguments.
    char words[sizeof request.tail->text + 1];
    // Words need a blank between them, so n characters hold at most (n + 1) / 2; two more places
    // take the path and the closing null. For a 3-byte text, "a b" fills all 4 places.
    char* argv[sizeof words / 2 + 2];
    int argc = 0;
    argv[argc++] = path;
    const uint8_t length = request.tail->count < sizeof request.tail->text ? request.tail->count
                                                                          : sizeof request.tail->text;
    for (uint8_t i = 0; i < length; ++i)
        words[i] = request.tail->text[i] == ' ' ? '\0' : request.tail->text[i];
    words[length] = '\0';
    for (uint8_t i = 0; i < length; ++i) {
        // A word starts where the character before is NUL, so runs of blanks yield no empty
        // arguments.
        if (words[i] && (i == 0 || !words[i - 1]))
            argv[argc++] = words + i;
    }
    argv[argc] = nullptr;

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The parent ignores both signals when it spawns, and ignored signals stay ignored across
    // exec; without this reset Ctrl-C would not end the child.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // Comes before the spawn so that Ctrl-C cannot end the parent between the child's start and
    // the wait. The destructor restores the old actions on a failed spawn too.
    IgnoreInterrupts ignore;
    pid_t child;
    const int error = posix_spawn(&child, path, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return dos_error(error);
    int wait_status = 0;
    // A handled signal can interrupt the wait; giving up then would return while the child still
    // runs.
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    last_status = status_word(wait_status);
    child_ended = true;
    return 0;
}

uint16_t child_status()
{
    // A status is read once: a second call gives 0, the same as an exit with code 0.
    if (!child_ended)
        return 0;
    child_ended = false;
    return last_status;
}

// ----- Files --------------------------------------------------------------

namespace {

// The descriptor itself becomes the DOS handle, which the calls below pass straight to POSIX;
// *handle is written on success alone.
uint16_t open_host(const char* dos_path, int flags, uint16_t* handle)
{
    char path[PATH_MAX];
    if (!host::resolve_dos_path(dos_path, path, sizeof path))
        return ERROR_PATH_NOT_FOUND;
    // Close-on-exec keeps these files from the programs started later. The mode matters only when
    // O_CREAT makes a file, less the umask.
    const int fd = open(path, flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return dos_error(errno);
    *handle = static_cast<uint16_t>(fd);
    return 0;
}

}  // namespace

uint16_t open_file(const char* path, uint8_t access, uint16_t* handle)
{
    static const int modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // Also keeps the index inside modes, which follows DOS's codes: 0 read, 1 write, 2 both.
    if (access > 2)
        return 12;   // invalid access code
    return open_host(path, modes[access], handle);
}

uint16_t create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    (void)attributes;
    // An existing file is emptied, not refused.
    return open_host(path, O_RDWR | O_CREAT | O_TRUNC, handle);
}

uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t* moved)
{
    ssize_t n;
    // Tried again when a signal came before any byte was read. At the end of the file *moved is 0
    // and so is the return value.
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
    ssize_t n;
    // A short write still returns 0; the caller has to compare *moved with count.
    do
        n = write(handle, buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return dos_error(errno);
    *moved = static_cast<uint16_t>(n);
    return 0;
}

uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t method, uint32_t* position)
{
    // Indexed by DOS's method. The offset is signed: -10 with method 2 lands ten bytes before the
    // end.
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method > 2)
        return ERROR_INVALID_FUNCTION;
    const off_t result = lseek(handle, offset, whence[method]);
    if (result < 0)
        return dos_error(errno);
    *position = static_cast<uint32_t>(result);
    return 0;
}

uint16_t close_file(uint16_t handle)
{
    return close(handle) == 0 ? 0 : dos_error(errno);
}

void terminate(uint8_t code)
{
    // Runs atexit handlers and flushes stdio, which _exit would not.
    exit(code);
}

}  // namespace dos
