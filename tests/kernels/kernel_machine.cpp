#include "kernel_machine.h"
#include "test_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace real_dos {

namespace {

// FreeDOS's hard disk: 32 cylinders of 16 heads and 63 sectors, as QEMU's
// geometry for its size; one FAT16 partition from sector 63, where mtools
// finds it as IMAGE@@32256.  MS-DOS's come made, laid out the same way
// (MS-DOS 2.00's partition FAT12).
constexpr long DISK_SECTORS = 32L * 16 * 63;
const std::string PARTITION = "@@32256";

// Files of the machine itself on drive C, left out of read_drive_c.
std::vector<std::string> machine_files(Kernel kernel)
{
    if (kernel == Kernel::FreeDos)
        return {"KERNEL.SYS", "COMMAND.COM", "AUTOEXEC.BAT", "QEXIT.COM"};
    if (kernel == Kernel::MsDos2)
        return {"COMMAND.COM", "CHKDSK.COM", "DEBUG.COM", "SYS.COM", "AUTOEXEC.BAT", "QEXIT.COM"};
    return {"IO.SYS", "MSDOS.SYS", "COMMAND.COM", "AUTOEXEC.BAT", "QEXIT.COM"};
}

void run_or_throw(const std::string& command)
{
    if (test_files::run(command) != 0)
        throw std::runtime_error("failed: " + command);
}

const std::string MTOOLS = "MTOOLS_NO_VFAT=1 MTOOLSRC=/dev/null ";

std::string kernel_dir(Kernel kernel)
{
    return test_files::build_dir() + "/test/kernels/" + kernel_name(kernel);
}

// FreeDOS's disk: partitioned and formatted here, then the boot
// diskette's SYS and FDISK /MBR run on it inside QEMU, in `work`.
void make_freedos_disk(const std::string& work, const std::string& disk)
{
    run_or_throw("truncate -s " + std::to_string(DISK_SECTORS * 512) + " " + test_files::shell_quoted(disk) +
                 " && echo 'start=63, type=04, bootable' | PATH=$PATH:/usr/sbin:/sbin sfdisk -q " + test_files::shell_quoted(disk) +
                 " && PATH=$PATH:/usr/sbin:/sbin mkfs.fat -F 16 --offset=63 " + test_files::shell_quoted(disk) + " " +
                 std::to_string((DISK_SECTORS - 63) / 2) + " > /dev/null");
    run_or_throw("cp " + test_files::shell_quoted(kernel_image(Kernel::FreeDos)) + " " + test_files::shell_quoted(work + "/A.IMG") +
                 " && chmod u+w " + test_files::shell_quoted(work + "/A.IMG"));
    Drives drives;
    drives.a = "A.IMG";
    drives.a_kilobytes = 1440;
    Machine machine(Kernel::FreeDos, work, drives);
    bool made = machine.wait_for_screen("A:\\>");
    if (made) {
        machine.type("sys a: c:\n");
        made = machine.wait_for_screen("System transferred.");
    }
    if (made) {
        machine.type("fdisk /mbr\n");
        made = machine.wait_for_screen("A:\\>fdisk /mbr\n\nA:\\>");
    }
    if (!made)
        throw std::runtime_error("FreeDOS did not make drive C bootable; screen:\n" + machine.screen());
}   // QEMU ends here; what DOS wrote is in the image

// A bootable hard disk of the kernel, made once per build.  Test
// processes running at once take turns on a lock.
std::string boot_disk(Kernel kernel)
{
    const std::string dir = kernel_dir(kernel);
    const std::string image = dir + "/BOOT.IMG";
    test_files::make_directory(dir);
    // Held until the function returns or throws.
    struct Lock {
        int fd;
        ~Lock() { close(fd); }
    } lock{open((dir + "/BOOT.LOCK").c_str(), O_CREAT | O_RDWR, 0644)};
    flock(lock.fd, LOCK_EX);
    if (!test_files::exists(image)) {
        const std::string work = dir + "/making";
        test_files::remove_tree(work);
        test_files::make_directory(work);
        const std::string disk = work + "/C.IMG";
        if (kernel == Kernel::FreeDos)
            make_freedos_disk(work, disk);
        else
            run_or_throw("gunzip -c " + test_files::shell_quoted(kernel_image(kernel)) + " > " + test_files::shell_quoted(disk));
        run_or_throw("mv " + test_files::shell_quoted(disk) + " " + test_files::shell_quoted(image));
    }
    return image;
}

std::string qemu_key(char c)
{
    static const std::map<char, std::string> named = {
        {' ', "spc"},   {'\n', "ret"},    {'\b', "backspace"}, {'\x1b', "esc"},     {'\\', "backslash"},
        {'.', "dot"},   {':', "shift-semicolon"}, {'>', "shift-dot"}, {'<', "shift-comma"},
        {'-', "minus"}, {'_', "shift-minus"},     {'/', "slash"},     {'=', "equal"},  {',', "comma"}};
    const auto found = named.find(c);
    if (found != named.end())
        return found->second;
    if (c >= 'A' && c <= 'Z')
        return std::string("shift-") + static_cast<char>(c - 'A' + 'a');
    return std::string(1, c);
}

}  // namespace

