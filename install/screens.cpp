// The installer's five fixed screens.  Each distinct line is stored once
// and shared wherever it occurs; \xDB is the CP437 full block.
#include "screens.h"

namespace {

const char NEWLINE[] = "\n";
const char NEWLINES_7[] = "\n\n\n\n\n\n\n";
const char BORDER_1_71[] = " \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_1_71[] = " \xDB\xDB                                                                   \xDB\xDB\n";
const char WELCOME_TM[] = " \xDB\xDB                                       tm                          \xDB\xDB\n";
const char WELCOME_WELCOME_TO_THE[] = " \xDB\xDB   Welcome to the  TAVO LEDGER COMPANION  Installation Procedure   \xDB\xDB\n";
const char NEWLINES_13[] = "\n\n\n\n\n\n\n\n\n\n\n\n\n";
const char BORDER_8_62[] = "        \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_8_62[] = "        \xDB\xDB                                                          \xDB\xDB\n";
const char REQUIREMENTS_TAVO_LEDGER_COMPANION[] = "        \xDB\xDB       TAVO LEDGER COMPANION HARD DISK INSTALLATION       \xDB\xDB\n";
const char REQUIREMENTS_FOR_525_INCH[] = "        \xDB\xDB                 (for 5.25 inch diskettes)                \xDB\xDB\n";
const char REQUIREMENTS_IN_ORDER_TO[] = "        \xDB\xDB    In order to install, you will need the following      \xDB\xDB\n";
const char REQUIREMENTS_DISKETTES_SUPPLIED_WITH[] = "        \xDB\xDB    diskettes supplied with TAVO LEDGER COMPANION:        \xDB\xDB\n";
const char REQUIREMENTS_1_DISK_1[] = "        \xDB\xDB               1. Disk 1 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_2_DISK_2[] = "        \xDB\xDB               2. Disk 2 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_3_DISK_3[] = "        \xDB\xDB               3. Disk 3 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_4_DISK_4[] = "        \xDB\xDB               4. Disk 4 of 4                             \xDB\xDB\n";
const char REQUIREMENTS_5_DEMO_DATA[] = "        \xDB\xDB               5. Demo Data Diskette                      \xDB\xDB\n";
const char RESTART_TO_RESTART_THE[] = "        \xDB\xDB    To restart the Installation Procedure,                \xDB\xDB\n";
const char RESTART_1_MAKE_SURE[] = "        \xDB\xDB      1. Make sure you have the required diskettes        \xDB\xDB\n";
const char RESTART_2_PLACE_THE[] = "        \xDB\xDB      2. Place the diskette 1 of 4 in drive A             \xDB\xDB\n";
const char RESTART_3_TYPE_THE[] = "        \xDB\xDB      3. Type the command:  A:INSTALL                     \xDB\xDB\n";
const char BORDER_6_67[] = "      \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_6_67[] = "      \xDB\xDB                                                               \xDB\xDB\n";
const char REBOOT_THE_CONFIGSYS_FILE[] = "      \xDB\xDB   The \\CONFIG.SYS file has been modified by the instal-       \xDB\xDB\n";
const char REBOOT_LATION_PROCEDURE[] = "      \xDB\xDB   lation procedure.                                           \xDB\xDB\n";
const char REBOOT_BEFORE_CONTINUING_YOU[] = "      \xDB\xDB   Before continuing, you must reboot your system by holding   \xDB\xDB\n";
const char REBOOT_DOWN_THE_CTRL[] = "      \xDB\xDB   down the CTRL & ALT keys and pressing the DEL key.          \xDB\xDB\n";
const char BORDER_6_68[] = "      \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\n";
const char BLANK_6_68[] = "      \xDB\xDB                                                                \xDB\xDB\n";
const char COMPLETE_TAVO_LEDGER_COMPANION[] = "      \xDB\xDB      *** TAVO LEDGER COMPANION Installation Complete ***       \xDB\xDB\n";
const char COMPLETE_[] = "      \xDB\xDB                            * * * * *                           \xDB\xDB\n";
const char COMPLETE_ENTER_KD5_EACH[] = "      \xDB\xDB Enter KD5 each time you wish to run TAVO LEDGER COMPANION 500  \xDB\xDB\n";

}  // namespace

const char* const WELCOME_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINES_7,
    BORDER_1_71,
    BLANK_1_71,
    WELCOME_TM,
    WELCOME_WELCOME_TO_THE,
    BLANK_1_71,
    BORDER_1_71,
    NEWLINE,
    nullptr,
};
const Screen WELCOME_SCREEN = WELCOME_SCREEN_LINES;

const char* const REQUIREMENTS_SCREEN_LINES[] = {
    NEWLINES_13,
    BORDER_8_62,
    BLANK_8_62,
    REQUIREMENTS_TAVO_LEDGER_COMPANION,
    REQUIREMENTS_FOR_525_INCH,
    BLANK_8_62,
    REQUIREMENTS_IN_ORDER_TO,
    REQUIREMENTS_DISKETTES_SUPPLIED_WITH,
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

const char* const RESTART_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINE,
    BORDER_8_62,
    BLANK_8_62,
    RESTART_TO_RESTART_THE,
    RESTART_1_MAKE_SURE,
    RESTART_2_PLACE_THE,
    RESTART_3_TYPE_THE,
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
    REBOOT_THE_CONFIGSYS_FILE,
    REBOOT_LATION_PROCEDURE,
    BLANK_6_67,
    REBOOT_BEFORE_CONTINUING_YOU,
    REBOOT_DOWN_THE_CTRL,
    BLANK_6_67,
    BORDER_6_67,
    NEWLINE,
    nullptr,
};
const Screen REBOOT_SCREEN = REBOOT_SCREEN_LINES;

const char* const COMPLETE_SCREEN_LINES[] = {
    NEWLINE,
    NEWLINE,
    BORDER_6_68,
    BLANK_6_68,
    COMPLETE_TAVO_LEDGER_COMPANION,
    BLANK_6_68,
    COMPLETE_,
    BLANK_6_68,
    COMPLETE_ENTER_KD5_EACH,
    BLANK_6_68,
    BORDER_6_68,
    NEWLINE,
    nullptr,
};
const Screen COMPLETE_SCREEN = COMPLETE_SCREEN_LINES;
