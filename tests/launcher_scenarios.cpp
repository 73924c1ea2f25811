// The launcher against stand-in modules, one table of scenarios run on
// both platforms: the host launcher in a scratch directory, and the DOS
// launcher in DOSBox, all scenarios in one session.
//
// Each stand-in module (tests/modules/probe_module.cpp) logs its program
// file, its command tail and how it was started, then ends as the
// scenario's plan says: a number is an exit code, A<n> an abnormal end
// with exit code n (host: killed by signal n, so A2 is Ctrl-C; DOS: stays
// resident with code n), D<n> deletes the main module and ends with n.
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_files::build_dir;

enum class Kind {
    Module,    // a stand-in module
    Refused,   // a file the platform will not load for a reason other than "not found"
};

struct File {
    const char* name;
    Kind kind = Kind::Module;
};

struct Scenario {
    const char* name;   // also the scenario's directory: a DOS name
    std::vector<File> files;
    const char* plan;
    std::vector<const char*> started;   // program files, in the order they ran
    bool main_module_on_path = false;   // KDS.COM only in a directory on PATH
};

const std::vector<File> ALL_MODULES = {{"KDS.COM"}, {"KDSREP.COM"}, {"KDSREC.COM"}, {"KDSDIS.COM"}};

const Scenario SCENARIOS[] = {
    {"MAIN0", ALL_MODULES, "0", {"KDS.COM"}},
    {"MAIN1", ALL_MODULES, "1 0 0", {"KDS.COM", "KDSREP.COM", "KDS.COM"}},
    {"MAIN2", ALL_MODULES, "2 0 0", {"KDS.COM", "KDSREC.COM", "KDS.COM"}},
    {"MAIN3", ALL_MODULES, "3 0 0", {"KDS.COM", "KDSDIS.COM", "KDS.COM"}},
    {"MAIN4", ALL_MODULES, "4", {"KDS.COM"}},
    {"MAIN10", ALL_MODULES, "10", {"KDS.COM"}},
    {"MAIN255", ALL_MODULES, "255", {"KDS.COM"}},
    // Auxiliary modules' codes and abnormal ends never stop the loop.
    {"AUXCODES", ALL_MODULES, "1 1 2 255 3 A1 1 3 2 A2 3 4 0",
     {"KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREC.COM", "KDS.COM", "KDSDIS.COM", "KDS.COM",
      "KDSREP.COM", "KDS.COM", "KDSREC.COM", "KDS.COM", "KDSDIS.COM", "KDS.COM"}},
    // The termination type counts, whatever the exit code byte says.
    {"ABNORM1", ALL_MODULES, "A1", {"KDS.COM"}},
    {"ABNORM2", ALL_MODULES, "A2", {"KDS.COM"}},
    {"COMFIRST", {{"KDS.COM"}, {"KDS.EXE"}}, "0", {"KDS.COM"}},
    {"EXEONLY", {{"KDS.EXE"}, {"KDSREP.EXE"}}, "1 0 0", {"KDS.EXE", "KDSREP.EXE", "KDS.EXE"}},
    {"REFUSED", {{"KDS.COM", Kind::Refused}, {"KDS.EXE"}}, "0", {}},
    {"NOMAIN", {}, "0", {}, true},
    // The main module gone after an auxiliary module ended with 2: no
    // status is left, so nothing more runs (a stale 2 would start kdsrec).
    {"MAINGONE", ALL_MODULES, "1 D2", {"KDS.COM", "KDSREP.COM"}},
    {"NOAUX", {{"KDS.COM"}}, "1 2 3 1 0", {"KDS.COM", "KDS.COM", "KDS.COM", "KDS.COM", "KDS.COM"}},
    {"LOWER", {{"kds.com"}, {"Kdsrep.Exe"}}, "1 0 0", {"KDS.COM", "KDSREP.EXE", "KDS.COM"}},
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name << " (plan \"" << scenario.plan << "\")";
}

