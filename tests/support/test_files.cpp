/*
 * Gives the tests their helpers for files, directory trees, diskettes, DOSBox runs, shell commands
 * and waiting. A tree is held as a map from path to one string, with marker strings standing for
 * links and special files, so reading, writing and comparing trees share one form. Outside tools
 * are started through run(), from command lines put together out of quoted words. A DOS suite's
 * session runs once for each mode, the two on separate threads at the same time, so a session has
 * to keep to its own folder.
 */
#include "test_files.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The programs under test start with every signal at its default, as a
// foreground job does, however the runner itself was started: a shell's
// background job starts with SIGINT and SIGQUIT ignored, and the programs
// keep a signal ignored that they were started with ignored, so Ctrl-C
// would reach none of them.
const bool signals_at_default = [] {
    // Ignored signals stay ignored across exec, so the reset has to happen here, in the parent,
    // before a program is started. SIGKILL and SIGSTOP are left out because their handling cannot
    // be changed.
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::signal(signal, SIG_DFL);
    // The mask of blocked signals is inherited too; a signal at its default but still blocked
    // would not be delivered.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    return true;
}();

}  // namespace

namespace test_files {

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // Nothing is inserted when the file did not open, so a missing file and an empty one look
    // alike here; exists() tells them apart.
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& path)
{
    return fs::exists(path);
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open leaves the stream in error as well, so a missing parent directory, which is
    // not created here, ends in this exception.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void copy(const std::string& from, const std::string& to, bool executable)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // Set outright, so that the copy's mode depends on the flag and not on the source file's mode.
    fs::permissions(to, executable ? fs::perms(0755) : fs::perms(0644));
}

void make_directory(const std::string& path)
{
    fs::create_directories(path);
}

void remove_tree(const std::string& path)
{
    fs::remove_all(path);
}

// A CR is dropped only right before a LF. Empty lines are kept, but a final LF adds no empty line:
// "a\r\n\nb" gives "a", "", "b", and "a\n" gives just "a".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            result.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        result.push_back(line);
    return result;
}

