#include "start_program.h"

#include "dos_services.h"
#include "run_program.h"
#include "text.h"

namespace {

constexpr uint8_t FILE_NAME_BYTES = 80;
// What program_file_name's dot holds while the last component has no '.'.
constexpr uint8_t NO_DOT = 0xff;

// name.extension; the extension replaces whatever follows the last '.'
// of the name's last component.
void program_file_name(const char* name, const char* extension, char (&file)[FILE_NAME_BYTES])
{
    constexpr uint8_t room = FILE_NAME_BYTES - 5;   // ".EXT" and the NUL
    uint8_t length = 0;
    uint8_t dot = NO_DOT;
    for (; name[length] && length < room; ++length) {
        file[length] = name[length];
        if (name[length] == '.')
            dot = length;
        else if (text::is_separator(name[length]) || name[length] == ':')
            dot = NO_DOT;
    }
    if (dot != NO_DOT)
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

void start_program(const char* name, const char* tail)
{
    char file[FILE_NAME_BYTES];
    program_file_name(name, "COM", file);
    const uint16_t error = run_program(file, tail);
    // Any other refusal of the .COM (no memory, access denied) would
    // refuse the .EXE too, so it is not tried then.
    if (worth_trying_exe(error)) {
        program_file_name(name, "EXE", file);
        run_program(file, tail);
    }
}
