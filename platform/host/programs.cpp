// Programs on the host: host executables, found as any file is (see
// resolver.h), run with the tail's words as arguments and the parent's
// environment.  A module is started from the file the resolver reached,
// opened once: what runs is what was checked, whatever is renamed after.
#include "command_words.h"
#include "dos_services.h"
#include "errors.h"
#include "faults.h"
#include "resolver.h"
#include "signals.h"
#include "text.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace dos {

using host::dos_error;

namespace {

// Status of the program that ended last, and whether it is still unread.
uint16_t last_status;
bool child_ended;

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

// Runs the program open as `program` (a host path when it is -1) in a
// child; the child's pid, or -1 with errno.  A script ("#!") is run by the
// kernel from its descriptor, which it names to the interpreter as
// /dev/fd/N: that one descriptor is left open for it.
pid_t start_child(int program, const char* path, char* const argv[])
{
    bool script = false;
    char start[2];
    if (program >= 0)
        script = pread(program, start, 2, 0) == 2 && start[0] == '#' && start[1] == '!';
    int report[2];   // the exec's error, if any; closed by a successful exec
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        struct sigaction initial = {};
        initial.sa_handler = SIG_DFL;
        sigaction(SIGINT, &initial, nullptr);
        sigaction(SIGQUIT, &initial, nullptr);
        host::restore_for_program();
        if (script)
            fcntl(program, F_SETFD, 0);
        if (program >= 0)
            syscall(SYS_execveat, program, "", argv, environ, AT_EMPTY_PATH);
        else
            execve(path, argv, environ);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    const int fork_error = errno;
    close(report[1]);
    int error = 0;
    const bool failed = child > 0 && read(report[0], &error, sizeof error) == sizeof error;
    close(report[0]);
    if (child < 0) {
        errno = fork_error;
        return -1;
    }
    if (failed) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        errno = error;
        return -1;
    }
    return child;
}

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
    if (const uint8_t drive = ::text::drive_of(text)) {
        if (drive == ::text::NOT_A_DRIVE)
            return 0xff;
        fcb->drive = drive;
        text += 2;
    }
    // Name, then extension: upper-cased, blank-padded, '*' filling the
    // rest of its field with '?'.
    auto field = [&](char* out, int width) {
        int i = 0;
        for (; *text && *text != '.' && *text != ' ' && !::text::is_separator(*text); ++text) {
            char c = *text;
            if (c == '*') {
                while (i < width)
                    out[i++] = '?';
                result = 1;
                continue;
            }
            if (c == '?')
                result = 1;
            c = ::text::upper(c);
            if (i < width)
                out[i++] = c;
        }
        while (i < width)
            out[i++] = ' ';
    };
    field(fcb->name, 8);
    if (*text == '.')
        ++text;
    field(fcb->extension, 3);
    return result;
}

uint16_t load_and_execute(const char* program, const ExecRequest& request)
{
    if (const uint16_t fault = host::injected_fault(Service::LoadAndExecute))
        return fault;
    // A module is found as any file is; COMSPEC names a host program by
    // its host path.
    std::string path = program;
    int opened = -1;
    if (program[0] != '/') {
        const host::Resolved file = host::resolve_program(program);
        if (file.outcome != host::Resolved::Found)
            return host::not_found_error(file);
        if (file.is_directory)
            return ERROR_ACCESS_DENIED;
        path = file.host_path;
        // Never through a link, never waiting on what became a FIFO;
        // a program its owner may run but not read is opened for that alone.
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        const char* name = file.target_name.c_str();
        opened = openat(file.target_directory.fd(), name, O_RDONLY | flags);
        if (opened < 0 && errno == EACCES)
            opened = openat(file.target_directory.fd(), name, O_PATH | flags);
        if (opened < 0)
            return dos_error(errno);
        struct stat info;
        if (fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(opened);
            return ERROR_ACCESS_DENIED;
        }
    }

    char words[sizeof request.tail->text + 1];
    char* argv[sizeof words / 2 + 2];
    argv[0] = path.data();
    const uint8_t length = request.tail->count < sizeof request.tail->text ? request.tail->count
                                                                          : sizeof request.tail->text;
    for (uint8_t i = 0; i < length; ++i)
        words[i] = request.tail->text[i];
    words[length] = '\0';
    const int argc = 1 + text::split_words(words, length, argv + 1, sizeof argv / sizeof argv[0] - 2);
    argv[argc] = nullptr;

    IgnoreInterrupts ignore;
    const pid_t child = start_child(opened, path.c_str(), argv);
    const int error = errno;
    if (opened >= 0)
        close(opened);
    if (child < 0)
        return dos_error(error);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    last_status = status_word(wait_status);
    child_ended = true;
    return 0;
}

uint16_t child_status()
{
    if (!child_ended)
        return 0;
    child_ended = false;
    return last_status;
}

bool environment_variable(const char* name, char* value, uint16_t size)
{
    const char* found = getenv(name);
    if (!found)
        return false;
    text::copy(value, size, found);
    return true;
}

void terminate(uint8_t code)
{
    exit(code);
}

}  // namespace dos
