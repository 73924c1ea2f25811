// The figure tools: --help answers with the usage and exit codes, what a
// tool does not take is refused before any of its job runs, the copy
// benchmark times copies that were made, and the clock model ends on keys
// its program cannot use.
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using test_files::build_dir;
using test_files::shell_quoted;

const std::string ROOT = build_dir() + "/test/figure-tools";

using test_files::ToolRun;

// One run, stopped after a generous bound should a tool start its job.
ToolRun run_tool(const std::string& name, const std::string& command)
{
    const std::string dir = ROOT + "/" + name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    return test_files::run_in(dir, "timeout 120 " + command);
}

std::string tool(const std::string& name)
{
    return shell_quoted(test_files::project_dir() + "/tools/" + name);
}

// The longest line's length: what a tool says must fit an 80-column screen.
size_t widest_line(const std::string& text)
{
    size_t widest = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, end - start);
        start = end + 1;
    }
    return widest;
}

TEST(FigureTools, HelpTellsTheUsageAndAnythingElseIsRefused)
{
    struct Case {
        const char* tool;
        const char* arguments;
    };
    const Case refused[] = {
        {"interpreter-figures", "--bogus"}, {"interpreter-figures", "--help more"},
        {"copy-benchmark", "build"},        {"copy-benchmark", "--rounds 3"},
        {"launcher-memory", "-h"},          {"clock-model", ""},
        {"clock-model", "A.EXE A.elf"},     {"clock-model", "A.EXE A.elf KEYS A C --bogus"},
        {"clock-model", "A.EXE A.elf KEYS A C --profile"},
    };
    for (const char* name : {"interpreter-figures", "copy-benchmark", "launcher-memory", "clock-model"}) {
        const ToolRun help = run_tool("help", tool(name) + " --help");
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_NE(help.said.find("tools/" + std::string(name) + " --help"), std::string::npos) << name << help.said;
        EXPECT_NE(help.said.find("Exit codes: 0 the figures printed, or this help;"), std::string::npos)
            << name << help.said;
        EXPECT_EQ(help.messages, "") << name;
        EXPECT_LE(widest_line(help.said), 80u) << name << help.said;
    }
    for (const Case& c : refused) {
        const std::string what = std::string(c.tool) + " " + c.arguments;
        const ToolRun run = run_tool("refused", tool(c.tool) + " " + c.arguments);
        EXPECT_EQ(run.status, 2) << what;
        EXPECT_EQ(run.said, "") << what;
        EXPECT_NE(run.messages.find("usage:"), std::string::npos) << what << ": " << run.messages;
        EXPECT_LE(widest_line(run.messages), 80u) << what << ": " << run.messages;
    }
    const ToolRun rounds = run_tool("rounds", "env ROUNDS=0 " + tool("copy-benchmark"));
    EXPECT_EQ(rounds.status, 2);
    EXPECT_NE(rounds.messages.find("ROUNDS must be a whole number from 1, not '0'"), std::string::npos)
        << rounds.messages;
}

// A copy that fails is quick: the benchmark checks what the copier
// wrote, so that no figure is of copies never made.
TEST(FigureTools, CopyBenchmarkTimesCopiesThatWereMade)
{
    const ToolRun run = run_tool("copy-benchmark", "env -u MAKEFLAGS -u MAKELEVEL ROUNDS=1 " + tool("copy-benchmark"));
    EXPECT_EQ(run.status, 0) << run.messages;
    for (const char* line : {"all 224 small files copied\n", "the 64 MB copy is identical to its source\n"})
        EXPECT_NE(run.said.find(line), std::string::npos) << run.said << run.messages;
}

// The installer's answers with CR line ends leave it asking again at the
// keys' end; the model stops it there.  With LF ends the same keys make
// a whole installation.
TEST(FigureTools, ClockModelEndsWhenTheKeysRunOut)
{
    if (test_files::run("/usr/bin/python3 -c 'import unicorn, capstone' 2>/dev/null") != 0)
        GTEST_SKIP() << "the clock model needs python3-unicorn and python3-capstone";
    const std::string dist = ROOT + "/distribution";
    test_files::remove_tree(dist);
    test_files::make_dos_distribution(dist);
    for (const bool cr : {true, false}) {
        const std::string name = cr ? "keys-cr" : "keys-lf";
        const std::string keys = ROOT + "/" + name + ".TXT", c = ROOT + "/" + name + "-C";
        test_files::write(keys, cr ? "yc\rykkkyk" : "yc\nykkkyk");
        test_files::remove_tree(c);
        test_files::make_directory(c);
        const ToolRun run = run_tool(name, tool("clock-model") + " " + shell_quoted(build_dir() + "/dos/INSTALL.EXE") +
                                               " " + shell_quoted(build_dir() + "/dos/INSTALL.elf") + " " +
                                               shell_quoted(keys) + " " + shell_quoted(dist + "/ALL") + " " +
                                               shell_quoted(c) + " --interpreted");
        if (cr) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.messages.find("the program still reads keys after " + keys + " ran out"), std::string::npos)
                << run.messages;
        } else {
            EXPECT_EQ(run.status, 0) << run.messages;
            EXPECT_NE(run.said.find(" 8086 instructions, "), std::string::npos) << run.said;
            // Within 80 columns with the two that interpreter-figures indents it by.
            EXPECT_LE(widest_line(run.said), 78u) << run.said;
        }
    }
}

}  // namespace