const char* const PROBE_VALUE = "launcher-test";

bool is_main_module(const std::string& file)
{
    return file.rfind("KDS.", 0) == 0;
}

bool has_extension(const std::string& name, const char* extension)
{
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return upper.size() >= 4 && upper.compare(upper.size() - 4, 4, extension) == 0;
}

// The log line a start must leave, before its environment checksum.
std::string expected_record(const std::string& file, bool dos)
{
    const std::string tail = is_main_module(file) ? " P" : "";
    std::string line = file + " [" + tail + "]";
    if (dos)
        line += " count=" + std::to_string(tail.size()) + " cr=yes fcb=blank";
    return line + " env=" + PROBE_VALUE;
}

// Every start gets the same environment, so one checksum for all records;
// returns the records without it.
std::vector<std::string> records_without_checksum(const std::string& log)
{
    std::vector<std::string> records;
    std::string checksum;
    for (const std::string& line : test_files::lines(log)) {
        const size_t at = line.rfind(" sum=");
        EXPECT_NE(at, std::string::npos) << line;
        if (at == std::string::npos)
            continue;
        if (checksum.empty())
            checksum = line.substr(at);
        EXPECT_EQ(line.substr(at), checksum) << "environment differs: " << line;
        records.push_back(line.substr(0, at));
    }
    return records;
}

void check_outcome(const Scenario& scenario, const std::string& dir, bool dos)
{
    std::vector<std::string> expected;
    for (const char* file : scenario.started)
        expected.push_back(expected_record(file, dos));
    EXPECT_EQ(records_without_checksum(test_files::read(dir + "/LOG.TXT")), expected);
    EXPECT_EQ(test_files::read(dir + "/OUT.TXT"), "") << "the launcher writes nothing";
}

// ----- Host ---------------------------------------------------------------

class HostLauncher : public testing::TestWithParam<Scenario> {};

