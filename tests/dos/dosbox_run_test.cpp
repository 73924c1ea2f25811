// tools/dosbox-run: its help, and an exit code for each way a run ends,
// a run that DOSBOX_TIMEOUT stopped saying so.
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ROOT = test_files::build_dir() + "/test/dosbox-run";
// Standard output must begin with this for help, and standard error must be exactly this for a
// misused command line. ENDINGS copies it, so it has to be defined first.
const std::string USAGE = "usage: dosbox-run [-d LETTER] DIR COMMAND...\n";

using test_files::ToolRun;

// Runs the tool in a folder of its own that holds RUN/, for DIR.
ToolRun dosbox_run(const std::string& name, const std::string& arguments)
{
    const std::string dir = ROOT + "/" + name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir + "/RUN");
    return test_files::run_in(dir, arguments);
}

const std::string TOOL = test_files::project_dir() + "/tools/dosbox-run";

TEST(DosboxRun, HelpGoesToStandardOutputWithEachExitCode)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ToolRun run = dosbox_run("help", TOOL + " " + option);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.messages, "");
        EXPECT_EQ(run.said.rfind(USAGE, 0), 0u) << run.said;
        for (const char* code : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "})
            EXPECT_NE(run.said.find(code), std::string::npos) << "exit code" << code;
    }
}

struct Ending {
    // Names both the run's folder and the test, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::string arguments;   // after the tool
    int status;
    std::string messages;
    // Put straight before the tool's path as a shell assignment, so it needs its trailing blank:
    // "DOSBOX_TIMEOUT=2 " sets the variable for that run alone.
    std::string environment = "";
};

class Endings : public testing::TestWithParam<Ending> {};

TEST_P(Endings, HaveAnExitCodeEachAndSayWhy)
{
    const Ending& ending = GetParam();
    const ToolRun run = dosbox_run(ending.name, ending.environment + TOOL + " " + ending.arguments);
    EXPECT_EQ(run.status, ending.status);
    EXPECT_EQ(run.messages, ending.messages);
    EXPECT_EQ(run.said, "");
}

// Single quotes keep the host's shell from taking the > in 'echo ran> RAN.TXT' as its own
// redirection.
const Ending ENDINGS[] = {
    {"ran", "RUN 'echo ran> RAN.TXT'", 0, ""},
    // PAUSE waits for a key that never comes.
    {"stopped", "RUN pause", 3, "dosbox-run: the run was stopped after 2 seconds (DOSBOX_TIMEOUT sets it)\n",
     "DOSBOX_TIMEOUT=2 "},
    {"not_a_folder", "MISSING 'echo ran'", 1, "dosbox-run: MISSING: not a folder\n"},
    {"no_command", "RUN", 2, USAGE},
    {"no_drive_letter", "-d", 2, USAGE},
    {"timeout_not_a_number", "RUN pause", 2,
     "dosbox-run: DOSBOX_TIMEOUT takes a number of seconds, not \"2s\"\n", "DOSBOX_TIMEOUT=2s "},
};

INSTANTIATE_TEST_SUITE_P(DosboxRun, Endings, testing::ValuesIn(ENDINGS),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace
