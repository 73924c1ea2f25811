// The command line as programs see it: the tail split into words at
// blanks and tabs, leading ones skipped, case kept; by the DOS start-up
// code in DOSBox, and by the same splitter as the host hands a tail to a
// program.
#include "command_words.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string tail;   // as typed after the program name
    std::string words;  // each word in brackets
};

std::vector<Case> tail_cases()
{
    const std::string long_word(100, 'x');
    return {
        {"", ""},
        {" demodata", "[demodata]"},
        {"    Config   extra  ", "[Config][extra]"},
        {" \ta\tb c", "[a][b][c]"},
        {" " + long_word + " y", "[" + long_word + "][y]"},
    };
}

TEST(HostPrograms, SplitTheCommandTailAsDosDoes)
{
    for (const Case& c : tail_cases()) {
        std::string tail = c.tail;
        char* words[64];
        const int count = text::split_words(tail.data(), static_cast<uint16_t>(tail.size()), words, 64);
        std::string seen;
        for (int i = 0; i < count; ++i)
            seen += "[" + std::string(words[i]) + "]";
        EXPECT_EQ(seen, c.words) << "tail \"" << c.tail << "\"";
    }
}

TEST(DosStartUp, SplitsTheCommandTailIntoWords)
{
    const std::vector<Case> cases = tail_cases();
    const std::string dir = test_files::build_dir() + "/test/dos-start-up";
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    test_files::copy(test_files::build_dir() + "/dos/tests/WORDS.EXE", dir + "/WORDS.EXE", false);
    std::string batch = "@echo off\r\n";
    for (const Case& c : cases)
        batch += "WORDS.EXE" + c.tail + "\r\n";
    batch += "exit\r\n";
    test_files::run_dosbox_batch(dir, batch);

    const std::vector<std::string> lines = test_files::lines(test_files::read(dir + "/WORDS.TXT"));
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[i], cases[i].words) << "tail \"" << cases[i].tail << "\"";
}

}  // namespace
