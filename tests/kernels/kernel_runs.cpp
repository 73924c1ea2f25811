// The DOS programs on real DOS kernels: FreeDOS, MS-DOS 4.00 and MS-DOS
// 2.00, each with its own command interpreter, booted in QEMU with drive C
// a hard disk, with real 5.25-inch diskette drives.  What DOSBox cannot
// show is tested here: DOS's critical-error prompt, Ctrl-C during a key
// wait and a copy, diskettes changed in a drive that has no change line,
// and a command interpreter that lists CONFIG.SYS.  Every case runs on each kernel;
// where they differ, the case names each one's expectation.  MS-DOS 2.00
// knows only 360 KB diskettes: its cases use them.
//
// The installer's output goes to COM1, which QEMU writes to a file: that
// is the transcript, byte for byte, and the waits go by it, as a person
// goes by the screen; what DOS itself shows (its prompts, the echo of a
// typed line) is read from the text screen.  Keys are typed on the
// emulated keyboard, so they take the BIOS and DOS's console device.
#include "kernel_machine.h"
#include "launcher_scenarios.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace transcript;
using real_dos::Kernel;
using real_dos::kernel_name;
using test_files::build_dir;
using test_files::DosMode;
using test_files::names;
using test_files::Tree;

const std::string ROOT = build_dir() + "/test/kernels";
const Echo FROM_FILE;   // DOS echoes a typed line on the screen, not to COM1
const std::string OLD_CONFIG = "FILES=10\r\nBUFFERS=5\r\n";
const char* const DISKS[] = {"DISK1", "DISK2", "DISK3", "DISK4", "DEMO"};

// DOS's question at a critical error: MS-DOS 4.00 offers no Ignore, 2.00
// no Fail.
std::string critical_error_prompt(Kernel kernel)
{
    return kernel == Kernel::FreeDos ? "(A)bort, (I)gnore, (R)etry, (F)ail?"
           : kernel == Kernel::MsDos ? "Abort, Retry, Fail?"
                                     : "Abort, Retry, Ignore?";
}

// The distribution's diskettes where the format is not the case's point.
int diskette_format(Kernel kernel)
{
    return kernel == Kernel::MsDos2 ? 360 : 1200;
}

// The images are part of the project: one missing is a failure.
#define REQUIRE_KERNEL(kernel)                                                                   \
    if (!real_dos::available(kernel))                                                           \
    FAIL() << "no " << kernel_name(kernel) << " image at " << real_dos::kernel_image(kernel)

std::string case_dir(Kernel kernel, const std::string& name)
{
    const std::string dir = ROOT + "/" + kernel_name(kernel) + "/" + name;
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

real_dos::Drives drive_a(const std::string& image, int format = 1200)
{
    real_dos::Drives drives;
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

// The batch lines that run the installer with its output to COM1 (or
// left on the screen) and record its exit code.
std::string install_commands(const std::string& command, bool to_com1 = true)
{
    return "A:\n" + command + (to_com1 ? " > COM1" : "") +
           "\nif errorlevel 2 echo two> C:\\RC2.TXT\nif errorlevel 1 echo one> C:\\RC1.TXT\n";
}

// A case's name: its kernel, then its own parts.
std::string case_name(Kernel kernel, const std::string& rest)
{
    return kernel_name(kernel) + "_" + rest;
}

// ----- The launcher -----------------------------------------------------

// A module log with each record's program name, its first word, in upper case.
std::string upper_case_names(const std::string& log)
{
    std::string out;
    for (std::string line : test_files::lines(log)) {
        for (size_t i = 0; i < line.size() && line[i] != ' '; ++i)
            line[i] = static_cast<char>(toupper(static_cast<unsigned char>(line[i])));
        out += line + "\r\n";
    }
    return out;
}

// A module log with the names of `started`, in order, in place of each
// record's first word.
std::string names_given(const std::string& log, const std::vector<const char*>& started)
{
    std::string out;
    size_t next = 0;
    for (const std::string& line : test_files::lines(log)) {
        const size_t tail = line.find(" [");
        out += (next < started.size() && tail != std::string::npos ? started[next++] + line.substr(tail) : line) + "\r\n";
    }
    return out;
}

// Every launcher scenario in one session, and first the memory the
// launcher keeps while a module runs.
class KernelLauncher : public testing::TestWithParam<std::tuple<Kernel, DosMode>> {};

TEST_P(KernelLauncher, RunsTheScenariosAndKeepsOnlyItsOwnBlock)
{
    using namespace launcher_scenarios;
    const auto [kernel, mode] = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "launcher-" + test_files::mode_name(mode));
    const std::string sample = build_dir() + "/dos/sample/";
    const std::string free_memory = test_files::read(build_dir() + "/dos/tools/FREEMEM.EXE");
    Tree c = {{"LAUNCHER.EXE", test_files::dos_program(build_dir() + "/dos/LAUNCHER.EXE", mode)},
              {"MEMORY/", ""},
              {"MEMORY/FREEMEM.EXE", free_memory},
              {"MEMORY/KDS.EXE", free_memory}};
    // COMMAND.COM 2.02 runs no program named with a path: there the
    // launcher is found on PATH, after the scenario's own directory.
    const bool dos2 = kernel == Kernel::MsDos2;
    const std::string launcher = dos2 ? "LAUNCHER.EXE" : "C:\\LAUNCHER.EXE";
    const std::string path_end = dos2 ? "C:\\" : "";
    std::string batch = "set PROBE=" + std::string(PROBE_VALUE) + "\ncd \\MEMORY\nFREEMEM.EXE\n" +
                        (dos2 ? "set PATH=C:\\\n" : "") + launcher + "\n";
    for (const Scenario& scenario : SCENARIOS) {
        const std::string folder = scenario.name;
        c[folder + "/"] = "";
        for (const File& file : scenario.files)
            c[folder + "/" + file.name] =
                file.kind == Kind::Refused
                    ? unloadable_program()
                    : test_files::read(sample + (has_extension(file.name, ".COM") ? "PROBE.COM" : "PROBE.EXE"));
        c[folder + "/PLAN.TXT"] = scenario.plan;
        if (scenario.main_module_on_path) {
            c[folder + "/SUB/"] = "";
            c[folder + "/SUB/KDS.COM"] = test_files::read(sample + "PROBE.COM");
            batch += "set PATH=C:\\" + folder + "\\SUB" + (dos2 ? ";C:\\" : "") + "\n";
        }
        batch += "cd \\" + folder + "\n" + launcher + " > OUT.TXT\nif errorlevel 1 echo nonzero> RC.TXT\n";
        if (scenario.main_module_on_path)
            batch += "set PATH=" + path_end + "\n";
    }
    real_dos::make_drive_c(kernel, dir + "/C.IMG", c, batch + "cd \\\n");
    {
        real_dos::Machine machine(kernel, dir, {});
        ASSERT_TRUE(machine.started());
        ASSERT_TRUE(machine.finish(240)) << "DOS did not end; see " << dir << "/STUCK.TXT";
    }
    const Tree after = real_dos::read_drive_c(kernel, dir + "/C.IMG");
    const std::string unpacked = dir + "/C.IMG.read";
    for (const Scenario& scenario : SCENARIOS) {
        SCOPED_TRACE(scenario.name);
        ASSERT_TRUE(after.count(std::string(scenario.name) + "/OUT.TXT")) << "the batch did not reach it";
        EXPECT_EQ(test_files::read(unpacked + "/" + scenario.name + "/RC.TXT"), "");
        // FreeDOS loads the program DOSBox refuses for its minimum
        // allocation, so there the main module's .COM runs.
        Scenario expected = scenario;
        if (kernel == Kernel::FreeDos && std::string(scenario.name) == "REFUSED")
            expected.started = {"KDS.COM"};
        // MS-DOS leaves a program's name after its environment as EXEC
        // got it (the launcher's "kds.COM"), where FreeDOS and DOSBox
        // give it in upper case: the log's names are compared so.
        const std::string log = unpacked + "/" + scenario.name + "/LOG.TXT";
        if (kernel == Kernel::MsDos)
            test_files::write(log, upper_case_names(test_files::read(log)));
        // DOS 2 puts no name after the environment, so the probe's name
        // is whatever follows it: there the starts are compared by their
        // number, tails and environments alone.
        if (kernel == Kernel::MsDos2)
            test_files::write(log, names_given(test_files::read(log), expected.started));
        check_outcome(expected, unpacked + "/" + scenario.name, true);
    }

    // The launcher's block, its copy of the environment and their two
    // headers: all it holds while a module runs.
    const std::vector<std::string> lines = test_files::lines(after.count("MEMORY/FREE.TXT") ? after.at("MEMORY/FREE.TXT") : "");
    ASSERT_EQ(lines.size(), 2u);
    unsigned direct = 0, launched = 0, environment = 0;
    ASSERT_EQ(sscanf(lines[0].c_str(), "%u", &direct), 1);
    ASSERT_EQ(sscanf(lines[1].c_str(), "%u %u", &launched, &environment), 2);
    const uint32_t block = kept_bytes(build_dir() + "/dos/LAUNCHER.elf", mode);
    const int held = static_cast<int>(direct - launched) - static_cast<int>(block + 32);
    EXPECT_NEAR(held, static_cast<int>(environment), 16) << "held " << direct - launched << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelLauncher,
                         testing::Combine(testing::ValuesIn(real_dos::KERNELS), testing::ValuesIn(test_files::DOS_MODES)),
                         [](const auto& info) {
                             return case_name(std::get<0>(info.param), test_files::mode_name(std::get<1>(info.param)));
                         });

// ----- A full installation ------------------------------------------------

struct Installation {
    DosMode mode;
    int format;
};

class KernelInstallation : public testing::TestWithParam<std::tuple<Kernel, Installation>> {};

TEST_P(KernelInstallation, TypedKeyByKeyWithEachDisketteChangedAtItsRequest)
{
    const auto [kernel, installation] = GetParam();
    const auto [mode, format] = installation;
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "full-" + test_files::mode_name(mode) + "-" + std::to_string(format));
    const Distribution d = make_images(dir, mode, format);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL"));
    real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), format));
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
    ASSERT_TRUE(machine.finish()) << "DOS did not end; see " << dir << "/STUCK.TXT";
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
    test_files::expect_trees_equal(real_dos::read_drive_c(kernel, dir + "/C.IMG"), installed, "drive C");
    EXPECT_EQ(real_dos::check_drive_c(dir + "/C.IMG"), 0) << test_files::read(dir + "/C.IMG.fsck.txt");
}

