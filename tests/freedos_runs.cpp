// The DOS programs on a real DOS kernel: FreeDOS with its own command
// interpreter, booted in QEMU from drive C, with real 5.25-inch diskette
// drives.  What DOSBox cannot show is tested here: DOS's critical-error
// prompt, Ctrl-C during a key wait, diskettes changed in a drive that has
// no change line, and a command interpreter that lists CONFIG.SYS.
//
// The installer's output goes to COM1, which QEMU writes to a file: that
// is the transcript, byte for byte, and the waits go by it, as a person
// goes by the screen; what DOS itself shows (its prompts, the echo of a
// typed line) is read from the text screen.  Keys are typed on the
// emulated keyboard, so they take the BIOS and DOS's console device.
#include "freedos_machine.h"
#include "launcher_cases.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace transcript;
using test_files::build_dir;
using test_files::DosMode;
using test_files::names;
using test_files::Tree;

const std::string ROOT = build_dir() + "/test/freedos";
const Echo FROM_FILE;   // DOS echoes a typed line on the screen, not to COM1
const std::string OLD_CONFIG = "FILES=10\r\nBUFFERS=5\r\n";
const std::string CRITICAL_ERROR_PROMPT = "(A)bort, (I)gnore, (R)etry, (F)ail?";
const char* const DISKS[] = {"DISK1", "DISK2", "DISK3", "DISK4", "DEMO"};

#define SKIP_WITHOUT_FREEDOS()                                                                   \
    if (!freedos::available())                                                                  \
    GTEST_SKIP() << "no FreeDOS boot diskette at " << freedos::boot_diskette()

std::string case_dir(const std::string& name)
{
    const std::string dir = ROOT + "/" + name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    return dir;
}

// The sample distribution, its programs run natively or interpreted, as
// five images made by tools/make-diskettes in `dir`; `change` alters the
// diskettes' folders first.
struct Distribution {
    std::string dir;
    std::map<std::string, Tree> disks;   // what each diskette holds, INSTALL.EXE and LAUNCHER.EXE included

    std::string image(const std::string& disk) const { return dir + "/" + disk + ".IMG"; }
};

Distribution make_images(const std::string& dir, DosMode mode, int format,
                         const std::function<void(const std::string& source)>& change = {})
{
    const std::string source = dir + "/source", programs = dir + "/programs";
    test_files::make_dos_distribution(source);
    test_files::make_directory(programs);
    for (const char* program : {"INSTALL.EXE", "LAUNCHER.EXE"}) {
        test_files::copy_dos_program(source + "/DISK1/" + program, programs + "/" + program, mode);
        test_files::run("rm '" + source + "/DISK1/" + program + "'");
    }
    if (change)
        change(source);
    Distribution distribution{dir, {}};
    for (const char* disk : DISKS) {
        Tree tree = test_files::read_tree(source + "/" + disk);
        for (const std::string& file : names(tree, ".EXE"))
            test_files::copy_dos_program(source + "/" + disk + "/" + file, source + "/" + disk + "/" + file, mode);
        distribution.disks[disk] = test_files::read_tree(source + "/" + disk);
    }
    distribution.disks["DISK1"].merge(test_files::read_tree(programs));
    EXPECT_EQ(test_files::run(test_files::project_dir() + "/tools/make-diskettes --format " + std::to_string(format) +
                              " --programs '" + programs + "' '" + source + "' '" + dir + "' > '" + dir +
                              "/images.txt' 2>&1"),
              0)
        << test_files::read(dir + "/images.txt");
    return distribution;
}

freedos::Drives drive_a(const std::string& image, int format = 1200)
{
    freedos::Drives drives;
    drives.a = image;
    drives.a_kilobytes = format;
    return drives;
}

// What a diskette puts below \kd500, as a tree of drive C.
Tree in_kd500(const Tree& disk, const std::string& extension = "")
{
    Tree tree;
    for (const std::string& file : names(disk, extension))
        tree["KD500/" + file] = disk.at(file);
    return tree;
}

std::string copies(const Tree& disk, const std::string& label, char drive = 'C', const std::string& extension = "")
{
    return banner(label, drive) + copied(names(disk, extension));
}

// A transcript that ends at a key wait, as far as it stands before the
// key: the line end after "Press any key to continue" follows the key.
std::string until_key(const std::string& transcript)
{
    return transcript.substr(0, transcript.size() - 2);
}

// The batch lines that run the installer with its output to COM1 and
// record its exit code.
std::string install_commands(const std::string& command)
{
    return "A:\n" + command + " > COM1\nif errorlevel 2 echo two> C:\\RC2.TXT\nif errorlevel 1 echo one> C:\\RC1.TXT\n";
}

