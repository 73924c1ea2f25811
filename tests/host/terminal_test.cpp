// The host console on a real terminal: the test driver under a
// pseudo-terminal, keys typed only once the prompt has shown.
#include "pty_session.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>

#include <string>
#include <vector>

namespace {

struct Step {
    std::string wait_for;   // output that must have appeared
    std::string type;       // then typed
};

struct TerminalRun {
    std::string output;
    int status = 0;
    struct termios terminal_after = {};
};

TerminalRun run_in_terminal(std::vector<std::string> words, const std::vector<Step>& steps, const char* lang)
{
    words.insert(words.begin(), test_files::build_dir() + "/host/tests/install_driver");
    PtySession session(words, ".", {std::string("LANG=") + lang, "LC_ALL=", "LC_CTYPE="});
    for (const Step& step : steps) {
        EXPECT_TRUE(session.wait_for(step.wait_for)) << "never shown: " << step.wait_for;
        if (words[1] == "line")
            session.type(step.type);
        else
            EXPECT_TRUE(session.press(step.type));
    }
    TerminalRun run;
    run.status = session.finish();
    run.output = session.output();
    run.terminal_after = session.terminal();
    return run;
}

bool line_editing(const struct termios& terminal)
{
    return (terminal.c_lflag & ICANON) && (terminal.c_lflag & ECHO);
}

const std::string QUESTION = "\r\nDo you wish to continue? (Y/N): ";

TEST(Terminal, TurnsEscapeSequencesIntoScanCodes)
{
    // Up arrow: 0 and 48h ('H'), which is echoed and stepped back over;
    // F1 (ESC O P): 0 and 3Bh (';').
    const TerminalRun run = run_in_terminal({"yesno"}, {{QUESTION, "\x1b[A"}, {"H\b", "\x1bOP"}, {";\b", "y"}}, "C");
    EXPECT_EQ(run.output, QUESTION + "H\b;\by\r\nresult Y\r\n");
    EXPECT_TRUE(line_editing(run.terminal_after));
}

// An ESC that starts no sequence is a key of its own, and so is what
// follows it; the Linux console's F1 (ESC [ [ A) is F1.
TEST(Terminal, KeepsTheKeysAfterALoneEscape)
{
    const TerminalRun run = run_in_terminal({"yesno"}, {{QUESTION, "\x1bx"}, {"x\b", "\x1b[[A"}, {";\b", "n"}}, "C");
    EXPECT_EQ(run.output, QUESTION + "x\b;\bn\r\nresult N\r\n");
}

// Esc pressed alone at "Press any key" is that key: nothing more is
// waited for once no sequence follows it.
TEST(Terminal, TakesALoneEscapeAsAnyKey)
{
    const TerminalRun run = run_in_terminal({"key"}, {{"Press any key to continue", "\x1b"}}, "C");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "wait status " << run.status;
    EXPECT_EQ(run.output, transcript::disk_request(1));
}

TEST(Terminal, IsPutBackWhenCtrlCEndsAKeyWait)
{
    const TerminalRun run = run_in_terminal({"yesno"}, {{QUESTION, "\x03"}}, "C");
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGINT);
    EXPECT_TRUE(line_editing(run.terminal_after));
}

// Whatever signal ends a key wait, the terminal edits lines and echoes again.
TEST(Terminal, IsPutBackWhenAnySignalEndsAKeyWait)
{
    for (int signal : {SIGHUP, SIGTERM, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, SIGXCPU, SIGRTMIN}) {
        PtySession session({test_files::build_dir() + "/host/tests/install_driver", "yesno"}, ".", {"LANG=C"});
        ASSERT_TRUE(session.wait_for(QUESTION) && session.press(""));
        kill(session.pid(), signal);
        const int status = session.finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        EXPECT_TRUE(line_editing(session.terminal())) << strsignal(signal);
    }
}

// Stopped (Ctrl-Z), it leaves the terminal as it found it; going on, it
// takes single keys without echo again.
TEST(Terminal, WaitsForAKeyAgainAfterAStop)
{
    PtySession session({test_files::build_dir() + "/host/tests/install_driver", "yesno"}, ".", {"LANG=C"});
    ASSERT_TRUE(session.wait_for(QUESTION) && session.press(""));
    kill(session.pid(), SIGTSTP);
    bool put_back = false;
    for (int waited = 0; waited < 100 && !put_back; ++waited) {
        session.read_some(10);
        put_back = line_editing(session.terminal());
    }
    EXPECT_TRUE(put_back);
    kill(session.pid(), SIGCONT);
    EXPECT_TRUE(session.press("y"));
    session.finish();
    EXPECT_EQ(session.output(), QUESTION + "y\r\nresult Y\r\n");
}

TEST(Terminal, ReadsLinesWithTheTerminalsOwnEcho)
{
    const std::string prompt = "\r\nType it and press Return: ";
    const TerminalRun run = run_in_terminal({"line", "1"}, {{prompt, "  d\r"}}, "C");
    EXPECT_EQ(run.output, prompt + "  d\n\r\nresult 1 [d]\r\n");
    // A typing mistake put right with the terminal's own erase key.
    const TerminalRun edited = run_in_terminal({"line", "1"}, {{prompt, "d\x7f" "c\r"}}, "C");
    EXPECT_EQ(edited.output, prompt + "d\b \bc\n\r\nresult 1 [c]\r\n");
}

TEST(Terminal, ShowsCp437AsUtf8OnlyInAUtf8Locale)
{
    const TerminalRun utf8 = run_in_terminal({"screen", "RESTART"}, {}, "C.UTF-8");
    EXPECT_NE(utf8.output.find("        \u2588\u2588    To restart the Installation Procedure,"), std::string::npos);
    EXPECT_EQ(utf8.output.find('\xdb'), std::string::npos);
    const TerminalRun plain = run_in_terminal({"screen", "RESTART"}, {}, "C");
    EXPECT_NE(plain.output.find("        \xdb\xdb    To restart"), std::string::npos);
}

}  // namespace