// MS-DOS 2.00 from 360 KB diskettes only.
std::vector<std::tuple<Kernel, Installation>> installations()
{
    std::vector<std::tuple<Kernel, Installation>> all;
    for (Kernel kernel : real_dos::KERNELS) {
        if (kernel == Kernel::MsDos2) {
            all.push_back({kernel, {DosMode::Native, 360}});
            all.push_back({kernel, {DosMode::Interpreted, 360}});
        } else {
            all.push_back({kernel, {DosMode::Native, 1200}});
            all.push_back({kernel, {DosMode::Native, 360}});
            all.push_back({kernel, {DosMode::Interpreted, 1200}});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelInstallation, testing::ValuesIn(installations()),
                         [](const auto& info) {
                             const Installation& installation = std::get<1>(info.param);
                             return case_name(std::get<0>(info.param), test_files::mode_name(installation.mode) + "_" +
                                                                           std::to_string(installation.format));
                         });

// ----- Input from NUL, and the other two modes -----------------------------

std::string fault_program()
{
    return test_files::read(build_dir() + "/dos/tests/FAULT.COM");
}

struct ShortRun {
    const char* name;
    std::string command;
    Tree c_before;
    std::function<void(real_dos::Machine&, const Distribution&)> keys;
    std::function<std::string(Kernel, const Distribution&)> transcript;
    std::function<Tree(const Distribution&)> c_after;   // besides RC1.TXT and RC2.TXT
};

void PrintTo(const ShortRun& run, std::ostream* out)
{
    *out << run.name;
}

// Waits for the `count`-th yes/no question and answers it.
void answer(real_dos::Machine& machine, int count, const std::string& key)
{
    ASSERT_TRUE(machine.wait_for_com1("(Y/N): ", count)) << "question " << count << " not asked";
    machine.type(key);
}

// `install demodata` onto `drive`, typed: the welcome's key, the drive,
// yes, and the demonstration diskette put in at its request.
void install_demo_data(real_dos::Machine& machine, char drive)
{
    ASSERT_TRUE(machine.wait_for_com1(welcome()));
    machine.key("spc");
    ASSERT_TRUE(machine.wait_for_com1("Type the letter of the hard drive and press Return: "));
    machine.type(std::string(1, drive) + "\n");
    answer(machine, 1, "y");
    ASSERT_TRUE(machine.wait_for_com1(until_key(demo_request())));
    machine.change_diskette("DEMO.IMG");
    machine.key("spc");
}

class KernelShortRuns : public testing::TestWithParam<std::tuple<Kernel, ShortRun>> {};

TEST_P(KernelShortRuns, EndAsTheInstallerSays)
{
    const auto& [kernel, run] = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, std::string("short-") + run.name);
    const Distribution d = make_images(dir, DosMode::Native, diskette_format(kernel));
    real_dos::make_drive_c(kernel, dir + "/C.IMG", run.c_before, install_commands(run.command));
    {
        real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), diskette_format(kernel)));
        ASSERT_TRUE(machine.started());
        if (run.keys)
            run.keys(machine, d);
        ASSERT_TRUE(machine.finish()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        EXPECT_EQ(machine.com1(), run.transcript(kernel, d));
    }
    Tree after = run.c_after(d);
    after["RC1.TXT"] = "one\r\n";
    after["RC2.TXT"] = "";
    test_files::expect_trees_equal(real_dos::read_drive_c(kernel, dir + "/C.IMG"), after, "drive C");
}

