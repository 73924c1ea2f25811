// The installer started from drive B, drive A a blank diskette: only a
// start from A finds Disk 1 in the drive, so it is asked for before
// anything else, and again while it is not there.
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace transcript;
using test_files::build_dir;
using test_files::shell_quoted;

TEST(InstallFromDriveB, AsksForDisk1First)
{
    const std::string dir = build_dir() + "/test/install-from-b";
    test_files::remove_tree(dir);
    for (const char* drive : {"/A", "/B", "/C"})
        test_files::make_directory(dir + drive);
    test_files::write(dir + "/KEYS.TXT", "k");
    const int status = test_files::run("cd " + shell_quoted(dir + "/B") +
                                       " && DOS_DRIVE_A=../A DOS_DRIVE_B=. DOS_DRIVE_C=../C " +
                                       shell_quoted(build_dir() + "/host/install") + " < ../KEYS.TXT > ../OUT.TXT");
    EXPECT_EQ(test_files::read(dir + "/OUT.TXT"),
              disk_request(1) + disk_request(1) + error_line("No more input: the installation stops here"));
    EXPECT_EQ(status, 1);
}

}  // namespace
