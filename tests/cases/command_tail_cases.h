// Command tails as typed after a program's name, and the words each
// splits into, for the splitter on both platforms.
#pragma once

#include <string>
#include <vector>

namespace command_tails {

struct Case {
    std::string tail;   // as typed after the program name
    std::string words;  // each word in brackets
};

inline std::vector<Case> tail_cases()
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

}  // namespace command_tails