const ShortRun SHORT_RUNS[] = {
    {"nul", "INSTALL < NUL", {}, {},
     [](Kernel, const Distribution&) {
         return screen(REQUIREMENTS_SCREEN) + text_mode("\nDo you have the required diskettes? (Y/N): \n") +
                error_line("No more input: the installation stops here");
     },
     [](const Distribution&) { return Tree{}; }},
    // COMSPEC's command interpreter lists the file; FreeCOM's TYPE puts a
    // line end of its own after it, COMMAND.COM 2.02 one before it (its
    // /C begins with one).
    {"config", "INSTALL config", {{"CONFIG.SYS", OLD_CONFIG}},
     [](real_dos::Machine& m, const Distribution&) {
         ASSERT_TRUE(m.wait_for_com1(welcome()));
         m.key("spc");
         answer(m, 1, "n");
         answer(m, 2, "N");
         answer(m, 3, "n");
     },
     [](Kernel kernel, const Distribution&) {
         const std::string listed = kernel == Kernel::FreeDos  ? OLD_CONFIG + "\r\n"
                                    : kernel == Kernel::MsDos2 ? "\r\n" + OLD_CONFIG
                                                               : OLD_CONFIG;
         return screen(WELCOME_SCREEN) + welcome() + config_listing(listed, "nNn") + screen(REBOOT_SCREEN) +
                screen(COMPLETE_SCREEN);
     },
     [](const Distribution&) {
         return Tree{{"CONFIG.SYS", OLD_CONFIG + "FILES=20\r\nBUFFERS=14\r\nDEVICE=ANSI.SYS\r\n"}};
     }},
    // No CONFIG.SYS on C: Disk 1's is copied there.
    {"config_none", "INSTALL config", {},
     [](real_dos::Machine& m, const Distribution&) {
         ASSERT_TRUE(m.wait_for_com1(welcome()));
         m.key("spc");
     },
     [](Kernel, const Distribution&) {
         return screen(WELCOME_SCREEN) + welcome() + config_copy() + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);
     },
     [](const Distribution& d) { return Tree{{"CONFIG.SYS", d.disks.at("DISK1").at("CONFIG.SYS")}}; }},
    // Keys from a file that ends at a key wait: the key read finds the
    // end (4406h) after the bytes the reads before took.
    {"keys_end", "INSTALL < C:\\KEYS.TXT", {{"KEYS.TXT", "yc\r\ny"}}, {},
     [](Kernel, const Distribution& d) {
         return screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "y") +
                drive_question(FROM_FILE, "c") + confirmation('C') + yes_no("Do you wish to continue?", "y") + creating() +
                batch_banner() + copied({"KD5.BA1"}) + copies(d.disks.at("DISK1"), "Disk 1 of 4", 'C', ".EXE") +
                disk_request(2) + error_line("No more input: the installation stops here");
     },
     [](const Distribution& d) {
         Tree t = in_kd500(d.disks.at("DISK1"), ".EXE");
         t["KD500/"] = "";
         t["KD5.BAT"] = d.disks.at("DISK1").at("KD5.BA1");
         t["KEYS.TXT"] = "yc\r\ny";
         return t;
     }},
    {"demodata", "INSTALL demodata", {{"KD500/", ""}},
     [](real_dos::Machine& m, const Distribution&) { install_demo_data(m, 'c'); },
     [](Kernel, const Distribution& d) {
         return screen(WELCOME_SCREEN) + welcome() + drive_question(FROM_FILE, "c") + confirmation('C') +
                yes_no("Do you wish to continue?", "y") + demo_request() + copies(d.disks.at("DEMO"), "Demo Data") +
                screen(COMPLETE_SCREEN);
     },
     [](const Distribution& d) {
         Tree t = in_kd500(d.disks.at("DEMO"));
         t["KD500/"] = "";
         return t;
     }},
};

