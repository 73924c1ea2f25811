// A signal that ends the host installer in the middle of a copy: the
// partial target goes with it, the source stays.
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

TEST(InterruptedCopy, LeavesNoPartialTarget)
{
    const std::string dir = test_files::build_dir() + "/test/interrupted";
    test_files::remove_tree(dir);
    test_files::make_directory(dir + "/A");
    test_files::make_directory(dir + "/C");
    // Sparse: 512 MB to read, none of it on the disk.
    test_files::write(dir + "/A/BIG.EXE", "");
    ASSERT_EQ(truncate((dir + "/A/BIG.EXE").c_str(), 512L << 20), 0);
    const std::string driver = test_files::build_dir() + "/host/tests/install_driver";
    const std::string drive_a = "DOS_DRIVE_A=" + dir + "/A", drive_c = "DOS_DRIVE_C=" + dir + "/C";
    // The real-time signals end a program too, and are numbered apart.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGRTMIN, SIGRTMAX}) {
        char* argv[] = {const_cast<char*>(driver.c_str()), const_cast<char*>("copy"),
                        const_cast<char*>("a:\\big.exe"), const_cast<char*>("C:\\big.exe"), nullptr};
        char* envp[] = {const_cast<char*>(drive_a.c_str()), const_cast<char*>(drive_c.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, driver.c_str(), &actions, nullptr, argv, envp), 0);
        posix_spawn_file_actions_destroy(&actions);
        // As soon as the target is there, the copy is under way.
        const bool began = test_files::wait_until([&] { return test_files::exists(dir + "/C/BIG.EXE"); });
        kill(pid, signal);
        int status;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(began) << "the copy never began: " << strsignal(signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_FALSE(test_files::exists(dir + "/C/BIG.EXE")) << strsignal(signal);
        struct stat info;
        EXPECT_EQ(stat((dir + "/A/BIG.EXE").c_str(), &info), 0);
        EXPECT_EQ(info.st_size, 512L << 20);
    }
}

}  // namespace

namespace {

// A copy that fails (here a limit on file size) is removed; a Ctrl-C that
// comes at that removal's delete still removes it, where it left the
// file cut short once the close had taken it off the list.
TEST(InterruptedCopy, CtrlCAtTheRemovalOfAFailedCopyLeavesNoPartialTarget)
{
    const std::string dir = test_files::build_dir() + "/test/interrupted-removal";
    test_files::remove_tree(dir);
    test_files::make_directory(dir + "/A");
    test_files::make_directory(dir + "/C");
    test_files::write(dir + "/A/BIG.EXE", std::string(200000, 'b'));
    const int status = test_files::run("ulimit -f 100 && DOS_DRIVE_A='" + dir + "/A' DOS_DRIVE_C='" + dir +
                                       "/C' DOS_FAULT='41 1 C' '" + test_files::build_dir() +
                                       "/host/tests/install_driver' copy 'a:\\big.exe' 'C:\\big.exe' > /dev/null");
    EXPECT_NE(status, 0) << "the Ctrl-C did not end the copy";
    EXPECT_FALSE(test_files::exists(dir + "/C/BIG.EXE"));
}

}  // namespace
