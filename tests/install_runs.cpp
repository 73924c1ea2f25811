// Whole installer runs with keys from a file, one table run on both
// platforms: drive A holds one diskette with the files of all five (so no
// diskette needs changing), drives C and D are scratch directories.  The
// host runs the real build/host/install with the project's stand-in
// command interpreter; DOSBox runs INSTALL.EXE from a FAT12 image with its
// own COMMAND.COM, all runs in one session.  Transcripts are compared
// with expectations built from the installer's texts, DOS's with the
// host's too, and the drives' trees file by file.
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace transcript;
using test_files::build_dir;

using test_files::Tree;
using test_files::names;
using test_files::read_tree;
using test_files::write_tree;

const std::string DISTRIBUTION = build_dir() + "/test/distribution";

void make_distribution()
{
    static bool made = false;
    if (made)
        return;
    test_files::make_distribution(DISTRIBUTION);
    made = true;
}

// The one diskette with everything, on the host and as the DOS image.
const Tree& all_disk()
{
    static Tree tree;
    if (tree.empty()) {
        make_distribution();
        tree = read_tree(DISTRIBUTION + "/ALL");
    }
    return tree;
}

// \kd500 once everything of the one diskette is in it.
Tree installed(char, const Tree& before = {})
{
    Tree tree = before;
    tree["KD500/"] = "";
    for (const auto& [name, content] : all_disk())
        tree["KD500/" + name] = content;
    tree["KD5.BAT"] = all_disk().at("KD5.BA1");
    return tree;
}

const std::string OLD_CONFIG = "FILES=10\r\nBUFFERS=5\r\n";

// The full installation's middle, from the creation message to the end of
// the demonstration data, with the one diskette in drive A.
// Failures as copied() takes them, of the batch file and of Disk 1's programs.
using Failures = std::map<std::string, std::string>;
std::string full_copies(char letter, const std::string& demo_answer, const Failures& batch = {},
                        const Failures& programs = {})
{
    std::string out = creating() + batch_banner() + copied({"KD5.BA1"}, batch) + banner("Disk 1 of 4", letter) +
                      copied(names(all_disk(), ".EXE"), programs);
    for (int disk = 2; disk <= 4; ++disk)
        out += disk_request(disk) + banner("Disk " + std::to_string(disk) + " of 4", letter) + copied(names(all_disk()));
    out += demo_warning(demo_answer);
    if (demo_answer == "y")
        out += demo_request() + banner("Demo Data", letter) + copied(names(all_disk()));
    return out;
}

std::string opening(const std::string& answer = "y")
{
    return screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", answer);
}

std::string target(char letter, const std::string& answer = "y")
{
    const Echo from_file;
    return drive_question(from_file, "") + confirmation(letter) + yes_no("Do you wish to continue?", answer);
}

// A drive left as it was: no files.
Tree no_files()
{
    return {};
}

struct InstallRun {
    const char* name;                          // a DOS name
    std::vector<std::string> words = {};       // the command line after INSTALL
    std::string keys = {};
    Tree c_before = {}, d_before = {};
    const char* c_space = nullptr;             // fixed free-space figures for C, or none
    bool from_c = false;                       // started with C the current drive (else A)
    std::function<std::string()> output;
    std::function<Tree()> c_after = no_files;
    std::function<Tree()> d_after = no_files;
    bool host_only_without_comspec = false;    // on the host, with COMSPEC unset
    bool long_comspec = false;                 // COMSPEC of 149 characters
    const char* fault = nullptr;               // "ss n ee": the n-th call of DOS service ss fails with ee
    bool interrupted = false;                  // Ctrl-C ends the run (fault "ss n C")
};

const std::string LONG_COMSPEC_LINE = "COMSPEC is longer than 127 characters: the file is not listed\n";

// Host: a COMSPEC whose first 127 characters name the stand-in interpreter.
std::string long_host_comspec()
{
    const std::string dir = build_dir() + "/test/comspec/";
    const std::string cut = dir + std::string(127 - dir.size() - 8, 'x') + "/command";
    test_files::make_directory(cut.substr(0, cut.size() - 8));
    test_files::copy(build_dir() + "/host/command", cut, true);
    return cut + std::string(22, 'y');
}

// DOS: the shell's own interpreter, and more.
const std::string LONG_DOS_COMSPEC = "Z:\\COMMAND.COM" + std::string(135, 'X');

void PrintTo(const InstallRun& run, std::ostream* out)
{
    *out << run.name;
}

