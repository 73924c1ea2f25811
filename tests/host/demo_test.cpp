// tools/demo at a terminal: its opening lines fit 80 columns, and an
// installer ended by Ctrl-C is told as that, not as an exit code.
#include "pty_session.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using test_files::build_dir;

TEST(Demo, OpensWithinEightyColumnsAndTellsAnEndByCtrlC)
{
    // A build directory of its own, so that a person's build/demo stays:
    // the demo finds the programs in BUILD/host and the tools in BUILD/../tools.
    const std::string root = build_dir() + "/test/demo";
    test_files::remove_tree(root);
    test_files::make_directory(root + "/build");
    ASSERT_EQ(test_files::run("ln -s " + test_files::shell_quoted(test_files::project_dir() + "/tools") + " " +
                              test_files::shell_quoted(root + "/tools") + " && ln -s " +
                              test_files::shell_quoted(build_dir() + "/host") + " " +
                              test_files::shell_quoted(root + "/build/host")),
              0);

    PtySession demo({test_files::project_dir() + "/build/host/tools/demo", "build"}, root, {});
    ASSERT_TRUE(demo.wait_for("(Y/N)", 30)) << demo.output();
    demo.type("\x03");
    const int status = demo.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string& output = demo.output();
    const std::vector<std::string> opening = {
        "The sample distribution is in build/demo/disks, Disk 1 of 4 in drive A.",
        "Drives C and D are build/demo/C and build/demo/D.",
        "Answer the installer's questions (C or D for the hard drive).",
    };
    const std::vector<std::string> lines = test_files::lines(output);
    ASSERT_GE(lines.size(), opening.size()) << output;
    for (size_t i = 0; i < opening.size(); ++i) {
        EXPECT_EQ(lines[i], opening[i]);
        EXPECT_LE(lines[i].size(), 80u) << lines[i];
    }
    EXPECT_NE(output.find("[demo: the installer was ended by Ctrl-C]"), std::string::npos) << output;
    EXPECT_EQ(output.find("exit code"), std::string::npos) << output;
}

}  // namespace
