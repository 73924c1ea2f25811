// A program run in a pseudo-terminal, as a person at a terminal would run
// it: its output read as it comes, keys typed when wanted.  The demo
// drives the installer with it, and the tests the host programs.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class PtySession {
public:
    // Starts `argv` in `directory` with these environment settings added
    // ("NAME=value").  The terminal edits lines and echoes as a shell
    // leaves it, but passes output through unchanged.
    PtySession(const std::vector<std::string>& argv, const std::string& directory,
               const std::vector<std::string>& environment);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Reads output until `text` appears after what earlier waits consumed;
    // false when the program ends or stays silent for `seconds` first.
    bool wait_for(const std::string& text, int seconds = 10);
    // Reads whatever output is there, waiting at most `milliseconds`;
    // false once the program has ended.
    bool read_some(int milliseconds);
    void type(const std::string& keys);
    // Waits until the program reads a key (it takes the terminal out of
    // line mode for that), then types it: a key typed earlier would be
    // echoed by the terminal as well.
    bool press(const std::string& key, int seconds = 10);
    // Reads to the end and waits for the program; returns its wait status.
    // A program silent for `seconds` without ending is killed first.
    int finish(int seconds = 60);

    const std::string& output() const { return output_; }
    int master() const { return master_; }
    pid_t pid() const { return child_; }
    // The terminal's settings as the program left them.
    struct termios terminal() const;

private:
    int master_ = -1;
    pid_t child_ = -1;
    std::string output_;
    size_t consumed_ = 0;
};
