// Drives that only a mount of their own makes: one of 2 TiB, far more
// than the free-space figures count, and a drive C read-only even to
// root.  Where no mount namespace can be had, the test is skipped and
// says why.
#include "install_runs.h"
#include "own_mounts.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

namespace {

using namespace transcript;
using test_files::build_dir;
using test_files::shell_quoted;

std::string fresh(const std::string& name)
{
    const std::string dir = build_dir() + "/test/mounted-drives/" + name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir + "/C");
    return dir;
}

// Past 1 TiB even clusters of 32,768 sectors would count more than 16
// bits hold: the cluster size stops at 64 sectors, and DOS reports the
// most its figures hold, 65,534 clusters of 32 KB.  The bound only keeps
// a hang from holding the run.
TEST(MountedDrives, ADriveOfTwoTebibytesReportsTheMostTheFiguresHold)
{
    const std::string dir = fresh("large");
    const long most = 65534L * 64 * 512;
    for (const long asked : {most, most + 1}) {
        const own_mounts::Outcome run = own_mounts::run(
            {own_mounts::tmpfs(dir + "/C", "2T")},
            "DOS_DRIVE_C=" + shell_quoted(dir + "/C") + " timeout 60 " +
                shell_quoted(build_dir() + "/host/tests/install_driver") + " space c " + std::to_string(asked) +
                " > " + shell_quoted(dir + "/OUT.TXT"));
        if (!run.why_not.empty())
            GTEST_SKIP() << run.why_not;
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "wait status " << run.status;
        EXPECT_EQ(test_files::read(dir + "/OUT.TXT"), asked == most ? "result 1\r\n" : "result 0\r\n") << asked;
    }
}

// A C that cannot take the directory ends the run at once, with nothing
// copied.
TEST(MountedDrives, ReadOnlyDriveCTellsTheDirectoryCannotBeCreated)
{
    install_runs::make_distribution();
    const std::string dir = fresh("read-only");
    test_files::write(dir + "/KEYS.TXT", "yc\ny");
    const own_mounts::Outcome run = own_mounts::run(
        {own_mounts::read_only(dir + "/C")},
        "cd " + shell_quoted(install_runs::DISTRIBUTION + "/ALL") + " && DOS_DRIVE_A=. DOS_DRIVE_C=" +
            shell_quoted(dir + "/C") + " COMSPEC=" + shell_quoted(build_dir() + "/host/command") + " timeout 60 " +
            shell_quoted(build_dir() + "/host/install") + " < " + shell_quoted(dir + "/KEYS.TXT") + " > " +
            shell_quoted(dir + "/OUT.TXT"));
    if (!run.why_not.empty())
        GTEST_SKIP() << run.why_not;
    const std::string directory_word = "kd500 ";
    EXPECT_EQ(test_files::read(dir + "/OUT.TXT"),
              screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "y") +
                  drive_question(Echo{}, "") + confirmation('C') + yes_no("Do you wish to continue?", "y") +
                  creating() + error_line("Cannot Create " + directory_word + " sub-directory"));
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << "wait status " << run.status;
    EXPECT_TRUE(test_files::read_tree(dir + "/C").empty());
}

}  // namespace
