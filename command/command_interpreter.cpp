// A stand-in for DOS's command interpreter on the host, for the one
// command the installer gives it:
//
//     command /C TYPE <DOS path>
//
// The file is found through the host's drive map and listed up to its
// first end-of-file mark (1Ah), as DOS's TYPE lists it.
#include "console.h"
#include "dos_services.h"
#include "format.h"
#include "text.h"

int main(int argc, char** argv)
{
    if (argc < 4 || !text::equal_ignoring_case(argv[1], "/C") || !text::equal_ignoring_case(argv[2], "type")) {
        print("Bad command or file name\n");
        console::exit(1);
    }
    uint16_t handle;
    if (dos::open_file(argv[3], dos::OPEN_READ, &handle) != 0) {
        print("File %s not found.\n", argv[3]);
        console::exit(1);
    }
    char buffer[512];
    uint16_t moved = 0;
    while (dos::read_file(handle, buffer, sizeof buffer, &moved) == 0 && moved > 0) {
        // The bytes go out as they are: the file holds its own line ends.
        uint16_t length = 0;
        while (length < moved && buffer[length] != '\x1a')
            ++length;
        uint16_t written;
        dos::write_file(1, buffer, length, &written);
        if (length < moved)
            break;
    }
    dos::close_file(handle);
    console::exit(0);
}
