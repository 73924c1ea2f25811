// Another process that can write to a drive swaps two of its names
// atomically, over and over, while the host installer's copier or the
// launcher runs again and again: nothing outside the drive's directory is
// ever created, read, run or deleted, and what is raced (a copy, a run, a
// deletion) does happen on the drive.  And a signal that ends a copy
// whose directory was moved aside, a link off the drive put in its place,
// removes the partial copy and nothing of the same name outside.
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_files::build_dir;

// A race runs for its time and for its runs, whichever takes longer: on a
// busy machine a run can take a second, and a handful of runs race
// nothing.  The limit only keeps a stuck race from hanging the test.
constexpr auto RACE_TIME = std::chrono::milliseconds(1500);
constexpr int RACE_RUNS = 40;
constexpr auto RACE_LIMIT = std::chrono::seconds(60);

// Exchanges two names of one directory until stopped.
class Swapper {
public:
    Swapper(const std::string& a, const std::string& b)
        : thread_([this, a, b] {
              while (!stop_)
                  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
                      ++swaps_;
          })
    {
    }
    ~Swapper()
    {
        stop_ = true;
        thread_.join();
    }
    long swaps() const { return swaps_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread thread_;
};

// A program of the build in `dir` with drives A and C (below `dir`) and
// the environment's own settings added, its output in `dir`/OUTPUT.TXT;
// returns its wait status.
int run_in(const std::string& dir, const std::string& cwd, const std::vector<std::string>& words,
           const std::vector<std::string>& settings = {}, pid_t* started = nullptr)
{
    std::vector<std::string> environment = {"DOS_DRIVE_A=" + dir + "/A", "DOS_DRIVE_C=" + dir + "/C",
                                            "PATH=/usr/bin:/bin"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv, envp;
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        for (const std::string& setting : environment)
            envp.push_back(const_cast<char*>(setting.c_str()));
        envp.push_back(nullptr);
        dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
        dup2(open((dir + "/OUTPUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), 1);
        if (chdir(cwd.c_str()) == 0)
            execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (started) {
        *started = child;
        return 0;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

std::string driver()
{
    return build_dir() + "/host/tests/install_driver";
}

// What a race races (a copy, a run), counted by its checks: a race in
// which it never once happened proves nothing.
struct Raced {
    const char* what;
    int times = 0;
};

// The same runs again and again, against `swapper`, for the race's time
// and runs and until `raced` has happened; `after_each` checks (and
// tidies, and counts) between runs, and stops the race by returning false.
template <typename Run, typename Check>
void race(const Swapper& swapper, const Raced& raced, Run run, Check after_each)
{
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::duration{};
    int runs = 0;
    while (elapsed < RACE_TIME || runs < RACE_RUNS || raced.times == 0) {
        if (elapsed >= RACE_LIMIT) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
            if (runs < RACE_RUNS)
                ADD_FAILURE() << "no race to speak of: " << runs << " runs in " << seconds << " s, " << swapper.swaps()
                              << " swaps; a race takes " << RACE_RUNS << " runs";
            else
                ADD_FAILURE() << "never " << raced.what << " in " << runs << " runs, " << seconds << " s, "
                              << swapper.swaps() << " swaps";
            return;
        }
        run();
        ++runs;
        elapsed = std::chrono::steady_clock::now() - start;
        if (!after_each()) {
            ADD_FAILURE() << "the check failed after run " << runs << " of the race, " << swapper.swaps() << " swaps";
            return;
        }
    }
    // What the race came to, in the runner's XML report.
    testing::Test::RecordProperty("runs", runs);
    testing::Test::RecordProperty("swaps", std::to_string(swapper.swaps()));
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    testing::Test::RecordProperty("milliseconds", static_cast<int>(milliseconds));
    testing::Test::RecordProperty(raced.what, raced.times);
}

// Drive A and C in a fresh `dir`, and OUT beside them, off both drives.
std::string fresh(const char* name, const test_files::Tree& a, const test_files::Tree& c,
                  const test_files::Tree& out)
{
    const std::string dir = build_dir() + "/test/races/" + name;
    test_files::remove_tree(dir);
    test_files::write_tree(dir + "/A", a);
    test_files::write_tree(dir + "/C", c);
    test_files::write_tree(dir + "/OUT", out);
    return dir;
}

// Every file in the directory at `path` (not a link to one) removed,
// whatever its name now is; how many there were.
int empty_directory(const std::string& path)
{
    const int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (directory < 0)
        return 0;
    int removed = 0;
    for (const char* name : {"F1.EXE", "F2.EXE", "F3.EXE", "F4.EXE"})
        removed += unlinkat(directory, name, 0) == 0;
    close(directory);
    return removed;
}

TEST(DriveRaces, NothingCreatedOffTheDrive)
{
    const test_files::Tree files = {{"F1.EXE", "1"}, {"F2.EXE", "2"}, {"F3.EXE", "3"}, {"F4.EXE", "4"}};
    const std::string dir = fresh("create", files, {{"KD500/", ""}}, {});
    symlink((dir + "/OUT").c_str(), (dir + "/C/LINK").c_str());
    Raced copies{"copied a file onto the drive"};
    const Swapper swapper(dir + "/C/KD500", dir + "/C/LINK");
    race(swapper, copies, [&] { run_in(dir, dir, {driver(), "copy", "A:\\*.*", "C:\\KD500\\"}); },
         [&] {
             copies.times += empty_directory(dir + "/C/KD500") + empty_directory(dir + "/C/LINK");
             return test_files::read_tree(dir + "/OUT").empty();
         });
    EXPECT_TRUE(test_files::read_tree(dir + "/OUT").empty());
}

TEST(DriveRaces, NothingReadOffTheDrive)
{
    const std::string dir = fresh("read", {{"SRC.EXE", "on the drive"}}, {}, {{"SECRET.EXE", "off the drive"}});
    symlink((dir + "/OUT/SECRET.EXE").c_str(), (dir + "/A/LINK.EXE").c_str());
    // Each run's copy, when it made one, is the file on the drive.
    Raced copies{"copied the file on the drive"};
    const Swapper swapper(dir + "/A/SRC.EXE", dir + "/A/LINK.EXE");
    race(swapper, copies, [&] { run_in(dir, dir, {driver(), "copy", "A:\\SRC.EXE", "C:\\DST.EXE"}); },
         [&] {
             const bool made = test_files::exists(dir + "/C/DST.EXE");
             const std::string copied = test_files::read(dir + "/C/DST.EXE");
             copies.times += copied == "on the drive";
             unlink((dir + "/C/DST.EXE").c_str());
             return !made || copied == "on the drive";
         });
}

TEST(DriveRaces, NothingRunOffTheDrive)
{
    const std::string dir = fresh("run", {}, {{"KD500/", ""}}, {});
    test_files::write(dir + "/C/KD500/KDS.EXE", "#!/bin/sh\necho ran >> '" + dir + "/RUNS.TXT'\n");
    chmod((dir + "/C/KD500/KDS.EXE").c_str(), 0755);
    test_files::write(dir + "/OUTSIDE.EXE", "#!/bin/sh\ntouch '" + dir + "/OUT/RAN'\n");
    chmod((dir + "/OUTSIDE.EXE").c_str(), 0755);
    symlink((dir + "/OUTSIDE.EXE").c_str(), (dir + "/C/KD500/LINK.EXE").c_str());
    Raced runs{"ran the module on the drive"};
    const Swapper swapper(dir + "/C/KD500/KDS.EXE", dir + "/C/KD500/LINK.EXE");
    race(swapper, runs, [&] { run_in(dir, dir + "/C/KD500", {build_dir() + "/host/launcher"}); },
         [&] {
             runs.times = static_cast<int>(test_files::lines(test_files::read(dir + "/RUNS.TXT")).size());
             return !test_files::exists(dir + "/OUT/RAN");
         });
    EXPECT_FALSE(test_files::exists(dir + "/OUT/RAN"));
}

// The copy's close fails, so the copier deletes what it made.
TEST(DriveRaces, NothingDeletedOffTheDriveAfterAFailedCopy)
{
    const test_files::Tree outside = {{"F1.EXE", "keep me"}};
    const std::string dir = fresh("delete", {{"F1.EXE", "1"}}, {{"KD500/", ""}}, outside);
    symlink((dir + "/OUT").c_str(), (dir + "/C/LINK").c_str());
    // The copier says when it has removed its copy.
    const std::string removed = "\r\nwrite error, copy removed: C:\\KD500\\F1.EXE";
    Raced removals{"removed a failed copy"};
    const Swapper swapper(dir + "/C/KD500", dir + "/C/LINK");
    race(swapper, removals,
         [&] { run_in(dir, dir, {driver(), "copy", "A:\\F1.EXE", "C:\\KD500\\"}, {"DOS_FAULT=3e 2 5"}); },
         [&] {
             removals.times += test_files::read(dir + "/OUTPUT.TXT").find(removed) != std::string::npos;
             return test_files::read_tree(dir + "/OUT") == outside;
         });
    EXPECT_EQ(test_files::read_tree(dir + "/OUT"), outside);
}

TEST(DriveRaces, SignalRemovesThePartialCopyOnly)
{
    const test_files::Tree outside = {{"BIG.EXE", "keep me"}};
    const std::string dir = fresh("signal", {{"BIG.EXE", ""}}, {{"KD500/", ""}}, outside);
    // Sparse: far more to read than the test waits for, none of it on the disk.
    ASSERT_EQ(truncate((dir + "/A/BIG.EXE").c_str(), 512L << 20), 0);
    pid_t copier;
    run_in(dir, dir, {driver(), "copy", "A:\\BIG.EXE", "C:\\KD500\\"}, {}, &copier);
    const bool began = test_files::wait_until([&] { return test_files::exists(dir + "/C/KD500/BIG.EXE"); });
    ASSERT_EQ(rename((dir + "/C/KD500").c_str(), (dir + "/C/ASIDE").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/OUT").c_str(), (dir + "/C/KD500").c_str()), 0);
    kill(copier, SIGTERM);
    int status;
    waitpid(copier, &status, 0);
    ASSERT_TRUE(began) << "the copy never began";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(test_files::read_tree(dir + "/OUT"), outside);
    EXPECT_FALSE(test_files::exists(dir + "/C/ASIDE/BIG.EXE"));
}

}  // namespace