namespace {

// Kind and content share one string in a Tree, so a regular file whose bytes began with this mark
// would be written back as a link.
const std::string LINK_MARK = "\x01link to ";

// Inside single quotes the shell takes each character literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string quoted(const std::string& word)
{
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

std::string link_to(const std::string& target)
{
    return LINK_MARK + target;
}

std::string fifo()
{
    return "\x01fifo";
}

std::string zero_device()
{
    return "\x01character device";
}

Tree read_tree(const std::string& root)
{
    Tree tree;
    if (!fs::exists(root))
        return tree;
    // The order of the tests matters. The link test comes first because is_directory() follows
    // links and would record a link to a directory as a directory. FIFOs and devices must be
    // caught before the last branch, since read() could block on a FIFO or never reach the end of
    // a device like /dev/zero.
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string path = item.path().lexically_relative(root).generic_string();
        if (item.is_symlink())
            tree[path] = link_to(fs::read_symlink(item.path()).string());
        else if (item.is_directory())
            tree[path + "/"] = "";
        else if (item.is_fifo())
            tree[path] = fifo();
        else if (item.is_character_file())
            tree[path] = zero_device();
        else
            tree[path] = read(item.path().string());
    }
    return tree;
}

void write_tree(const std::string& root, const Tree& tree)
{
    make_directory(root);
    // The map's order puts "A/" before "A/B", so a directory is made before what it holds. A file
    // below a directory needs that directory's own entry, because write() makes no parents.
    for (const auto& [path, content] : tree) {
        if (content.compare(0, LINK_MARK.size(), LINK_MARK) == 0)
            fs::create_directory_symlink(content.substr(LINK_MARK.size()), root + "/" + path);
        else if (path.back() == '/')
            make_directory(root + "/" + path);
        else if (content == fifo())
            mkfifo((root + "/" + path).c_str(), 0666);
        else if (content == zero_device())
            mknod((root + "/" + path).c_str(), S_IFCHR | 0666, makedev(1, 5));
        else
            write(root + "/" + path, content);
    }
}

void expect_trees_equal(const Tree& actual, const Tree& expected, const std::string& what)
{
    EXPECT_EQ(names(actual), names(expected)) << what;
    for (const auto& [path, content] : expected) {
        // A path missing from the actual tree is already reported by the comparison of names.
        // Contents are compared inside EXPECT_TRUE so that a failure prints the path and not the
        // bytes, which may be a whole binary.
        if (actual.count(path)) {
            EXPECT_TRUE(actual.at(path) == content) << what << ": " << path << " differs";
        }
    }
}

void make_diskette(const std::string& image, const std::vector<DisketteFile>& files, const std::string& label)
{
    const std::string staging = image + ".staging";
    // A FAT directory entry takes 32 bytes of a 512-byte sector, and one entry beyond the files is
    // counted, as a volume label takes one too. Up to 222 files the minimum of 14 sectors holds;
    // 300 files give 301 * 32 / 512 + 1 = 19.
    const size_t root_sectors = std::max<size_t>(14, (files.size() + 1) * 32 / 512 + 1);
    run("rm -f " + quoted(image) + " && mformat -C -f 1200 -r " + std::to_string(root_sectors) + " " +
        (label.empty() ? "" : "-v " + label + " ") + "-i " + quoted(image) + " ::");
    // Plain files of the root that follow one another go in with one mcopy.
    const std::string together = staging + "-files";
    std::string batch;
    // Does nothing when no files are waiting, so it can be called before every entry that needs
    // commands of its own. That call keeps the image's directory in the order of the list.
    auto copy_batch = [&] {
        if (!batch.empty())
            run("mcopy -i " + quoted(image) + batch + " ::");
        batch.clear();
    };
    remove_tree(together);
    make_directory(together);
    for (const DisketteFile& file : files) {
        // The trailing slash of a directory is cut off: "DATA/" becomes "::DATA", where "::" is
        // the image given with -i.
        const std::string target = quoted("::" + file.path.substr(0, file.path.find_last_not_of('/') + 1));
        // Only a file whose name on the host can be its name on the diskette is batched; one with
        // attributes needs mattrib after its copy, and one in a subdirectory needs its own target.
        if (file.host_file.empty() && file.attributes.empty() && file.path.find('/') == std::string::npos) {
            write(together + "/" + file.path, file.content);
            batch += " " + quoted(together + "/" + file.path);
            continue;
        }
        copy_batch();
        if (file.path.back() == '/') {
            run("mmd -i " + quoted(image) + " " + target);
            continue;
        }
        if (file.host_file.empty())
            write(staging, file.content);
        run("mcopy -i " + quoted(image) + " " + quoted(file.host_file.empty() ? staging : file.host_file) + " " + target);
        for (char attribute : file.attributes)
            run("mattrib -i " + quoted(image) + " +" + std::string(1, attribute) + " " + target);
    }
    copy_batch();
    fs::remove(staging);
    remove_tree(together);
}

void run_dosbox(const std::string& dir, const std::vector<std::string>& commands, char drive, int timeout)
{
    std::string command = timeout ? "DOSBOX_TIMEOUT=" + std::to_string(timeout) + " " : "";
    command += quoted(project_dir() + "/tools/dosbox-run") + " -d " + std::string(1, drive) + " " + quoted(dir);
    for (const std::string& word : commands)
        command += " " + quoted(word);
    run(command);
}

void run_dosbox_batch(const std::string& dir, const std::string& batch, char drive, int timeout)
{
    write(dir + "/RUN.BAT", batch);
    run_dosbox(dir, {"RUN.BAT"}, drive, timeout);
}

std::vector<std::string> names(const Tree& tree, const std::string& extension)
{
    // The length is tested first because the subtraction would wrap for a path shorter than the
    // extension. An empty extension matches every path, directories included.
    std::vector<std::string> result;
    for (const auto& [path, content] : tree)
        if (path.size() >= extension.size() &&
            path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
            result.push_back(path);
    return result;
}

namespace {

// The tool's line saying what it wrote is left out of the tests' output.
void make_distribution_of(const std::string& dir, const std::string& module, const std::string& installer,
                          const std::string& launcher)
{
    const std::string command = shell_quoted(project_dir() + "/tools/make-distribution") + " " + shell_quoted(dir) +
                                " " + shell_quoted(module) + " " + shell_quoted(installer) + " " +
                                shell_quoted(launcher) + " > /dev/null";
    // run() gives -1 for a command that did not exit normally, so that counts as a failure here
    // too.
    if (run(command) != 0)
        throw std::runtime_error("tools/make-distribution failed for " + dir);
}

}  // namespace

void make_distribution(const std::string& dir)
{
    make_distribution_of(dir, build_dir() + "/host/sample/probe_module", build_dir() + "/host/install",
                         build_dir() + "/host/launcher");
}

std::string mode_name(DosMode mode)
{
    return mode == DosMode::Native ? "native" : "interpreted";
}

std::string dos_program(const std::string& path, DosMode mode)
{
    std::string image = read(path);
    // The byte is counted from the start of the loaded image, behind the 32-byte header if there
    // is one: offset 34 in a file starting with "MZ", offset 2 in a bare image. A missing file
    // reads as empty and is refused by the size test.
    const size_t flag = (image.compare(0, 2, "MZ") == 0 ? 32 : 0) + 2;
    if (image.size() <= flag)
        throw std::runtime_error("not a DOS program of the build: " + path);
    if (mode == DosMode::Interpreted)
        image[flag] = 1;
    return image;
}

void copy_dos_program(const std::string& from, const std::string& to, DosMode mode)
{
    write(to, dos_program(from, mode));
}

void make_dos_distribution(const std::string& dir)
{
    make_distribution_of(dir, build_dir() + "/dos/sample/PROBE.EXE", build_dir() + "/dos/INSTALL.EXE",
                         build_dir() + "/dos/LAUNCHER.EXE");
}

void in_each_dos_mode(const std::function<void(DosMode)>& session)
{
    // An exception leaving a thread's function would end the whole process, so it is carried over
    // to the caller. It is looked at only after join(), when the other thread can no longer write
    // it.
    std::exception_ptr failed;
    std::thread interpreted([&] {
        try {
            session(DosMode::Interpreted);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    session(DosMode::Native);
    interpreted.join();
    if (failed)
        std::rethrow_exception(failed);
}

std::string DosSessions::dir(DosMode mode) const
{
    return build_dir() + "/test/" + suite_ + "/" + mode_name(mode);
}

void DosSessions::run(const std::function<void(const std::string& dir, DosMode mode)>& session) const
{
    // Done once, before either thread starts; inside the session it would delete the other mode's
    // folder. The folders are not made again here, so a session creates its own before writing
    // into it.
    remove_tree(build_dir() + "/test/" + suite_);
    in_each_dos_mode([&](DosMode mode) { session(dir(mode), mode); });
}

std::string project_dir()
{
    return PROJECT_DIR;
}

std::string build_dir()
{
    // TEST_BUILD_DIR: the host programs of another build (the sanitizers').
    const char* other = getenv("TEST_BUILD_DIR");
    // A variable that is set but empty counts as not set.
    return other && *other ? std::string(other) : project_dir() + "/build";
}

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    // A normal exit gives 0 to 255, so -1 cannot be confused with an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ToolRun run_in(const std::string& dir, const std::string& command)
{
    // The redirections bind to the last part of a compound command only: with "a; b", the output
    // of a would not be kept. If cd fails, the command is not run.
    const int status = run("cd " + shell_quoted(dir) + " && " + command + " > SAID.TXT 2> MESSAGES.TXT");
    return {status, read(dir + "/SAID.TXT"), read(dir + "/MESSAGES.TXT")};
}

std::string shell_quoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

double seconds_now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void pause_ms(int milliseconds)
{
    // With no descriptors poll() is a plain sleep. A signal can end it early, and a negative time
    // would wait without end.
    poll(nullptr, 0, milliseconds);
}

bool wait_until(const std::function<bool()>& done, double seconds)
{
    // The condition is tested before the clock in each round, so it is looked at once even when
    // seconds is 0. A call of done() that blocks is not cut short by the bound.
    for (const double end = seconds_now() + seconds;;) {
        if (done())
            return true;
        if (seconds_now() >= end)
            return false;
        usleep(100);
    }
}

}  // namespace test_files