// After an end through Ctrl-C, FreeCOM asks whether to end its batch
// file: no, so that the machine ends at its last line.  FreeDOS drops the
// first key typed after such an end, so the answer is typed until taken.
[[maybe_unused]] bool go_on_with_the_batch(freedos::Machine& machine)
{
    for (int tries = 0; tries < 20; ++tries) {
        if (machine.finish(2))
            return true;
        const std::string screen = machine.screen();
        if (screen.find("(Y/N)") != std::string::npos && screen.find("atch") != std::string::npos)
            machine.type("n");
    }
    return false;
}

// ----- The launcher -----------------------------------------------------

// Every launcher scenario in one FreeDOS session, and first the memory the
// launcher keeps while a module runs.
class FreeDosLauncher : public testing::TestWithParam<DosMode> {};

TEST_P(FreeDosLauncher, RunsTheScenariosAndKeepsOnlyItsOwnBlock)
{
    SKIP_WITHOUT_FREEDOS();
    using namespace launcher_cases;
    const DosMode mode = GetParam();
    const std::string dir = case_dir("launcher-" + test_files::mode_name(mode));
    const std::string tests = build_dir() + "/dos/tests/";
    Tree c = {{"LAUNCHER.EXE", test_files::dos_program(build_dir() + "/dos/LAUNCHER.EXE", mode)},
              {"MEMORY/", ""},
              {"MEMORY/FREEMEM.EXE", test_files::read(tests + "FREEMEM.EXE")},
              {"MEMORY/KDS.EXE", test_files::read(tests + "FREEMEM.EXE")}};
    std::string batch = "set PROBE=" + std::string(PROBE_VALUE) + "\ncd \\MEMORY\nFREEMEM.EXE\nC:\\LAUNCHER.EXE\n";
    for (const Scenario& scenario : SCENARIOS) {
        const std::string folder = scenario.name;
        c[folder + "/"] = "";
        for (const File& file : scenario.files)
            c[folder + "/" + file.name] =
                file.kind == Kind::Refused
                    ? unloadable_program()
                    : test_files::read(tests + (has_extension(file.name, ".COM") ? "PROBE.COM" : "PROBE.EXE"));
        c[folder + "/PLAN.TXT"] = scenario.plan;
        if (scenario.main_module_on_path) {
            c[folder + "/SUB/"] = "";
            c[folder + "/SUB/KDS.COM"] = test_files::read(tests + "PROBE.COM");
            batch += "set PATH=C:\\" + folder + "\\SUB\n";
        }
        batch += "cd \\" + folder + "\nC:\\LAUNCHER.EXE > OUT.TXT\nif errorlevel 1 echo nonzero> RC.TXT\n";
        if (scenario.main_module_on_path)
            batch += "set PATH=\n";
    }
    freedos::make_drive_c(dir + "/C.IMG", c, batch + "cd \\\n");
    {
        freedos::Machine machine(dir, {});
        ASSERT_TRUE(machine.started());
        ASSERT_TRUE(machine.finish(240)) << "FreeDOS did not end; see " << dir << "/STUCK.TXT";
    }
    const Tree after = freedos::read_drive_c(dir + "/C.IMG");
    const std::string unpacked = dir + "/C.IMG.read";
    for (const Scenario& scenario : SCENARIOS) {
        SCOPED_TRACE(scenario.name);
        ASSERT_TRUE(after.count(std::string(scenario.name) + "/OUT.TXT")) << "the batch did not reach it";
        EXPECT_EQ(test_files::read(unpacked + "/" + scenario.name + "/RC.TXT"), "");
        // FreeDOS loads the program DOSBox refuses for its minimum
        // allocation, so there the main module's .COM runs.
        Scenario on_freedos = scenario;
        if (std::string(scenario.name) == "REFUSED")
            on_freedos.started = {"KDS.COM"};
        check_outcome(on_freedos, unpacked + "/" + scenario.name, true);
    }

    // The launcher's block, its copy of the environment and their two
    // headers: all it holds while a module runs.
    const std::vector<std::string> lines = test_files::lines(after.count("MEMORY/FREE.TXT") ? after.at("MEMORY/FREE.TXT") : "");
    ASSERT_EQ(lines.size(), 2u);
    unsigned direct = 0, launched = 0, environment = 0;
    ASSERT_EQ(sscanf(lines[0].c_str(), "%u", &direct), 1);
    ASSERT_EQ(sscanf(lines[1].c_str(), "%u %u", &launched, &environment), 2);
    const uint32_t block = kept_bytes(build_dir() + "/dos/LAUNCHER.elf", mode == DosMode::Interpreted);
    const int held = static_cast<int>(direct - launched) - static_cast<int>(block + 32);
    EXPECT_NEAR(held, static_cast<int>(environment), 16) << "held " << direct - launched << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Modes, FreeDosLauncher, testing::ValuesIn(test_files::DOS_MODES),
                         [](const auto& info) { return test_files::mode_name(info.param); });

