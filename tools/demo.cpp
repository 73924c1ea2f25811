// The demonstration: a full installation of the sample distribution on
// the host, into scratch drives under build/demo, for a person at the
// terminal.  Whenever the installer asks for a diskette, the demo puts it
// into drive A; the person answers the questions.  With AUTO=1 in the
// environment (or without a terminal) the demo answers them too.
#include "pty_session.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Diskette {
    const char* label;   // as the installer's request names it
    const char* directory;
};
const Diskette DISKETTES[] = {{"Disk 1 of 4", "DISK1"}, {"Disk 2 of 4", "DISK2"}, {"Disk 3 of 4", "DISK3"},
                              {"Disk 4 of 4", "DISK4"}, {"Demo Data", "DEMO"}};

std::string build_dir;

void insert(const std::string& demo, const char* directory)
{
    const std::string staged = demo + "/A.new";
    fs::remove(staged);
    fs::create_directory_symlink(demo + "/disks/" + directory, staged);
    fs::rename(staged, demo + "/A");
}

void say(const std::string& text)
{
    const std::string line = "\r\n[demo: " + text + "]\r\n";
    (void)!write(1, line.data(), line.size());
}

bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What a drive's root holds, in a few words: "holds CONFIG.SYS, KD5.BAT
// and \KD500 (13 files)", or "is empty".
std::string contents(const std::string& root)
{
    std::vector<fs::path> paths;
    for (const auto& item : fs::directory_iterator(root))
        paths.push_back(item.path());
    if (paths.empty())
        return "is empty";
    std::sort(paths.begin(), paths.end());
    std::string words = "holds ";
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            words += i + 1 == paths.size() ? " and " : ", ";
        if (!fs::is_directory(fs::symlink_status(paths[i]))) {
            words += paths[i].filename().string();
            continue;
        }
        int files = 0;
        for (const auto& below : fs::recursive_directory_iterator(paths[i]))
            files += !below.is_directory();
        words += "\\" + paths[i].filename().string() + " (" + std::to_string(files) + (files == 1 ? " file)" : " files)");
    }
    return words;
}

struct termios saved_terminal;
bool terminal_raw = false;

void restore_terminal()
{
    if (terminal_raw)
        tcsetattr(0, TCSANOW, &saved_terminal);
}

}  // namespace

int main(int argc, char** argv)
{
    build_dir = argc > 1 ? argv[1] : "build";
    build_dir = fs::absolute(build_dir).string();
    const std::string demo = build_dir + "/demo";
    const char* automatic = getenv("AUTO");
    const bool interactive = isatty(0) && !(automatic && *automatic && std::string(automatic) != "0");

    fs::remove_all(demo);
    fs::create_directories(demo + "/C");
    fs::create_directories(demo + "/D");
    // The tool's own line names the absolute paths; the demo says it shorter.
    const std::string make = "'" + build_dir + "/../tools/make-distribution' '" + demo + "/disks' '" + build_dir +
                             "/host/sample/probe_module' '" + build_dir + "/host/install' '" + build_dir +
                             "/host/launcher' > /dev/null";
    if (system(make.c_str()) != 0)
        return 1;
    insert(demo, "DISK1");

    // Relative to where the demo was started, so that each line fits 80 columns.
    std::error_code unknown;
    const fs::path near = fs::relative(demo, unknown);
    const std::string shown_dir = unknown || near.empty() ? demo : near.string();
    std::printf("The sample distribution is in %s/disks, Disk 1 of 4 in drive A.\n"
                "Drives C and D are %s/C and %s/D.\n%s\n\n",
                shown_dir.c_str(), shown_dir.c_str(), shown_dir.c_str(),
                interactive ? "Answer the installer's questions (C or D for the hard drive)."
                            : "The demo answers the questions itself.");
    std::fflush(stdout);

    const char* lang = getenv("LANG");
    PtySession session({build_dir + "/host/install"}, demo + "/A",
                       {"DOS_DRIVE_A=" + demo + "/A", "DOS_DRIVE_C=" + demo + "/C", "DOS_DRIVE_D=" + demo + "/D",
                        "COMSPEC=" + build_dir + "/host/command", std::string("LANG=") + (lang ? lang : "C.UTF-8")});

    if (interactive) {
        tcgetattr(0, &saved_terminal);
        struct termios raw = saved_terminal;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
        terminal_raw = true;
        atexit(restore_terminal);
    }

    size_t shown = 0, scanned = 0;
    bool answered_drive = false;
    for (bool running = true; running;) {
        running = session.read_some(50);
        const std::string& output = session.output();
        if (output.size() > shown) {
            (void)!write(1, output.data() + shown, output.size() - shown);
            shown = output.size();
        }
        // A request for a diskette: put that one in.
        for (size_t at; (at = output.find("Please insert ", scanned)) != std::string::npos;) {
            const size_t end = output.find(" in drive A", at);
            if (end == std::string::npos)
                break;
            const std::string request = output.substr(at, end - at);
            for (const Diskette& diskette : DISKETTES) {
                if (request.find(diskette.label) != std::string::npos) {
                    insert(demo, diskette.directory);
                    say(std::string(diskette.label) + " is now in drive A");
                }
            }
            scanned = end;
        }
        if (!interactive) {
            const bool reading_key = !(session.terminal().c_lflag & ICANON);
            if (ends_with(output, "(Y/N): ") && reading_key)
                session.type("y");
            else if (output.find("Press any key to continue", scanned) != std::string::npos && reading_key) {
                scanned = output.size();
                session.type(" ");
            } else if (!answered_drive && output.find("and press Return: ") != std::string::npos) {
                answered_drive = true;
                session.type("c\r");
            }
            continue;
        }
        struct pollfd wait = {0, POLLIN, 0};
        if (poll(&wait, 1, 0) == 1) {
            char keys[64];
            const ssize_t n = read(0, keys, sizeof keys);
            if (n > 0)
                session.type(std::string(keys, static_cast<size_t>(n)));
        }
    }
    const int status = session.finish();
    restore_terminal();
    terminal_raw = false;
    if (WIFEXITED(status))
        std::printf("\n[demo: the installer ended with exit code %d]\n", WEXITSTATUS(status));
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        std::printf("\n[demo: the installer was ended by Ctrl-C]\n");
    else
        std::printf("\n[demo: the installer was ended by signal %d (%s)]\n", WTERMSIG(status),
                    strsignal(WTERMSIG(status)));
    // The application went to the drive typed; CONFIG.SYS is always on C.
    // Four lines in all, so that the installer's last screen (12) stays on
    // a terminal of 25 with them and the shell's prompt.
    for (const char* drive : {"C", "D"})
        std::printf("[demo: drive %s %s]\n", drive, contents(demo + "/" + drive).c_str());
    return 0;
}
