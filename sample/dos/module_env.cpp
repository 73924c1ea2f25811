#include "../module_env.h"
#include "../text_out.h"
#include "dos_services.h"
#include "psp.h"

namespace module_env {

namespace {

using dos::environment_segment;
using dos::far_byte;
using dos::psp_byte;

// Offset of the byte after the environment's strings (past the empty one).
uint16_t environment_end(uint16_t segment)
{
    uint16_t offset = 0;
    while (far_byte(segment, offset) != 0 || far_byte(segment, offset + 1) != 0)
        ++offset;
    return offset + 2;
}

bool blank_fcb(uint16_t offset)
{
    if (psp_byte(offset) != 0)
        return false;
    for (uint16_t i = 1; i <= 11; ++i)
        if (psp_byte(offset + i) != ' ')
            return false;
    return true;
}

}  // namespace

// DOS 3 and later put the program's path behind the environment.
void append_own_file_name(char* out, int size, char**)
{
    const uint16_t segment = environment_segment();
    uint16_t path = environment_end(segment) + 2;   // past the count word
    uint16_t name = path;
    for (uint16_t i = path; far_byte(segment, i); ++i)
        if (far_byte(segment, i) == '\\' || far_byte(segment, i) == ':')
            name = i + 1;
    char text[2] = {0, 0};
    for (uint16_t i = name; far_byte(segment, i); ++i) {
        text[0] = static_cast<char>(far_byte(segment, i));
        append_text(out, size, text);
    }
}

void append_command_tail(char* out, int size, int, char**)
{
    char text[2] = {0, 0};
    for (uint16_t i = 0; i < psp_byte(0x80) && i < 126; ++i) {
        text[0] = static_cast<char>(psp_byte(0x81 + i));
        append_text(out, size, text);
    }
}

void append_start_details(char* out, int size)
{
    const uint8_t count = psp_byte(0x80);
    append_text(out, size, " count=");
    append_number(out, size, count);
    append_text(out, size, count < 127 && psp_byte(0x81 + count) == '\r' ? " cr=yes" : " cr=no");
    append_text(out, size, blank_fcb(0x5c) && blank_fcb(0x6c) ? " fcb=blank" : " fcb=used");
}

void append_environment(char* out, int size)
{
    const uint16_t segment = environment_segment();
    const uint16_t end = environment_end(segment);
    append_text(out, size, " env=");
    // The value of PROBE, found by its "PROBE=" at the start of a string.
    static const char key[] = "PROBE=";
    for (uint16_t start = 0; start + 1 < end;) {
        uint16_t i = 0;
        while (key[i] && far_byte(segment, start + i) == key[i])
            ++i;
        uint16_t next = start;
        while (far_byte(segment, next))
            ++next;
        if (!key[i]) {
            char text[2] = {0, 0};
            for (uint16_t j = start + i; j < next; ++j) {
                text[0] = static_cast<char>(far_byte(segment, j));
                append_text(out, size, text);
            }
        }
        start = next + 1;
    }
    uint16_t sum = 0;
    for (uint16_t i = 0; i < end; ++i)
        sum = static_cast<uint16_t>(sum * 31 + far_byte(segment, i));
    append_text(out, size, " sum=");
    append_number(out, size, sum);
}

void delete_main_module()
{
    static const char* const names[] = {"KDS.COM", "KDS.EXE"};
    for (const char* name : names)
        dos::delete_file(name);
}

// Terminate and stay resident (31h), keeping just the PSP: the status
// word's high byte then says 3.  No program of the product stays
// resident, so the services have no call for it.
void end_abnormally(uint8_t exit_code)
{
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100 | exit_code)), "d"(0x10));
    __builtin_unreachable();
}

}  // namespace module_env
