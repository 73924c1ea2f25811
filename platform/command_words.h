// A command tail cut into words, the same way on both platforms: at
// blanks and tabs, as DOS compilers' start-up code cuts it.
#pragma once

#include <stdint.h>

namespace text {

// Cuts the `length` characters of `tail` into words in place (a carriage
// return ends the tail early; tail[length] must be NUL) and points
// `words` at up to `most` of them; returns how many.
inline int split_words(char* tail, uint16_t length, char** words, int most)
{
    int count = 0;
    bool in_word = false;
    for (uint16_t i = 0; i < length; ++i) {
        const char c = tail[i];
        if (c == '\r' || c == ' ' || c == '\t') {
            tail[i] = '\0';
            in_word = false;
            if (c == '\r')
                break;
            continue;
        }
        if (!in_word && count < most)
            words[count++] = tail + i;
        in_word = true;
    }
    return count;
}

}  // namespace text
