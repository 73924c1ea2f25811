/*
 * Runs a program on the far side of a pseudo-terminal and talks to it through the master
 * descriptor. The constructor forks the child; from then on read_some is the one place that reads,
 * appending to output_, and wait_for, press and finish all loop over it. Waits are counted in
 * polls, not clock time. finish reaps the child, and the destructor kills and reaps one that was
 * never finished.
 */
#include "pty_session.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

PtySession::PtySession(const std::vector<std::string>& argv, const std::string& directory,
                       const std::vector<std::string>& environment)
{
    struct termios settings = {};
    cfmakeraw(&settings);
    // cfmakeraw also cleared OPOST, which stays off, so a newline from the program arrives without
    // an added carriage return. Only the input side gets line editing, echo and signals back.
    settings.c_lflag |= ICANON | ECHO | ISIG;
    settings.c_iflag |= ICRNL;
    settings.c_lflag |= ECHOE;   // Backspace (DEL) rubs out the character on the screen
    settings.c_cc[VERASE] = 0x7f;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VMIN] = 1;
    struct winsize size = {25, 80, 0, 0};
    child_ = forkpty(&master_, nullptr, &settings, &size);
    if (child_ == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer instead of copying, so the strings must live until execv; the
        // caller's vector does.
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        // execv searches no PATH, and a relative argv[0] is resolved after the chdir above.
        execv(words[0], words.data());
        _exit(127);
    }
}

PtySession::~PtySession()
{
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

bool PtySession::read_some(int milliseconds)
{
    struct pollfd wait = {master_, POLLIN, 0};
    const int ready = poll(&wait, 1, milliseconds);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0)   // EIO once the program has closed its side
        return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool PtySession::wait_for(const std::string& text, int seconds)
{
    for (int silent = 0;;) {
        const size_t at = output_.find(text, consumed_);
        if (at != std::string::npos) {
            // Moving past the match lets a repeated prompt be waited for again without finding the
            // old one.
            consumed_ = at + text.size();
            return true;
        }
        if (silent >= seconds * 10)
            return false;
        const size_t before = output_.size();
        const bool running = read_some(100);
        if (!running && output_.size() == before)
            return false;
        // Any output restarts the count: with 10 seconds, it takes 100 polls of 100 ms in a row
        // without output to give up.
        silent = output_.size() == before ? silent + 1 : 0;
    }
}

void PtySession::type(const std::string& keys)
{
    for (size_t done = 0; done < keys.size();) {
        const ssize_t n = write(master_, keys.data() + done, keys.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

bool PtySession::press(const std::string& key, int seconds)
{
    for (int waited = 0; terminal().c_lflag & ICANON; ++waited) {
        if (waited >= seconds * 100 || !read_some(10))
            return false;
    }
    type(key);
    return true;
}

int PtySession::finish(int seconds)
{
    // Polls of 0.1 s counted, not the clock: a loaded machine only waits longer.
    bool ended = false;
    for (int silent = 0; !ended && silent < seconds * 10;) {
        const size_t before = output_.size();
        ended = !read_some(100);
        silent = output_.size() == before ? silent + 1 : 0;
    }
    // Still running after all that silence, it waits for a key no one
    // will type: the run failed, and must not hang the suite.
    if (!ended)
        kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    // The pid is reaped and may be reused, so the destructor must not signal it.
    child_ = -1;
    return status;
}

struct termios PtySession::terminal() const
{
    struct termios settings = {};
    tcgetattr(master_, &settings);
    return settings;
}
