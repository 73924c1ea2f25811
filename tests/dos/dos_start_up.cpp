// The command line as programs see it: the tail split into words at
// blanks and tabs, leading ones skipped, case kept, by the DOS start-up
// code in DOSBox, natively and interpreted.
#include "command_tail_cases.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using command_tails::Case;
using command_tails::tail_cases;

TEST(DosStartUp, SplitsTheCommandTailIntoWords)
{
    const std::vector<Case> cases = tail_cases();
    test_files::in_each_dos_mode([&](test_files::DosMode mode) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string dir = test_files::build_dir() + "/test/dos-start-up/" + test_files::mode_name(mode);
        test_files::remove_tree(dir);
        test_files::make_directory(dir);
        test_files::copy_dos_program(test_files::build_dir() + "/dos/tests/WORDS.EXE", dir + "/WORDS.EXE", mode);
        std::string batch = "@echo off\r\n";
        for (const Case& c : cases)
            batch += "WORDS.EXE" + c.tail + "\r\n";
        batch += "exit\r\n";
        test_files::run_dosbox_batch(dir, batch);

        const std::vector<std::string> lines = test_files::lines(test_files::read(dir + "/WORDS.TXT"));
        ASSERT_EQ(lines.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(lines[i], cases[i].words) << "tail \"" << cases[i].tail << "\"";
    });
}

}  // namespace
