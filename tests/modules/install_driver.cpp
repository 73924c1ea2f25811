// Runs one of the installer's building blocks, named by the first word
// of the command line, so that tests can drive them on both platforms.
//
//   copy PATTERN DESTINATION        copy_matching_files
//   append PATH FILES|BUFFERS|DEVICE|PLAIN   append_line
//   exists PATH                     find_file and find_entry
//   mkdir PATH                      make_directory (0, or -1 when it fails)
//   space LETTER BYTES              has_free_space
//   nospace                         fail_no_space
//   drive                           ask_target_drive
//   yesno, line MAX, key            ask_yes_no, ask_line, press_any_key
//   screen NAME, error              show_screen, show_error
//   env NAME                        environment_variable ("set [value]" or "unset")
#include "append_line.h"
#include "console.h"
#include "copier.h"
#include "dialogue.h"
#include "dos_services.h"
#include "drive_checks.h"
#include "file_checks.h"
#include "format.h"
#include "target.h"
#include "text.h"

namespace {

// Reads leading decimal digits only and stops at the first other character, so "12x" gives 12,
// while an empty string or one with a minus sign gives 0. The value has to fit in an int32_t.
int32_t number(const char* text)
{
    int32_t value = 0;
    // For "360" the value goes 3, 36, 360.
    while (*text >= '0' && *text <= '9')
        value = value * 10 + (*text++ - '0');
    return value;
}

// Turns a word of the command line into the text to append, since line ends are awkward to pass as
// arguments. A word that matches no statement, even an empty one, gives text without CR LF.
const char* statement(const char* name)
{
    if (text::equal_ignoring_case(name, "FILES"))
        return "FILES=20\r\n";
    if (text::equal_ignoring_case(name, "BUFFERS"))
        return "BUFFERS=14\r\n";
    if (text::equal_ignoring_case(name, "DEVICE"))
        return "DEVICE=ANSI.SYS\r\n";
    return "PLAIN";
}

// Case is ignored here too; a name that matches none of the screens gives nullptr.
Screen screen(const char* name)
{
    if (text::equal_ignoring_case(name, "WELCOME"))
        return WELCOME_SCREEN;
    if (text::equal_ignoring_case(name, "REQUIREMENTS"))
        return REQUIREMENTS_SCREEN;
    if (text::equal_ignoring_case(name, "RESTART"))
        return RESTART_SCREEN;
    if (text::equal_ignoring_case(name, "REBOOT"))
        return REBOOT_SCREEN;
    if (text::equal_ignoring_case(name, "COMPLETE"))
        return COMPLETE_SCREEN;
    return nullptr;
}

}  // namespace

// Picks one branch by the first word, ignoring case, and reports what the called function returned
// as printed text, which is what a caller has to compare.
int main(int argc, char** argv)
{
    // A missing argument reads as an empty string, so the branches need not check argc, and taking
    // the first character below yields the terminating zero.
    auto argument = [&](int i) { return i < argc ? argv[i] : ""; };
    const char* command = argument(1);
    const char letter = argument(2)[0];
    if (text::equal_ignoring_case(command, "copy")) {
        print("result %d\n", copy_matching_files(argument(2), argument(3)));
    } else if (text::equal_ignoring_case(command, "append")) {
        print("result %d\n", append_line(argument(2), statement(argument(3))));
    } else if (text::equal_ignoring_case(command, "exists")) {
        uint16_t attributes;
        // Only Found::Yes prints as 1; every other outcome prints as 0. The attributes are fetched
        // because find_entry takes a place for them, and are not shown.
        print("path %d entry %d\n", find_file(argument(2)) == Found::Yes ? 1 : 0,
              find_entry(argument(2), &attributes) == Found::Yes ? 1 : 0);
    } else if (text::equal_ignoring_case(command, "mkdir")) {
        print("result %d\n", make_directory(argument(2)) ? 0 : -1);
    } else if (text::equal_ignoring_case(command, "space")) {
        print("result %d\n", has_free_space(text::drive_number(letter), number(argument(3))) ? 1 : 0);
    } else if (text::equal_ignoring_case(command, "nospace")) {
        fail_no_space(REQUIRED_FREE_BYTES);
    } else if (text::equal_ignoring_case(command, "drive")) {
        print("result %c\n", ask_target_drive());
    } else if (text::equal_ignoring_case(command, "yesno")) {
        print("result %c\n", ask_yes_no("Do you wish to continue?"));
    } else if (text::equal_ignoring_case(command, "line")) {
        char answer[8];
        const int16_t max = static_cast<int16_t>(number(argument(2)));
        const int16_t length = ask_line("Type it", answer, max);
        print("result %d [", length);
        // Runs to max rather than to length, so bytes behind the answer show as well. A zero byte
        // prints as <0>: the bytes a, b, 0 with max 3 give [ab<0>].
        for (int16_t i = 0; i < max; ++i)
            print(answer[i] ? "%c" : "<0>", answer[i]);
        print("]\n");
    } else if (text::equal_ignoring_case(command, "key")) {
        press_any_key("Please insert Disk 1 of 4 Diskette in drive A");
    } else if (text::equal_ignoring_case(command, "screen")) {
        show_screen(screen(argument(2)));
    } else if (text::equal_ignoring_case(command, "error")) {
        show_error("Cannot Create %s sub-directory", "kd500 ");
    } else if (text::equal_ignoring_case(command, "env")) {
        // Filled beforehand so that a call that reports success without writing the buffer shows
        // up as "set [stale]".
        char value[16] = "stale";
        if (dos::environment_variable(argument(2), value, sizeof value))
            print("set [%s]\n", value);
        else
            print("unset\n");
    } else {
        print("unknown command\n");
    }
    // Every command that returns to this point ends with code 0, an unknown one included, so the
    // exit code does not tell a failed result from a good one.
    console::exit(0);
}
