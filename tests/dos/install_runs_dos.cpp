// The runs in DOSBox, natively and interpreted, each against the same
// run on the host; the installed application started as its users start
// it; input from NUL.
#include "install_runs.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace install_runs {
namespace {

using namespace transcript;
using test_files::build_dir;
using test_files::names;
using test_files::read_tree;
using test_files::write_tree;

const test_files::DosSessions SESSIONS("runs-dos");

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
            source = build_dir() + "/dos/sample/PROBE.EXE";
        files.push_back({name, "", source});
    }
    // Where a run starts that has drive A's current directory elsewhere.
    files.push_back({"SUB/", ""});
    for (const auto& [name, content] : namesakes())
        files.push_back({"SUB/" + name, content});
    test_files::make_diskette(image, files, "DISK1");
}

// A drive's tree after a run in a mode, the installed copies of the DOS
// programs put back as the build made them.
Tree dos_tree(const std::string& run, const std::string& drive, DosMode mode)
{
    Tree tree = read_tree(SESSIONS.dir(mode) + "/" + run + "/" + drive);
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
        all_disk();   // made once, before the two sessions start
        SESSIONS.run(run_session);
    }

    static void run_session(const std::string& root, DosMode mode)
    {
        const std::string run_dir = root + "/RUN";
        test_files::make_directory(run_dir);
        const std::string image = root + "/ALL.IMG";
        make_dos_diskette(image, mode);
        test_files::copy(build_dir() + "/dos/tests/FAULT.COM", run_dir + "/FAULT.COM", false);
        test_files::copy(build_dir() + "/dos/tests/DIRTY.COM", run_dir + "/DIRTY.COM", false);
        test_files::copy_dos_program(build_dir() + "/dos/INSTALL.EXE", run_dir + "/INSTALL.EXE", mode);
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
            if (run.a_blank) {
                write_tree(dir + "/A", {});
                batch += "mount -u a\r\nmount a \"" + dir + "/A\" -t floppy\r\n";
            }
            batch += run.from_c ? "c:\r\n" : "a:\r\n";
            if (run.from_a_subdirectory)
                batch += "cd a:\\SUB\r\n";
            // The installer's memory as another program left it, not as
            // a fresh emulator gives it; then the fault, if any, is set.
            batch += "E:\\DIRTY\r\nE:\\FAULT " + std::string(run.fault ? run.fault : "0 0 0") + "\r\n";
            if (run.long_comspec)
                batch += "set COMSPEC=" + LONG_DOS_COMSPEC + "\r\n";
            if (run.comspec_length)
                batch += "set COMSPEC=" + comspec_of(run.comspec_length) + "\r\n";
            batch += run.a_blank ? "E:\\INSTALL" : "A:\\INSTALL";
            for (const std::string& word : run.words)
                batch += " " + word;
            batch += " < E:\\" + std::string(run.name) + ".KEY > E:\\" + run.name + ".OUT\r\n";
            if (run.long_comspec || run.comspec_length)
                batch += "set COMSPEC=Z:\\COMMAND.COM\r\n";
            batch += "if errorlevel 1 echo one> E:\\" + std::string(run.name) + ".RC1\r\n";
            batch += "if errorlevel 2 echo two> E:\\" + std::string(run.name) + ".RC2\r\n";
            if (run.from_a_subdirectory)
                batch += "cd a:\\\r\n";
            if (run.a_blank)
                batch += "mount -u a\r\nimgmount a \"" + image + "\" -t floppy\r\n";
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
        const std::string out = SESSIONS.dir(mode) + "/RUN/" + run.name;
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
            Tree dos = read_tree(SESSIONS.dir(mode) + "/" + run.name + "/" + drive);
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
        EXPECT_EQ(test_files::read(SESSIONS.dir(DosMode::Interpreted) + "/RUN/" + run.name + result),
                  test_files::read(SESSIONS.dir(DosMode::Native) + "/RUN/" + run.name + result));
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
}

}  // namespace
}  // namespace install_runs
