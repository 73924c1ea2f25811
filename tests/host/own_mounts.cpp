/*
 * Runs a shell command in a forked child that first gets its own mount namespace and makes the
 * mounts asked for there. A pipe carries the reason for a failure back to the parent; end of file
 * with nothing read means the mounts were made. The parent reads the pipe to its end before it
 * waits for the child, and returns the wait status and the reason together.
 */
#include "own_mounts.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace own_mounts {

Mount tmpfs(const std::string& path, const std::string& size)
{
    return {path, size};
}

Mount read_only(const std::string& path)
{
    return {path, "", true};
}

namespace {

// In the child: every mount made, or why not on `report`.
bool make_mounts(const std::vector<Mount>& mounts, int report)
{
    auto failed = [report](const std::string& what) {
        const std::string why = what + ": " + strerror(errno);
        (void)!write(report, why.data(), why.size());
        return false;
    };
    // A user without the privilege may still have a user namespace, in
    // which it may mount.
    if (unshare(CLONE_NEWNS) != 0 && (geteuid() == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0))
        return failed("no mount namespace of its own");
    // Nothing made here reaches the machine's own mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("the mounts not made private");
    // Made in the order given, up to the first that fails. A read-only one takes two calls, since
    // the kernel ignores MS_RDONLY on the bind itself and applies it on the remount.
    for (const Mount& m : mounts) {
        const char* path = m.path.c_str();
        if (!m.read_only) {
            if (mount("none", path, "tmpfs", 0, ("size=" + m.tmpfs_size).c_str()) != 0)
                return failed("no tmpfs of " + m.tmpfs_size + " on " + m.path);
        } else if (mount(path, path, nullptr, MS_BIND, nullptr) != 0 ||
                   mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return failed("no read-only mount of " + m.path);
        }
    }
    return true;
}

}  // namespace

Outcome run(const std::vector<Mount>& mounts, const std::string& command)
{
    Outcome outcome;
    int report[2];
    // Close-on-exec lets the parent's read end when the shell starts, not when the command ends.
    if (pipe2(report, O_CLOEXEC) != 0) {
        outcome.why_not = std::string("no pipe: ") + strerror(errno);
        return outcome;
    }
    const pid_t child = fork();
    if (child < 0) {
        outcome.why_not = std::string("no child process: ") + strerror(errno);
        close(report[0]);
        close(report[1]);
        return outcome;
    }
    if (child == 0) {
        close(report[0]);
        if (make_mounts(mounts, report[1]))
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached when a mount failed or the shell could not be started.
        _exit(127);
    }
    // With its own write end open, the parent would never read end of file.
    close(report[1]);
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            outcome.why_not.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    close(report[0]);
    // The status is filled in after a failed mount too, so `why_not` is to be looked at first.
    waitpid(child, &outcome.status, 0);
    return outcome;
}

}  // namespace own_mounts
