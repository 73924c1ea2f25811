// The runs on the host.
#include "install_runs.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <string>

namespace install_runs {
namespace {

using namespace transcript;
using test_files::build_dir;
using test_files::read_tree;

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

// Faults only a host meets: a read that moves part of what it asks and
// fails at the next host read, as a disk that fails part-way through a
// file does, is a failed copy, not a file cut short.
const InstallRun HOST_FAULTS[] = {
    config_copy_fault("FSHORTRD", "3F 1 S 30", "\r\nCONFIG.SYS\r\nread error, copy removed: C:\\config.sys"),
};
INSTANTIATE_TEST_SUITE_P(HostFaults, HostRuns, testing::ValuesIn(HOST_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(HostOnly, HostRuns, testing::ValuesIn(HOST_ONLY_RUNS),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard input from /dev/null counts as ended, as NUL does on DOS.
TEST(HostInput, FromDevNullEndsTheRunAtTheFirstQuestion)
{
    const std::string expected = screen(REQUIREMENTS_SCREEN) +
                                 text_mode("\nDo you have the required diskettes? (Y/N): \n") +
                                 error_line("No more input: the installation stops here");
    make_distribution();
    const std::string out = build_dir() + "/test/input-from-dev-null/OUT.TXT";
    test_files::remove_tree(build_dir() + "/test/input-from-dev-null");
    test_files::make_directory(build_dir() + "/test/input-from-dev-null");
    const int status = test_files::run("cd '" + DISTRIBUTION + "/ALL' && DOS_DRIVE_A=. '" + build_dir() +
                                       "/host/install' < /dev/null > '" + out + "'");
    EXPECT_EQ(test_files::read(out), expected);
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace install_runs