const char* const EXACT_SPACE = "500,1,4000,3000";   // 1,500,000 bytes free
const char* const SHORT_SPACE = "500,1,4000,2999";

const std::vector<InstallRun> RUNS = {
    // A first installation on exactly the space it needs; CONFIG.SYS missing.
    {.name = "FULLC",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') + full_copies('C', "y") + config_copy() + screen(REBOOT_SCREEN) +
                    screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed('C');
             t["CONFIG.SYS"] = all_disk().at("CONFIG.SYS");
             return t;
         }},
    // To D, started from C; CONFIG.SYS (always on C) lacks BUFFERS only.
    {.name = "FULLD",
     .keys = "yd\nykkkykyny",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
     .from_c = true,
     .output =
         [] {
             return opening() + target('D') + full_copies('D', "y") + config_listing(OLD_CONFIG, "yny") +
                    screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             return Tree{{"CONFIG.SYS", OLD_CONFIG + "BUFFERS=14\r\n"}};
         },
     .d_after = [] { return installed('D'); }},
    // Over an existing \kd500 on a nearly full drive: no space check; the
    // data kept; all three statements there.
    {.name = "REPEAT",
     .keys = "yc\nykkknyyy",
     .c_before = {{"KD500/", ""}, {"KD500/CHAIN.FLE", "my data"}, {"CONFIG.SYS", OLD_CONFIG}},
     .c_space = SHORT_SPACE,
     .output =
         [] {
             return opening() + target('C') + full_copies('C', "n") + config_listing(OLD_CONFIG, "yyy") +
                    screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed('C', {{"CONFIG.SYS", OLD_CONFIG}});
             return t;
         }},
    {.name = "NOSPACE",
     .keys = "yc\ny",
     .c_space = SHORT_SPACE,
     .output = [] { return opening() + target('C') + no_space() + screen(RESTART_SCREEN); }},
    {.name = "NOREQ", .keys = "n", .output = [] { return opening("n") + screen(RESTART_SCREEN); }},
    {.name = "NOCONT", .keys = "yc\nn", .output = [] { return opening() + target('C', "n") + screen(RESTART_SCREEN); }},
    {.name = "DEMO",
     .words = {"DemoData"},
     .keys = "kc\nyk",
     .c_before = {{"KD500/", ""}},
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + target('C') + demo_request() + banner("Demo Data", 'C') +
                    copied(names(all_disk())) + screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed('C');
             t.erase("KD5.BAT");
             return t;
         }},
    // No \kd500: nothing is written, and the run says why.
    {.name = "DEMONDIR",
     .words = {"demodata"},
     .keys = "kc\ny",
     .c_before = {{"KD500", "a file, not the directory"}},
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + target('C') +
                    error_line("The \\kd500 sub-directory is not on drive C");
         },
     .c_after =
         [] {
             return Tree{{"KD500", "a file, not the directory"}};
         }},
    {.name = "CONFIG",
     .words = {"Config"},
     .keys = "knnn",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG + "\x1a"}},
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + config_listing(OLD_CONFIG, "nnn") + screen(REBOOT_SCREEN) +
                    screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             return Tree{{"CONFIG.SYS", OLD_CONFIG + "FILES=20\r\nBUFFERS=14\r\nDEVICE=ANSI.SYS\r\n"}};
         }},
    // Without COMSPEC nothing lists the file; the questions follow all the same.
    {.name = "NOCOMSPC",
     .words = {"config"},
     .keys = "kyyy",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
     .output =
         [] {
             std::string out = screen(WELCOME_SCREEN) + welcome() + config_listing("", "yyy");
             return out + screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             return Tree{{"CONFIG.SYS", OLD_CONFIG}};
         },
     .host_only_without_comspec = true},
    // A COMSPEC that does not fit its buffer is not run cut short.
    {.name = "LONGCOMS",
     .words = {"config"},
     .keys = "kyyy",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + config_listing(text_mode(LONG_COMSPEC_LINE), "yyy") +
                    screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             return Tree{{"CONFIG.SYS", OLD_CONFIG}};
         },
     .long_comspec = true},
    {.name = "CONFNEW",
     .words = {"CONFIG", "extra"},
     .keys = "k",
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + config_copy() + screen(REBOOT_SCREEN) +
                    screen(COMPLETE_SCREEN);
         },
     .c_after =
         [] {
             return Tree{{"CONFIG.SYS", all_disk().at("CONFIG.SYS")}};
         }},
    {.name = "WORDDEMO", .words = {"demo"}, .output = [] { return input_error(); }},
    {.name = "WORDCONF", .words = {"configs"}, .output = [] { return input_error(); }},
    {.name = "WORDX", .words = {"x", "config"}, .output = [] { return input_error(); }},
};