INSTANTIATE_TEST_SUITE_P(Kernels, KernelShortRuns,
                         testing::Combine(testing::ValuesIn(real_dos::KERNELS), testing::ValuesIn(SHORT_RUNS)),
                         [](const auto& info) {
                             return case_name(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

// Runs with FAULT.COM, which asks DOS 3 and later for the current PSP
// (62h), so MS-DOS 2.00 has none.
const ShortRun FAULT_RUNS[] = {
    // The answer Fail at DOS's prompt gives a call error 53h: FAULT.COM
    // gives it to the look at CONFIG.SYS (4300h), which is then neither
    // there nor missing: the file is left as it is, and the run is not
    // complete.
    {"config_look_fails", "C:FAULT.COM 43 1 83\nINSTALL config", {{"CONFIG.SYS", OLD_CONFIG}, {"FAULT.COM", fault_program()}},
     [](real_dos::Machine& m, const Distribution&) {
         ASSERT_TRUE(m.wait_for_com1(welcome()));
         m.key("spc");
     },
     [](Kernel, const Distribution&) {
         return screen(WELCOME_SCREEN) + welcome() + error_line("search error on file: C:\\config.sys") +
                steps_failed(1) + screen(RESTART_SCREEN);
     },
     [](const Distribution&) {
         return Tree{{"CONFIG.SYS", OLD_CONFIG}, {"FAULT.COM", fault_program()}};
     }},
    // The same at the search for data already there (4Eh): the user's
    // data is not taken for none, and stays.
    {"data_search_fails", "C:FAULT.COM 4E 1 83\nINSTALL demodata",
     {{"KD500/", ""}, {"KD500/CHAIN.FLE", "my data"}, {"FAULT.COM", fault_program()}},
     [](real_dos::Machine& m, const Distribution&) {
         ASSERT_TRUE(m.wait_for_com1(welcome()));
         m.key("spc");
         ASSERT_TRUE(m.wait_for_com1("Type the letter of the hard drive and press Return: "));
         m.type("c\n");
         answer(m, 1, "y");
     },
     [](Kernel, const Distribution&) {
         return screen(WELCOME_SCREEN) + welcome() + drive_question(FROM_FILE, "c") + confirmation('C') +
                yes_no("Do you wish to continue?", "y") + error_line("search error on file: C:\\kd500\\chain.fle") +
                steps_failed(1) + screen(RESTART_SCREEN);
     },
     [](const Distribution&) {
         return Tree{{"KD500/", ""}, {"KD500/CHAIN.FLE", "my data"}, {"FAULT.COM", fault_program()}};
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, KernelShortRuns,
                         testing::Combine(testing::Values(Kernel::FreeDos, Kernel::MsDos), testing::ValuesIn(FAULT_RUNS)),
                         [](const auto& info) {
                             return case_name(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

// ----- Ctrl-C ---------------------------------------------------------------

// The transcript up to the key wait where Ctrl-C is typed, and the keys
// that lead there.
struct BreakIn {
    const char* name;
    std::function<std::string(real_dos::Machine&, const Distribution&)> lead_in;
    std::function<Tree(const Distribution&)> c_after;
    std::string echo;   // DOS's echo of the Ctrl-C on standard output
    const char* key = "ctrl-c";
};

void PrintTo(const BreakIn& run, std::ostream* out)
{
    *out << run.name;
}

std::string requirements_question()
{
    return screen(REQUIREMENTS_SCREEN) + text_mode("\nDo you have the required diskettes? (Y/N): ");
}

std::string drive_line()
{
    return requirements_question() + "y\r\n" + text_mode("\nType the letter of the hard drive and press Return: ");
}

// DOS echoes a Ctrl-C read as a key to standard output; one typed into
// its line input, or found during a disk call, goes to the screen.
const std::string CTRL_C_ECHO = "^C\r\n";

// The exit code of a program DOS ended is DOS's own: its record is left out.
Tree without_exit_codes(Tree tree)
{
    tree.erase("RC1.TXT");
    tree.erase("RC2.TXT");
    return tree;
}

class KernelCtrlC : public testing::TestWithParam<std::tuple<Kernel, BreakIn, DosMode>> {};

// DOS's key reads honour Ctrl-C: the program ends there, through DOS's
// break handling, and writes nothing more.
TEST_P(KernelCtrlC, AtAKeyWaitEndsTheProgram)
{
    const auto& [kernel, run, mode] = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, std::string("ctrl-c-") + run.name + "-" + test_files::mode_name(mode));
    const Distribution d = make_images(dir, mode, diskette_format(kernel));
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL"));
    {
        real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), diskette_format(kernel)));
        ASSERT_TRUE(machine.started());
        const std::string expected = run.lead_in(machine, d);
        ASSERT_TRUE(machine.wait_for_com1(expected));
        machine.key(run.key);
        ASSERT_TRUE(machine.finish_batch()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        EXPECT_EQ(machine.com1(), expected + run.echo);
    }
    test_files::expect_trees_equal(without_exit_codes(real_dos::read_drive_c(kernel, dir + "/C.IMG")), run.c_after(d),
                                   "drive C");
}

// Disk 1 copied: what stands on C at the request for Disk 2.
Tree disk_1_installed(const Distribution& d)
{
    Tree t = in_kd500(d.disks.at("DISK1"), ".EXE");
    t["KD500/"] = "";
    t["KD5.BAT"] = d.disks.at("DISK1").at("KD5.BA1");
    return t;
}

std::string up_to_disk_2(real_dos::Machine& m, const Distribution& d)
{
    EXPECT_TRUE(m.wait_for_com1(drive_line()));
    m.type("c\n");
    answer(m, 2, "y");
    return drive_line() + "\r\n" + confirmation('C') + yes_no("Do you wish to continue?", "y") + creating() + batch_banner() +
           copied({"KD5.BA1"}) + copies(d.disks.at("DISK1"), "Disk 1 of 4", 'C', ".EXE") + until_key(disk_request(2));
}

const BreakIn BREAK_INS[] = {
    {"yes_no", [](real_dos::Machine&, const Distribution&) { return requirements_question(); },
     [](const Distribution&) { return Tree{}; }, CTRL_C_ECHO},
    {"drive_line",
     [](real_dos::Machine& m, const Distribution&) {
         answer(m, 1, "y");
         return drive_line();
     },
     [](const Distribution&) { return Tree{}; }, ""},
    {"diskette_request",
     [](real_dos::Machine& m, const Distribution& d) {
         answer(m, 1, "y");
         return up_to_disk_2(m, d);
     },
     disk_1_installed, CTRL_C_ECHO},
    // Ctrl-Break: the BIOS's break, which DOS takes as a Ctrl-C.
    {"yes_no_break", [](real_dos::Machine&, const Distribution&) { return requirements_question(); },
     [](const Distribution&) { return Tree{}; }, CTRL_C_ECHO, "ctrl-pause"},
};

INSTANTIATE_TEST_SUITE_P(Kernels, KernelCtrlC,
                         testing::Combine(testing::ValuesIn(real_dos::KERNELS), testing::ValuesIn(BREAK_INS),
                                          testing::ValuesIn(test_files::DOS_MODES)),
                         [](const auto& info) {
                             return case_name(std::get<0>(info.param), std::string(std::get<1>(info.param).name) + "_" +
                                                                           test_files::mode_name(std::get<2>(info.param)));
                         });

// DOS's own echo of a Ctrl-C it finds during a call: FreeDOS puts it on
// the screen, MS-DOS (4.00 and 2.00) to standard output.
std::string echo_of_a_break_found(Kernel kernel)
{
    return kernel == Kernel::FreeDos ? "" : CTRL_C_ECHO;
}

// Ctrl-C while a large file is copied, with BREAK ON (DOS looks for it at
// every call) and with BREAK off (only at console input and output);
// and with BREAK off and the output on the screen, as a user runs it.
struct CopyBreak {
    const char* name;
    bool break_on;
    bool on_screen = false;   // standard output left on CON, not sent to COM1
};

void PrintTo(const CopyBreak& run, std::ostream* out)
{
    *out << run.name;
}

const CopyBreak COPY_BREAKS[] = {{"break_on", true}, {"break_off", false}, {"break_off_screen", false, true}};

class KernelCopyBreak : public testing::TestWithParam<std::tuple<Kernel, CopyBreak, DosMode>> {};

// Waits until drive C, read while its machine runs, holds `path` with
// `content`; false after `seconds`.  A read that meets the disk half
// written is tried again.
bool wait_for_file(Kernel kernel, const std::string& image, const std::string& path, const std::string& content,
                   int seconds = 120)
{
    for (const double end = test_files::seconds_now() + seconds; test_files::seconds_now() < end; test_files::pause_ms(500)) {
        try {
            const Tree c = real_dos::read_drive_c(kernel, image);
            if (c.count(path) && c.at(path) == content)
                return true;
        } catch (const std::runtime_error&) {
        }
    }
    return false;
}

// With BREAK ON the installer's handler removes the copy cut short.  With
// BREAK off DOS sees the key only after the copy, so the file is whole:
// MS-DOS ends the program at its next line, before that line is written.
// FreeDOS hangs there through no fault of the installer's: its handler is
// unhooked by then, and a bare program that writes to COM1 with a Ctrl-C
// waiting does the same.  On a write to a device other than the console
// FreeDOS peeks at the console for Ctrl-C and, finding one, calls itself
// again, 34 bytes deeper on its stack each time, never taking the key.
// After about 40 rounds the stack has run down onto the request the
// console driver answers into, and the driver's 03h lands on the high
// byte of a return address: 05E2:13DE becomes 03E2:13DE, inside DOS's
// disk buffers.  There the CPU runs BIG.DAT's last sector, whose 62h is
// BOUND: its fault, INT 5 (the BIOS's print screen), returns to it for
// ever.  The disk checks clean.  With the output on the screen, as a
// user has it, FreeDOS ends the program at its next line; MS-DOS finds
// the key only some names later.
TEST_P(KernelCopyBreak, LeavesNoPartialFileAndACleanDisk)
{
    const auto& [kernel, run, mode] = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, std::string("copy-") + run.name + "-" + test_files::mode_name(mode));
    // Near a diskette's worth (of a 360 KB one on MS-DOS 2.00): FreeDOS
    // copies the 1.2 MB one in about 0.4 s here.
    const std::string big(kernel == Kernel::MsDos2 ? 300000 : 1180000, 'b');
    const Distribution d = make_images(dir, mode, diskette_format(kernel), [&](const std::string& source) {
        test_files::write(source + "/DISK2/BIG.DAT", big);
    });
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {},
                           (run.break_on ? "break on\n" : "break off\n") +
                               install_commands("INSTALL", !run.on_screen));
    const bool stops = !run.break_on && !run.on_screen && kernel == Kernel::FreeDos;
    {
        real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), diskette_format(kernel)));
        ASSERT_TRUE(machine.started());
        std::string expected;
        if (run.on_screen) {
            // The screen's lines, their trailing blanks cut, are all there is to go by.
            ASSERT_TRUE(machine.wait_for_screen("Do you have the required diskettes? (Y/N):"));
            machine.type("y");
            ASSERT_TRUE(machine.wait_for_screen("Type the letter of the hard drive and press Return:"));
            machine.type("c\n");
            ASSERT_TRUE(machine.wait_for_screen("Do you wish to continue? (Y/N):"));
            machine.type("y");
            ASSERT_TRUE(machine.wait_for_screen("Please insert TAVO LEDGER COMPANION 500 Disk 2 of 4 in drive A"));
        } else {
            answer(machine, 1, "y");
            expected = up_to_disk_2(machine, d) + "\r\n" + banner("Disk 2 of 4", 'C') + "\r\nBIG.DAT";
            ASSERT_TRUE(machine.wait_for_com1(until_key(disk_request(2))));
        }
        machine.change_diskette("DISK2.IMG");
        machine.key("spc");
        ASSERT_TRUE(run.on_screen ? machine.wait_for_screen("\nBIG.DAT") : machine.wait_for_com1(expected));
        machine.key("ctrl-c");
        if (run.break_on && kernel == Kernel::FreeDos) {
            EXPECT_TRUE(machine.wait_for_screen("^C")) << "DOS's echo of the Ctrl-C";
        }
        if (run.on_screen) {
            // DOS's echo of the Ctrl-C on the screen: FreeDOS's at the
            // installer's next write, right after the name; MS-DOS 2.00's
            // within that write, after the next name's first letter (the
            // names come in their order); MS-DOS 4.00's some names later.
            if (kernel == Kernel::FreeDos) {
                EXPECT_TRUE(machine.wait_for_screen("\nBIG.DAT^C\n")) << machine.screen();
            } else if (kernel == Kernel::MsDos2) {
                const std::string next = names(d.disks.at("DISK2")).at(1);
                EXPECT_TRUE(machine.wait_for_screen("\nBIG.DAT\n" + next.substr(0, 1) + "^C\n")) << machine.screen();
            } else {
                EXPECT_TRUE(machine.wait_for_screen("\nBIG.DAT\n")) << machine.screen();
                EXPECT_TRUE(machine.wait_for_screen("^C\n")) << machine.screen();
            }
        }
        if (stops) {
            // The copy ends in well under a second, but a loaded host may
            // take far longer: the wait is for the file itself.
            EXPECT_TRUE(wait_for_file(kernel, dir + "/C.IMG", "KD500/BIG.DAT", big)) << "BIG.DAT not finished";
            EXPECT_FALSE(machine.finish(2)) << "FreeDOS went on";
        } else {
            ASSERT_TRUE(machine.finish_batch()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        }
        EXPECT_EQ(machine.com1(), expected + (stops || run.on_screen ? "" : echo_of_a_break_found(kernel)));
    }
    const Tree after = without_exit_codes(real_dos::read_drive_c(kernel, dir + "/C.IMG"));
    Tree installed = disk_1_installed(d);
    if (!run.break_on)
        installed["KD500/BIG.DAT"] = big;
    if (run.on_screen && kernel == Kernel::MsDos) {
        // The files copied before MS-DOS took the key stand whole.
        for (const std::string& file : names(d.disks.at("DISK2")))
            if (after.count("KD500/" + file))
                installed["KD500/" + file] = d.disks.at("DISK2").at(file);
    }
    test_files::expect_trees_equal(after, installed, "drive C");
    if (run.break_on) {
        // The copy was under way: \KD500 keeps BIG.DAT's entry, marked deleted.
        EXPECT_NE(test_files::read(dir + "/C.IMG").find("\xe5" "IG     DAT"), std::string::npos)
            << "BIG.DAT was never created";
    }
    EXPECT_EQ(real_dos::check_drive_c(dir + "/C.IMG"), 0) << test_files::read(dir + "/C.IMG.fsck.txt");
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelCopyBreak,
                         testing::Combine(testing::ValuesIn(real_dos::KERNELS), testing::ValuesIn(COPY_BREAKS),
                                          testing::ValuesIn(test_files::DOS_MODES)),
                         [](const auto& info) {
                             return case_name(std::get<0>(info.param), std::string(std::get<1>(info.param).name) + "_" +
                                                                           test_files::mode_name(std::get<2>(info.param)));
                         });

class KernelBreakAtCreate : public testing::TestWithParam<std::tuple<Kernel, DosMode>> {};

// A Ctrl-C already waiting when the first copy's create returns, put
// there by BRKMAKE.COM: with BREAK ON, DOS takes it at the installer's
// next call, whichever that is, so the installer's handler must stand
// before the create.  One set only after it let MS-DOS 4.00 and 2.00 end
// the program at the handler's own get-vector call, with an empty
// C:\KD5.BAT left behind (FreeDOS did not take the key there).
TEST_P(KernelBreakAtCreate, LeavesNoEmptyFile)
{
    const auto& [kernel, mode] = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "break-at-create-" + test_files::mode_name(mode));
    const Distribution d = make_images(dir, mode, diskette_format(kernel));
    const Tree c = {{"BRKMAKE.COM", test_files::read(build_dir() + "/dos/tests/BRKMAKE.COM")}};
    real_dos::make_drive_c(kernel, dir + "/C.IMG", c, "break on\nBRKMAKE.COM\n" + install_commands("INSTALL"));
    {
        real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), diskette_format(kernel)));
        ASSERT_TRUE(machine.started());
        answer(machine, 1, "y");
        ASSERT_TRUE(machine.wait_for_com1(drive_line()));
        machine.type("c\n");
        answer(machine, 2, "y");
        ASSERT_TRUE(machine.finish_batch()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        EXPECT_EQ(machine.com1(), drive_line() + "\r\n" + confirmation('C') + yes_no("Do you wish to continue?", "y") +
                                      creating() + batch_banner() + text_mode("\nKD5.BA1") +
                                      echo_of_a_break_found(kernel));
    }
    Tree after = c;
    after["KD500/"] = "";
    test_files::expect_trees_equal(without_exit_codes(real_dos::read_drive_c(kernel, dir + "/C.IMG")), after, "drive C");
    EXPECT_EQ(real_dos::check_drive_c(dir + "/C.IMG"), 0) << test_files::read(dir + "/C.IMG.fsck.txt");
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelBreakAtCreate,
                         testing::Combine(testing::ValuesIn(real_dos::KERNELS), testing::ValuesIn(test_files::DOS_MODES)),
                         [](const auto& info) {
                             return case_name(std::get<0>(info.param), test_files::mode_name(std::get<1>(info.param)));
                         });

