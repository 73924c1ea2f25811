// A PC emulated by QEMU that boots a real DOS kernel with its own command
// interpreter, FreeDOS, MS-DOS 4.00 or MS-DOS 2.00, with drive C a hard-disk image:
// the first two boot from it, MS-DOS 2.00 from its own diskette in drive A,
// which is then taken out for the case's own.  The test talks
// to it through QEMU's monitor as a person at the machine would: keys
// typed on its keyboard, diskettes put into and taken out of its drives,
// the text screen read.  Drive C's image has AUTOEXEC.BAT run the case's
// commands and end with QEXIT.COM, which ends QEMU.
#pragma once

#include "test_files.h"

#include <sys/types.h>

#include <ostream>
#include <string>

namespace real_dos {

enum class Kernel { FreeDos, MsDos, MsDos2 };
inline constexpr Kernel KERNELS[] = {Kernel::FreeDos, Kernel::MsDos, Kernel::MsDos2};
std::string kernel_name(Kernel kernel);   // "freedos", "msdos", "msdos2": also a directory name
void PrintTo(Kernel kernel, std::ostream* out);

// The image a kernel's drive C is made from: FreeDOS's boot diskette
// (FREEDOS_IMAGE, else kernels/freedos/FREEDOS.IMG) or MS-DOS's packed
// hard disk (MSDOS_DISK, else kernels/msdos/MSDOS-C.IMG.gz) or MS-DOS
// 2.00's (MSDOS2_DISK, else kernels/msdos2/MSDOS2-C.IMG.gz); MS-DOS 2.00's
// boot diskette (MSDOS2_BOOT, else kernels/msdos2/MSDOS2.IMG); and
// whether a kernel's images are there.  The images are the project's:
// without one its cases fail.
std::string kernel_image(Kernel kernel);
std::string boot_diskette();
bool available(Kernel kernel);

// Drive C for a case: a copy of a bootable hard disk of the kernel (made
// once per build) with `files` added and AUTOEXEC.BAT running `commands`
// (CR LF added) and then ending the machine.
void make_drive_c(Kernel kernel, const std::string& image, const test_files::Tree& files, const std::string& commands);
// Every file and directory on drive C (paths upper case, as DOS made
// them), the kernel's own files left out.
test_files::Tree read_drive_c(Kernel kernel, const std::string& image);
// fsck.fat -n on drive C's partition: 0 when the file system is clean.
int check_drive_c(const std::string& image);

struct Drives {
    std::string a;              // a diskette image, "" for an empty drive
    int a_kilobytes = 1200;     // the diskettes' format: 1200 or 360 (1440: the boot diskette)
    std::string b;              // drive B (1.2 MB), "" for none
    bool b_write_protected = false;
    const char* cpu = "486";
};

class Machine {
public:
    // Boots `kernel` from `dir`/C.IMG (MS-DOS 2.00 from its diskette, which
    // gives way to `drives.a` once its batch waits at the PAUSE that
    // make_drive_c puts first); what the programs write to COM1 lands in
    // `dir`/COM1.TXT.
    Machine(Kernel kernel, const std::string& dir, const Drives& drives);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    bool started() const { return monitor_ >= 0; }

    // The 80 x 25 text screen, its lines joined by '\n', trailing blanks cut.
    std::string screen();
    // Waits until `text` stands on the screen `count` times; false after
    // `seconds`.
    bool wait_for_screen(const std::string& text, int count = 1, int seconds = 60);
    // Everything written to COM1 so far, and a wait until it holds `text`
    // for the `count`-th time.
    std::string com1() const;
    bool wait_for_com1(const std::string& text, int count = 1, int seconds = 60);

    // Types each character of `text` ('\n' is Return).
    void type(const std::string& text);
    // One key or chord in QEMU's names: "ret", "ctrl-c", "spc".
    void key(const std::string& name);
    // Puts `image` into drive A (or takes the diskette out when ""), then
    // lets the 2 seconds pass in which FreeDOS, lacking a change line,
    // takes the diskette as unchanged (MS-DOS 2.00's IO.SYS never does).
    void change_diskette(const std::string& image);

    // Waits for the machine to end itself; false if it does not in time
    // (the screen is then left in `dir`/STUCK.TXT and QEMU killed).
    bool finish(int seconds = 120);
    // The same after a program of the batch was ended by Ctrl-C: the
    // command interpreter's question whether to end the batch is answered
    // no, so that the machine ends at the batch's last line.
    bool finish_batch();

private:
    std::string command(const std::string& line);

    Kernel kernel_;
    std::string dir_;
    pid_t qemu_ = -1;
    int monitor_ = -1;
    bool ended_ = false;
};

}  // namespace real_dos
