// The host's key stream: bytes from a terminal, escape sequences of
// cursor and function keys among them, into PC keys.
#include "key_sequences.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

namespace {

const uint8_t* input;
size_t input_left;

bool next_byte(uint8_t* byte)
{
    if (input_left == 0)
        return false;
    *byte = *input++;
    --input_left;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input = data;
    input_left = size;
    std::string pending;
    uint8_t key;
    while (next_byte(&key)) {
        if (key != 0x1b)
            continue;
        const size_t left_before = input_left;
        host::decode_escape_sequence(next_byte, &key, &pending);
        // A sequence is an introducer and at most 8 bytes; a scan code
        // follows a 0 only.
        if (left_before - input_left > 9 || (key == 0 && pending.empty()))
            abort();
        pending.clear();
    }
    return 0;
}
