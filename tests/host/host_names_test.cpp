// The host's model of DOS names, called directly: 8.3 validity, the name
// a new entry gets, pattern matching, the resolver's outcomes and its
// confinement to the drive, searches, and listings that see what another
// process changes.
#include "beneath.h"
#include "dos_names.h"
#include "dos_services.h"
#include "listings.h"
#include "resolver.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(DosNames, ValidityNewNamesAndPatterns)
{
    const struct {
        const char* name;
        bool valid;
    } validity[] = {
        {"KDS.EXE", true},   {"kds.exe", true},  {"LONGNAME.TXT", true}, {"A", true},       {".", true},
        {"..", true},        {"LONGNAMES", false}, {"A.TEXT", false},    {"A.", false},     {".PROFILE", false},
        {"A.B.C", false},    {"A B", false},     {"A+B", false},         {"A\tB", false},   {"", false},
        {"\x7f", false},     {"\x90.EXE", false}, {"[X].TXT", false},
    };
    for (const auto& c : validity)
        EXPECT_EQ(host::is_dos_name(c.name), c.valid) << c.name;

    const struct {
        const char* asked;
        const char* made;
    } new_names[] = {
        {"longname.text", "LONGNAME.TEX"}, {"kd5.bat", "KD5.BAT"}, {"verylongname", "VERYLONG"},
        {"a b", ""},                       {"x.", ""},             {"", ""},
    };
    for (const auto& c : new_names)
        EXPECT_EQ(host::new_dos_name(c.asked), c.made) << c.asked;

    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } patterns[] = {
        {"KDS.EXE", "*.EXE", true},      {"kds.exe", "*.EXE", true},      {"KDS.EXE", "*.*", true},
        {"KDS", "*.*", true},            {"KDS.EXE", "KDS", false},       {"KDS.EXE", "*", false},
        {"KDS", "*", true},              {"KDS.EXE", "k?s.e*", true},     {"KD.EXE", "KD?.EXE", true},
        {"KDSX.EXE", "KD?.EXE", false},  {"F0000001.TXT", "F*.TXT", true}, {"0001", "0*", true},
        {"KDS.EXE", "KDS.EXE", true},    {"KDS.EXE", "KDS.EX", false},    {"LONGNAME.TXT", "LONGNAMEX.TXT", true},
    };
    for (const auto& c : patterns)
        EXPECT_EQ(host::matches_pattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
}

// Drive C a scratch tree, D a directory beside it (off drive C).
class Resolver : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = test_files::build_dir() + "/test/names/" + testing::UnitTest::GetInstance()->current_test_info()->name();
        test_files::remove_tree(dir_);
        test_files::write_tree(dir_ + "/C", {{"KD500/", ""}, {"KD500/KDS.EXE", "k"}, {"lower.exe", "l"},
                                             {"longfilename.exe", "x"}, {"FILE.TXT", "f"},
                                             {"OUT", test_files::link_to("../D")}, {"IN", test_files::link_to("KD500")},
                                             {"DANGLE", test_files::link_to("nowhere")},
                                             {"KD500/UP", test_files::link_to("../FILE.TXT")},
                                             {"KD500/ESC", test_files::link_to("../../D/PROG.EXE")},
                                             {"CHAIN", test_files::link_to("IN")}, {"LOOP", test_files::link_to("LOOP")},
                                             {"BACKIN", test_files::link_to("../C/FILE.TXT")}});
        test_files::write_tree(dir_ + "/D", {{"PROG.EXE", "p"}});
        setenv("DOS_DRIVE_C", (dir_ + "/C").c_str(), 1);
        saved_ = fs::current_path();
        fs::current_path(dir_ + "/C/KD500");
    }
    void TearDown() override
    {
        fs::current_path(saved_);
        unsetenv("DOS_DRIVE_C");
    }

    std::string root() const { return fs::canonical(dir_ + "/C").string(); }

    std::vector<std::string> search(const char* pattern)
    {
        std::vector<std::string> names;
        dos::FindRecord record;
        for (uint16_t error = dos::find_first(pattern, dos::ATTRIBUTE_DIRECTORY, &record); error == 0;
             error = dos::find_next(&record))
            names.push_back(record.name);
        return names;
    }

    std::string dir_;
    fs::path saved_;
};

