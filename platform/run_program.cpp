#include "run_program.h"

#include "dos_services.h"

uint16_t run_program(const char* program, const char* tail)
{
    dos::CommandTail command_tail;
    uint8_t length = 0;
    while (tail[length] && length < COMMAND_TAIL_CHARS) {
        command_tail.text[length] = tail[length];
        ++length;
    }
    command_tail.count = length;
    command_tail.text[length] = '\r';

    // Both blank, as DOS makes them from an empty name (skipping leading
    // separators): the default drive, blank name and extension.
    dos::Fcb fcb1 = {};
    dos::Fcb fcb2 = {};
    dos::parse_file_name("", dos::PARSE_SKIP_SEPARATORS, &fcb1);
    dos::parse_file_name("", dos::PARSE_SKIP_SEPARATORS, &fcb2);

    const dos::ExecRequest request = {0, &command_tail, &fcb1, &fcb2};
    return dos::load_and_execute(program, request);
}