// Faults at the service interface: one call of the installer fails as DOS
// can fail it (error 5, access denied; DOS_FAULT on the host, FAULT.COM
// in DOSBox).  Every failure is told, and nothing is left half done.
std::string config_copy_failing(const std::string& failure)
{
    return text_mode("\n***** Copying CONFIG.SYS file to root directory *****\n") + failure +
           text_mode("\n     0 File(s) copied\n");
}

InstallRun config_fault(const char* name, const char* fault, const std::string& after_first_answer)
{
    return {.name = name,
            .words = {"config"},
            .keys = "knyy",
            .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
            .output =
                [=] {
                    return screen(WELCOME_SCREEN) + welcome() +
                           config_listing(OLD_CONFIG, "nyy", {after_first_answer}) + screen(COMPLETE_SCREEN);
                },
            .c_after =
                [] {
                    return Tree{{"CONFIG.SYS", OLD_CONFIG}};
                },
            .fault = fault};
}

InstallRun config_copy_fault(const char* name, const char* fault, const std::string& failure)
{
    return {.name = name,
            .words = {"config"},
            .keys = "k",
            .output =
                [=] {
                    return screen(WELCOME_SCREEN) + welcome() + config_copy_failing(failure) + not_complete(1) +
                           screen(RESTART_SCREEN);
                },
            .fault = fault};
}

const std::vector<InstallRun> FAULTS = {
    // Appends to CONFIG.SYS (the 4th write is the statement's; the 1st
    // close the file's).
    config_fault("FAPOPEN", "3D 1 5", "error on file: C:\\config.sys\n"),
    config_fault("FAPREAD", "3F 1 5", "read error, nothing added: C:\\config.sys\n"),
    config_fault("FAPWRITE", "40 4 5", "write error, nothing added: C:\\config.sys\n"),
    config_fault("FAPCLOSE", "3E 1 5", "write error, nothing added: C:\\config.sys\n"),
    // The copy of Disk 1's CONFIG.SYS (the 2nd write is the copy's).
    config_copy_fault("FCFOPEN", "3D 1 5", "open error on file: a:CONFIG.SYS\r\n"),
    config_copy_fault("FCFCREAT", "3C 1 5", "\r\nCONFIG.SYSerror on file: C:\\config.sys\r\n"),
    config_copy_fault("FCFREAD", "3F 1 5", "\r\nCONFIG.SYSread error, copy removed: C:\\config.sys\r\n"),
    config_copy_fault("FCFWRITE", "40 2 5", "\r\nCONFIG.SYSwrite error, copy removed: C:\\config.sys\r\n"),
    // The 2nd close is the copy's (the source is closed first).
    config_copy_fault("FCFCLOSE", "3E 2 5", "\r\nCONFIG.SYSwrite error, copy removed: C:\\config.sys\r\n"),
    // Ctrl-C at the write of the copy: the empty CONFIG.SYS goes, or the
    // next run would take it for the user's own.  What the buffer held is
    // lost with the program.
    {.name = "FCFBREAK",
     .words = {"config"},
     .keys = "k",
     .output = [] { return screen(WELCOME_SCREEN) + welcome(); },
     .fault = "40 2 C",
     .interrupted = true},
    // A file that could not be copied leaves the installation not complete,
    // whatever came after: Disk 1's KDS.EXE (the 3rd create; Disk 2 copies
    // it again), and the batch file (the 2nd close), which is left out.
    {.name = "FFCREATE",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') +
                    full_copies('C', "y", {}, {{"KDS.EXE", "error on file: C:\\kd500\\KDS.EXE\n"}}) + config_copy() +
                    screen(REBOOT_SCREEN) + not_complete(1) + screen(RESTART_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed('C');
             t["CONFIG.SYS"] = all_disk().at("CONFIG.SYS");
             return t;
         },
     .fault = "3C 3 5"},
    {.name = "FFCLOSE",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') +
                    full_copies('C', "y", {{"KD5.BA1", "write error, copy removed: C:\\kd5.bat\n"}}) + config_copy() +
                    screen(REBOOT_SCREEN) + not_complete(1) + screen(RESTART_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed('C');
             t.erase("KD5.BAT");
             t["CONFIG.SYS"] = all_disk().at("CONFIG.SYS");
             return t;
         },
     .fault = "3E 2 5"},
    {.name = "FMKDIR",
     .keys = "yc\ny",
     .output = [] { return opening() + target('C') + creating() + error_line("Cannot Create kd500  sub-directory"); },
     .fault = "39 1 5"},
};