TEST_P(HostLauncher, RunsTheModulesTheStatusAsksFor)
{
    const Scenario& scenario = GetParam();
    const std::string dir = build_dir() + "/test/launcher-host/" + scenario.name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    const std::string module = build_dir() + "/host/tests/probe_module";
    for (const File& file : scenario.files)
        test_files::copy(module, dir + "/" + file.name, file.kind == Kind::Module);
    test_files::write(dir + "/PLAN.TXT", scenario.plan);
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

// ----- DOS ----------------------------------------------------------------

const std::string DOS_ROOT = build_dir() + "/test/launcher-dos";

// PROBE.EXE with a minimum allocation no DOS can give: under a .COM name
// it is still loaded as an .EXE, and refused for lack of memory.
std::string unloadable_program()
{
    std::string image = test_files::read(build_dir() + "/dos/tests/PROBE.EXE");
    for (int i = 10; i < 14; ++i)
        image[i] = '\xff';
    return image;
}

class DosLauncher : public testing::TestWithParam<Scenario> {
public:
    // All scenarios in one DOSBox session: a batch file runs each in its
    // own directory, a file there recording a nonzero exit code.
    static void SetUpTestSuite()
    {
        test_files::remove_tree(DOS_ROOT);
        test_files::make_directory(DOS_ROOT);
        test_files::copy(build_dir() + "/dos/LAUNCHER.EXE", DOS_ROOT + "/LAUNCHER.EXE", false);
        std::string batch = "@echo off\r\nset PROBE=" + std::string(PROBE_VALUE) + "\r\n";
        for (const Scenario& scenario : SCENARIOS) {
            const std::string dir = DOS_ROOT + "/" + scenario.name;
            test_files::make_directory(dir);
            for (const File& file : scenario.files) {
                const std::string target = dir + "/" + file.name;
                if (file.kind == Kind::Refused)
                    test_files::write(target, unloadable_program());
                else
                    test_files::copy(build_dir() + "/dos/tests/" +
                                         (has_extension(file.name, ".COM") ? "PROBE.COM" : "PROBE.EXE"),
                                     target, false);
            }
            test_files::write(dir + "/PLAN.TXT", scenario.plan);
            const std::string dos_dir = std::string("C:\\") + scenario.name;
            if (scenario.main_module_on_path) {
                test_files::make_directory(dir + "/SUB");
                test_files::copy(build_dir() + "/dos/tests/PROBE.COM", dir + "/SUB/KDS.COM", false);
                batch += "set PATH=" + dos_dir + "\\SUB;Z:\\\r\n";
            }
            batch += "cd " + dos_dir + "\r\nC:\\LAUNCHER.EXE > OUT.TXT\r\n";
            batch += "if errorlevel 1 echo nonzero> RC.TXT\r\n";
            if (scenario.main_module_on_path)
                batch += "set PATH=Z:\\\r\n";
        }
        batch += "cd \\\r\nexit\r\n";
        test_files::run_dosbox_batch(DOS_ROOT, batch);
    }
};

TEST_P(DosLauncher, RunsTheModulesTheStatusAsksFor)
{
    const Scenario& scenario = GetParam();
    const std::string dir = DOS_ROOT + "/" + scenario.name;
    // The batch file gets here only if every launcher before returned.
    ASSERT_TRUE(test_files::exists(dir + "/OUT.TXT")) << "the DOSBox run did not reach " << scenario.name;
    EXPECT_EQ(test_files::read(dir + "/RC.TXT"), "") << "the launcher always ends with exit code 0";
    check_outcome(scenario, dir, true);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DosLauncher, testing::ValuesIn(SCENARIOS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A DOS program's memory as its start-up code keeps it, from the linker's
// symbols.
uint32_t kept_bytes(const std::string& elf)
{
    FILE* symbols = popen(("nm '" + elf + "'").c_str(), "r");
    uint32_t paragraphs = 0;
    char line[256];
    while (symbols && fgets(line, sizeof line, symbols)) {
        unsigned value;
        char kind, name[200];
        if (sscanf(line, "%x %c %199s", &value, &kind, name) == 3 && std::string(name) == "__program_paragraphs")
            paragraphs = value;
    }
    if (symbols)
        pclose(symbols);
    return paragraphs * 16;
}

// While a module runs, the launcher holds its own block (PSP, code, data,
// stack), its copy of the environment and their two 16-byte headers, and
// nothing more: a probe finds all the rest free.
TEST(DosLauncherMemory, KeepsOnlyItsOwnBlockWhileAModuleRuns)
{
    const std::string dir = build_dir() + "/test/launcher-memory";
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    test_files::copy(build_dir() + "/dos/LAUNCHER.EXE", dir + "/LAUNCHER.EXE", false);
    test_files::copy(build_dir() + "/dos/tests/FREEMEM.EXE", dir + "/FREEMEM.EXE", false);
    test_files::copy(build_dir() + "/dos/tests/FREEMEM.EXE", dir + "/KDS.EXE", false);
    test_files::run_dosbox(dir, {"FREEMEM.EXE", "LAUNCHER.EXE"});
    const std::vector<std::string> lines = test_files::lines(test_files::read(dir + "/FREE.TXT"));
    ASSERT_EQ(lines.size(), 2u);
    unsigned direct = 0, launched = 0, environment = 0;
    ASSERT_EQ(sscanf(lines[0].c_str(), "%u", &direct), 1);
    ASSERT_EQ(sscanf(lines[1].c_str(), "%u %u", &launched, &environment), 2);
    const uint32_t block = kept_bytes(build_dir() + "/dos/LAUNCHER.elf");
    ASSERT_GT(block, 2048u + 256u);
    // The launcher's environment copy is the module's, give or take the
    // program names behind them: within a paragraph.
    const int held = static_cast<int>(direct - launched) - static_cast<int>(block + 32);
    EXPECT_NEAR(held, static_cast<int>(environment), 16) << "held " << direct - launched << " bytes";
}

}  // namespace
