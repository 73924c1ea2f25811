/*
 * Collects the bytes after an ESC up to the one that ends the sequence and looks them up in a
 * table; a match turns the ESC into 0 and queues the scan code as the next byte.
 */
#include "key_sequences.h"

namespace host {

namespace {

// The PC scan code of a cursor or function key's sequence (what follows
// ESC and its introducer), or 0.
uint8_t scan_code_of(const std::string& sequence)
{
    static const struct {
        const char* sequence;
        uint8_t scan;
    } keys[] = {
        {"A", 0x48}, {"B", 0x50}, {"C", 0x4d}, {"D", 0x4b}, {"H", 0x47}, {"F", 0x4f},
        {"P", 0x3b}, {"Q", 0x3c}, {"R", 0x3d}, {"S", 0x3e},
        {"[A", 0x3b}, {"[B", 0x3c}, {"[C", 0x3d}, {"[D", 0x3e}, {"[E", 0x3f},   // the Linux console
        {"1~", 0x47}, {"2~", 0x52}, {"3~", 0x53}, {"4~", 0x4f}, {"5~", 0x49}, {"6~", 0x51},
        {"11~", 0x3b}, {"12~", 0x3c}, {"13~", 0x3d}, {"14~", 0x3e}, {"15~", 0x3f},
        {"17~", 0x40}, {"18~", 0x41}, {"19~", 0x42}, {"20~", 0x43}, {"21~", 0x44},
        {"23~", 0x85}, {"24~", 0x86},
    };
    for (const auto& key : keys)
        if (sequence == key.sequence)
            return key.scan;
    return 0;
}

}  // namespace

void decode_escape_sequence(bool (*next)(uint8_t* byte), uint8_t* key, std::string* pending)
{
    uint8_t introducer;
    if (!next(&introducer))
        return;
    if (introducer != '[' && introducer != 'O') {
        *pending += static_cast<char>(introducer);
        return;
    }
    std::string sequence;
    uint8_t c;
    // Eight bytes at most, so that a sequence without an end cannot swallow input for ever.
    while (sequence.size() < 8 && next(&c)) {
        sequence += static_cast<char>(c);
        const bool final_byte = c >= 0x40 && c <= 0x7e;
        // '[' (0x5b) lies in the final range itself, yet ESC [ [ A must go on after the second '['
        // to give "[A", scan code 0x3b.
        if (final_byte && !(introducer == '[' && sequence == "["))
            break;
    }
    if (const uint8_t scan = scan_code_of(sequence)) {
        *key = 0;
        *pending += static_cast<char>(scan);
    }
}

}  // namespace host
