// Whole installations on the host as a person makes them: the real
// build/host/install in a pseudo-terminal, drive A a symbolic link that
// the test points at another diskette between a request and the key
// press, sometimes only after a key pressed with the wrong diskette in.
#include "pty_session.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace transcript;
using test_files::build_dir;

using test_files::Tree;
using test_files::names;
using test_files::read_tree;

const std::string DISTRIBUTION = build_dir() + "/test/distribution-pty";

class Diskettes : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = build_dir() + "/test/diskettes/" + testing::UnitTest::GetInstance()->current_test_info()->name();
        test_files::remove_tree(dir_);
        test_files::make_directory(dir_ + "/C");
        test_files::make_directory(dir_ + "/D");
        test_files::make_distribution(DISTRIBUTION);
        for (const char* disk : {"DISK1", "DISK2", "DISK3", "DISK4", "DEMO"})
            disks_[disk] = read_tree(DISTRIBUTION + "/" + disk);
    }

    // Puts a diskette into drive A.
    void insert(const std::string& disk)
    {
        const std::string link = dir_ + "/A", staged = dir_ + "/A.new";
        fs::remove(staged);
        fs::create_directory_symlink(DISTRIBUTION + "/" + disk, staged);
        fs::rename(staged, link);
    }

    std::vector<std::string> environment(const std::string& extra = "") const
    {
        std::vector<std::string> settings = {"DOS_DRIVE_A=" + dir_ + "/A", "DOS_DRIVE_C=" + dir_ + "/C",
                                             "DOS_DRIVE_D=" + dir_ + "/D", "COMSPEC=" + build_dir() + "/host/command",
                                             "LANG=C", "LC_ALL="};
        if (!extra.empty())
            settings.push_back(extra);
        return settings;
    }

    // Waits for a request, presses a key with the diskette in drive A, and
    // the request comes again until the right one is in.  With `gone_from`,
    // \kd500 is removed from that drive while the request waits.
    void answer_request(PtySession& session, const std::string& request, const std::string& right, bool wrong_first,
                        char gone_from = '\0')
    {
        ASSERT_TRUE(session.wait_for("Press any key to continue")) << request;
        if (gone_from) {
            fs::remove_all(dir_ + "/" + std::string(1, gone_from) + "/KD500");
            directory_gone_ = true;
        }
        if (wrong_first) {
            ASSERT_TRUE(session.press("k"));
            ASSERT_TRUE(session.wait_for("Press any key to continue")) << request << ", again";
        }
        insert(right);
        ASSERT_TRUE(session.press("k"));
        expected_ += (wrong_first ? request : "") + request;
    }

    // A diskette's copy; with \kd500 gone, each file's is an error line.
    std::string copies(const std::string& disk, const std::string& label, char letter, const std::string& pattern = "")
    {
        const std::vector<std::string> files = names(disks_.at(disk), pattern);
        std::map<std::string, std::string> failures;
        if (directory_gone_)
            for (const std::string& name : files)
                failures[name] = "error on file: " + std::string(1, letter) + ":\\kd500\\" + name;
        failed_ += static_cast<int>(failures.size());
        return banner(label, letter) + copied(files, failures);
    }

    // Waits for a yes/no question and answers it.
    void answer(PtySession& session, const std::string& question, const std::string& key)
    {
        ASSERT_TRUE(session.wait_for("(Y/N): ")) << question;
        ASSERT_TRUE(session.press(key));
        expected_ += yes_no(question, key);
    }

    // What every full installation goes through, from the requirements to
    // Disk 4, onto `drive` (a lower-case letter).  late[i] makes the
    // change to Disk i + 2 after a key pressed with the diskette before.
    // With `gone_at`, \kd500 is removed at that diskette's request.
    void requirements_to_disk_4(PtySession& session, char drive, const std::string& required_key,
                                const std::vector<bool>& late, int gone_at = 0)
    {
        const char letter = static_cast<char>(toupper(drive));
        expected_ += screen(REQUIREMENTS_SCREEN);
        answer(session, "Do you have the required diskettes?", required_key);
        ASSERT_TRUE(session.wait_for("and press Return: "));
        session.type(std::string(1, drive) + "\r");
        expected_ += drive_question(Echo{true}, std::string(1, drive)) + confirmation(letter);
        answer(session, "Do you wish to continue?", "y");
        expected_ += creating() + batch_banner() + copied({"KD5.BA1"}) + copies("DISK1", "Disk 1 of 4", letter, ".EXE");
        for (int disk = 2; disk <= 4; ++disk) {
            const std::string name = "DISK" + std::to_string(disk);
            answer_request(session, disk_request(disk), name, late[disk - 2], disk == gone_at ? letter : '\0');
            expected_ += copies(name, "Disk " + std::to_string(disk) + " of 4", letter);
        }
    }

    std::string dir_;
    std::map<std::string, Tree> disks_;
    std::string expected_;
    bool directory_gone_ = false;
    int failed_ = 0;
};