TEST_F(Resolver, OutcomesAndConfinement)
{
    using R = host::Resolved;
    const struct {
        const char* path;
        R::Outcome outcome;
        const char* host_path;   // below the drive's root; "-": not looked at
        bool program = false;
    } cases[] = {
        {"C:\\KD500\\KDS.EXE", R::Found, "KD500/KDS.EXE"},
        {"c:/kd500/kds.exe", R::Found, "KD500/KDS.EXE"},
        {"C:\\LOWER.EXE", R::Found, "lower.exe"},
        {"C:\\", R::Found, ""},
        {"C:\\KD500\\", R::Found, "KD500"},
        {"C:\\KD500\\.\\KDS.EXE", R::Found, "KD500/KDS.EXE"},
        {"C:\\longfilename.exe", R::Hidden, "-"},
        {"C:\\NEWNAME.TEXT", R::Missing, "NEWNAME.TEX"},
        {"C:\\LONGFILE.EXE", R::Missing, "LONGFILE.EXE"},
        {"C:\\A B", R::BadName, "-"},
        {"C:\\NODIR\\X", R::NoPath, "-"},
        {"C:\\FILE.TXT\\X", R::NoPath, "-"},
        // The current directory, from the working directory.
        {"KDS.EXE", R::Found, "KD500/KDS.EXE"},
        {"C:KDS.EXE", R::Found, "KD500/KDS.EXE"},
        {"..\\FILE.TXT", R::Found, "FILE.TXT"},
        // ".." stops at the root; a link off the drive hides its name.
        {"C:\\..\\..\\D\\PROG.EXE", R::NoPath, "-"},
        {"C:\\OUT", R::Hidden, "-"},
        {"C:\\OUT\\PROG.EXE", R::NoPath, "-"},
        {"C:\\DANGLE", R::Hidden, "-"},
        {"C:\\IN\\KDS.EXE", R::Found, "IN/KDS.EXE"},
        // Links on the drive, followed by what they name: up and down,
        // through another link, by the drive's real path; never above the
        // root, even to come back, nor round in a loop.
        {"C:\\KD500\\UP", R::Found, "KD500/UP"},
        {"C:\\CHAIN\\KDS.EXE", R::Found, "CHAIN/KDS.EXE"},
        {"C:\\ABS\\KDS.EXE", R::Found, "ABS/KDS.EXE"},
        {"C:\\KD500\\ESC", R::Hidden, "-"},
        {"C:\\BACKIN", R::Hidden, "-"},
        {"C:\\LOOP", R::Hidden, "-"},
        // A link on the way to a link's own text (IN, then UP's ".."),
        // and links to "." and "..", on the way too (ROUND: SELF/..): the
        // one at the root leads off it.
        {"C:\\IN\\UP", R::Found, "IN/UP"},
        {"C:\\KD500\\SELF\\KDS.EXE", R::Found, "KD500/SELF/KDS.EXE"},
        {"C:\\KD500\\ROUND", R::Found, "KD500/ROUND"},
        {"C:\\KD500\\PARENT\\FILE.TXT", R::Found, "KD500/PARENT/FILE.TXT"},
        {"C:\\ABOVE", R::Hidden, "-"},
        {"Q:\\X", R::InvalidDrive, "-"},
        {"1:\\X", R::InvalidDrive, "-"},
        // Programs by the same rules.
        {"KDS.EXE", R::Found, "KD500/KDS.EXE", true},
        {"..\\..\\D\\PROG.EXE", R::NoPath, "-", true},
        {"..\\OUT\\PROG.EXE", R::NoPath, "-", true},
        {"..\\IN\\KDS.EXE", R::Found, "IN/KDS.EXE", true},
    };
    ASSERT_EQ(symlink((root() + "/KD500").c_str(), (dir_ + "/C/ABS").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir_ + "/C/KD500/SELF").c_str()), 0);
    ASSERT_EQ(symlink("SELF/../FILE.TXT", (dir_ + "/C/KD500/ROUND").c_str()), 0);
    ASSERT_EQ(symlink("..", (dir_ + "/C/KD500/PARENT").c_str()), 0);
    ASSERT_EQ(symlink("..", (dir_ + "/C/ABOVE").c_str()), 0);
    // The kernel's resolution beneath the root, and the walk that stands
    // in where the kernel has none.
    for (bool by_kernel : {true, false}) {
        host::use_kernel_resolution(by_kernel);
        for (const auto& c : cases) {
            const R found = c.program ? host::resolve_program(c.path) : host::resolve(c.path);
            EXPECT_EQ(found.outcome, c.outcome) << c.path << (by_kernel ? "" : ", walked");
            if (std::string(c.host_path) != "-") {
                EXPECT_EQ(found.host_path, *c.host_path ? root() + "/" + c.host_path : root()) << c.path;
            }
        }
    }
    host::use_kernel_resolution(true);
}