// ----- DOS's critical-error prompt ------------------------------------------

class KernelCriticalError : public testing::TestWithParam<Kernel> {};

// Drive A empty at a request: DOS asks.  Retry with the diskette put in
// goes on; after Fail both kernels answer the search as finding nothing
// (not error 53h), so the diskette is asked for again.
TEST_P(KernelCriticalError, EmptyDriveRetryGoesOnAndFailAsksAgain)
{
    const Kernel kernel = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "empty-drive");
    const Distribution d = make_images(dir, DosMode::Native, 1200);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL"));
    real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1")));
    ASSERT_TRUE(machine.started());
    answer(machine, 1, "y");
    std::string expected = up_to_disk_2(machine, d);
    ASSERT_TRUE(machine.wait_for_com1(expected));
    machine.change_diskette("");
    machine.key("spc");
    ASSERT_TRUE(machine.wait_for_screen(critical_error_prompt(kernel))) << machine.screen();
    machine.change_diskette("DISK2.IMG");
    machine.type("r");
    expected += "\r\n" + copies(d.disks.at("DISK2"), "Disk 2 of 4") + until_key(disk_request(3));
    ASSERT_TRUE(machine.wait_for_com1(expected)) << "no going on after Retry";

    machine.change_diskette("");
    machine.key("spc");
    ASSERT_TRUE(machine.wait_for_screen(critical_error_prompt(kernel), 2)) << machine.screen();
    machine.type("f");
    // The requests for Disks 2 and 3, then Disk 3's again.
    ASSERT_TRUE(machine.wait_for_com1("Press any key to continue", 3)) << "no request again after Fail";
    expected += "\r\n" + until_key(disk_request(3));
    EXPECT_EQ(machine.com1(), expected);
    // The rest of the installation as ever.
    machine.change_diskette("DISK3.IMG");
    machine.key("spc");
    expected += "\r\n" + copies(d.disks.at("DISK3"), "Disk 3 of 4") + until_key(disk_request(4));
    ASSERT_TRUE(machine.wait_for_com1(expected));
    machine.change_diskette("DISK4.IMG");
    machine.key("spc");
    expected += "\r\n" + copies(d.disks.at("DISK4"), "Disk 4 of 4") + until_key(demo_request());
    ASSERT_TRUE(machine.wait_for_com1(expected));
    machine.change_diskette("DEMO.IMG");
    machine.key("spc");
    expected += "\r\n" + copies(d.disks.at("DEMO"), "Demo Data") + until_key(disk_request(1));
    ASSERT_TRUE(machine.wait_for_com1(expected));
    machine.change_diskette("DISK1.IMG");
    machine.key("spc");
    ASSERT_TRUE(machine.finish()) << "DOS did not end; see " << dir << "/STUCK.TXT";
    EXPECT_EQ(machine.com1(), expected + "\r\n" + config_copy() + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN));
}