std::string kernel_name(Kernel kernel)
{
    return kernel == Kernel::FreeDos ? "freedos" : kernel == Kernel::MsDos ? "msdos" : "msdos2";
}

void PrintTo(Kernel kernel, std::ostream* out)
{
    *out << kernel_name(kernel);
}

namespace {

std::string named_or(const char* variable, const std::string& in_project)
{
    const char* named = getenv(variable);
    return named && *named ? named : test_files::project_dir() + in_project;
}

}  // namespace

std::string kernel_image(Kernel kernel)
{
    if (kernel == Kernel::FreeDos)
        return named_or("FREEDOS_IMAGE", "/kernels/freedos/FREEDOS.IMG");
    if (kernel == Kernel::MsDos)
        return named_or("MSDOS_DISK", "/kernels/msdos/MSDOS-C.IMG.gz");
    return named_or("MSDOS2_DISK", "/kernels/msdos2/MSDOS2-C.IMG.gz");
}

std::string boot_diskette()
{
    return named_or("MSDOS2_BOOT", "/kernels/msdos2/MSDOS2.IMG");
}

bool available(Kernel kernel)
{
    return test_files::exists(kernel_image(kernel)) && (kernel != Kernel::MsDos2 || test_files::exists(boot_diskette()));
}

void make_drive_c(Kernel kernel, const std::string& image, const test_files::Tree& files, const std::string& commands)
{
    run_or_throw("cp " + test_files::shell_quoted(boot_disk(kernel)) + " " + test_files::shell_quoted(image));
    const std::string staging = image + ".files";
    test_files::remove_tree(staging);
    test_files::Tree all = files;
    all["QEXIT.COM"] = test_files::read(test_files::build_dir() + "/dos/tests/QEXIT.COM");
    // MS-DOS 2.00 knows no '@'; its batch waits while the harness
    // takes the boot diskette out of drive A.
    std::string batch = kernel == Kernel::MsDos2 ? "echo off\r\npause\r\n" : "@echo off\r\n";
    for (const std::string& line : test_files::lines(commands))
        batch += line + "\r\n";
    // COMMAND.COM 2.02 runs no program named with a path, but one with a
    // drive alone.
    all["AUTOEXEC.BAT"] = batch + (kernel == Kernel::MsDos2 ? "C:QEXIT.COM\r\n" : "C:\\QEXIT.COM\r\n");
    test_files::write_tree(staging, all);
    // Over the disk's own AUTOEXEC.BAT, where it has one.
    run_or_throw(MTOOLS + "mcopy -s -m -o -i " + test_files::shell_quoted(image + PARTITION) + " " + test_files::shell_quoted(staging) + "/* ::");
}

test_files::Tree read_drive_c(Kernel kernel, const std::string& image)
{
    const std::string out = image + ".read";
    test_files::remove_tree(out);
    test_files::make_directory(out);
    run_or_throw(MTOOLS + "mcopy -s -n -i " + test_files::shell_quoted(image + PARTITION) + " '::*' " + test_files::shell_quoted(out));
    test_files::Tree tree = test_files::read_tree(out);
    for (const std::string& file : machine_files(kernel))
        tree.erase(file);
    return tree;
}

