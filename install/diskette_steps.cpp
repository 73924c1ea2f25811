#include "diskette_steps.h"

#include "copier.h"
#include "dialogue.h"
#include "dos_services.h"
#include "drive_checks.h"
#include "format.h"
#include "product.h"

namespace {

const char BANNER[] = "\n***** Copying %s %s to %c:\\%s *****\n\n";
const char PRODUCT_DISK_REQUEST[] = "Please insert %s %s in drive A";

// Search attribute 0: only an ordinary file counts, not a directory, a
// volume label, or a hidden or system file.
bool probe_found(const char* probe_path)
{
    dos::FindRecord record;
    return dos::find_first(probe_path, 0, &record) == 0;
}

// Disks 2 to 4 differ only in their texts.
void install_program_disk(char drive_letter, const char* label, const char* probe_path)
{
    char prompt[DISKETTE_PROMPT_BYTES];
    format_to(prompt, sizeof prompt, PRODUCT_DISK_REQUEST, PRODUCT_TITLE, label);
    wait_for_diskette(prompt, probe_path, 1);
    print(BANNER, PRODUCT_TITLE, label, drive_letter, DIRECTORY_WORD);
    copy_files("a:\\*.*", drive_letter, APPLICATION_DIRECTORY);
}

}  // namespace

void wait_for_diskette(const char* prompt, const char* probe_path, int16_t always_prompt)
{
    if (always_prompt == 0 && probe_found(probe_path))
        return;
    do
        press_any_key(prompt);
    while (!probe_found(probe_path));
}

void wait_for_disk_1()
{
    char prompt[DISKETTE_PROMPT_BYTES];
    format_to(prompt, sizeof prompt, DISK_1_REQUEST, DISK_1_LABEL);
    wait_for_diskette(prompt, DISK_1_PROBE, 0);
}

void install_disk_1(char drive_letter)
{
    wait_for_disk_1();
    print("\n***** Copying %s batch file to root directory *****\n", DIRECTORY_WORD);
    copy_files("a:\\kd5.ba1", drive_letter, " :\\kd5.bat");
    print(BANNER, PRODUCT_TITLE, DISK_1_LABEL, drive_letter, DIRECTORY_WORD);
    copy_files("a:\\*.exe", drive_letter, APPLICATION_DIRECTORY);
}

void install_disk_2(char drive_letter)
{
    install_program_disk(drive_letter, "Disk 2 of 4", "a:\\kdsrep.exe");
}

void install_disk_3(char drive_letter)
{
    install_program_disk(drive_letter, "Disk 3 of 4", "a:\\kdsdis.exe");
}

void install_disk_4(char drive_letter)
{
    install_program_disk(drive_letter, "Disk 4 of 4", "a:\\kdsbld.exe");
}

void install_demo_data(char drive_letter)
{
    if (path_exists(drive_letter, " :\\kd500\\chain.fle")) {
        ring_bell();
        print("\n\n\n\n\n\n****************************");
        print("\n\nData files already exist in the \\%ssub-directory.", DIRECTORY_WORD);
        print("\nIf you install the demonstration data, your current files will be destroyed.\n");
        if (ask_yes_no("Do you wish to install the domonstration data?") == 'N')
            return;
    }
    char prompt[DISKETTE_PROMPT_BYTES];
    format_to(prompt, sizeof prompt, "Please insert %s %s diskette in drive A", PRODUCT_TITLE, "Demo Data");
    wait_for_diskette(prompt, "a:\\chain.fle", 1);
    print(BANNER, PRODUCT_TITLE, "Demo Data", drive_letter, DIRECTORY_WORD);
    copy_files("a:\\*.*", drive_letter, APPLICATION_DIRECTORY);
}