// Abort at the same prompt: DOS ends the installer there, which writes
// nothing more; Disk 1's files stay.
TEST_P(KernelCriticalError, EmptyDriveAbortEndsTheRun)
{
    const Kernel kernel = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "empty-drive-abort");
    const Distribution d = make_images(dir, DosMode::Native, 1200);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL"));
    {
        real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1")));
        ASSERT_TRUE(machine.started());
        answer(machine, 1, "y");
        const std::string request = up_to_disk_2(machine, d);
        ASSERT_TRUE(machine.wait_for_com1(request));
        machine.change_diskette("");
        machine.key("spc");
        ASSERT_TRUE(machine.wait_for_screen(critical_error_prompt(kernel))) << machine.screen();
        machine.type("a");
        ASSERT_TRUE(machine.finish_batch()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        EXPECT_EQ(machine.com1(), request + "\r\n");
    }
    test_files::expect_trees_equal(without_exit_codes(real_dos::read_drive_c(kernel, dir + "/C.IMG")),
                                   disk_1_installed(d), "drive C");
}

// A write-protected target diskette in drive B: DOS asks; Fail makes the
// copy's create fail, which the installer reports on its own line before
// it ends.
TEST_P(KernelCriticalError, WriteProtectedTargetFailIsReportedAndTheRunEnds)
{
    const Kernel kernel = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "write-protected");
    const Distribution d = make_images(dir, DosMode::Native, 1200, [](const std::string& source) {
        test_files::run("rm '" + source + "/DEMO/LEDGER.DAT' '" + source + "/DEMO/ACCOUNTS.DAT'");
    });
    ASSERT_EQ(test_files::run("cd '" + dir + "' && MTOOLSRC=/dev/null mformat -C -f 1200 -i B.IMG :: && "
                              "MTOOLSRC=/dev/null mmd -i B.IMG ::KD500"),
              0);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL demodata"));
    real_dos::Drives drives = drive_a(d.image("DISK1"));
    drives.b = "B.IMG";
    drives.b_write_protected = true;
    real_dos::Machine machine(kernel, dir, drives);
    ASSERT_TRUE(machine.started());
    install_demo_data(machine, 'b');
    ASSERT_TRUE(machine.wait_for_screen(critical_error_prompt(kernel))) << machine.screen();
    machine.type("f");
    ASSERT_TRUE(machine.finish()) << "DOS did not end; see " << dir << "/STUCK.TXT";
    EXPECT_EQ(machine.com1(), screen(WELCOME_SCREEN) + welcome() + drive_question(FROM_FILE, "b") +
                                  confirmation('B') + yes_no("Do you wish to continue?", "y") + demo_request() +
                                  banner("Demo Data", 'B') + text_mode("\nCHAIN.FLE\nerror on file: B:\\kd500\\CHAIN.FLE") +
                                  text_mode("\n     0 File(s) copied\n") + not_complete(1) + screen(RESTART_SCREEN));
    // Nothing reached drive B: its \KD500 lists no file.
    ASSERT_EQ(test_files::run("MTOOLSRC=/dev/null mdir -b -i '" + dir + "/B.IMG' ::KD500 > '" + dir + "/B.TXT'"), 0);
    EXPECT_EQ(test_files::read(dir + "/B.TXT"), "");
}

