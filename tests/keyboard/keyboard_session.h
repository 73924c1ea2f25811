// DOSBox in a window on a virtual display, typed into as a person types:
// each key travels the keyboard, the BIOS and DOS's console device.
// Drive A is a host directory mounted as a floppy whose contents the test
// swaps while DOSBox runs; drive C and drive E (the run's own files) are
// host directories too.
#pragma once

#include "test_files.h"

#include <sys/types.h>

#include <string>
#include <vector>

class KeyboardSession {
public:
    // Starts a display and DOSBox on it, mounts `dir`/A (holding
    // `drive_a`), `dir`/C and `dir`/E, and runs E:\RUN.BAT, which `batch`
    // becomes (it must end DOSBox with `exit`).
    KeyboardSession(const std::string& dir, const std::vector<std::string>& batch, const test_files::Tree& drive_a);
    ~KeyboardSession();
    KeyboardSession(const KeyboardSession&) = delete;
    KeyboardSession& operator=(const KeyboardSession&) = delete;

    // Whether the display, the window and the batch came up.
    bool started() const { return window_ != 0; }

    // Waits until the picture holds still, then presses each key of
    // `keys` (xdotool's names, separated by blanks) in turn.
    void press(const std::string& keys);
    // True once the window's picture has not changed for a while; the
    // blinking cursor does not count as a change.
    bool wait_still(int seconds = 60);
    // Saves the window's picture once it holds still, as `name`.png in
    // the screenshot folder, when the session takes screenshots.
    void screenshot(const std::string& name);
    void take_screenshots(const std::string& folder) { screenshots_ = folder; }

    // Empties drive A and puts `disk`'s files in.
    void insert(const test_files::Tree& disk);
    // Forgets earlier looks at drive A; then waits for the next one, which
    // a diskette probe makes when it searches the drive.
    void forget_drive_a_looks();
    bool wait_for_drive_a_look(int seconds = 60);
    // Waits until every file of `tree` stands, whole, below `root`.
    bool wait_for_files(const std::string& root, const test_files::Tree& tree, int seconds = 60);

    // Waits for DOSBox to end; false if it does not in time.
    bool finish(int seconds = 60);

private:
    // Starts a display and DOSBox on it and waits for the batch to start;
    // false if DOSBox ended before it had a window.
    bool start_machine();
    void stop_machine();
    bool running();
    std::string picture() const;
    void xdotool(const std::string& arguments) const;

    std::string dir_, display_, screenshots_;
    pid_t xvfb_ = -1, dosbox_ = -1;
    unsigned long window_ = 0;
    int looks_ = -1;   // inotify on drive A's directory
    std::vector<std::string> in_drive_a_;
};