// ----- Host -----------------------------------------------------------------

std::string host_dir(const InstallRun& run)
{
    return build_dir() + "/test/runs-host/" + run.name;
}

void run_on_host(const InstallRun& run)
{
    const std::string dir = host_dir(run);
    test_files::remove_tree(dir);
    write_tree(dir + "/C", run.c_before);
    write_tree(dir + "/D", run.d_before);
    test_files::write(dir + "/KEYS.TXT", run.keys);
    std::string command = "cd '" + (run.from_c ? dir + "/C" : DISTRIBUTION + "/ALL") + "' && DOS_DRIVE_A='" +
                          DISTRIBUTION + "/ALL' DOS_DRIVE_C='" + dir + "/C' DOS_DRIVE_D='" + dir + "/D' ";
    if (run.host_only_without_comspec)
        command += "env -u COMSPEC ";
    else
        command += "COMSPEC='" + (run.long_comspec ? long_host_comspec() : build_dir() + "/host/command") + "' ";
    if (run.c_space)
        command += "DOS_DRIVE_C_SPACE=" + std::string(run.c_space) + " ";
    if (run.fault)
        command += "DOS_FAULT='" + std::string(run.fault) + "' ";
    command += "'" + build_dir() + "/host/install'";
    for (const std::string& word : run.words)
        command += " " + word;
    const int status = test_files::run(command + " < '" + dir + "/KEYS.TXT' > '" + dir + "/OUT.TXT'");
    if (run.interrupted)   // the shell's status for SIGINT, or none when it was the installer
        EXPECT_TRUE(status == 128 + SIGINT || status == -1) << "status " << status;
    else
        EXPECT_EQ(status, 1) << "every run ends with exit code 1";
}

class HostRuns : public testing::TestWithParam<InstallRun> {};

TEST_P(HostRuns, FollowTheInstallersDialogue)
{
    const InstallRun& run = GetParam();
    all_disk();
    run_on_host(run);
    EXPECT_EQ(test_files::read(host_dir(run) + "/OUT.TXT"), run.output());
    test_files::expect_trees_equal(read_tree(host_dir(run) + "/C"), run.c_after(), "C");
    test_files::expect_trees_equal(read_tree(host_dir(run) + "/D"), run.d_after(), "D");
}

