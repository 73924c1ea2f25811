// The host's stand-in command interpreter: TYPE through the drive map,
// up to the end-of-file mark, and DOS's message for a missing file.
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

std::string type(const std::string& dir, const std::string& dos_path)
{
    test_files::run("cd '" + dir + "' && DOS_DRIVE_C='" + dir + "' timeout 10 '" + test_files::build_dir() +
                    "/host/command' /C TYPE '" + dos_path + "' > '" + dir + "/../OUT.TXT'");
    return test_files::read(dir + "/../OUT.TXT");
}

TEST(CommandInterpreter, TypesAFileOrSaysItIsNotThere)
{
    const std::string dir = test_files::build_dir() + "/test/command/C";
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    test_files::write(dir + "/CONFIG.SYS", "FILES=10\r\nA\x1a" "behind the mark");
    EXPECT_EQ(type(dir, "c:\\config.sys"), "FILES=10\r\nA");
    EXPECT_EQ(type(dir, "c:\\nothere.sys"), "File c:\\nothere.sys not found.\r\n");
    // A FIFO is no file on a drive: nothing waits for a writer.
    mkfifo((dir + "/FIFO.SYS").c_str(), 0666);
    EXPECT_EQ(type(dir, "c:\\fifo.sys"), "File c:\\fifo.sys not found.\r\n");
}

}  // namespace
