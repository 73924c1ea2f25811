// The runs' table, and a run on the host, which both runners use.
#include "install_runs.h"

#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <map>

namespace install_runs {

using namespace transcript;
using test_files::build_dir;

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
std::string disk_1_programs(char letter, const Failures& programs = {}, const std::string& told = "")
{
    return banner("Disk 1 of 4", letter) + copied(names(all_disk(), ".EXE"), programs, told);
}

// The one diskette's names, but `left_out`.
std::vector<std::string> disk_names(const std::string& left_out = "")
{
    std::vector<std::string> all = names(all_disk());
    std::erase(all, left_out);
    return all;
}

std::string disks_2_to_4(char letter, const std::string& left_out = "")
{
    std::string out;
    for (int disk = 2; disk <= 4; ++disk)
        out += disk_request(disk) + banner("Disk " + std::to_string(disk) + " of 4", letter) +
               copied(disk_names(left_out));
    return out;
}

std::string demo_data(char letter, const std::string& demo_answer, const std::string& left_out = "")
{
    std::string out = demo_warning(demo_answer);
    if (demo_answer == "y")
        out += demo_request() + banner("Demo Data", letter) + copied(disk_names(left_out));
    return out;
}

std::string full_copies(char letter, const std::string& demo_answer, const Failures& batch = {},
                        const Failures& programs = {})
{
    return creating() + batch_banner() + copied({"KD5.BA1"}, batch) + disk_1_programs(letter, programs) +
           disks_2_to_4(letter) + demo_data(letter, demo_answer);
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

const std::string LONG_COMSPEC_LINE = "COMSPEC is longer than 127 characters: the file is not listed\n";
const std::string NO_INTERPRETER_LINE = "COMSPEC cannot be run: the file is not listed\n";

// Host: a COMSPEC whose first 127 characters name the stand-in interpreter.
std::string long_host_comspec()
{
    const std::string dir = build_dir() + "/test/comspec/";
    const std::string cut = dir + std::string(127 - dir.size() - 8, 'x') + "/command";
    test_files::make_directory(cut.substr(0, cut.size() - 8));
    test_files::copy(build_dir() + "/host/command", cut, true);
    return cut + std::string(22, 'y');
}

const std::string LONG_DOS_COMSPEC = "Z:\\COMMAND.COM" + std::string(135, 'X');

std::string comspec_of(uint16_t length)
{
    return LONG_DOS_COMSPEC.substr(0, length);
}

void PrintTo(const InstallRun& run, std::ostream* out)
{
    *out << run.name;
}

const char* const EXACT_SPACE = "500,1,4000,3000";   // 1,500,000 bytes free
const char* const SHORT_SPACE = "500,1,4000,2999";

// `install config` over OLD_CONFIG, each statement said to be there,
// with a COMSPEC of `length` characters; the listing shows `listed`.
InstallRun comspec_edge(const char* name, uint16_t length, const std::string& listed)
{
    return {.name = name,
            .words = {"config"},
            .keys = "kyyy",
            .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
            .output = [=] { return screen(WELCOME_SCREEN) + welcome() + config_listing(listed, "yyy") +
                                   screen(COMPLETE_SCREEN); },
            .c_after = [] { return Tree{{"CONFIG.SYS", OLD_CONFIG}}; },
            .comspec_length = length};
}

// A first installation to C with no CONFIG.SYS there: Disk 1's is copied.
std::string first_installation_on_c()
{
    return opening() + target('C') + full_copies('C', "y") + config_copy() + screen(REBOOT_SCREEN) +
           screen(COMPLETE_SCREEN);
}

Tree installed_on_c_with_disk_1s_config()
{
    Tree t = installed('C');
    t["CONFIG.SYS"] = all_disk().at("CONFIG.SYS");
    return t;
}

const std::vector<InstallRun> RUNS = {
    // A first installation on exactly the space it needs; CONFIG.SYS missing.
    {.name = "FULLC",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output = first_installation_on_c,
     .c_after = installed_on_c_with_disk_1s_config},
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
    // Started in drive A's subdirectory: the files listed in its root are
    // the files copied, not their namesakes where the installer started.
    {.name = "FROMSUB",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .from_a_subdirectory = true,
     .output = first_installation_on_c,
     .c_after = installed_on_c_with_disk_1s_config},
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
    // Started from the hard disk with no Disk 1 in drive A: it is asked for
    // before anything else, and again while it is not there.
    {.name = "FROMCNO1",
     .keys = "k",
     .from_c = true,
     .a_blank = true,
     .output = [] { return disk_request(1) + disk_request(1) + error_line("No more input: the installation stops here"); }},
    // A directory named KD5.BAT in the root does not take the batch file
    // in: the copy fails, and the run is not complete.
    {.name = "BATDIR",
     .keys = "yc\nykkkyk",
     .c_before = {{"KD5.BAT/", ""}},
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') + full_copies('C', "y", {{"KD5.BA1", "error on file: C:\\kd5.bat"}}) +
                    config_copy() + screen(REBOOT_SCREEN) + not_complete(1) + screen(RESTART_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed_on_c_with_disk_1s_config();
             t.erase("KD5.BAT");
             t["KD5.BAT/"] = "";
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
             return Tree{{"CONFIG.SYS", OLD_CONFIG + "FILES=20\r\nBUFFERS=14\r\nDEVICE=ANSI.SYS\r\n\x1a"}};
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
    // At the edge of the buffer: 127 characters are handed on (here
    // naming no program, so nothing is listed), 128 are refused.
    comspec_edge("COMSP127", 127, text_mode(NO_INTERPRETER_LINE)),
    comspec_edge("COMSP128", 128, text_mode(LONG_COMSPEC_LINE)),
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
                           config_listing(OLD_CONFIG, "nyy", {after_first_answer}) + steps_failed(1) +
                           screen(RESTART_SCREEN);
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
    config_fault("FAPSEEK", "42 1 5", "read error, nothing added: C:\\config.sys\n"),
    config_fault("FAPWRITE", "40 4 5", "write error, nothing added: C:\\config.sys\n"),
    config_fault("FAPCLOSE", "3E 1 5", "write error, nothing added: C:\\config.sys\n"),
    // The copy of Disk 1's CONFIG.SYS (the 2nd write is the copy's).
    config_copy_fault("FCFOPEN", "3D 1 5", "\r\nopen error on file: a:\\CONFIG.SYS"),
    config_copy_fault("FCFCREAT", "5B 1 5", "\r\nCONFIG.SYS\r\nerror on file: C:\\config.sys"),
    config_copy_fault("FCFREAD", "3F 1 5", "\r\nCONFIG.SYS\r\nread error, copy removed: C:\\config.sys"),
    config_copy_fault("FCFWRITE", "40 2 5", "\r\nCONFIG.SYS\r\nwrite error, copy removed: C:\\config.sys"),
    // The 2nd close is the copy's (the source is closed first).
    config_copy_fault("FCFCLOSE", "3E 2 5", "\r\nCONFIG.SYS\r\nwrite error, copy removed: C:\\config.sys"),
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
                    full_copies('C', "y", {}, {{"KDS.EXE", "error on file: C:\\kd500\\KDS.EXE"}}) + config_copy() +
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
                    full_copies('C', "y", {{"KD5.BA1", "write error, copy removed: C:\\kd5.bat"}}) + config_copy() +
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
    // A look that fails is no answer: CONFIG.SYS is not taken for missing
    // when the look at it fails (error 53h, a Fail at DOS's prompt), nor
    // created anew when its open says it is not there.
    {.name = "FCFGLOOK",
     .words = {"config"},
     .keys = "k",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + error_line("search error on file: C:\\config.sys") +
                    steps_failed(1) + screen(RESTART_SCREEN);
         },
     .c_after = [] { return Tree{{"CONFIG.SYS", OLD_CONFIG}}; },
     .fault = "43 1 83"},
    config_fault("FAPNOTF", "3D 1 2", "error on file: C:\\config.sys\n"),
    // A search that fails lists no file as none: the batch file's (the
    // 2nd find first), a listing cut short (the 2nd find next: Disk 1's
    // programs after the first), the data already there (the 10th).
    {.name = "FFINDBAT",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') + creating() + batch_banner() +
                    copied({}, {}, search_error("a:\\kd5.ba1")) + disk_1_programs('C') + disks_2_to_4('C') +
                    demo_data('C', "y") + config_copy() + screen(REBOOT_SCREEN) + steps_failed(1) +
                    screen(RESTART_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed_on_c_with_disk_1s_config();
             t.erase("KD5.BAT");
             return t;
         },
     .fault = "4E 2 31"},
    {.name = "FNEXTEXE",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') + creating() + batch_banner() + copied({"KD5.BA1"}) +
                    banner("Disk 1 of 4", 'C') +
                    copied({names(all_disk(), ".EXE").front()}, {}, search_error("a:\\*.exe")) +
                    disks_2_to_4('C') + demo_data('C', "y") + config_copy() + screen(REBOOT_SCREEN) +
                    steps_failed(1) + screen(RESTART_SCREEN);
         },
     .c_after = installed_on_c_with_disk_1s_config,
     .fault = "4F 2 31"},
    {.name = "FDATALK",
     .keys = "yc\nykkkyyy",
     .c_before = {{"KD500/", ""}, {"KD500/CHAIN.FLE", "my data"}, {"CONFIG.SYS", OLD_CONFIG}},
     .output =
         [] {
             return opening() + target('C') + creating() + batch_banner() + copied({"KD5.BA1"}) +
                    disk_1_programs('C') + disks_2_to_4('C') +
                    error_line("search error on file: C:\\kd500\\chain.fle") + config_listing(OLD_CONFIG, "yyy") +
                    steps_failed(1) + screen(RESTART_SCREEN);
         },
     .c_after = [] { return installed('C', {{"CONFIG.SYS", OLD_CONFIG}}); },
     .fault = "4E 10 83"},
    {.name = "FMKDIR",
     .keys = "yc\ny",
     .output = [] { return opening() + target('C') + creating() + error_line("Cannot Create kd500  sub-directory"); },
     .fault = "39 1 5"},
};

const std::vector<InstallRun> HOST_ONLY_RUNS = {
    // Disk 1 without the batch file, or without the CONFIG.SYS that C
    // lacks: the file named is not there, so it is not copied.
    {.name = "NOBATCH",
     .keys = "yc\nykkkyk",
     .c_space = EXACT_SPACE,
     .output =
         [] {
             return opening() + target('C') + creating() + batch_banner() + copied({}, {}, not_found("a:\\kd5.ba1")) +
                    disk_1_programs('C') + disks_2_to_4('C', "KD5.BA1") + demo_data('C', "y", "KD5.BA1") +
                    config_copy() + screen(REBOOT_SCREEN) + not_complete(1) + screen(RESTART_SCREEN);
         },
     .c_after =
         [] {
             Tree t = installed_on_c_with_disk_1s_config();
             t.erase("KD5.BAT");
             t.erase("KD500/KD5.BA1");
             return t;
         },
     .a_missing = {"KD5.BA1"}},
    {.name = "NOCONFIG",
     .words = {"config"},
     .keys = "k",
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + config_copy_failing(text_mode(not_found("a:\\config.sys"))) +
                    not_complete(1) + screen(RESTART_SCREEN);
         },
     .a_missing = {"CONFIG.SYS"}},
    // A COMSPEC relative to the current directory, as a user may set it:
    // a DOS path, not there, and the user is told so.
    {.name = "RELCOMSP",
     .words = {"config"},
     .keys = "kyyy",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
     .output = [] { return screen(WELCOME_SCREEN) + welcome() + config_listing(text_mode(NO_INTERPRETER_LINE), "yyy") +
                           screen(COMPLETE_SCREEN); },
     .c_after = [] { return Tree{{"CONFIG.SYS", OLD_CONFIG}}; },
     .comspec = "build/host/command"},
    // Out of file descriptors: the look for Disk 1 fails, is told once,
    // and the run ends, where it asked for Disk 1 at every key.
    {.name = "FEWFDS",
     .keys = "kkk",
     .from_c = true,
     .output = [] { return error_line("search error on file: a:\\kds.exe") + steps_failed(1) + screen(RESTART_SCREEN); },
     .descriptor_limit = 6},
    // A drive that says its sectors hold no bytes: the room is not
    // reckoned by it, and nothing divides by zero.
    {.name = "ZEROSECT",
     .words = {"config"},
     .keys = "knnn",
     .c_before = {{"CONFIG.SYS", OLD_CONFIG}},
     .c_space = "0,1,4000,3000",
     .output =
         [] {
             return screen(WELCOME_SCREEN) + welcome() + config_listing(OLD_CONFIG, "nnn") + screen(REBOOT_SCREEN) +
                    screen(COMPLETE_SCREEN);
         },
     .c_after = [] { return Tree{{"CONFIG.SYS", OLD_CONFIG + "FILES=20\r\nBUFFERS=14\r\nDEVICE=ANSI.SYS\r\n"}}; }},
};

Tree namesakes()
{
    Tree tree;
    for (const std::string& name : names(all_disk()))
        tree[name] = "a namesake in \\SUB";
    return tree;
}

Tree no_files()
{
    return {};
}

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
    if (run.a_blank)
        write_tree(dir + "/A", {});
    test_files::write(dir + "/KEYS.TXT", run.keys);
    // A run started in A:\SUB, or with a blank diskette, has a drive A of
    // its own.
    std::string a = run.a_blank ? dir + "/A" : DISTRIBUTION + "/ALL", start = run.from_c ? dir + "/C" : a;
    if (run.from_a_subdirectory) {
        a = dir + "/A";
        write_tree(a, all_disk());
        write_tree(a + "/SUB", namesakes());
        start = a + "/SUB";
    }
    if (!run.a_missing.empty()) {
        Tree disk = all_disk();
        for (const std::string& name : run.a_missing)
            disk.erase(name);
        a = start = dir + "/A";
        write_tree(a, disk);
    }
    std::string command = "cd '" + start + "' && DOS_DRIVE_A='" + a + "' DOS_DRIVE_C='" + dir + "/C' DOS_DRIVE_D='" +
                          dir + "/D' ";
    if (run.host_only_without_comspec)
        command += "env -u COMSPEC ";
    else if (run.comspec)
        command += "COMSPEC='" + std::string(run.comspec) + "' ";
    else if (run.comspec_length)
        command += "COMSPEC='" + comspec_of(run.comspec_length) + "' ";
    else
        command += "COMSPEC='" + (run.long_comspec ? long_host_comspec() : build_dir() + "/host/command") + "' ";
    if (run.c_space)
        command += "DOS_DRIVE_C_SPACE=" + std::string(run.c_space) + " ";
    if (run.fault)
        command += "DOS_FAULT='" + std::string(run.fault) + "' DOS_FAULT_MARK='" + dir + "/FAULT.MET' ";
    // A run that hangs ends (status 124) rather than hold up every run
    // after it: the fault sweep makes thousands, some on paths no other
    // test takes.
    command += "timeout -k 5 300 ";
    // The limit set where the installer starts, past the shell's own
    // redirections.
    if (run.descriptor_limit)
        command += "sh -c 'ulimit -n " + std::to_string(run.descriptor_limit) + " && exec \"$0\" \"$@\"' ";
    command += "'" + build_dir() + "/host/install'";
    for (const std::string& word : run.words)
        command += " " + word;
    const int status = test_files::run(command + " < '" + dir + "/KEYS.TXT' > '" + dir + "/OUT.TXT'");
    if (run.interrupted)   // the shell's status for SIGINT, or none when it was the installer
        EXPECT_TRUE(status == 128 + SIGINT || status == -1) << "status " << status;
    else
        EXPECT_EQ(status, 1) << "every run ends with exit code 1";
}

}  // namespace install_runs
