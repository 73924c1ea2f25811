// The parts' cases on the host: drives A and C mapped onto scratch
// directories, the host build of the driver run on them.
#include "install_parts.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace install_parts {
namespace {

using test_files::build_dir;


class HostParts : public testing::TestWithParam<Case> {};

TEST_P(HostParts, BehavesAsTheInstallerNeeds)
{
    const Case& c = GetParam();
    const std::string dir = build_dir() + "/test/parts-host/" + c.name;
    test_files::remove_tree(dir);
    if (!c.a_is_c_kd500)
        make_drive(dir + "/A", c.a.empty() ? DISK : c.a);
    make_drive(dir + "/C", c.c_before);
    test_files::write(dir + "/IN.TXT", c.input);
    std::string command = "cd '" + dir + "/C' && ";
    if (c.file_limit_blocks)   // a write beyond the limit then fails instead of ending the program
        command += "trap '' XFSZ && ulimit -f " + std::to_string(c.file_limit_blocks) + " && ";
    // Drive Z is there as DOSBox always has it.
    test_files::make_directory(dir + "/Z");
    command += "DOS_DRIVE_A='" + dir + (c.a_is_c_kd500 ? "/C/KD500" : "/A") + "' DOS_DRIVE_C='" + dir + "/C' ";
    command += "DOS_DRIVE_Z='" + dir + "/Z' ";
    if (c.c_space)
        command += "DOS_DRIVE_C_SPACE=" + std::string(c.c_space) + " ";
    // A driver that hangs (on a FIFO, say) fails its case, not the run.
    command += "timeout 20 '" + build_dir() + "/host/tests/install_driver'";
    for (const std::string& word : c.words)
        command += " " + test_files::shell_quoted(word);
    test_files::run(command + " < '" + dir + "/IN.TXT' > '" + dir + "/OUT.TXT'");
    EXPECT_EQ(test_files::read(dir + "/OUT.TXT"), c.output);
    if (!c.c_after.empty() || !c.c_before.empty())
        expect_drive(dir + "/C", c.c_after);
    if (!c.a_after.empty())
        expect_drive(dir + "/A", c.a_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostParts, testing::ValuesIn(cases_for(HostOnly)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_parts
