// The command tail split into words at blanks and tabs, leading ones
// skipped, case kept, by the splitter that hands a host program its
// tail (the DOS start-up code's is tested in dos_start_up.cpp).
#include "command_tail_cases.h"
#include "command_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using command_tails::Case;
using command_tails::tail_cases;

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

}  // namespace
