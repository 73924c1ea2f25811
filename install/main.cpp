// The installer: the mode from the command line, then the whole run.
// Every run ends with exit code 1, the successful ones included.
#include "config_sys.h"
#include "console.h"
#include "dialogue.h"
#include "diskette_steps.h"
#include "dos_services.h"
#include "drive_checks.h"
#include "format.h"
#include "product.h"
#include "screens.h"
#include "text.h"

namespace {

enum InstallMode : int16_t {
    Full = 0,        // diskettes 1 to 4, the demonstration data, CONFIG.SYS
    DemoData = 1,    // the demonstration data alone, into an existing \kd500
    ConfigOnly = 2,  // the CONFIG.SYS check alone
};

[[noreturn]] void restart()
{
    show_screen(RESTART_SCREEN);
    console::exit(1);
}

InstallMode mode_from(int argc, char** argv)
{
    if (argc < 2)
        return Full;
    if (text::equal_ignoring_case(argv[1], "demodata"))
        return DemoData;
    if (text::equal_ignoring_case(argv[1], "config"))
        return ConfigOnly;
    print("\n***** INSTALL INPUT ERROR *****\n");
    print("\nType install, install demodata, or install config\n");
    console::exit(1);
}

void install_everything(char drive_letter)
{
    // Space matters only for a first installation.
    if (!entry_exists(drive_letter, APPLICATION_DIRECTORY) && !has_free_space(drive_letter, REQUIRED_FREE_BYTES))
        fail_no_space(REQUIRED_FREE_BYTES);
    print("\n***** Creating %s sub-directory *****\n", DIRECTORY_WORD);
    if (make_directory(drive_letter, APPLICATION_DIRECTORY) != 0) {
        show_error("Cannot Create %s sub-directory", DIRECTORY_WORD);
        console::exit(1);
    }
    install_disk_1(drive_letter);
    install_disk_2(drive_letter);
    install_disk_3(drive_letter);
    install_disk_4(drive_letter);
    install_demo_data(drive_letter);
    check_config_sys('C');
}

}  // namespace

int main(int argc, char** argv)
{
    const InstallMode mode = mode_from(argc, argv);

    if (mode == Full) {
        // Started from drive A, the installer's own diskette is Disk 1.
        if (dos::current_drive() != 0)
            wait_for_disk_1();
        show_screen(REQUIREMENTS_SCREEN);
        if (ask_yes_no("Do you have the required diskettes?") == 'N')
            restart();
    } else {
        show_screen(WELCOME_SCREEN);
        print("\n\nPress any key to continue \n\n ");
        read_one_key();
        if (mode == ConfigOnly) {
            check_config_sys('C');
            show_screen(COMPLETE_SCREEN);
            console::exit(1);
        }
    }

    const char drive_letter = ask_target_drive();
    print("%s will now be installed in the \\%ssub-directory\n\ron drive %c.", PRODUCT_TITLE, DIRECTORY_WORD,
          drive_letter);
    if (ask_yes_no("Do you wish to continue?") == 'N')
        restart();

    if (mode == Full) {
        install_everything(drive_letter);
    } else {
        // Without the directory every file of the diskette would be copied
        // onto one file named kd500, each over the one before.
        if (!directory_exists(drive_letter, APPLICATION_DIRECTORY)) {
            show_error("The \\%ssub-directory is not on drive %c", DIRECTORY_WORD, drive_letter);
            console::exit(1);
        }
        install_demo_data(drive_letter);
    }
    show_screen(COMPLETE_SCREEN);
    console::exit(1);
}
