// tools/make-distribution: the sample distribution written where it was
// asked, replacing only what the tool wrote before; an OUTDIR holding
// anything else, or a program that cannot be read, is refused with
// nothing written and nothing lost.
#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using test_files::build_dir;
using test_files::Tree;

// Each test works in a directory of its own name below this one, so none sees another's leavings.
const std::string ROOT = build_dir() + "/test/make-distribution";

using test_files::ToolRun;

// A fresh ROOT/name holding three small stand-ins for the programs, the
// tool run there with these arguments.
std::string fresh_dir(const std::string& name)
{
    const std::string dir = ROOT + "/" + name;
    test_files::remove_tree(dir);
    // The three contents differ, so a tree read back shows which program the tool copied under
    // which name: KDS.EXE must hold "MZ module", never "MZ launcher".
    test_files::write_tree(dir, {{"MODULE", "MZ module"}, {"INSTALLER", "MZ installer"}, {"LAUNCHER", "MZ launcher"}});
    return dir;
}

// The tool's path is quoted but the arguments are not: the shell splits them into words, so ""
// passes none and "OUT MODULE INSTALLER" passes three. Their names are relative to `dir`, where
// the tool runs.
ToolRun run_tool(const std::string& dir, const std::string& arguments)
{
    return test_files::run_in(dir, test_files::shell_quoted(test_files::project_dir() + "/tools/make-distribution") +
                                       " " + arguments);
}

// The arguments of a run that must succeed, in the tool's order: OUTDIR, then the module, the
// installer and the launcher.
const std::string ARGUMENTS = "OUT MODULE INSTALLER LAUNCHER";

// Wrong usage ends with 2, apart from the 1 of a refused OUTDIR or program, and speaks only on the
// messages side; help ends with 0 and speaks only on the other.
TEST(MakeDistribution, HelpGoesToStandardOutputAndWrongUsageIsRefused)
{
    const std::string dir = fresh_dir("usage");
    const ToolRun help = run_tool(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.said.find("OUTDIR MODULE INSTALLER LAUNCHER"), std::string::npos) << help.said;
    EXPECT_NE(help.said.find("Exit codes: 0 written, or this help; 1 "), std::string::npos) << help.said;
    EXPECT_EQ(help.messages, "");

    // In turn: no arguments, one program too few, help with a word too many, one program too many.
    for (const char* wrong : {"", "OUT MODULE INSTALLER", "--help OUT", "OUT MODULE INSTALLER LAUNCHER MORE"}) {
        const ToolRun run = run_tool(dir, wrong);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_EQ(run.said, "") << wrong;
        EXPECT_NE(run.messages.find("usage: "), std::string::npos) << wrong;
        // The runs share one directory, so an OUT made by one wrong call would fail the later ones
        // as well.
        EXPECT_FALSE(test_files::exists(dir + "/OUT")) << wrong;
    }
}

TEST(MakeDistribution, WritesTheFiveDiskettesAndAllAndSaysSo)
{
    const std::string dir = fresh_dir("writes");
    const ToolRun run = run_tool(dir, ARGUMENTS);
    ASSERT_EQ(run.status, 0) << run.messages;
    // The count takes each file once: 6 + 3 + 2 + 2 + 3 = 16 over the four diskettes and DEMO, the
    // second copies in ALL left out.
    EXPECT_EQ(run.said, "wrote 16 files into OUT: DISK1 to DISK4 and DEMO, and all of them in ALL\n");
    EXPECT_EQ(run.messages, "");

    // The texts are compared byte for byte, so their lines must end in CR LF as DOS files do.
    // INSTALL.EXE and LAUNCHER.EXE are on this diskette alone.
    const Tree disk1 = {{"INSTALL.EXE", "MZ installer"},
                        {"LAUNCHER.EXE", "MZ launcher"},
                        {"KDS.EXE", "MZ module"},
                        {"KD5.BA1", "CD \\KD500\r\nLAUNCHER\r\nCD \\\r\n"},
                        {"CONFIG.SYS", "FILES=20\r\nBUFFERS=14\r\nDEVICE=ANSI.SYS\r\n"},
                        {"README.TXT", "Sample distribution, Disk 1 of 4\r\n"}};
    // The one module program goes out under several names, here as KDSREP.EXE and KDSREC.EXE, with
    // the same contents each time.
    const Tree disk2 = {{"KDSREP.EXE", "MZ module"}, {"KDSREC.EXE", "MZ module"}, {"REPORTS.DAT", "report layouts\r\n"}};
    const Tree disk3 = {{"KDSDIS.EXE", "MZ module"}, {"SCREENS.DAT", "screen layouts\r\n"}};
    const Tree disk4 = {{"KDSBLD.EXE", "MZ module"}, {"INDEX.DAT", "index rules\r\n"}};
    const Tree demo = {{"CHAIN.FLE", "demonstration chain\r\n"},
                       {"LEDGER.DAT", "demonstration ledger\r\n"},
                       {"ACCOUNTS.DAT", "demonstration accounts\r\n"}};
    Tree all;
    // The pairs hold pointers, so no tree is copied, and the names decay to const char*, which
    // gives "DEMO" and "DISK1" the same pair type, as the braced list needs.
    for (const auto& [disk, files] : {std::pair{"DISK1", &disk1}, std::pair{"DISK2", &disk2},
                                      std::pair{"DISK3", &disk3}, std::pair{"DISK4", &disk4},
                                      std::pair{"DEMO", &demo}}) {
        // Whole trees are compared, so a file too many fails as well as one missing or changed.
        test_files::expect_trees_equal(test_files::read_tree(dir + "/OUT/" + disk), *files, disk);
        // No name occurs on two diskettes, so the union keeps all 16 files and nothing is dropped
        // as a duplicate.
        all.insert(files->begin(), files->end());
    }
    test_files::expect_trees_equal(test_files::read_tree(dir + "/OUT/ALL"), all, "ALL");
}

