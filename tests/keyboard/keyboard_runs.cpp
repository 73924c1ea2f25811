// The DOS installer as a person at the keyboard uses it: DOSBox in a
// window on a virtual display, every key typed into the window, drive A a
// directory whose diskette the test changes when the installer asks.
// Standard output goes to C:\OUT.TXT, so that the echo DOS gives a typed
// line stays on the screen and out of the transcript, which must equal
// what a run with the same keys from a file gives.  The full installation
// runs a second time with nothing redirected, for a screenshot of every
// screen the user sees (build/test/keyboard/screens/native, and
// .../interpreted).  Every run is made natively and on the interpreter.
#include "keyboard_session.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace transcript;
using test_files::build_dir;
using test_files::DosMode;
using test_files::names;
using test_files::read_tree;
using test_files::Tree;

const std::string ROOT = build_dir() + "/test/keyboard";
const std::string OLD_CONFIG = "FILES=10\r\nBUFFERS=5\r\n";
const Echo FROM_FILE;   // DOS echoes a typed line on the screen, not into the output

// The sample diskettes with the DOS programs, for running natively or
// (their start-up told so) on the interpreter.
const Tree& disk(DosMode mode, const std::string& name)
{
    static std::map<DosMode, std::map<std::string, Tree>> disks;
    if (disks.empty()) {
        const std::string dir = ROOT + "/distribution";
        test_files::make_dos_distribution(dir);
        for (DosMode each : test_files::DOS_MODES) {
            for (const char* disk : {"DISK1", "DISK2", "DISK3", "DISK4", "DEMO"}) {
                Tree tree = read_tree(dir + "/" + disk);
                for (const std::string& program : names(tree, ".EXE"))
                    tree[program] = test_files::dos_program(dir + "/" + disk + "/" + program, each);
                disks[each][disk] = tree;
            }
        }
    }
    return disks.at(mode).at(name);
}

// What a diskette puts below \kd500, as a tree of drive C.
Tree in_kd500(DosMode mode, const std::string& name, const std::string& extension = "")
{
    Tree tree;
    for (const std::string& file : names(disk(mode, name), extension))
        tree["KD500/" + file] = disk(mode, name).at(file);
    return tree;
}

std::string copies(DosMode mode, const std::string& name, const std::string& label, const std::string& extension = "")
{
    return banner(label, 'C') + copied(names(disk(mode, name), extension));
}

// A run of the installer in its own DOSBox, started from drive A with
// `first` in it; its output goes to C:\OUT.TXT unless `screens` names a
// folder for screenshots.
class TypedRun {
public:
    TypedRun(DosMode mode, const std::string& name, const std::string& command, const std::string& first,
             const Tree& c_before = {}, bool screens = false)
        : mode_(mode), dir_(ROOT + "/" + test_files::mode_name(mode) + "/" + name)
    {
        test_files::remove_tree(dir_);
        test_files::write_tree(dir_ + "/C", c_before);
        redirected_ = !screens;
        std::vector<std::string> batch = {"a:", command + (redirected_ ? " > C:\\OUT.TXT" : ""),
                                          "if errorlevel 1 echo one> E:\\RC1.TXT",
                                          "if errorlevel 2 echo two> E:\\RC2.TXT"};
        // On the screen the last picture stays until a key is pressed.
        if (!redirected_)
            batch.push_back("pause > NUL");
        batch.push_back("exit");
        session_ = std::make_unique<KeyboardSession>(dir_, batch, disk(mode, first));
        if (!redirected_)
            session_->take_screenshots(ROOT + "/screens/" + test_files::mode_name(mode));
    }

    KeyboardSession& session() { return *session_; }
    DosMode mode() const { return mode_; }

    // The installed files once every file of `files` is whole on C.
    void wait_for(const Tree& files)
    {
        EXPECT_TRUE(session_->wait_for_files(dir_ + "/C", files)) << "not copied in time";
    }

    // A diskette request answered first with the previous diskette still
    // in drive A when `late`, then with `next` put in.
    void answer_request(const std::string& next, bool late)
    {
        if (late) {
            session_->forget_drive_a_looks();
            session_->press("k");
            EXPECT_TRUE(session_->wait_for_drive_a_look()) << "no probe of drive A";
        }
        session_->insert(disk(mode_, next));
        session_->press("k");
    }

    // Ends the run: DOSBox must end, the installer with exit code 1.
    void finish()
    {
        if (!redirected_)
            session_->press("space");
        ASSERT_TRUE(session_->finish()) << "DOSBox did not end; see " << dir_ << "/STUCK.png";
        EXPECT_EQ(test_files::read(dir_ + "/E/RC1.TXT"), "one\r\n");
        EXPECT_EQ(test_files::read(dir_ + "/E/RC2.TXT"), "");   // the redirection makes it either way
    }

