// Small file helpers for the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test_files {

std::string read(const std::string& path);   // "" when missing
bool exists(const std::string& path);
void write(const std::string& path, const std::string& bytes);
void copy(const std::string& from, const std::string& to, bool executable);
void make_directory(const std::string& path);   // with its parents
void remove_tree(const std::string& path);
std::vector<std::string> lines(const std::string& text);   // CR LF or LF ends

// Every file and directory below `root`: its path ('/' between parts; a
// directory's ends in '/') and its content ("" for a directory; link_to's
// text for a symbolic link, which is not followed).
using Tree = std::map<std::string, std::string>;
Tree read_tree(const std::string& root);
void write_tree(const std::string& root, const Tree& tree);
std::string link_to(const std::string& target);
// Special files in a tree: a FIFO, and a character device (written as
// /dev/zero is, read as any).
std::string fifo();
std::string zero_device();
// Expects the same paths and contents; `what` names the tree in messages.
void expect_trees_equal(const Tree& actual, const Tree& expected, const std::string& what);

// A 1.2 MB FAT12 diskette image holding `files`, copied in the order
// given: each a directory (its path ends in '/'), `content`, or a host
// file, with DOS attributes ("hsr": hidden, system, read-only).  Its root
// directory has room for all of them.
struct DisketteFile {
    std::string path;
    std::string content;
    std::string host_file = {};
    std::string attributes = {};
};
void make_diskette(const std::string& image, const std::vector<DisketteFile>& files, const std::string& label = "");

// DOS commands in a headless DOSBox (tools/dosbox-run), `dir` mounted as
// `drive` and current; `timeout` seconds, 0 for the tool's own bound.
void run_dosbox(const std::string& dir, const std::vector<std::string>& commands, char drive = 'c', int timeout = 0);
// `batch` written to RUN.BAT in `dir` and run so.
void run_dosbox_batch(const std::string& dir, const std::string& batch, char drive = 'c', int timeout = 0);
// The paths of a tree (sorted: a diskette's directory order), those
// ending in `extension` when one is given.
std::vector<std::string> names(const Tree& tree, const std::string& extension = "");

// The sample distribution, with the host programs, into `dir`.
void make_distribution(const std::string& dir);
// The same with the DOS programs.
void make_dos_distribution(const std::string& dir);

// The two ways every DOS test runs a DOS program of the build: natively,
// and on its interpreter, as on a processor older than the 80386.  A DOS
// suite runs its session once for each: in_each_dos_mode below, or
// `for (DosMode mode : DOS_MODES)`.
enum class DosMode { Native, Interpreted };
inline constexpr DosMode DOS_MODES[] = {DosMode::Native, DosMode::Interpreted};
std::string mode_name(DosMode mode);   // "native", "interpreted": also a directory name
// A DOS program's bytes for a mode: the interpreted copy has its image's
// byte 2 set, which sends its start-up code to the interpreter.
std::string dos_program(const std::string& path, DosMode mode);
void copy_dos_program(const std::string& from, const std::string& to, DosMode mode);
// Runs `session` for each mode, the two at once (separate DOSBox runs).
void in_each_dos_mode(const std::function<void(DosMode)>& session);
// A suite's DOSBox sessions, one for each mode, each in a folder of its
// own: build/test/SUITE/MODE.
class DosSessions {
public:
    explicit DosSessions(std::string suite) : suite_(std::move(suite)) {}
    std::string dir(DosMode mode) const;
    // Every folder removed, then `session(dir(mode), mode)` for each mode,
    // the two at once.
    void run(const std::function<void(const std::string& dir, DosMode mode)>& session) const;

private:
    std::string suite_;
};

// The project's top directory and the build directory of the programs
// under test (TEST_BUILD_DIR when set).
std::string project_dir();
std::string build_dir();

// Runs a shell command; returns its exit status.
int run(const std::string& command);
// A tool's run: how it ended and what it wrote to each stream.
struct ToolRun {
    int status;
    std::string said;       // standard output
    std::string messages;   // standard error
};
// Runs the shell command `command` in the directory `dir`, which keeps
// the two streams as SAID.TXT and MESSAGES.TXT.
ToolRun run_in(const std::string& dir, const std::string& command);
// `word` as one word of a shell command, whatever it holds.
std::string shell_quoted(const std::string& word);

// Seconds on the monotonic clock, for deadlines; and a pause of so many
// milliseconds between two looks at something that changes.
double seconds_now();
void pause_ms(int milliseconds);
// Looks at `done` every tenth of a millisecond until it holds, and once
// more when `seconds` have passed (a bound against a hang, far beyond what
// a loaded machine takes); whether it held.
bool wait_until(const std::function<bool()>& done, double seconds = 60);

}  // namespace test_files
