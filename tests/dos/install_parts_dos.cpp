// The parts' cases in DOSBox: drive A a 1.2 MB FAT12 diskette image made
// with mtools, drive C a mounted directory, all cases in one session for
// each of the two modes.
#include "install_parts.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace install_parts {
namespace {

using test_files::build_dir;

// A 1.2 MB FAT12 diskette image holding `entries`, files copied in name
// order.
void make_diskette(const std::string& image, const DriveEntries& entries)
{
    std::vector<test_files::DisketteFile> files;
    for (const Entry& entry : entries)
        files.push_back({entry.path, entry.content, "", entry.attributes});
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    test_files::make_diskette(image, files, "DISK1");
}

// A 1.2 MB diskette with all but 20 KB taken (1,213,952 bytes are free
// on an empty one).
void make_nearly_full_diskette(const std::string& image)
{
    test_files::make_diskette(image, {{"FILLER.DAT", std::string(1213952 - 20480, 'f')}});
}

// A 1.2 MB diskette with no byte free but what the last cluster of its
// CONFIG.SYS leaves (clusters of 512 bytes).
void make_full_diskette(const std::string& image, const std::string& config)
{
    test_files::make_diskette(image, {{"CONFIG.SYS", config},
                                      {"FILLER.DAT", std::string(1213952 - (config.size() + 511) / 512 * 512, 'f')}});
}

const test_files::DosSessions SESSIONS("parts-dos");

class DosParts : public testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() { SESSIONS.run(run_session); }

    // One DOSBox session for each mode: the driver and the outputs on E:,
    // and for each case its own diskette in A: and its own directory
    // mounted as C:.
    static void run_session(const std::string& root, test_files::DosMode mode)
    {
        const std::string run_dir = root + "/RUN";
        test_files::make_directory(run_dir);
        test_files::copy_dos_program(build_dir() + "/dos/tests/INSTDRV.EXE", run_dir + "/INSTDRV.EXE", mode);
        std::string batch = "@echo off\r\n";
        for (const Case& c : cases_for(DosOnly)) {
            const std::string dir = root + "/" + c.name;
            make_drive(dir + "/C", c.c_before);
            make_diskette(dir + "/A.IMG", c.a.empty() ? DISK : c.a);
            test_files::write(run_dir + "/" + c.name + ".IN", c.input);
            batch += "mount -u c\r\nmount c \"" + dir + "/C\"";
            if (c.c_space)
                batch += " -size " + std::string(c.c_space);
            batch += "\r\nmount -u a\r\nimgmount a \"" + dir + "/A.IMG\" -t floppy\r\n";
            if (!c.full_b_config.empty()) {
                make_full_diskette(dir + "/B.IMG", c.full_b_config);
                batch += "mount -u a\r\nimgmount b \"" + dir + "/B.IMG\" -t floppy\r\n";
            }
            if (c.nearly_full_b) {
                // DOSBox 0.74 mixes up the FATs of two diskette images
                // mounted at once, and overwrites files: one at a time.
                make_nearly_full_diskette(dir + "/B.IMG");
                batch += "mount -u a\r\nimgmount b \"" + dir + "/B.IMG\" -t floppy\r\n";
            }
            batch += "INSTDRV";
            for (const std::string& word : c.words)
                batch += " " + word;
            batch += " < " + std::string(c.name) + ".IN > " + c.name + ".OUT\r\n";
            if (c.nearly_full_b || !c.full_b_config.empty())
                batch += "mount -u b\r\n";
        }
        batch += "exit\r\n";
        test_files::run_dosbox_batch(run_dir, batch, 'e');
    }
};

TEST_P(DosParts, BehavesAsTheInstallerNeeds)
{
    const Case& c = GetParam();
    for (test_files::DosMode mode : test_files::DOS_MODES) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string output = SESSIONS.dir(mode) + "/RUN/" + c.name + ".OUT";
        ASSERT_TRUE(test_files::exists(output)) << "the DOSBox run did not reach " << c.name;
        EXPECT_EQ(test_files::read(output), c.output);
        if (!c.c_after.empty() || !c.c_before.empty())
            expect_drive(SESSIONS.dir(mode) + "/" + c.name + "/C", c.c_after);
        if (!c.full_b_config.empty()) {
            const std::string dir = SESSIONS.dir(mode) + "/" + c.name;
            test_files::run("mcopy -n -i '" + dir + "/B.IMG' ::CONFIG.SYS '" + dir + "/B.CFG'");
            EXPECT_TRUE(test_files::read(dir + "/B.CFG") == c.full_b_config) << "B:\\CONFIG.SYS changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DosParts, testing::ValuesIn(cases_for(DosOnly)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_parts
