#include "config_sys.h"

#include "append_line.h"
#include "console.h"
#include "copier.h"
#include "dialogue.h"
#include "diskette_steps.h"
#include "dos_services.h"
#include "failed_steps.h"
#include "file_checks.h"
#include "format.h"
#include "run_program.h"
#include "screens.h"
#include "text.h"

namespace {

const struct {
    const char* question;
    const char* line;
} STATEMENTS[] = {
    {"Is there a FILES=20 (or greater) statement in the above list?", "FILES=20\r\n"},
    {"Is there a BUFFERS=14 (or greater) statement in the above list?", "BUFFERS=14\r\n"},
    {"Is there a DEVICE=ANSI.SYS statement in the above list?", "DEVICE=ANSI.SYS\r\n"},
};

constexpr uint16_t INTERPRETER_BYTES = 128;

// Hands "/C `command` `path`" to the command interpreter that COMSPEC
// names and waits for it; nothing runs when COMSPEC is not set.  One that
// cannot be started is told, and counted unless it is not there: the
// user then answers without the list.
void run_command(const char* command, const char* path)
{
    // One byte more than the name may take, to see a name that is cut.
    char interpreter[INTERPRETER_BYTES + 1];
    if (!dos::environment_variable("COMSPEC", interpreter, sizeof interpreter))
        return;
    // A cut name could start another program than the interpreter.
    if (text::length(interpreter) >= INTERPRETER_BYTES) {
        print("COMSPEC is longer than %d characters: the file is not listed\n", INTERPRETER_BYTES - 1);
        return;
    }
    char tail[COMMAND_TAIL_CHARS + 1];
    format_to(tail, sizeof tail, "/C %s %s", command, path);
    // What we printed must be on the screen before the listing.
    console::flush();
    const uint16_t error = run_program(interpreter, tail);
    if (error == 0) {
        dos::child_status();
        return;
    }
    print("COMSPEC cannot be run: the file is not listed\n");
    if (!dos::is_absent(error))
        count_failed_step();
}

// True when it was copied.  A CONFIG.SYS that has appeared since the look
// is the user's: it is kept.
bool copy_from_disk_1(const char* path)
{
    wait_for_disk_1();
    print("\n***** Copying CONFIG.SYS file to root directory *****\n");
    return copy_matching_files("a:\\config.sys", path, Existing::Kept) > 0;
}

// Lists the file and asks about each statement; true when any was added
// (a statement that could not be written is told where it failed, and
// counted).
bool complete_existing(const char* path)
{
    print("\n\n\n\n\n\n\n\n\n\n\n The following list shows the contents of your config.sys file: \n");
    print("********************************************* \n\n");
    run_command("type", path);
    print("\n********************************************* \n");
    print("\nThis list should have at least the following statements(in any order):\n");
    print("  FILES=20 (or a number greater than 20)\n");
    print("  BUFFERS=14 (or a number greater than 14)\n");
    print("  DEVICE=ANSI.SYS (make sure the file ANSI.SYS is in your root directory)\n\n");
    bool changed = false;
    for (const auto& statement : STATEMENTS) {
        if (ask_yes_no(statement.question) == 'N') {
            if (append_line(path, statement.line) > 0)
                changed = true;
            else
                count_failed_step();
        }
    }
    return changed;
}

}  // namespace

void check_config_sys(const char* path)
{
    // A look that failed leaves the file as it is, whatever it holds.
    uint16_t attributes;
    const Found config = find_entry(path, &attributes);
    if (config == Found::Failed)
        return;
    // The copier removes a copy that failed: a file it copied is whole.
    if (config == Found::No ? copy_from_disk_1(path) : complete_existing(path))
        show_screen(REBOOT_SCREEN);
}
