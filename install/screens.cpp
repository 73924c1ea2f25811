// The installer's five fixed screens.  Each distinct line is stored once
// and shared wherever it occurs; \xDB is the CP437 full block.
#include "screens.h"

namespace {

// Every text here carries its own line end, because show_screen adds none: it hands each entry to
// the console's buffer as it stands. The texts are not format strings either, so a % in one would
// be shown as typed.
const char NEWLINE[] = "\n";
const char NEWLINES_7[] = "\n\n\n\n\n\n\n";
// The two numbers in a name like this are the indent and the width of the box, here 1 blank and 71
// columns. A hex escape takes in every hex digit after it, so a word such as "Disk" set straight
// after \xDB would be read as part of the code; a blank or a backslash has to follow.
const char BORDER_1_71[] = " \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
// Two blocks, 67 inner columns and two blocks make 71. Every text row of this box needs the same
// inner width, or its right wall steps out of line.
const char BLANK_1_71[] = " \xDB\xDB                                                                   \xDB\xDB\n";
// This mark belongs above the end of the product name in the title row, so the two rows have to
// move together.
const char WELCOME_TRADEMARK[] = " \xDB\xDB                                       tm                          \xDB\xDB\n";
const char WELCOME_TITLE[] = " \xDB\xDB   Welcome to the  TAVO LEDGER COMPANION  Installation Procedure   \xDB\xDB\n";
const char NEWLINES_13[] = "\n\n\n\n\n\n\n\n\n\n\n\n\n";
// The requirements and restart boxes both use this border, so a new width here means refitting the
// rows of both.
const char BORDER_8_62[] = "        \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_8_62[] = "        \xDB\xDB                                                          \xDB\xDB\n";
const char REQUIREMENTS_TITLE[] = "        \xDB\xDB       TAVO LEDGER COMPANION HARD DISK INSTALLATION       \xDB\xDB\n";
const char REQUIREMENTS_MEDIUM[] = "        \xDB\xDB                 (for 5.25 inch diskettes)                \xDB\xDB\n";
const char REQUIREMENTS_NEEDED_1[] = "        \xDB\xDB    In order to install, you will need the following      \xDB\xDB\n";
const char REQUIREMENTS_NEEDED_2[] = "        \xDB\xDB    diskettes supplied with TAVO LEDGER COMPANION:        \xDB\xDB\n";
// These five rows repeat by hand the order of STEPS in diskette_steps.cpp; nothing ties the two
// lists together.
const char REQUIREMENTS_1_DISK_1[] = "        \xDB\xDB               1. Disk 1 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_2_DISK_2[] = "        \xDB\xDB               2. Disk 2 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_3_DISK_3[] = "        \xDB\xDB               3. Disk 3 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_4_DISK_4[] = "        \xDB\xDB               4. Disk 4 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_5_DEMO_DATA[] = "        \xDB\xDB               5. Demo Data Diskette                      \xDB\xDB\n";
const char RESTART_HEADING[] = "        \xDB\xDB    To restart the Installation Procedure,                \xDB\xDB\n";
const char RESTART_STEP_1[] = "        \xDB\xDB      1. Make sure you have the required diskettes        \xDB\xDB\n";
const char RESTART_STEP_2[] = "        \xDB\xDB      2. Place the diskette 1 of 4 in drive A             \xDB\xDB\n";
// Without a second word mode_of picks the full installation, so following this step runs all of
// it, even after a demodata run.
const char RESTART_STEP_3[] = "        \xDB\xDB      3. Type the command:  A:INSTALL                     \xDB\xDB\n";
const char BORDER_6_67[] = "      \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_6_67[] = "      \xDB\xDB                                                               \xDB\xDB\n";
// The doubled backslash is one character on the screen: this row looks one column too long in the
// source, yet fills the same 63 inner columns as the others.
const char REBOOT_MODIFIED_1[] = "      \xDB\xDB   The \\CONFIG.SYS file has been modified by the instal-       \xDB\xDB\n";
const char REBOOT_MODIFIED_2[] = "      \xDB\xDB   lation procedure.                                           \xDB\xDB\n";
const char REBOOT_HOW_1[] = "      \xDB\xDB   Before continuing, you must reboot your system by holding   \xDB\xDB\n";
const char REBOOT_HOW_2[] = "      \xDB\xDB   down the CTRL & ALT keys and pressing the DEL key.          \xDB\xDB\n";
const char BORDER_6_68[] = "      \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_6_68[] = "      \xDB\xDB                                                                \xDB\xDB\n";
const char COMPLETE_TITLE[] = "      \xDB\xDB      *** TAVO LEDGER COMPANION Installation Complete ***       \xDB\xDB\n";
const char COMPLETE_STARS[] = "      \xDB\xDB                            * * * * *                           \xDB\xDB\n";
// KD5 is the batch file that the Disk 1 step copies to the target's root as kd5.bat, so the two
// names must agree.
const char COMPLETE_HOW_TO_START[] = "      \xDB\xDB Enter KD5 each time you wish to run TAVO LEDGER COMPANION 500  \xDB\xDB\n";

}  // namespace