    std::string transcript() const { return test_files::read(dir_ + "/C/OUT.TXT"); }

    Tree c_after() const
    {
        Tree tree = read_tree(dir_ + "/C");
        tree.erase("OUT.TXT");
        return tree;
    }

private:
    DosMode mode_;
    std::string dir_;
    bool redirected_ = true;
    std::unique_ptr<KeyboardSession> session_;
};

// Everything of a full installation, with a CONFIG.SYS from Disk 1.
Tree full_installation(DosMode mode)
{
    const Tree& disk_1 = disk(mode, "DISK1");
    Tree tree = {{"KD500/", ""}, {"KD5.BAT", disk_1.at("KD5.BA1")}, {"CONFIG.SYS", disk_1.at("CONFIG.SYS")}};
    tree.merge(in_kd500(mode, "DISK1", ".EXE"));
    for (const char* name : {"DISK2", "DISK3", "DISK4", "DEMO"})
        tree.merge(in_kd500(mode, name));
    return tree;
}

// A first installation onto C, typed with the mistakes people make; each
// diskette request but one first answered with the old diskette still in.
std::string type_full_installation(TypedRun& run)
{
    KeyboardSession& s = run.session();
    const DosMode mode = run.mode();
    s.screenshot("01-requirements");
    // Wrong keys first: a letter, a digit, Enter, Esc, F1 (0, then ';').
    s.press("x 5 Return Escape F1 y");
    std::string expected = screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "x\b5\b;\by");
    s.screenshot("02-drive-question");
    // Blank; two letters (A, the diskette drive); no letter; then C,
    // typed after a mistake put right with Backspace.
    for (const char* keys : {"Return", "a b Return", "1 Return"}) {
        s.press(keys);
        expected += drive_question(FROM_FILE, "") + error_line("Invalid drive letter");
    }
    s.press("d BackSpace c Return");
    expected += drive_question(FROM_FILE, "") + confirmation('C');
    s.screenshot("03-confirmation");
    s.press("y");
    expected += yes_no("Do you wish to continue?", "y") + creating() + batch_banner() + copied({"KD5.BA1"}) +
                copies(mode, "DISK1", "Disk 1 of 4", ".EXE");

    const struct {
        const char* disk;
        const char* label;
        std::string request;
        bool late;
    } steps[] = {
        {"DISK2", "Disk 2 of 4", disk_request(2), true},
        {"DISK3", "Disk 3 of 4", disk_request(3), false},
        {"DISK4", "Disk 4 of 4", disk_request(4), true},
        {"DEMO", "Demo Data", demo_request(), true},
    };
    Tree disk_1 = in_kd500(mode, "DISK1", ".EXE");
    disk_1["KD5.BAT"] = disk(mode, "DISK1").at("KD5.BA1");
    run.wait_for(disk_1);
    int shot = 4;
    for (const auto& step : steps) {
        s.screenshot("0" + std::to_string(shot++) + "-" + step.disk + "-request");
        run.answer_request(step.disk, step.late);
        run.wait_for(in_kd500(mode, step.disk));
        expected += (step.late ? step.request : "") + step.request + copies(mode, step.disk, step.label);
    }
    // CONFIG.SYS comes from Disk 1, which is asked for again.
    s.screenshot("08-disk-1-request");
    run.answer_request("DISK1", false);
    expected += disk_request(1) + config_copy() + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);
    run.wait_for({{"CONFIG.SYS", disk(mode, "DISK1").at("CONFIG.SYS")}});
    s.screenshot("09-complete");
    return expected;
}

void expect_started(TypedRun& run)
{
    ASSERT_TRUE(run.session().started()) << "no DOSBox window, or its batch did not start";
}

class Keyboard : public testing::TestWithParam<DosMode> {};

TEST_P(Keyboard, FullInstallationTypedKeyByKey)
{
    TypedRun run(GetParam(), "FULL", "INSTALL", "DISK1");
    expect_started(run);
    const std::string expected = type_full_installation(run);
    run.finish();
    EXPECT_EQ(run.transcript(), expected);
    EXPECT_TRUE(run.c_after() == full_installation(GetParam()));
}

// The same keys with nothing redirected: what the user sees.
TEST_P(Keyboard, FullInstallationOnTheScreen)
{
    TypedRun run(GetParam(), "SCREEN", "INSTALL", "DISK1", {}, true);
    expect_started(run);
    type_full_installation(run);
    run.finish();
    EXPECT_TRUE(run.c_after() == full_installation(GetParam()));
}

