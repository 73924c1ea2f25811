// The installer: the mode from the command line, then the whole run,
// each of its ends through end_run.
#include "config_sys.h"
#include "dialogue.h"
#include "diskette_steps.h"
#include "dos_services.h"
#include "drive_checks.h"
#include "file_checks.h"
#include "format.h"
#include "install_mode.h"
#include "product.h"
#include "run_end.h"
#include "screens.h"
#include "target.h"
#include "text.h"

namespace {

// The system's CONFIG.SYS is on drive C, whichever drive the application
// goes to.
const char CONFIG_SYS[] = "C:\\config.sys";

Target target_on(char letter)
{
    Target target;
    target.letter = letter;
    target.drive = text::drive_number(letter);
    format_to(target.directory, sizeof target.directory, "%c:\\" DIRECTORY_NAME_TEXT, letter);
    format_to(target.files_into, sizeof target.files_into, "%c:\\" DIRECTORY_NAME_TEXT "\\", letter);
    format_to(target.batch_file, sizeof target.batch_file, "%c:\\kd5.bat", letter);
    format_to(target.existing_data, sizeof target.existing_data, "%c:\\" DIRECTORY_NAME_TEXT "\\chain.fle", letter);
    return target;
}

InstallMode mode_from(int argc, char** argv)
{
    const InstallMode mode = mode_of(argc, argv);
    if (mode == InstallMode::None) {
        print("\n***** INSTALL INPUT ERROR *****\n");
        print("\nType install, install demodata, or install config\n");
        end_run();
    }
    return mode;
}

void install_everything(const Target& target)
{
    // Space matters only for a first installation; a drive that cannot
    // say whether this is one gets nothing.
    uint16_t attributes;
    const Found directory = find_entry(target.directory, &attributes);
    if (directory == Found::Failed)
        finish_run();
    if (directory == Found::No && !has_free_space(target.drive, REQUIRED_FREE_BYTES))
        fail_no_space(REQUIRED_FREE_BYTES);
    print("\n***** Creating %s sub-directory *****\n", DIRECTORY_WORD);
    if (!make_directory(target.directory)) {
        show_error("Cannot Create %s sub-directory", DIRECTORY_WORD);
        end_run();
    }
    install_diskettes(target);
    check_config_sys(CONFIG_SYS);
}

}  // namespace

int main(int argc, char** argv)
{
    const InstallMode mode = mode_from(argc, argv);

    if (mode == InstallMode::Full) {
        // Started from drive A, the installer's own diskette is Disk 1.
        if (dos::current_drive() != 0)
            wait_for_disk_1();
        show_screen(REQUIREMENTS_SCREEN);
        if (ask_yes_no("Do you have the required diskettes?") == 'N')
            restart_run();
    } else {
        show_screen(WELCOME_SCREEN);
        print("\n\nPress any key to continue \n\n ");
        read_one_key();
        if (mode == InstallMode::ConfigOnly) {
            check_config_sys(CONFIG_SYS);
            finish_run();
        }
    }

    const Target target = target_on(ask_target_drive());
    print("%s will now be installed in the \\%ssub-directory\n\ron drive %c.", PRODUCT_TITLE, DIRECTORY_WORD,
          target.letter);
    if (ask_yes_no("Do you wish to continue?") == 'N')
        restart_run();

    if (mode == InstallMode::Full) {
        install_everything(target);
    } else {
        // Without the directory every file of the diskette would be copied
        // onto one file named kd500, each over the one before.
        uint16_t attributes;
        const Found directory = find_entry(target.directory, &attributes);
        if (directory == Found::Failed)
            finish_run();
        if (directory == Found::No || !(attributes & dos::ATTRIBUTE_DIRECTORY)) {
            show_error("The \\%ssub-directory is not on drive %c", DIRECTORY_WORD, target.letter);
            end_run();
        }
        install_demo_data(target);
    }
    finish_run();
}