int check_drive_c(const std::string& image)
{
    const std::string partition = image + ".partition";
    return test_files::run("dd if=" + test_files::shell_quoted(image) + " of=" + test_files::shell_quoted(partition) +
                           " bs=512 skip=63 status=none && PATH=$PATH:/usr/sbin:/sbin fsck.fat -n " +
                           test_files::shell_quoted(partition) + " > " + test_files::shell_quoted(image + ".fsck.txt") + " 2>&1");
}

// ----- The machine ------------------------------------------------------

namespace {

// What DOS 2's PAUSE shows.
const char* const PAUSE_TEXT = "Strike a key when ready";

}  // namespace

Machine::Machine(Kernel kernel, const std::string& dir, const Drives& drives) : kernel_(kernel), dir_(dir)
{
    const bool dos2 = kernel == Kernel::MsDos2;
    std::vector<std::string> args = {"qemu-system-i386", "-cpu", drives.cpu, "-m", "4", "-display", "none",
                                     "-nic", "none", "-no-reboot", "-monitor", "unix:MONITOR,server,nowait",
                                     "-serial", "file:COM1.TXT", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04"};
    // A 5.25-inch high-density drive A for the distribution diskettes,
    // which reads 360 KB ones too, as an AT's did (this QEMU has no
    // double-density drive type); the boot diskette wants QEMU's default
    // 3.5-inch one.  MS-DOS 2.00 boots from its own 360 KB diskette, a
    // copy for each machine.
    if (dos2) {
        run_or_throw("cp " + test_files::shell_quoted(boot_diskette()) + " " + test_files::shell_quoted(dir + "/BOOT.IMG") +
                     " && chmod u+w " + test_files::shell_quoted(dir + "/BOOT.IMG"));
        args.insert(args.end(), {"-global", "isa-fdc.fdtypeA=120", "-drive", "if=floppy,index=0,format=raw,file=BOOT.IMG"});
    } else {
        if (drives.a_kilobytes != 1440)
            args.insert(args.end(), {"-global", "isa-fdc.fdtypeA=120"});
        args.insert(args.end(),
                    {"-drive", drives.a.empty() ? "if=floppy,index=0" : "if=floppy,index=0,format=raw,file=" + drives.a});
    }
    if (!drives.b.empty())
        args.insert(args.end(), {"-global", "isa-fdc.fdtypeB=120", "-drive",
                                 "if=floppy,index=1,format=raw,file=" + drives.b +
                                     (drives.b_write_protected ? ",readonly=on" : "")});
    // Booting from drive A when it holds the boot diskette, else from C.
    const bool from_a = dos2 || drives.a_kilobytes == 1440;
    if (!from_a || test_files::exists(dir + "/C.IMG"))
        args.insert(args.end(), {"-drive", "if=ide,index=0,format=raw,file=C.IMG"});
    args.insert(args.end(), {"-boot", from_a ? "a" : "c"});

    unlink((dir + "/MONITOR").c_str());
    qemu_ = fork();
    if (qemu_ == 0) {
        // A test process that dies leaves no machine running on.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        setpgid(0, 0);
        const int log = open("QEMU.LOG", O_CREAT | O_WRONLY | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The monitor's socket comes up once QEMU has started.
    for (const double end = test_files::seconds_now() + 20; test_files::seconds_now() < end && monitor_ < 0; test_files::pause_ms(50)) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir + "/MONITOR").c_str());
        if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0) {
            monitor_ = fd;
            command("");   // its greeting, up to the first prompt
        } else {
            close(fd);
        }
    }
    // DOS 2 has read its diskette and waits in C's batch: the case's
    // diskette goes in, and the batch goes on.
    if (dos2 && started()) {
        if (!wait_for_screen(PAUSE_TEXT)) {
            test_files::write(dir_ + "/STUCK.TXT", screen());
            close(monitor_);
            monitor_ = -1;
            return;
        }
        change_diskette(drives.a);
        key("spc");
    }
}

Machine::~Machine()
{
    if (monitor_ >= 0)
        close(monitor_);
    if (qemu_ > 0 && !ended_) {
        kill(-qemu_, SIGKILL);
        kill(qemu_, SIGKILL);
        waitpid(qemu_, nullptr, 0);
    }
}

