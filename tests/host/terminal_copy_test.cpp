// The installer at a terminal in the middle of its copies, where both
// the console's and the copier's signal handling are set up: Ctrl-C
// leaves no partial copy, and a stop between two diskettes goes on.
#include "pty_session.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

using namespace transcript;
using test_files::build_dir;

class TerminalCopy : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = build_dir() + "/test/terminal-copy/" + testing::UnitTest::GetInstance()->current_test_info()->name();
        test_files::remove_tree(dir_);
        test_files::make_directory(dir_ + "/C");
        test_files::write_tree(dir_ + "/A", {{"KD5.BA1", BATCH}, {"KDS.EXE", MODULE}});
    }

    // Started from drive A, the answers up to the copies onto C.
    void start(PtySession& session)
    {
        ASSERT_TRUE(session.wait_for("(Y/N): ") && session.press("y"));
        ASSERT_TRUE(session.wait_for("and press Return: "));
        session.type("c\r");
        ASSERT_TRUE(session.wait_for("(Y/N): ") && session.press("y"));
    }

    std::vector<std::string> environment() const
    {
        return {"DOS_DRIVE_A=" + dir_ + "/A", "DOS_DRIVE_C=" + dir_ + "/C", "LANG=C", "LC_ALL="};
    }

    // The output up to the copies of Disk 1.
    static std::string to_disk_1()
    {
        return screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "y") +
               drive_question(Echo{true}, "c") + confirmation('C') + yes_no("Do you wish to continue?", "y") +
               creating() + batch_banner() + copied({"KD5.BA1"}) + banner("Disk 1 of 4", 'C');
    }

    static constexpr const char* BATCH = "KD500\\LAUNCHER\r\n";
    static constexpr const char* MODULE = "the main module";
    std::string dir_;
};

TEST_F(TerminalCopy, CtrlCInACopyLeavesNoPartialFile)
{
    // Sparse: far more to read than the test waits for, none of it on the disk.
    test_files::write(dir_ + "/A/BIG.EXE", "");
    ASSERT_EQ(truncate((dir_ + "/A/BIG.EXE").c_str(), 512L << 20), 0);
    PtySession session({build_dir() + "/host/install"}, dir_ + "/A", environment());
    ASSERT_NO_FATAL_FAILURE(start(session));
    const bool began = test_files::wait_until([&] { return test_files::exists(dir_ + "/C/KD500/BIG.EXE"); });
    session.type("\x03");
    const int status = session.finish();
    ASSERT_TRUE(began) << "the copy never began";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "wait status " << status;
    // Ctrl-C as the terminal echoes it, in the middle of the copy.
    EXPECT_EQ(session.output(), to_disk_1() + text_mode("\nBIG.EXE") + "\x03");
    test_files::expect_trees_equal(test_files::read_tree(dir_ + "/C"), {{"KD500/", ""}, {"KD5.BAT", BATCH}}, "C");
}

// Stopped (Ctrl-Z) at the request for Disk 2, it puts the terminal back;
// going on, it asks again, and what it copied stays.
TEST_F(TerminalCopy, StopAfterTheFirstCopiesGoesOn)
{
    PtySession session({build_dir() + "/host/install"}, dir_ + "/A", environment());
    ASSERT_NO_FATAL_FAILURE(start(session));
    ASSERT_TRUE(session.wait_for("Press any key to continue") && session.press(""));
    kill(session.pid(), SIGTSTP);
    bool put_back = false;
    for (int waited = 0; waited < 1000 && !put_back; ++waited) {
        session.read_some(10);
        const struct termios terminal = session.terminal();
        put_back = (terminal.c_lflag & ICANON) && (terminal.c_lflag & ECHO);
    }
    EXPECT_TRUE(put_back) << "the terminal was not put back";
    kill(session.pid(), SIGCONT);
    EXPECT_TRUE(session.press("k")) << "no key wait after going on";
    EXPECT_TRUE(session.wait_for("Press any key to continue") && session.press("\x03"));
    const int status = session.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "wait status " << status;
    // The request again, Ctrl-C ending the run before its line.
    const std::string request = disk_request(2);
    EXPECT_EQ(session.output(),
              to_disk_1() + copied({"KDS.EXE"}) + request + request.substr(0, request.size() - 2));
    test_files::expect_trees_equal(test_files::read_tree(dir_ + "/C"),
                                   {{"KD500/", ""}, {"KD500/KDS.EXE", MODULE}, {"KD5.BAT", BATCH}}, "C");
}

}  // namespace