// MS-DOS 2.00's own prompt has its own cases (KernelCriticalErrorDos2).
INSTANTIATE_TEST_SUITE_P(Kernels, KernelCriticalError, testing::Values(Kernel::FreeDos, Kernel::MsDos),
                         [](const auto& info) { return kernel_name(info.param); });

// ----- MS-DOS 2.00's critical errors and drives ------------------------------

// DOS 2's prompt offers no Fail.  An empty drive reads as a disk error
// (SeaBIOS's answer); Ignore there brings the prompt again, as DOS goes
// on to read the FAT, until Retry finds a diskette or Abort ends the run.
// A write-protected target's Ignore makes the create fail, as Fail does
// on later versions.
class KernelCriticalErrorDos2 : public testing::Test {
protected:
    static constexpr Kernel kernel = Kernel::MsDos2;
    const std::string empty_drive = "Disk error reading drive A";

    // From the start to DOS's prompt, Disk 1 installed and drive A emptied
    // at the request for Disk 2: COM1's text up to the request, or "" (the
    // step that failed told) when the run did not get there.
    std::string up_to_the_empty_drive_prompt(real_dos::Machine& machine, const Distribution& d)
    {
        if (!machine.started()) {
            ADD_FAILURE() << "DOS did not start";
            return "";
        }
        answer(machine, 1, "y");
        const std::string request = up_to_disk_2(machine, d);
        if (!machine.wait_for_com1(request)) {
            ADD_FAILURE() << "no request for Disk 2: " << machine.com1();
            return "";
        }
        machine.change_diskette("");
        machine.key("spc");
        if (!machine.wait_for_screen(empty_drive + "\n" + critical_error_prompt(kernel))) {
            ADD_FAILURE() << "no prompt for the empty drive: " << machine.screen();
            return "";
        }
        return request;
    }
};

TEST_F(KernelCriticalErrorDos2, EmptyDriveIgnoreAsksAgainAndRetryGoesOn)
{
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "empty-drive");
    const Distribution d = make_images(dir, DosMode::Native, 360);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL"));
    real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), 360));
    std::string expected = up_to_the_empty_drive_prompt(machine, d);
    ASSERT_NE(expected, "");
    machine.type("i");
    ASSERT_TRUE(machine.wait_for_screen(critical_error_prompt(kernel), 2)) << machine.screen();
    machine.change_diskette("DISK2.IMG");
    machine.type("r");
    expected += "\r\n" + copies(d.disks.at("DISK2"), "Disk 2 of 4") + until_key(disk_request(3));
    ASSERT_TRUE(machine.wait_for_com1(expected)) << "no going on after Retry";
    EXPECT_EQ(machine.com1(), expected);
}

TEST_F(KernelCriticalErrorDos2, EmptyDriveAbortEndsTheRun)
{
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "empty-drive-abort");
    const Distribution d = make_images(dir, DosMode::Native, 360);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL"));
    {
        real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), 360));
        const std::string request = up_to_the_empty_drive_prompt(machine, d);
        ASSERT_NE(request, "");
        machine.type("a");
        ASSERT_TRUE(machine.finish_batch()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        EXPECT_EQ(machine.com1(), request + "\r\n");
    }
    test_files::expect_trees_equal(without_exit_codes(real_dos::read_drive_c(kernel, dir + "/C.IMG")),
                                   disk_1_installed(d), "drive C");
}

TEST_F(KernelCriticalErrorDos2, WriteProtectedTargetIgnoreIsReportedAndTheRunEnds)
{
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "write-protected");
    const Distribution d = make_images(dir, DosMode::Native, 360, [](const std::string& source) {
        test_files::run("rm '" + source + "/DEMO/LEDGER.DAT' '" + source + "/DEMO/ACCOUNTS.DAT'");
    });
    ASSERT_EQ(test_files::run("cd '" + dir + "' && MTOOLSRC=/dev/null mformat -C -f 360 -i B.IMG :: && "
                              "MTOOLSRC=/dev/null mmd -i B.IMG ::KD500"),
              0);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL demodata"));
    real_dos::Drives drives = drive_a(d.image("DISK1"), 360);
    drives.b = "B.IMG";
    drives.b_write_protected = true;
    real_dos::Machine machine(kernel, dir, drives);
    ASSERT_TRUE(machine.started());
    install_demo_data(machine, 'b');
    ASSERT_TRUE(machine.wait_for_screen(critical_error_prompt(kernel))) << machine.screen();
    machine.type("i");
    ASSERT_TRUE(machine.finish()) << "DOS did not end; see " << dir << "/STUCK.TXT";
    EXPECT_EQ(machine.com1(), screen(WELCOME_SCREEN) + welcome() + drive_question(FROM_FILE, "b") + confirmation('B') +
                                  yes_no("Do you wish to continue?", "y") + demo_request() + banner("Demo Data", 'B') +
                                  copied({"CHAIN.FLE"}, {{"CHAIN.FLE", "error on file: B:\\kd500\\CHAIN.FLE"}}) +
                                  not_complete(1) + screen(RESTART_SCREEN));
    ASSERT_EQ(test_files::run("MTOOLSRC=/dev/null mdir -b -i '" + dir + "/B.IMG' ::KD500 > '" + dir + "/B.TXT'"), 0);
    EXPECT_EQ(test_files::read(dir + "/B.TXT"), "");
}