// Again over the first installation: the data there is kept, and the
// statement CONFIG.SYS lacks is added.
TEST_P(Keyboard, RepeatedInstallationKeepsTheData)
{
    const DosMode mode = GetParam();
    Tree before = full_installation(mode);
    before["KD500/CHAIN.FLE"] = "my own data";
    before["CONFIG.SYS"] = OLD_CONFIG;
    TypedRun run(mode, "REPEAT", "INSTALL", "DISK1", before);
    expect_started(run);
    KeyboardSession& s = run.session();
    s.press("Y");
    s.press("c Return");
    s.press("y");
    std::string expected = screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "Y") +
                           drive_question(FROM_FILE, "") + confirmation('C') + yes_no("Do you wish to continue?", "y") +
                           creating() + batch_banner() + copied({"KD5.BA1"}) + copies(mode, "DISK1", "Disk 1 of 4", ".EXE");
    // Each new diskette goes in when its request is up.
    run.wait_for({{"KD5.BAT", disk(mode, "DISK1").at("KD5.BA1")}});
    const char* const labels[] = {"Disk 2 of 4", "Disk 3 of 4", "Disk 4 of 4"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "DISK" + std::to_string(i + 2);
        s.screenshot("request");
        run.answer_request(name, false);
        run.wait_for(in_kd500(mode, name));
        expected += disk_request(i + 2) + copies(mode, name, labels[i]);
    }
    s.press("n");
    s.press("y n y");
    expected += demo_warning("n") + config_listing(OLD_CONFIG, "yny") + screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN);
    run.finish();
    EXPECT_EQ(run.transcript(), expected);
    Tree after = before;
    after["CONFIG.SYS"] = OLD_CONFIG + "BUFFERS=14\r\n";
    EXPECT_TRUE(run.c_after() == after);
}

TEST_P(Keyboard, ConfigAloneAnsweredByKeys)
{
    TypedRun run(GetParam(), "CONFIG", "INSTALL config", "DISK1", {{"CONFIG.SYS", OLD_CONFIG}});
    expect_started(run);
    run.session().press("space");
    run.session().press("n N n");
    run.finish();
    EXPECT_EQ(run.transcript(), screen(WELCOME_SCREEN) + welcome() + config_listing(OLD_CONFIG, "nNn") +
                                    screen(REBOOT_SCREEN) + screen(COMPLETE_SCREEN));
    EXPECT_EQ(test_files::read(ROOT + "/" + test_files::mode_name(GetParam()) + "/CONFIG/C/CONFIG.SYS"),
              OLD_CONFIG + "FILES=20\r\nBUFFERS=14\r\nDEVICE=ANSI.SYS\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, Keyboard, testing::ValuesIn(test_files::DOS_MODES),
                         [](const auto& info) { return test_files::mode_name(info.param); });

// Ways out of the first questions.
struct ShortRun {
    const char* name;
    std::vector<std::string> presses;
    std::function<std::string()> transcript;
};

class ShortRuns : public testing::TestWithParam<std::tuple<ShortRun, DosMode>> {};

TEST_P(ShortRuns, EndAsTheInstallerSays)
{
    const ShortRun& short_run = std::get<0>(GetParam());
    TypedRun run(std::get<1>(GetParam()), short_run.name, "INSTALL", "DISK1");
    expect_started(run);
    for (const std::string& keys : short_run.presses)
        run.session().press(keys);
    run.finish();
    EXPECT_EQ(run.transcript(), short_run.transcript());
    EXPECT_TRUE(run.c_after().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, ShortRuns,
    testing::Combine(testing::Values(
        // Ctrl-Z first on the line is the end of the input.
        ShortRun{"CTRLZ", {"y", "ctrl+z Return"},
                 [] {
                     return screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "y") +
                            drive_question(FROM_FILE, "") + error_line("No more input: the installation stops here");
                 }},
        // DOSBox's key read without echo hands Ctrl-C over as a key of its
        // own (03h, which the question ignores) instead of ending the program.
        ShortRun{"CTRLC", {"ctrl+c", "n"},
                 [] {
                     return screen(REQUIREMENTS_SCREEN) + yes_no("Do you have the required diskettes?", "n") +
                            screen(RESTART_SCREEN);
                 }}),
                     testing::ValuesIn(test_files::DOS_MODES)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + test_files::mode_name(std::get<1>(info.param));
    });

}  // namespace