// One monitor command; returns what the monitor answered, up to its next
// prompt.
std::string Machine::command(const std::string& line)
{
    if (monitor_ < 0)
        return "";
    if (!line.empty()) {
        const std::string sent = line + "\n";
        // A machine that has just ended has closed its monitor: no SIGPIPE.
        if (send(monitor_, sent.data(), sent.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(sent.size()))
            return "";
    }
    std::string answer;
    const std::string prompt = "(qemu) ";
    for (const double end = test_files::seconds_now() + 10; test_files::seconds_now() < end;) {
        struct pollfd ready = {monitor_, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = read(monitor_, chunk, sizeof chunk);
        if (n <= 0)
            break;
        answer.append(chunk, static_cast<size_t>(n));
        if (answer.size() >= prompt.size() && answer.compare(answer.size() - prompt.size(), prompt.size(), prompt) == 0)
            break;
    }
    return answer;
}

std::string Machine::screen()
{
    unlink((dir_ + "/SCREEN.BIN").c_str());
    command("pmemsave 0xb8000 4000 \"SCREEN.BIN\"");
    const std::string cells = test_files::read(dir_ + "/SCREEN.BIN");
    std::string text;
    for (size_t row = 0; row < 25; ++row) {
        std::string line;
        for (size_t column = 0; column < 80 && (row * 80 + column) * 2 < cells.size(); ++column)
            line += cells[(row * 80 + column) * 2];
        line.erase(line.find_last_not_of(' ') + 1);
        text += (row ? "\n" : "") + line;
    }
    return text;
}

namespace {

int occurrences(const std::string& text, const std::string& of)
{
    int found = 0;
    for (size_t at = text.find(of); at != std::string::npos; at = text.find(of, at + 1))
        ++found;
    return found;
}

}  // namespace

bool Machine::wait_for_screen(const std::string& text, int count, int seconds)
{
    for (const double end = test_files::seconds_now() + seconds; test_files::seconds_now() < end; test_files::pause_ms(100))
        if (occurrences(screen(), text) >= count)
            return true;
    return false;
}

std::string Machine::com1() const
{
    return test_files::read(dir_ + "/COM1.TXT");
}

// Read often: a case that types Ctrl-C during a copy has a few tenths of
// a second from the copy's first line.
bool Machine::wait_for_com1(const std::string& text, int count, int seconds)
{
    for (const double end = test_files::seconds_now() + seconds; test_files::seconds_now() < end; test_files::pause_ms(10))
        if (occurrences(com1(), text) >= count)
            return true;
    return false;
}

void Machine::type(const std::string& text)
{
    for (char c : text)
        key(qemu_key(c));
}

void Machine::key(const std::string& name)
{
    command("sendkey " + name + " 40");
    test_files::pause_ms(90);   // the key's release before the next press
}

void Machine::change_diskette(const std::string& image)
{
    command(image.empty() ? "eject -f floppy0" : "change floppy0 \"" + image + "\" raw");
    test_files::pause_ms(kernel_ == Kernel::MsDos2 ? 300 : 3000);
}

bool Machine::finish(int seconds)
{
    for (const double end = test_files::seconds_now() + seconds; test_files::seconds_now() < end; test_files::pause_ms(100)) {
        int status;
        if (waitpid(qemu_, &status, WNOHANG) == qemu_) {
            ended_ = true;
            return true;
        }
    }
    test_files::write(dir_ + "/STUCK.TXT", screen() + "\n\n" + command("info registers"));
    return false;
}

// FreeDOS drops the first key typed after a program's end by Ctrl-C, so
// the answer is typed again while the question stands unanswered.
bool Machine::finish_batch()
{
    const std::string question = kernel_ == Kernel::FreeDos ? "Terminate batch file" : "Terminate batch job (Y/N)?";
    for (int tries = 0; tries < 30; ++tries) {
        if (finish(2))
            return true;
        for (const std::string& line : test_files::lines(screen()))
            if (line.find(question) != std::string::npos && line.back() != 'n' && line.back() != 'N') {
                type("n");
                break;
            }
    }
    return false;
}

}  // namespace real_dos