// From here on the kernel answers every openat2 with EAGAIN, as it does
// while renames and mounts keep changing the tree it walks; false where
// no filter can be set.
bool kernel_always_busy()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    open_how how = {};
    how.flags = O_PATH;
    return syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how) < 0 && errno == EAGAIN;
}

// A kernel that keeps asking to try again hides no link: the walk answers
// in its place, with the same confinement to the drive.
TEST_F(Resolver, LinksStayWhenTheKernelKeepsAskingToTryAgain)
{
    constexpr int NO_FILTER = 77;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!kernel_always_busy())
            _exit(NO_FILTER);
        using R = host::Resolved;
        const bool right = search("C:\\KD500\\*.*") == std::vector<std::string>{"KDS.EXE", "UP"} &&
                           host::resolve("C:\\KD500\\UP").outcome == R::Found &&
                           host::resolve("C:\\CHAIN\\KDS.EXE").outcome == R::Found &&
                           host::resolve("C:\\OUT").outcome == R::Hidden &&
                           host::resolve("C:\\KD500\\ESC").outcome == R::Hidden;
        _exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == NO_FILTER)
        GTEST_SKIP() << "no seccomp filter can be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a link vanished, or led off the drive";
}

TEST_F(Resolver, ProgramsFromTheWorkingDirectoryWhenNoDriveHoldsIt)
{
    unsetenv("DOS_DRIVE_C");
    fs::current_path(dir_ + "/D");
    const host::Resolved found = host::resolve_program("prog.exe");
    EXPECT_EQ(found.outcome, host::Resolved::Found);
    EXPECT_EQ(found.host_path, fs::canonical(dir_ + "/D").string() + "/PROG.EXE");
    EXPECT_EQ(host::resolve_program("..\\C\\FILE.TXT").outcome, host::Resolved::NoPath);
}

TEST_F(Resolver, SearchesSeeOnlyDosNamesInOrderAndWhatOthersChange)
{
    EXPECT_EQ(search("C:\\*.*"), (std::vector<std::string>{"CHAIN", "FILE.TXT", "IN", "KD500", "LOWER.EXE"}));
    EXPECT_EQ(search("C:\\*.EXE"), (std::vector<std::string>{"LOWER.EXE"}));

    // A file of this process, then one of another's, in the same moment.
    uint16_t handle;
    ASSERT_EQ(dos::create_file("C:\\NEW1.TXT", 0, &handle), 0);
    dos::close_file(handle);
    test_files::run("touch '" + dir_ + "/C/new2.txt'");
    EXPECT_EQ(search("C:\\NEW*.TXT"), (std::vector<std::string>{"NEW1.TXT", "NEW2.TXT"}));
    EXPECT_EQ(host::resolve("C:\\NEW2.TXT").outcome, host::Resolved::Found);

    test_files::run("rm '" + dir_ + "/C/new2.txt' && mkdir '" + dir_ + "/C/new3.txt'");
    EXPECT_EQ(search("C:\\NEW*.TXT"), (std::vector<std::string>{"NEW1.TXT", "NEW3.TXT"}));
    EXPECT_EQ(host::resolve("C:\\NEW2.TXT").outcome, host::Resolved::Missing);
    EXPECT_TRUE(host::resolve("C:\\NEW3.TXT").is_directory);

    // One directory by two paths (a link on the drive): a file made
    // through one is seen through the other.
    EXPECT_EQ(search("C:\\KD500\\*.*"), (std::vector<std::string>{"KDS.EXE", "UP"}));
    EXPECT_EQ(search("C:\\IN\\*.*"), (std::vector<std::string>{"KDS.EXE", "UP"}));
    ASSERT_EQ(dos::create_file("C:\\IN\\NEW4.TXT", 0, &handle), 0);
    dos::close_file(handle);
    EXPECT_EQ(search("C:\\KD500\\*.*"), (std::vector<std::string>{"KDS.EXE", "NEW4.TXT", "UP"}));
    EXPECT_EQ(dos::delete_file("C:\\KD500\\NEW4.TXT"), 0);
    EXPECT_EQ(search("C:\\IN\\*.*"), (std::vector<std::string>{"KDS.EXE", "UP"}));

    // Another process replaces the drive's directory: the next call sees it.
    test_files::run("mv '" + dir_ + "/C' '" + dir_ + "/OLD' && mkdir '" + dir_ + "/C' && touch '" + dir_ +
                    "/C/OTHER.TXT'");
    EXPECT_EQ(search("C:\\*.*"), (std::vector<std::string>{"OTHER.TXT"}));
    fs::current_path(dir_);
}

}  // namespace