// The null entry at the end is what stops show_screen; without it the loop would run on past the
// array.
const char* const WELCOME_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINES_7,
    BORDER_1_71,
    BLANK_1_71,
    WELCOME_TRADEMARK,
    WELCOME_TITLE,
    BLANK_1_71,
    BORDER_1_71,
    NEWLINE,
    nullptr,
};
// A const at namespace scope is private to its source file unless declared extern first. The
// declaration in screens.h does that, so main.cpp can link to this name.
const Screen WELCOME_SCREEN = WELCOME_SCREEN_LINES;

// These entries hold 29 line ends, 13 of them before the box, enough to push all earlier text off
// a 25-row screen.
const char* const REQUIREMENTS_SCREEN_LINES[] = {
    NEWLINES_13,
    BORDER_8_62,
    BLANK_8_62,
    REQUIREMENTS_TITLE,
    REQUIREMENTS_MEDIUM,
    BLANK_8_62,
    REQUIREMENTS_NEEDED_1,
    REQUIREMENTS_NEEDED_2,
    BLANK_8_62,
    REQUIREMENTS_1_DISK_1,
    REQUIREMENTS_2_DISK_2,
    REQUIREMENTS_3_DISK_3,
    REQUIREMENTS_4_DISK_4,
    REQUIREMENTS_5_DEMO_DATA,
    BLANK_8_62,
    BORDER_8_62,
    NEWLINE,
    nullptr,
};
const Screen REQUIREMENTS_SCREEN = REQUIREMENTS_SCREEN_LINES;

// Only 11 line ends, so an error message printed just before stays in view on a 25-row screen.
const char* const RESTART_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINE,
    BORDER_8_62,
    BLANK_8_62,
    RESTART_HEADING,
    RESTART_STEP_1,
    RESTART_STEP_2,
    RESTART_STEP_3,
    BLANK_8_62,
    BORDER_8_62,
    NEWLINE,
    nullptr,
};
const Screen RESTART_SCREEN = RESTART_SCREEN_LINES;

const char* const REBOOT_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINE,
    BORDER_6_67,
    BLANK_6_67,
    REBOOT_MODIFIED_1,
    REBOOT_MODIFIED_2,
    BLANK_6_67,
    REBOOT_HOW_1,
    REBOOT_HOW_2,
    BLANK_6_67,
    BORDER_6_67,
    NEWLINE,
    nullptr,
};
const Screen REBOOT_SCREEN = REBOOT_SCREEN_LINES;

// finish shows this only when failed_copies returns 0, and in every mode, so a run that only
// checked CONFIG.SYS ends with it too.
const char* const COMPLETE_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINE,
    BORDER_6_68,
    BLANK_6_68,
    COMPLETE_TITLE,
    BLANK_6_68,
    COMPLETE_STARS,
    BLANK_6_68,
    COMPLETE_HOW_TO_START,
    BLANK_6_68,
    BORDER_6_68,
    NEWLINE,
    nullptr,
};
const Screen COMPLETE_SCREEN = COMPLETE_SCREEN_LINES;
