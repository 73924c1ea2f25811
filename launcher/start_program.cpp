#include "start_program.h"

#include "dos_services.h"

namespace {

// The DOS error of the last refused start.  Nothing reads it; it is kept
// (volatile, so that the store stays) for whoever debugs a module that
// will not start.
volatile uint16_t last_start_error;

// The command tail: " arg" for every argument after the first, then the
// carriage return that the count leaves out.
void build_tail(const char* const* arguments, int16_t count, dos::CommandTail* tail)
{
    constexpr uint8_t room = sizeof tail->text - 1;   // the CR needs one
    uint8_t length = 0;
    for (int16_t i = 1; i < count; ++i) {
        const char* argument = arguments[i];
        if (length < room)
            tail->text[length++] = ' ';
        while (*argument && length < room)
            tail->text[length++] = *argument++;
    }
    tail->count = length;
    tail->text[length] = '\r';
}

constexpr uint8_t FILE_NAME_BYTES = 80;

// name.extension; the extension replaces whatever follows the last '.'
// of the name's last component.
void program_file_name(const char* name, const char* extension, char (&file)[FILE_NAME_BYTES])
{
    constexpr uint8_t room = FILE_NAME_BYTES - 5;   // ".EXT" and the NUL
    uint8_t length = 0;
    uint8_t dot = 0xff;
    for (; name[length] && length < room; ++length) {
        file[length] = name[length];
        if (name[length] == '.')
            dot = length;
        else if (name[length] == '\\' || name[length] == '/' || name[length] == ':')
            dot = 0xff;
    }
    if (dot != 0xff)
        length = dot;
    file[length++] = '.';
    for (uint8_t i = 0; i < 3 && extension[i]; ++i)
        file[length++] = extension[i];
    file[length] = '\0';
}

bool worth_trying_exe(uint16_t error)
{
    return error == dos::ERROR_INVALID_FUNCTION || error == dos::ERROR_FILE_NOT_FOUND ||
           error == dos::ERROR_PATH_NOT_FOUND;
}

}  // namespace

int16_t start_program(const char* name, const char* const* arguments, int16_t count)
{
    dos::CommandTail tail;
    build_tail(arguments, count, &tail);

    dos::Fcb fcb1 = {};
    dos::Fcb fcb2 = {};
    dos::parse_file_name("", 0x01, &fcb1);
    dos::parse_file_name("", 0x01, &fcb2);

    const dos::ExecRequest request = {0, &tail, &fcb1, &fcb2};

    char file[FILE_NAME_BYTES];
    program_file_name(name, "COM", file);
    uint16_t error = dos::load_and_execute(file, request);
    // Any other refusal of the .COM (no memory, access denied) would
    // refuse the .EXE too, so it is not tried then.
    if (worth_trying_exe(error)) {
        program_file_name(name, "EXE", file);
        error = dos::load_and_execute(file, request);
    }
    if (error != 0) {
        last_start_error = error;
        return -1;
    }
    return 0;
}
