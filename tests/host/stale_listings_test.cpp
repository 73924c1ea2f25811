// A path that comes to lead to another directory, by another process's
// doing, gets that directory's names at the next call: with listings kept
// under the kernel's watch, and with every listing read afresh, as on a
// file system that reports no changes.
#include "dos_services.h"
#include "listings.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> search(const std::string& pattern)
{
    std::vector<std::string> names;
    dos::FindRecord record;
    for (uint16_t error = dos::find_first(pattern.c_str(), dos::ATTRIBUTE_DIRECTORY, &record); error == 0;
         error = dos::find_next(&record))
        names.push_back(record.name);
    return names;
}

bool found(const std::string& path)
{
    uint16_t attributes;
    return dos::get_attributes(path.c_str(), &attributes) == 0;
}

struct StaleCase {
    const char* name;
    const char* pattern;        // searched before and after
    const char* change;         // shell commands in the test's directory; C is drive C
    std::vector<std::string> before, after;
    bool mounts = false;        // run in a mount namespace of its own
};

const std::vector<StaleCase> CASES = {
    {"repointed link", "C:\\IN\\*.*", "ln -sfn OTHER C/IN", {"DATA", "KDS.EXE"}, {"X.TXT"}},
    {"link moved over", "C:\\IN\\*.*", "ln -s OTHER C/NEWLINK && mv -T C/NEWLINK C/IN", {"DATA", "KDS.EXE"},
     {"X.TXT"}},
    {"replaced ancestor", "C:\\KD500\\DATA\\*.*",
     "mv C/KD500 C/OLD && mkdir -p C/KD500/DATA && touch C/KD500/DATA/NEW.DAT", {"CHAIN.FLE"}, {"NEW.DAT"}},
    // On ext4 the new directory most often gets the old one's inode.
    {"removed and made again", "C:\\KD500\\DATA\\*.*",
     "rm -r C/KD500/DATA && mkdir C/KD500/DATA && touch C/KD500/DATA/NEW.DAT", {"CHAIN.FLE"}, {"NEW.DAT"}},
    {"replaced drive directory", "C:\\*.*", "mv C OLDC && mkdir C && touch C/OTHER.TXT",
     {"FILE.TXT", "IN", "KD500", "OTHER"}, {"OTHER.TXT"}},
    {"bind mount over a directory", "C:\\KD500\\DATA\\*.*", "mount --bind C/OTHER C/KD500/DATA", {"CHAIN.FLE"},
     {"X.TXT"}, true},
};

// What differs from the case's expectations, "" when nothing does.
std::string differences(const StaleCase& c, const std::string& dir)
{
    std::string found_wrong;
    auto expect_names = [&](const std::vector<std::string>& expected, const char* when) {
        std::string names;
        for (const std::string& name : search(c.pattern))
            names += name + " ";
        std::string wanted;
        for (const std::string& name : expected)
            wanted += name + " ";
        if (names != wanted)
            found_wrong += std::string(when) + ": " + names + "instead of " + wanted + "\n";
    };
    expect_names(c.before, "before");
    if (test_files::run("cd '" + dir + "' && { " + c.change + "; } 2>/dev/null") != 0)
        return "the change failed\n";
    expect_names(c.after, "after");
    // Lookups as well as searches.
    std::string pattern = c.pattern;
    pattern.resize(pattern.size() - 3);
    for (const std::string& name : c.after)
        if (!found(pattern + name))
            found_wrong += name + " not found\n";
    for (const std::string& name : c.before)
        if (std::find(c.after.begin(), c.after.end(), name) == c.after.end() && found(pattern + name))
            found_wrong += name + " still found\n";
    return found_wrong;
}

