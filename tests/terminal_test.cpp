// The host console on a real terminal: the test driver under a
// pseudo-terminal, keys typed only once the prompt has shown.
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <utility>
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

// Reads what the program writes until `text` has appeared (or it ends).
bool read_until(int master, std::string* output, const std::string& text)
{
    while (output->find(text) == std::string::npos) {
        struct pollfd wait = {master, POLLIN, 0};
        if (poll(&wait, 1, 5000) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

TerminalRun run_in_terminal(const std::vector<std::string>& words, const std::vector<Step>& steps, const char* lang)
{
    struct termios settings = {};
    cfmakeraw(&settings);
    // A line-editing terminal as a shell leaves it, but with output passed
    // through unchanged, so that what the program writes is what is read.
    settings.c_lflag |= ICANON | ECHO | ISIG;
    settings.c_iflag |= ICRNL;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VMIN] = 1;
    int master;
    const pid_t child = forkpty(&master, nullptr, &settings, nullptr);
    if (child == 0) {
        setenv("LANG", lang, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        const std::string program = test_files::build_dir() + "/host/tests/install_driver";
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    TerminalRun run;
    for (const Step& step : steps) {
        EXPECT_TRUE(read_until(master, &run.output, step.wait_for)) << "never shown: " << step.wait_for;
        (void)!write(master, step.type.data(), step.type.size());
    }
    read_until(master, &run.output, std::string(1, '\0'));   // to the end
    waitpid(child, &run.status, 0);
    tcgetattr(master, &run.terminal_after);
    close(master);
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

TEST(Terminal, IsPutBackWhenCtrlCEndsAKeyWait)
{
    const TerminalRun run = run_in_terminal({"yesno"}, {{QUESTION, "\x03"}}, "C");
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGINT);
    EXPECT_TRUE(line_editing(run.terminal_after));
}

TEST(Terminal, ReadsLinesWithTheTerminalsOwnEcho)
{
    const std::string prompt = "\r\nType it and press Return: ";
    const TerminalRun run = run_in_terminal({"line", "1"}, {{prompt, "  d\r"}}, "C");
    EXPECT_EQ(run.output, prompt + "  d\n\r\nresult 1 [d]\r\n");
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