INSTANTIATE_TEST_SUITE_P(Runs, HostRuns, testing::ValuesIn(RUNS),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Faults, HostRuns, testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

// ----- DOS ------------------------------------------------------------------

const std::string DOS_ROOT = build_dir() + "/test/runs-dos";

// DOS always has COMSPEC.
std::vector<InstallRun> dos_runs()
{
    std::vector<InstallRun> runs;
    for (const InstallRun& run : RUNS)
        if (!run.host_only_without_comspec)
            runs.push_back(run);
    return runs;
}

// Every run of the one DOSBox session.
std::vector<InstallRun> dos_session()
{
    std::vector<InstallRun> runs = dos_runs();
    runs.insert(runs.end(), FAULTS.begin(), FAULTS.end());
    return runs;
}

using test_files::DosMode;

std::string dos_root(DosMode mode)
{
    return DOS_ROOT + "/" + test_files::mode_name(mode);
}

bool is_installer_program(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return name == "INSTALL.EXE" || name == "LAUNCHER.EXE";
}

// The one diskette as a FAT image, with the DOS programs in place of the
// host's: INSTALL.EXE and LAUNCHER.EXE for the mode, and the stand-in
// module for the rest.
void make_dos_diskette(const std::string& image, DosMode mode = DosMode::Native)
{
    std::vector<test_files::DisketteFile> files;
    for (const std::string& name : names(all_disk())) {
        std::string source = DISTRIBUTION + "/ALL/" + name;
        if (is_installer_program(name)) {
            files.push_back({name, test_files::dos_program(build_dir() + "/dos/" + name, mode)});
            continue;
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0)
            source = build_dir() + "/dos/tests/PROBE.EXE";
        files.push_back({name, "", source});
    }
    test_files::make_diskette(image, files, "DISK1");
}

// A drive's tree after a run in a mode, the installed copies of the DOS
// programs put back as the build made them.
Tree dos_tree(const std::string& run, const std::string& drive, DosMode mode)
{
    Tree tree = read_tree(dos_root(mode) + "/" + run + "/" + drive);
    for (auto& [path, content] : tree) {
        if (!is_installer_program(path))
            continue;
        const std::string built = build_dir() + "/dos/" + path.substr(path.rfind('/') + 1);
        if (content == test_files::dos_program(built, mode))
            content = test_files::dos_program(built, DosMode::Native);
    }
    return tree;
}

class DosRuns : public testing::TestWithParam<InstallRun> {
public:
    static void SetUpTestSuite()
    {
        test_files::remove_tree(DOS_ROOT);
        all_disk();   // made once, before the two sessions start
        test_files::in_each_dos_mode([](DosMode mode) { run_session(dos_root(mode), mode); });
    }

    static void run_session(const std::string& root, DosMode mode)
    {
        const std::string run_dir = root + "/RUN";
        test_files::make_directory(run_dir);
        const std::string image = root + "/ALL.IMG";
        make_dos_diskette(image, mode);
        test_files::copy(build_dir() + "/dos/tests/FAULT.COM", run_dir + "/FAULT.COM", false);
        std::string batch = "@echo off\r\nimgmount a \"" + image + "\" -t floppy\r\n";
        for (const InstallRun& run : dos_session()) {
            const std::string dir = root + "/" + run.name;
            write_tree(dir + "/C", run.c_before);
            write_tree(dir + "/D", run.d_before);
            test_files::write(run_dir + "/" + run.name + ".KEY", run.keys);
            batch += "mount -u c\r\nmount c \"" + dir + "/C\"";
            if (run.c_space)
                batch += " -size " + std::string(run.c_space);
            batch += "\r\nmount -u d\r\nmount d \"" + dir + "/D\"\r\n";
            batch += run.from_c ? "c:\r\n" : "a:\r\n";
            batch += "E:\\FAULT " + std::string(run.fault ? run.fault : "0 0 0") + "\r\n";
            if (run.long_comspec)
                batch += "set COMSPEC=" + LONG_DOS_COMSPEC + "\r\n";
            batch += "A:\\INSTALL";
            for (const std::string& word : run.words)
                batch += " " + word;
            batch += " < E:\\" + std::string(run.name) + ".KEY > E:\\" + run.name + ".OUT\r\n";
            if (run.long_comspec)
                batch += "set COMSPEC=Z:\\COMMAND.COM\r\n";
            batch += "if errorlevel 1 echo one> E:\\" + std::string(run.name) + ".RC1\r\n";
            batch += "if errorlevel 2 echo two> E:\\" + std::string(run.name) + ".RC2\r\n";
            batch += "e:\r\n";
        }
        batch += "exit\r\n";
        test_files::run_dosbox_batch(run_dir, batch, 'e', 300);
    }
};

TEST_P(DosRuns, FollowTheInstallersDialogue)
{
    const InstallRun& run = GetParam();
    run_on_host(run);
    for (DosMode mode : test_files::DOS_MODES) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string out = dos_root(mode) + "/RUN/" + run.name;
        ASSERT_TRUE(test_files::exists(out + ".OUT")) << "the DOSBox run did not reach " << run.name;
        EXPECT_EQ(test_files::read(out + ".OUT"), run.output());
        if (run.interrupted)   // DOS ends it with exit code 0
            EXPECT_TRUE(test_files::read(out + ".RC1").empty());
        else
            EXPECT_FALSE(test_files::read(out + ".RC1").empty() || !test_files::read(out + ".RC2").empty())
                << "every run ends with exit code 1";
        // The same run on the host leaves the same files, the DOS programs
        // aside, whose images differ.
        for (const char* drive : {"C", "D"}) {
            Tree dos = read_tree(dos_root(mode) + "/" + run.name + "/" + drive);
            Tree host = read_tree(host_dir(run) + "/" + drive);
            for (Tree* tree : {&dos, &host}) {
                for (auto& [path, content] : *tree) {
                    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".EXE") == 0)
                        content = "(program)";
                }
            }
            test_files::expect_trees_equal(dos, host, drive);
        }
        EXPECT_EQ(test_files::read(out + ".OUT"), test_files::read(host_dir(run) + "/OUT.TXT"));
    }
    // Interpreted, the installer does what it does natively, byte for byte.
    for (const char* drive : {"C", "D"})
        EXPECT_TRUE(dos_tree(run.name, drive, DosMode::Interpreted) == dos_tree(run.name, drive, DosMode::Native))
            << "drive " << drive << " differs";
    for (const char* result : {".OUT", ".RC1", ".RC2"})
        EXPECT_EQ(test_files::read(dos_root(DosMode::Interpreted) + "/RUN/" + run.name + result),
                  test_files::read(dos_root(DosMode::Native) + "/RUN/" + run.name + result));
}

