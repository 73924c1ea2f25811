// The installer's copier on its own, for tools/copy-benchmark:
//
//   copy_files PATTERN DESTINATION
//
// copies what PATTERN matches as the installer copies a diskette, printing
// each name and the count.  Exit code 0 when every file was copied and no
// step failed, 1 otherwise, 2 for wrong usage.
#include "console.h"
#include "copier.h"
#include "failed_steps.h"
#include "format.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        print("usage: copy_files PATTERN DESTINATION\n");
        console::exit(2);
    }
    copy_matching_files(argv[1], argv[2]);
    console::exit(failed_copies() == 0 && failed_steps() == 0 ? 0 : 1);
}
