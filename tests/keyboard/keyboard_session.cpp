/*
 * Runs DOSBox on a virtual X display and drives it with xdotool and window grabs, so that a test
 * can type keys and follow progress through the picture, the files on the mounted drives and the
 * looks at drive A. The constructor lays out the drives and the batch, then starts Xvfb and
 * DOSBox; window_ ends up nonzero only when a window appeared and the batch wrote its marker file.
 * Typing and screenshots first wait for a still picture, which in turn needs window_ set and
 * DOSBox running.
 */
#include "keyboard_session.h"
#include "test_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sstream>

namespace {

std::string output_of(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// Starts a virtual display; returns its number, or "" when none came up.
std::string start_display(pid_t* pid)
{
    // Xvfb inherits the write end and, told its number by -displayfd, writes the display number
    // and a newline there once it is ready.
    int ready[2];
    if (pipe(ready) != 0)
        return "";
    *pid = fork();
    if (*pid == 0) {
        close(ready[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if execlp failed; _exit keeps the child from running the test program's
        // exit handlers or flushing its copied buffers.
        _exit(127);
    }
    // With the parent's copy closed, the death of Xvfb ends the read at once instead of leaving it
    // to the poll timeout, which allows 20 seconds for each character.
    close(ready[1]);
    std::string number;
    struct pollfd wait = {ready[0], POLLIN, 0};
    char c;
    while (poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    return number.empty() ? "" : ":" + number;
}

// The rows of a character cell that the text-mode cursor blinks in.
bool cursor_row(size_t y)
{
    // Cells are taken as 16 rows high, so rows 13, 14, 29 and 30 are among those left out.
    return y % 16 == 13 || y % 16 == 14;
}

}  // namespace

KeyboardSession::KeyboardSession(const std::string& dir, const std::vector<std::string>& batch,
                                 const test_files::Tree& drive_a)
    : dir_(dir)
{
    for (const char* drive : {"/A", "/C", "/E"})
        test_files::make_directory(dir_ + drive);
    insert(drive_a);
    std::string run = "@echo off\r\necho started> E:\\STARTED.TXT\r\n";
    for (const std::string& line : batch)
        run += line + "\r\n";
    test_files::write(dir_ + "/E/RUN.BAT", run);
    test_files::write(dir_ + "/dosbox.conf",
                      "[sdl]\nfullscreen=false\noutput=surface\n[render]\nframeskip=0\n"
                      "[cpu]\ncore=normal\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n");
    // Non-blocking, so that reading an empty queue returns at once; the two loops that read looks_
    // rely on it. The watch starts after the first insert, whose writes therefore leave no events.
    looks_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(looks_, (dir_ + "/A").c_str(), IN_OPEN);

    // A display that DOSBox could not open (seen with several virtual
    // displays starting at once) is tried again with a new one.
    for (int attempt = 0; attempt < 3 && !start_machine(); ++attempt)
        stop_machine();
}

bool KeyboardSession::start_machine()
{
    display_ = start_display(&xvfb_);
    // True ends the constructor's retries; window_ is still 0, so started() reports the failure.
    if (display_.empty())
        return true;
    dosbox_ = fork();
    if (dosbox_ == 0) {
        const int log = open((dir_ + "/DOSBOX.LOG").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string conf = dir_ + "/dosbox.conf";
        const std::string a = "mount a \"" + dir_ + "/A\" -t floppy";
        const std::string c = "mount c \"" + dir_ + "/C\"";
        const std::string e = "mount e \"" + dir_ + "/E\"";
        execlp("dosbox", "dosbox", "-conf", conf.c_str(), "-c", a.c_str(), "-c", c.c_str(), "-c", e.c_str(), "-c",
               "E:\\RUN.BAT", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string id = output_of("DISPLAY=" + display_ + " timeout 30 xdotool search --sync --onlyvisible --class dosbox");
    window_ = strtoul(id.c_str(), nullptr, 10);
    // No window: a DOSBox that has ended gives false and is tried again, while one still running
    // gives true and is left alone.
    if (window_ == 0)
        return running();
    xdotool("windowfocus --sync " + std::to_string(window_));
    // The marker is the batch's first act, so its absence after 60 seconds means the batch never
    // ran; clearing window_ makes started() false.
    if (!wait_for_files(dir_ + "/E", {{"STARTED.TXT", "started\r\n"}}, 60))
        window_ = 0;
    return true;
}

void KeyboardSession::stop_machine()
{
    for (pid_t* pid : {&dosbox_, &xvfb_}) {
        if (*pid > 0) {
            // DOSBox goes before the display it draws on. The wait reaps the process, and the -1
            // makes a second call, such as the destructor's, skip it.
            kill(*pid, SIGKILL);
            waitpid(*pid, nullptr, 0);
            *pid = -1;
        }
    }
}

KeyboardSession::~KeyboardSession()
{
    stop_machine();
    if (looks_ >= 0)
        close(looks_);
}

void KeyboardSession::xdotool(const std::string& arguments) const
{
    test_files::run("DISPLAY=" + display_ + " xdotool " + arguments);
}

std::string KeyboardSession::picture() const
{
    std::string ppm = output_of("DISPLAY=" + display_ + " timeout 10 import -window " +
                                std::to_string(window_) + " -depth 8 ppm:- 2>/dev/null");
    // "P6 width height 255", then three bytes a pixel, row by row.
    std::istringstream header(ppm);
    std::string magic;
    size_t width = 0, height = 0, most = 0;
    header >> magic >> width >> height >> most;
    // One whitespace byte follows the 255. For "P6", "640 400" and "255" on three lines, tellg
    // gives 14 and the pixels start at 15.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    if (magic != "P6" || ppm.size() < start + width * height * 3)
        return ppm;
    std::string rows;
    for (size_t y = 0; y < height; ++y)
        if (!cursor_row(y))
            rows.append(ppm, start + y * width * 3, width * 3);
    return rows;
}

bool KeyboardSession::running()
{
    int status;
    // A process can be reaped only once, so the id is dropped here; otherwise stop_machine could
    // signal an unrelated process that got the same number.
    if (dosbox_ > 0 && waitpid(dosbox_, &status, WNOHANG) == dosbox_)
        dosbox_ = -1;
    return dosbox_ > 0;
}

bool KeyboardSession::wait_still(int seconds)
{
    if (!started() || !running())
        return false;
    // Still for half a second and for a number of looks: on a busy
    // machine a few looks can take that long while DOSBox is still drawing.
    const double end = test_files::seconds_now() + seconds, still_for = 0.5;
    // With quick looks five of them pass in about 250 ms and the half second decides; at 300 ms a
    // look the five take 1.5 seconds and decide instead.
    const int still_looks = 5;
    std::string last = picture();
    double since = test_files::seconds_now();
    int same = 0;
    while (test_files::seconds_now() < end) {
        test_files::pause_ms(50);
        std::string current = picture();
        if (current != last) {
            last.swap(current);
            since = test_files::seconds_now();
            same = 0;
        } else if (++same >= still_looks && test_files::seconds_now() - since >= still_for) {
            return true;
        }
    }
    return false;
}

void KeyboardSession::press(const std::string& keys)
{
    // Keys are dropped without a report if the picture never settles or DOSBox has ended, so a
    // test notices through its later checks.
    if (!wait_still())
        return;
    xdotool("key --delay 60 " + keys);
}

void KeyboardSession::screenshot(const std::string& name)
{
    if (screenshots_.empty() || !wait_still())
        return;
    test_files::make_directory(screenshots_);
    test_files::run("DISPLAY=" + display_ + " timeout 10 import -window " + std::to_string(window_) + " '" + screenshots_ + "/" +
                    name + ".png'");
}

void KeyboardSession::insert(const test_files::Tree& disk)
{
    // Only files put in by an earlier insert are removed; anything else in the directory stays.
    for (const std::string& name : in_drive_a_)
        unlink((dir_ + "/A/" + name).c_str());
    in_drive_a_.clear();
    for (const auto& [name, content] : disk) {
        test_files::write(dir_ + "/A/" + name, content);
        in_drive_a_.push_back(name);
    }
}

void KeyboardSession::forget_drive_a_looks()
{
    char events[4096];
    while (read(looks_, events, sizeof events) > 0) {
    }
}

bool KeyboardSession::wait_for_drive_a_look(int seconds)
{
    const double end = test_files::seconds_now() + seconds;
    while (test_files::seconds_now() < end) {
        alignas(struct inotify_event) char events[4096];
        const ssize_t n = read(looks_, events, sizeof events);
        // Events vary in length, each followed by len bytes of name. An empty queue gives n = -1
        // and skips the loop. Opening a file inside the directory, as insert does, carries a name
        // and so does not count as a look.
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
            if ((event->mask & IN_ISDIR) && event->len == 0)
                return true;   // the directory itself was opened: a search
            at += static_cast<ssize_t>(sizeof *event + event->len);
        }
        test_files::pause_ms(20);
    }
    return false;
}

bool KeyboardSession::wait_for_files(const std::string& root, const test_files::Tree& tree, int seconds)
{
    const double end = test_files::seconds_now() + seconds;
    for (;;) {
        bool all = true;
        for (const auto& [path, content] : tree) {
            struct stat info;
            const std::string full = root + "/" + path;
            // A path ending in a slash needs only to exist. For a file the size is compared first,
            // which spares reading one that is still growing.
            if (path.back() == '/' ? stat(full.c_str(), &info) != 0
                                   : stat(full.c_str(), &info) != 0 ||
                                         static_cast<size_t>(info.st_size) != content.size() ||
                                         test_files::read(full) != content) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
        // Tested after the comparison, so the files are looked at least once even with a limit of
        // 0.
        if (test_files::seconds_now() >= end)
            return false;
        test_files::pause_ms(50);
    }
}

bool KeyboardSession::finish(int seconds)
{
    const double end = test_files::seconds_now() + seconds;
    while (running()) {
        if (test_files::seconds_now() >= end) {
            // screenshot() does nothing without a folder, so the run's own directory stands in for
            // the picture of the hang, and the old setting is put back.
            std::string keep = screenshots_;
            screenshots_ = dir_;
            screenshot("STUCK");
            screenshots_ = keep;
            return false;
        }
        test_files::pause_ms(50);
    }
    return true;
}