// What the tool wrote, whole or in part, it replaces; an empty OUTDIR is
// taken as an absent one.
TEST(MakeDistribution, ReplacesItsOwnDistribution)
{
    const std::string dir = fresh_dir("replaces");
    ASSERT_EQ(run_tool(dir, ARGUMENTS).status, 0);
    const Tree first = test_files::read_tree(dir + "/OUT");
    // One file altered and one gone: OUT still holds only names the tool writes, so it must be
    // taken as the tool's own and come back whole.
    test_files::write(dir + "/OUT/DISK2/REPORTS.DAT", "changed");
    test_files::run("rm " + test_files::shell_quoted(dir + "/OUT/DISK1/INSTALL.EXE"));
    const ToolRun again = run_tool(dir, ARGUMENTS);
    EXPECT_EQ(again.status, 0) << again.messages;
    test_files::expect_trees_equal(test_files::read_tree(dir + "/OUT"), first, "OUT written again");

    // Removed and made again, OUT exists with nothing in it, which must give the same tree as the
    // first run into no OUT at all.
    test_files::remove_tree(dir + "/OUT");
    test_files::make_directory(dir + "/OUT");
    EXPECT_EQ(run_tool(dir, ARGUMENTS).status, 0);
    test_files::expect_trees_equal(test_files::read_tree(dir + "/OUT"), first, "OUT, empty before");
}

// Each refusal names what it refused, and OUTDIR is left as it was.
TEST(MakeDistribution, RefusesWhatItDidNotWriteAndProgramsItCannotRead)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> before;   // with a distribution in OUT
        const char* arguments;
        const char* message;
    };
    // Three cases put something foreign into OUT, at its top, inside a diskette and as a
    // directory; one names a file as OUTDIR; three name a program that cannot be read. The last of
    // these passes OUT itself as the installer, a directory that exists because each case starts
    // from a finished distribution.
    const Case cases[] = {
        {"a file of its own in OUTDIR", [](const std::string& dir) { test_files::write(dir + "/OUT/NOTES.TXT", "mine"); },
         "OUT MODULE INSTALLER LAUNCHER", "OUT holds NOTES.TXT, which this tool did not write; nothing written"},
        {"a file of its own in a diskette",
         [](const std::string& dir) { test_files::write(dir + "/OUT/DISK2/MINE.DAT", "mine"); },
         "OUT MODULE INSTALLER LAUNCHER", "OUT holds DISK2/MINE.DAT, which this tool did not write; nothing written"},
        {"a directory of its own", [](const std::string& dir) { test_files::make_directory(dir + "/OUT/DISK5"); },
         "OUT MODULE INSTALLER LAUNCHER", "OUT holds DISK5, which this tool did not write; nothing written"},
        {"OUTDIR a file", [](const std::string& dir) { test_files::write(dir + "/NOTES.TXT", "mine"); },
         "NOTES.TXT MODULE INSTALLER LAUNCHER", "NOTES.TXT is not a directory; nothing written"},
        {"the module missing", [](const std::string&) {}, "OUT NO-MODULE INSTALLER LAUNCHER",
         "cannot read NO-MODULE; nothing written"},
        {"the launcher missing", [](const std::string&) {}, "OUT MODULE INSTALLER NO-LAUNCHER",
         "cannot read NO-LAUNCHER; nothing written"},
        {"the installer a directory", [](const std::string&) {}, "OUT MODULE OUT LAUNCHER",
         "cannot read OUT; nothing written"},
    };
    for (const Case& c : cases) {
        const std::string dir = fresh_dir("refuses");
        // A good run first, so that there is a distribution to lose when the next run is refused.
        ASSERT_EQ(run_tool(dir, ARGUMENTS).status, 0);
        c.before(dir);
        // Taken after the case's own change and over the whole directory, so the foreign file, the
        // programs and a NOTES.TXT beside OUT are all guarded. SAID.TXT and MESSAGES.TXT may
        // differ from run to run and are left out of both trees.
        Tree before = test_files::read_tree(dir);
        before.erase("SAID.TXT");
        before.erase("MESSAGES.TXT");
        const ToolRun run = run_tool(dir, c.arguments);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.said, "") << c.name;
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << c.name << ": " << run.messages;
        Tree after = test_files::read_tree(dir);
        after.erase("SAID.TXT");
        after.erase("MESSAGES.TXT");
        test_files::expect_trees_equal(after, before, c.name);
    }

    // Into an absent OUTDIR, a missing program leaves no OUTDIR.
    const std::string dir = fresh_dir("refuses-absent");
    // The loop above always has an OUT in place, so only this run, in a directory without one, can
    // show that a refusal does not create it.
    EXPECT_EQ(run_tool(dir, "OUT NO-MODULE INSTALLER LAUNCHER").status, 1);
    EXPECT_FALSE(test_files::exists(dir + "/OUT"));
}

}  // namespace