INSTANTIATE_TEST_SUITE_P(Runs, DosRuns, testing::ValuesIn(dos_runs()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Faults, DosRuns, testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Installed, the application starts as its users start it: KD5 runs the
// batch file, which runs the launcher in \kd500, which runs the modules.
void expect_start_from_kd5(DosMode mode)
{
    const std::string dir = build_dir() + "/test/application-dos/" + test_files::mode_name(mode);
    test_files::remove_tree(dir);
    test_files::make_directory(dir + "/C");
    test_files::make_directory(dir + "/RUN");
    make_dos_diskette(dir + "/ALL.IMG", mode);
    test_files::write(dir + "/RUN/KEYS.TXT", "yc\nykkkyk");
    test_files::write(dir + "/RUN/START.BAT", "@echo off\r\necho 1 0 0> C:\\KD500\\PLAN.TXT\r\nc:\r\ncall KD5\r\nexit\r\n");
    test_files::run_dosbox(dir + "/RUN", {"mount c \"" + dir + "/C\"", "imgmount a \"" + dir + "/ALL.IMG\" -t floppy",
                                         "a:", "INSTALL < E:\\KEYS.TXT > E:\\OUT.TXT", "E:\\START.BAT"},
                           'e');
    std::vector<std::string> started;
    for (const std::string& line : test_files::lines(test_files::read(dir + "/C/KD500/LOG.TXT")))
        started.push_back(line.substr(0, line.find(" env=")));
    const std::vector<std::string> expected = {"KDS.EXE [ P] count=2 cr=yes fcb=blank",
                                               "KDSREP.EXE [] count=0 cr=yes fcb=blank",
                                               "KDS.EXE [ P] count=2 cr=yes fcb=blank"};
    EXPECT_EQ(started, expected);
}

TEST(DosApplication, StartsFromKd5AfterAnInstallation)
{
    all_disk();
    test_files::in_each_dos_mode([](DosMode mode) {
        SCOPED_TRACE(test_files::mode_name(mode));
        expect_start_from_kd5(mode);
    });
}

}  // namespace

namespace {

// Standard input from NUL never yields a key: the run ends at the first
// question, as at the end of a file, instead of waiting for ever.
TEST(InputFromNul, EndsTheRunAtTheFirstQuestion)
{
    const std::string expected = screen(REQUIREMENTS_SCREEN) +
                                 text_mode("\nDo you have the required diskettes? (Y/N): \n") +
                                 error_line("No more input: the installation stops here");
    for (DosMode mode : test_files::DOS_MODES) {
        const std::string dir = build_dir() + "/test/input-from-nul/" + test_files::mode_name(mode);
        test_files::remove_tree(dir);
        test_files::make_directory(dir + "/E");
        make_dos_diskette(dir + "/ALL.IMG", mode);
        test_files::run_dosbox(dir + "/E",
                               {"imgmount a \"" + dir + "/ALL.IMG\" -t floppy", "a:", "INSTALL < NUL > E:\\OUT.TXT",
                                "if errorlevel 1 echo one> E:\\RC1.TXT"},
                               'e');
        EXPECT_EQ(test_files::read(dir + "/E/OUT.TXT"), expected) << test_files::mode_name(mode);
        EXPECT_EQ(test_files::read(dir + "/E/RC1.TXT"), "one\r\n") << test_files::mode_name(mode);
    }

    make_distribution();
    const int status = test_files::run("cd '" + DISTRIBUTION + "/ALL' && DOS_DRIVE_A=. '" + build_dir() +
                                       "/host/install' < /dev/null > '" + build_dir() +
                                       "/test/input-from-nul/HOST.TXT'");
    EXPECT_EQ(test_files::read(build_dir() + "/test/input-from-nul/HOST.TXT"), expected) << "host";
    EXPECT_EQ(status, 1);
}

}  // namespace
