// The launcher's scenarios in DOSBox, natively and interpreted; under an
// EXEC that returns as DOS 2.x does; and the memory it holds while a
// module runs.
#include "launcher_scenarios.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <cstdio>
#include <string>
#include <vector>

namespace launcher_scenarios {
namespace {

using test_files::build_dir;

const test_files::DosSessions SESSIONS("launcher-dos");

class DosLauncher : public testing::TestWithParam<Scenario> {
public:
    // All scenarios in one DOSBox session for each way the launcher runs:
    // a batch file runs each in its own directory, a file there recording
    // a nonzero exit code.
    static void SetUpTestSuite() { SESSIONS.run(run_session); }

    static void run_session(const std::string& root, test_files::DosMode mode)
    {
        test_files::make_directory(root);
        test_files::copy_dos_program(build_dir() + "/dos/LAUNCHER.EXE", root + "/LAUNCHER.EXE", mode);
        std::string batch = "@echo off\r\nset PROBE=" + std::string(PROBE_VALUE) + "\r\n";
        for (const Scenario& scenario : SCENARIOS) {
            const std::string dir = root + "/" + scenario.name;
            test_files::make_directory(dir);
            for (const File& file : scenario.files) {
                const std::string target = dir + "/" + file.name;
                if (file.kind == Kind::Refused)
                    test_files::write(target, unloadable_program());
                else
                    test_files::copy(build_dir() + "/dos/sample/" +
                                         (has_extension(file.name, ".COM") ? "PROBE.COM" : "PROBE.EXE"),
                                     target, false);
            }
            test_files::write(dir + "/PLAN.TXT", scenario.plan);
            const std::string dos_dir = std::string("C:\\") + scenario.name;
            if (scenario.main_module_on_path) {
                test_files::make_directory(dir + "/SUB");
                test_files::copy(build_dir() + "/dos/sample/PROBE.COM", dir + "/SUB/KDS.COM", false);
                batch += "set PATH=" + dos_dir + "\\SUB;Z:\\\r\n";
            }
            batch += "cd " + dos_dir + "\r\nC:\\LAUNCHER.EXE > OUT.TXT\r\n";
            batch += "if errorlevel 1 echo nonzero> RC.TXT\r\n";
            if (scenario.main_module_on_path)
                batch += "set PATH=Z:\\\r\n";
        }
        batch += "cd \\\r\nexit\r\n";
        test_files::run_dosbox_batch(root, batch);
    }
};

TEST_P(DosLauncher, RunsTheModulesTheStatusAsksFor)
{
    const Scenario& scenario = GetParam();
    for (test_files::DosMode mode : test_files::DOS_MODES) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string dir = SESSIONS.dir(mode) + "/" + scenario.name;
        // The batch file gets here only if every launcher before returned.
        ASSERT_TRUE(test_files::exists(dir + "/OUT.TXT")) << "the DOSBox run did not reach " << scenario.name;
        EXPECT_EQ(test_files::read(dir + "/RC.TXT"), "") << "the launcher always ends with exit code 0";
        check_outcome(scenario, dir, true);
    }
    // The interpreted launcher's modules log what the native one's do, byte for byte.
    const std::string name = std::string("/") + scenario.name + "/LOG.TXT";
    EXPECT_EQ(test_files::read(SESSIONS.dir(test_files::DosMode::Interpreted) + name),
              test_files::read(SESSIONS.dir(test_files::DosMode::Native) + name));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DosLauncher, testing::ValuesIn(SCENARIOS),
                         [](const auto& info) { return std::string(info.param.name); });

// DOS 2.x returns from EXEC with every register but CS:IP destroyed, SS:SP
// included; DOS2EXEC.COM, resident, makes DOSBox's EXEC do the same.
TEST(DosLauncherOnDos2, RunsTheModulesThoughExecDestroysItsRegisters)
{
    const Scenario scenario = {"DOS2", ALL_MODULES, "1 0 0", {"KDS.COM", "KDSREP.COM", "KDS.COM"}};
    test_files::in_each_dos_mode([&](test_files::DosMode mode) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string dir = build_dir() + "/test/launcher-dos2/" + test_files::mode_name(mode);
        test_files::remove_tree(dir);
        test_files::make_directory(dir);
        test_files::copy_dos_program(build_dir() + "/dos/LAUNCHER.EXE", dir + "/LAUNCHER.EXE", mode);
        test_files::copy(build_dir() + "/dos/tests/DOS2EXEC.COM", dir + "/DOS2EXEC.COM", false);
        for (const File& file : scenario.files)
            test_files::copy(build_dir() + "/dos/sample/PROBE.COM", dir + "/" + file.name, false);
        test_files::write(dir + "/PLAN.TXT", scenario.plan);
        test_files::run_dosbox(dir, {"set PROBE=" + std::string(PROBE_VALUE), "DOS2EXEC.COM", "LAUNCHER.EXE > OUT.TXT",
                                     "if errorlevel 1 echo nonzero> RC.TXT"});
        ASSERT_TRUE(test_files::exists(dir + "/OUT.TXT")) << "the launcher did not return";
        EXPECT_EQ(test_files::read(dir + "/RC.TXT"), "");
        check_outcome(scenario, dir, true);
    });
}

// While a module runs, the launcher holds its own block (PSP, code, data,
// stack, and on the interpreter the interpreter too), its copy of the
// environment and their two 16-byte headers, and nothing more: a probe
// finds all the rest free.
void expect_only_its_own_block(test_files::DosMode mode)
{
    const std::string dir = build_dir() + "/test/launcher-memory/" + test_files::mode_name(mode);
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    test_files::copy_dos_program(build_dir() + "/dos/LAUNCHER.EXE", dir + "/LAUNCHER.EXE", mode);
    test_files::copy(build_dir() + "/dos/tools/FREEMEM.EXE", dir + "/FREEMEM.EXE", false);
    test_files::copy(build_dir() + "/dos/tools/FREEMEM.EXE", dir + "/KDS.EXE", false);
    test_files::run_dosbox(dir, {"FREEMEM.EXE", "LAUNCHER.EXE"});
    const std::vector<std::string> lines = test_files::lines(test_files::read(dir + "/FREE.TXT"));
    ASSERT_EQ(lines.size(), 2u);
    unsigned direct = 0, launched = 0, environment = 0;
    ASSERT_EQ(sscanf(lines[0].c_str(), "%u", &direct), 1);
    ASSERT_EQ(sscanf(lines[1].c_str(), "%u %u", &launched, &environment), 2);
    const uint32_t block = kept_bytes(build_dir() + "/dos/LAUNCHER.elf", mode);
    ASSERT_GT(block, 2048u + 256u);
    // The launcher's environment copy is the module's, give or take the
    // program names behind them: within a paragraph.
    const int held = static_cast<int>(direct - launched) - static_cast<int>(block + 32);
    EXPECT_NEAR(held, static_cast<int>(environment), 16) << "held " << direct - launched << " bytes";
}

TEST(DosLauncherMemory, KeepsOnlyItsOwnBlockWhileAModuleRuns)
{
    test_files::in_each_dos_mode([](test_files::DosMode mode) {
        SCOPED_TRACE(test_files::mode_name(mode));
        expect_only_its_own_block(mode);
    });
}

}  // namespace
}  // namespace launcher_scenarios