// From drive C, Disk 2 in drive A at the start; every diskette change
// made late, after a key press with the previous diskette still in.
TEST_F(Diskettes, FullInstallationFromAnotherDriveToC)
{
    insert("DISK2");
    PtySession session({build_dir() + "/host/install"}, dir_ + "/C", environment());
    answer_request(session, disk_request(1), "DISK1", true);
    ASSERT_NO_FATAL_FAILURE(requirements_to_disk_4(session, 'c', "y", {true, true, false}));
    answer_request(session, demo_request(), "DEMO", true);
    expected_ += copies("DEMO", "Demo Data", 'C');
    // No CONFIG.SYS on C, and the demonstration diskette still in A.
    answer_request(session, disk_request(1), "DISK1", false);
    expected_ += config_copy() + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);

    const int status = session.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(session.output(), expected_);

    Tree tree = {{"KD500/", ""}, {"KD5.BAT", disks_["DISK1"]["KD5.BA1"]}, {"CONFIG.SYS", disks_["DISK1"]["CONFIG.SYS"]}};
    for (const std::string& name : names(disks_["DISK1"], ".EXE"))
        tree["KD500/" + name] = disks_["DISK1"][name];
    for (const char* disk : {"DISK2", "DISK3", "DISK4", "DEMO"})
        for (const auto& [name, content] : disks_[disk])
            tree["KD500/" + name] = content;
    EXPECT_TRUE(read_tree(dir_ + "/C") == tree);

    // What was installed runs: the launcher starts the main module there.
    test_files::write(dir_ + "/C/KD500/PLAN.TXT", "0");
    test_files::run("cd '" + dir_ + "/C/KD500' && DOS_DRIVE_C='" + dir_ + "/C' '" + dir_ + "/C/KD500/LAUNCHER.EXE'");
    EXPECT_EQ(test_files::read(dir_ + "/C/KD500/LOG.TXT").rfind("KDS.EXE [ P]", 0), 0u);
}

// From drive A, again, onto D: \kd500 is there with data, and D has
// almost no space left; the data is kept, CONFIG.SYS on C completed.
TEST_F(Diskettes, RepeatedInstallationFromDriveAToD)
{
    insert("DISK1");
    test_files::make_directory(dir_ + "/D/KD500");
    test_files::write(dir_ + "/D/KD500/CHAIN.FLE", "my own data");
    const std::string config = "FILES=30\r\nBUFFERS=5\r\nDEVICE=ANSI.SYS\r\n";
    test_files::write(dir_ + "/C/CONFIG.SYS", config);
    PtySession session({build_dir() + "/host/install"}, dir_ + "/A", environment("DOS_DRIVE_D_SPACE=512,1,100,1"));
    ASSERT_NO_FATAL_FAILURE(requirements_to_disk_4(session, 'd', "Y", {false, false, false}));
    ASSERT_TRUE(session.wait_for("domonstration data? (Y/N): "));
    ASSERT_TRUE(session.press("n"));
    expected_ += demo_warning("n");
    for (const char* key : {"y", "n", "y"}) {
        ASSERT_TRUE(session.wait_for("(Y/N): "));
        ASSERT_TRUE(session.press(key));
    }
    expected_ += config_listing(config, "yny") + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);

    const int status = session.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(session.output(), expected_);
    EXPECT_EQ(test_files::read(dir_ + "/D/KD500/CHAIN.FLE"), "my own data");
    EXPECT_EQ(test_files::read(dir_ + "/C/CONFIG.SYS"), config + "BUFFERS=14\r\n");
    EXPECT_FALSE(test_files::exists(dir_ + "/D/KD500/LEDGER.DAT")) << "no demonstration data";
}

// \kd500 removed while the installer waits for Disk 2: no later file is
// copied, none onto a file of that name, and the run says it is not
// complete; the directory is not made again behind the user's back.
TEST_F(Diskettes, DirectoryGoneAtADisketteRequestFailsEachLaterCopy)
{
    insert("DISK1");
    PtySession session({build_dir() + "/host/install"}, dir_ + "/A", environment());
    ASSERT_NO_FATAL_FAILURE(requirements_to_disk_4(session, 'c', "y", {false, false, false}, 2));
    answer_request(session, demo_request(), "DEMO", false);
    expected_ += copies("DEMO", "Demo Data", 'C');
    answer_request(session, disk_request(1), "DISK1", false);
    expected_ += config_copy() + screen(REBOOT_SCREEN) + not_complete(failed_) + screen(RESTART_SCREEN);

    const int status = session.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(session.output(), expected_);
    EXPECT_TRUE(read_tree(dir_ + "/C") ==
                (Tree{{"KD5.BAT", disks_["DISK1"]["KD5.BA1"]}, {"CONFIG.SYS", disks_["DISK1"]["CONFIG.SYS"]}}));
}

}  // namespace
