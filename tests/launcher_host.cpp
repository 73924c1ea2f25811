// The launcher's scenarios on the host.
#include "launcher_scenarios.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace launcher_scenarios {
namespace {

using test_files::build_dir;

class HostLauncher : public testing::TestWithParam<Scenario> {};

// Builds a fresh directory per scenario, runs the launcher there through the shell, and leaves the
// verdict on its effects to check_outcome.
TEST_P(HostLauncher, RunsTheModulesTheStatusAsksFor)
{
    const Scenario& scenario = GetParam();
    const std::string dir = build_dir() + "/test/launcher-host/" + scenario.name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    const std::string module = build_dir() + "/host/tests/probe_module";
    // Every file is a copy of the same probe program; what sets them apart is the name and the
    // last argument, true only for Kind::Module.
    for (const File& file : scenario.files)
        test_files::copy(module, dir + "/" + file.name, file.kind == Kind::Module);
    test_files::write(dir + "/PLAN.TXT", scenario.plan);
    // Left unexpanded here: the shell that runs the command replaces it, so SUB, when used, is
    // searched before the inherited directories.
    std::string path = "$PATH";
    if (scenario.main_module_on_path) {
        test_files::make_directory(dir + "/SUB");
        test_files::copy(module, dir + "/SUB/KDS.COM", true);
        path = dir + "/SUB:" + path;
    }
    const int status = test_files::run("cd '" + dir + "' && DOS_DRIVE_C=. PROBE=" + PROBE_VALUE + " PATH=\"" + path +
                                       "\" '" + build_dir() + "/host/launcher' > OUT.TXT 2>&1");
    EXPECT_EQ(status, 0) << "the launcher always ends with exit code 0";
    check_outcome(scenario, dir, false);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HostLauncher, testing::ValuesIn(SCENARIOS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace launcher_scenarios