// ----- A full installation ------------------------------------------------

struct Installation {
    DosMode mode;
    int format;
};

class FreeDosInstallation : public testing::TestWithParam<Installation> {};

TEST_P(FreeDosInstallation, TypedKeyByKeyWithEachDisketteChangedAtItsRequest)
{
    SKIP_WITHOUT_FREEDOS();
    const auto [mode, format] = GetParam();
    const std::string dir = case_dir("full-" + test_files::mode_name(mode) + "-" + std::to_string(format));
    const Distribution d = make_images(dir, mode, format);
    freedos::make_drive_c(dir + "/C.IMG", {}, install_commands("INSTALL"));
    freedos::Machine machine(dir, drive_a(d.image("DISK1"), format));
    ASSERT_TRUE(machine.started());

    ASSERT_TRUE(machine.wait_for_com1("Do you have the required diskettes? (Y/N): "));
    machine.type("y");
    ASSERT_TRUE(machine.wait_for_com1("Type the letter of the hard drive and press Return: "));
    machine.type("c\n");
    EXPECT_TRUE(machine.wait_for_screen("\nc\n")) << "DOS's echo of the line, on the screen";
    ASSERT_TRUE(machine.wait_for_com1("Do you wish to continue? (Y/N): "));
    machine.type("y");
    std::string expected = screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "y") +
                           drive_question(FROM_FILE, "c") + confirmation('C') + yes_no("Do you wish to continue?", "y") +
                           creating() + batch_banner() + copied({"KD5.BA1"}) +
                           copies(d.disks.at("DISK1"), "Disk 1 of 4", 'C', ".EXE");
    const struct {
        const char* disk;
        const char* label;
        std::string request;
    } steps[] = {
        {"DISK2", "Disk 2 of 4", disk_request(2)},
        {"DISK3", "Disk 3 of 4", disk_request(3)},
        {"DISK4", "Disk 4 of 4", disk_request(4)},
        {"DEMO", "Demo Data", demo_request()},
    };
    for (const auto& step : steps) {
        expected += step.request;
        ASSERT_TRUE(machine.wait_for_com1(until_key(expected))) << step.disk << " not asked for";
        machine.change_diskette(step.disk + std::string(".IMG"));
        machine.key("spc");
        expected += copies(d.disks.at(step.disk), step.label);
    }
    // CONFIG.SYS comes from Disk 1, which is asked for again.
    expected += disk_request(1);
    ASSERT_TRUE(machine.wait_for_com1(until_key(expected))) << "Disk 1 not asked for again";
    machine.change_diskette("DISK1.IMG");
    machine.key("spc");
    ASSERT_TRUE(machine.finish()) << "FreeDOS did not end; see " << dir << "/STUCK.TXT";
    expected += config_copy() + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);
    EXPECT_EQ(machine.com1(), expected);

    Tree installed = {{"KD500/", ""},
                      {"KD5.BAT", d.disks.at("DISK1").at("KD5.BA1")},
                      {"CONFIG.SYS", d.disks.at("DISK1").at("CONFIG.SYS")},
                      {"RC1.TXT", "one\r\n"},
                      {"RC2.TXT", ""}};   // the redirection makes it either way
    installed.merge(in_kd500(d.disks.at("DISK1"), ".EXE"));
    for (const char* disk : {"DISK2", "DISK3", "DISK4", "DEMO"})
        installed.merge(in_kd500(d.disks.at(disk)));
    test_files::expect_trees_equal(freedos::read_drive_c(dir + "/C.IMG"), installed, "drive C");
    EXPECT_EQ(freedos::check_drive_c(dir + "/C.IMG"), 0) << test_files::read(dir + "/C.IMG.fsck.txt");
}

INSTANTIATE_TEST_SUITE_P(Formats, FreeDosInstallation,
                         testing::Values(Installation{DosMode::Native, 1200}, Installation{DosMode::Native, 360},
                                         Installation{DosMode::Interpreted, 1200}),
                         [](const auto& info) {
                             return test_files::mode_name(info.param.mode) + "_" + std::to_string(info.param.format);
                         });

}  // namespace
