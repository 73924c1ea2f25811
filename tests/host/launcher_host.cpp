// The launcher's scenarios on the host, and what only the host has:
// scripts as modules, a module the kernel cannot start, the launcher at
// a terminal.
#include "launcher_scenarios.h"
#include "pty_session.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

namespace launcher_scenarios {
namespace {

using test_files::build_dir;

const std::string MODULE = build_dir() + "/host/sample/probe_module";

// A fresh directory for a run, holding `files` (stand-in modules, or
// files the platform will not load) and the plan.
std::string prepare(const char* name, const std::vector<File>& files, const char* plan)
{
    const std::string dir = build_dir() + "/test/launcher-host/" + name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    for (const File& file : files)
        test_files::copy(MODULE, dir + "/" + file.name, file.kind == Kind::Module);
    test_files::write(dir + "/PLAN.TXT", plan);
    return dir;
}

// Runs the launcher in `dir`, its output in OUT.TXT, with few descriptors:
// one left open by each start would run out within the longest plan.  A
// launcher that hangs fails its case, not the run.  `drives` maps them,
// `dir` drive C's root unless it says otherwise.
int run_launcher(const std::string& dir, const std::string& path = "$PATH", const std::string& drives = "DOS_DRIVE_C=.")
{
    return test_files::run("cd '" + dir + "' && ulimit -n 16 && " + drives + " PROBE=" + PROBE_VALUE + " PATH=\"" +
                           path + "\" timeout 20 '" + build_dir() + "/host/launcher' > OUT.TXT 2>&1");
}

class HostLauncher : public testing::TestWithParam<Scenario> {};

TEST_P(HostLauncher, RunsTheModulesTheStatusAsksFor)
{
    const Scenario& scenario = GetParam();
    const std::string dir = prepare(scenario.name, scenario.files, scenario.plan);
    std::string path = "$PATH";
    if (scenario.main_module_on_path) {
        test_files::make_directory(dir + "/SUB");
        test_files::copy(MODULE, dir + "/SUB/KDS.COM", true);
        path = dir + "/SUB:" + path;
    }
    EXPECT_EQ(run_launcher(dir, path), 0) << "the launcher always ends with exit code 0";
    check_outcome(scenario, dir, false);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HostLauncher, testing::ValuesIn(SCENARIOS),
                         [](const auto& info) { return std::string(info.param.name); });

// A script is a module like any other: the kernel runs it from the
// descriptor the launcher opened.
TEST(HostModules, AScriptRuns)
{
    const std::string dir = prepare("SCRIPT", {}, "");
    test_files::write(dir + "/KDS.COM", "#!/bin/sh\necho \"script [$*]\" > STARTED.TXT\n");
    test_files::run("chmod +x '" + dir + "/KDS.COM'");
    EXPECT_EQ(run_launcher(dir), 0);
    EXPECT_EQ(test_files::read(dir + "/STARTED.TXT"), "script [P]\n");
}

// Started in a directory of drive D, C being another drive, it finds the
// modules there: D is the current drive.
TEST(HostModules, RunFromADirectoryOfDriveD)
{
    const Scenario scenario = {"FROMD", ALL_MODULES, "1 0 0", {"KDS.COM", "KDSREP.COM", "KDS.COM"}};
    const std::string dir = prepare(scenario.name, scenario.files, scenario.plan);
    const std::string c = build_dir() + "/test/launcher-host-drive-c";
    test_files::remove_tree(c);
    test_files::make_directory(c);
    EXPECT_EQ(run_launcher(dir, "$PATH", "DOS_DRIVE_C='" + c + "' DOS_DRIVE_D=.."), 0);
    check_outcome(scenario, dir, false);
}

// A .COM whose start fails as not found (its interpreter is missing) is
// as good as none: the .EXE runs.
TEST(HostModules, AComThatCannotStartGivesWayToTheExe)
{
    const std::string dir = prepare("NOINTERP", {{"KDS.EXE"}}, "0");
    test_files::write(dir + "/KDS.COM", "#!/nonexistent/interpreter\n");
    test_files::run("chmod +x '" + dir + "/KDS.COM'");
    EXPECT_EQ(run_launcher(dir), 0);
    check_outcome({"NOINTERP", {}, "0", {"KDS.EXE"}}, dir, false);
}

// Ctrl-C typed at a module's key wait reaches the terminal's whole
// foreground group: it ends that module and not the launcher, which goes
// on with the main module.
TEST(HostLauncherAtATerminal, CtrlCAtAModulesKeyWaitEndsOnlyTheModule)
{
    const Scenario scenario = {"CTRLC", ALL_MODULES, "1 K 0", {"KDS.COM", "KDSREP.COM", "KDS.COM"}};
    const std::string dir = prepare(scenario.name, scenario.files, scenario.plan);
    PtySession session({build_dir() + "/host/launcher"}, dir,
                       {"DOS_DRIVE_C=.", std::string("PROBE=") + PROBE_VALUE});
    EXPECT_TRUE(session.press("\x03")) << "no key wait";
    const int status = session.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    test_files::write(dir + "/OUT.TXT", session.output());
    check_outcome(scenario, dir, false);
}

}  // namespace
}  // namespace launcher_scenarios