// DOS 2's select disk counts drives A, B and C: D passes the installer's
// count and then has no free space to report, so it is asked for again
// without a word; E and later are past the count.
TEST_F(KernelCriticalErrorDos2, DriveLettersPastTheLastAreAskedAgain)
{
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "drive-letters");
    const Distribution d = make_images(dir, DosMode::Native, 360);
    real_dos::make_drive_c(kernel, dir + "/C.IMG", {}, install_commands("INSTALL demodata"));
    real_dos::Machine machine(kernel, dir, drive_a(d.image("DISK1"), 360));
    ASSERT_TRUE(machine.started());
    ASSERT_TRUE(machine.wait_for_com1(welcome()));
    machine.key("spc");
    std::string expected = screen(WELCOME_SCREEN) + welcome();
    for (const char* letter : {"d", "e", "c"}) {
        ASSERT_TRUE(machine.wait_for_com1(expected + text_mode("\nType the letter of the hard drive and press Return: ")));
        machine.type(std::string(letter) + "\n");
        expected += drive_question(FROM_FILE, letter) + (letter == std::string("e") ? error_line("Invalid drive letter") : "");
    }
    expected += confirmation('C') + text_mode("\nDo you wish to continue? (Y/N): ");
    ASSERT_TRUE(machine.wait_for_com1(expected)) << machine.com1();
    EXPECT_EQ(machine.com1(), expected);
}

// ----- A copy onto itself -----------------------------------------------------

class KernelSelfCopy : public testing::TestWithParam<Kernel> {};

// The copier refuses to copy a file onto itself, however each name
// reaches it: DOS 3 and later make the names whole (function 60h), DOS 2
// has them made from the current drive (19h) and each drive's current
// directory (47h), "." dropped and ".." taking a directory back.  The
// last copy is of another file of the same name, and goes ahead.
TEST_P(KernelSelfCopy, IsRefusedForEachSpellingOfTheName)
{
    const Kernel kernel = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "self-copy");
    ASSERT_EQ(test_files::run("cd '" + dir + "' && MTOOLSRC=/dev/null mformat -C -f 360 -i A.IMG ::"), 0);
    const Tree c = {{"INSTDRV.EXE", test_files::read(build_dir() + "/dos/tests/INSTDRV.EXE")},
                    {"KD500/", ""},
                    {"KD500/KDS.EXE", "main module"},
                    {"KD500/SUB/", ""},
                    {"KD500/SUB/KDS.EXE", "sub module"}};
    // Each copy's source and destination, from C's \KD500 or where the
    // line before went; INSTDRV is found on PATH, as COMMAND.COM 2.02
    // runs no program named with a path.
    const struct {
        const char* before;
        const char* source;
        const char* destination;
        const char* refused_as;   // the destination's name in the error line, or nullptr
    } copies[] = {
        {"", "kds.exe", "C:\\kd500\\", "C:\\kd500\\KDS.EXE"},
        {"", "C:\\KD500\\SUB\\..\\KDS.EXE", "\\KD500\\", "\\KD500\\KDS.EXE"},
        {"", "C:\\KD500\\.\\KDS.EXE", "c:\\kd500\\", "c:\\kd500\\KDS.EXE"},
        {"A:", "C:KDS.EXE", "C:\\KD500\\", "C:\\KD500\\KDS.EXE"},
        {"C:\ncd SUB", "..\\KDS.EXE", "C:\\KD500\\", "C:\\KD500\\KDS.EXE"},
        {"", "KDS.EXE", "C:\\KD500\\", nullptr},
    };
    std::string batch = "set PATH=C:\\\ncd \\KD500\n", expected;
    for (const auto& copy : copies) {
        if (*copy.before)
            batch += std::string(copy.before) + "\n";
        batch += std::string("INSTDRV copy ") + copy.source + " " + copy.destination + " > COM1\n";
        expected += copy.refused_as ? copied({"KDS.EXE"}, {{"KDS.EXE", "error on file: " + std::string(copy.refused_as)}}) +
                                          text_mode("result 0\n")
                                    : copied({"KDS.EXE"}) + text_mode("result 1\n");
    }
    real_dos::make_drive_c(kernel, dir + "/C.IMG", c, batch + "cd \\\n");
    {
        real_dos::Machine machine(kernel, dir, drive_a("A.IMG", 360));
        ASSERT_TRUE(machine.started());
        ASSERT_TRUE(machine.finish()) << "DOS did not end; see " << dir << "/STUCK.TXT";
        EXPECT_EQ(machine.com1(), expected);
    }
    Tree after = c;
    after["KD500/KDS.EXE"] = "sub module";
    test_files::expect_trees_equal(real_dos::read_drive_c(kernel, dir + "/C.IMG"), after, "drive C");
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelSelfCopy, testing::ValuesIn(real_dos::KERNELS),
                         [](const auto& info) { return kernel_name(info.param); });

// ----- Divide by zero -------------------------------------------------------

class KernelDivideByZero : public testing::TestWithParam<Kernel> {};

// The processor's divide error, or the interpreter's in its place, goes to
// DOS's INT 0 handler, which ends the program; the batch goes on.
TEST_P(KernelDivideByZero, EndsTheProgramThroughDos)
{
    const Kernel kernel = GetParam();
    REQUIRE_KERNEL(kernel);
    const std::string dir = case_dir(kernel, "divide");
    const std::string program = build_dir() + "/dos/tests/DIVIDE.EXE";
    real_dos::make_drive_c(kernel, dir + "/C.IMG",
                           {{"DIVIDE.EXE", test_files::dos_program(program, DosMode::Native)},
                            {"DIVIDEI.EXE", test_files::dos_program(program, DosMode::Interpreted)}},
                           "DIVIDE.EXE > COM1\necho native ended> COM1\nDIVIDEI.EXE > COM1\necho interpreted ended> COM1\n");
    real_dos::Machine machine(kernel, dir, {});
    ASSERT_TRUE(machine.started());
    ASSERT_TRUE(machine.finish_batch()) << "DOS did not end; see " << dir << "/STUCK.TXT";
    EXPECT_EQ(machine.com1(), "dividing\r\nnative ended\r\ndividing\r\ninterpreted ended\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelDivideByZero, testing::ValuesIn(real_dos::KERNELS),
                         [](const auto& info) { return kernel_name(info.param); });

}  // namespace