// The same in a child with a mount namespace of its own, so that nothing
// it mounts outlives it; null when the child cannot have one.
const char* differences_in_own_namespace(const StaleCase& c, const std::string& dir, std::string* found_wrong)
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(2);
        const std::string text = differences(c, dir);
        (void)!write(report[1], text.data(), text.size());
        _exit(0);
    }
    close(report[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        found_wrong->append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 2 ? nullptr : "";
}

// Each case with listings watched and with every listing read afresh.
class StaleListings : public testing::TestWithParam<std::tuple<bool, StaleCase>> {
protected:
    void SetUp() override
    {
        host::watch_directories(std::get<0>(GetParam()) ? host::Watching::always : host::Watching::never);
    }
    void TearDown() override
    {
        host::watch_directories(host::Watching::after_reads);
        unsetenv("DOS_DRIVE_C");
    }
};

TEST_P(StaleListings, NextCallSeesTheNewDirectory)
{
    const auto& [watched, c] = GetParam();
    const std::string dir = test_files::build_dir() + "/test/stale/" + (watched ? "watched" : "unwatched");
    test_files::remove_tree(dir);
    test_files::write_tree(dir + "/C", {{"KD500/", ""}, {"KD500/KDS.EXE", "k"}, {"KD500/DATA/", ""},
                                        {"KD500/DATA/CHAIN.FLE", "d"}, {"FILE.TXT", "f"}, {"OTHER/", ""},
                                        {"OTHER/X.TXT", "x"}, {"IN", test_files::link_to("KD500")}});
    setenv("DOS_DRIVE_C", (dir + "/C").c_str(), 1);
    std::string found_wrong;
    if (!c.mounts)
        found_wrong = differences(c, dir);
    else if (!differences_in_own_namespace(c, dir, &found_wrong))
        GTEST_SKIP() << "no mount namespace here (a container or chroot)";
    EXPECT_EQ(found_wrong, "");
}

std::string case_name(const testing::TestParamInfo<std::tuple<bool, StaleCase>>& info)
{
    std::string name = std::get<0>(info.param) ? "Watched_" : "ReadEachCall_";
    for (const char* at = std::get<1>(info.param).name; *at; ++at)
        name += *at == ' ' ? '_' : *at;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Host, StaleListings, testing::Combine(testing::Bool(), testing::ValuesIn(CASES)), case_name);

bool holds_inotify_instance()
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool held = false;
    while (const dirent* entry = readdir(fds)) {
        char target[64] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "anon_inode:inotify")
            held = true;
    }
    closedir(fds);
    return held;
}

// A run begins reading afresh and watches later: a short one holds no
// instance to wait for at exit, and across the change from one way to
// the other each call sees what another process made and removed.
TEST(WatchAfterReads, ShortRunHoldsNoInstanceAndEveryCallSeesTheChange)
{
    const std::string dir = test_files::build_dir() + "/test/stale/after_reads";
    test_files::remove_tree(dir);
    test_files::write_tree(dir + "/C", {{"DIR/", ""}});
    setenv("DOS_DRIVE_C", (dir + "/C").c_str(), 1);
    host::watch_directories(host::Watching::after_reads);
    bool held_early = true;
    std::string found_wrong;
    for (int i = 1; i <= 40; ++i) {
        const std::string name = "F" + std::to_string(i);
        if (test_files::run("cd '" + dir + "/C/DIR' && touch " + name + " && rm -f F" + std::to_string(i - 1)) != 0)
            found_wrong += name + ": the change failed\n";
        const std::vector<std::string> names = search("C:\\DIR\\*.*");
        if (names != std::vector<std::string>{name})
            found_wrong += name + " not alone\n";
        if (i == 1)
            held_early = holds_inotify_instance();
    }
    EXPECT_FALSE(held_early);
    const int drive = open((dir + "/C").c_str(), O_PATH | O_CLOEXEC);
    if (host::reports_every_change(drive)) {
        EXPECT_TRUE(holds_inotify_instance()) << "the watching never began, so the change to it went untested";
    }
    close(drive);
    EXPECT_EQ(found_wrong, "");
    unsetenv("DOS_DRIVE_C");
}

}  // namespace
