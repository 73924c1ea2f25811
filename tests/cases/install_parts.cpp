// The table of the parts' cases, and the drives' set-up both runners
// share.
#include "install_parts.h"

#include "copier.h"
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <cstdio>
#include <filesystem>

namespace install_parts {

namespace {

namespace fs = std::filesystem;
using transcript::copied;
using transcript::error_line;

std::string bytes(size_t count, char seed)
{
    std::string text(count, '\0');
    for (size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>(seed + i * 7 % 251);
    return text;
}

}  // namespace

// The standard diskette: program files of every boundary of the copier's
// chunks, the batch file and a text file.
const DriveEntries DISK = {
    {"BIG1.EXE", bytes(COPY_CHUNK_BYTES, 'a')},
    {"BIG2.EXE", bytes(COPY_CHUNK_BYTES + 1, 'b')},
    {"BIG3.EXE", bytes(2 * COPY_CHUNK_BYTES, 'c')},
    {"EMPTY.EXE", ""},
    {"KD5.BA1", "kds P\r\n"},
    {"KDS.EXE", "main module"},
    {"README.TXT", "read me\r\n"},
};

namespace {

std::string disk_file(const std::string& name)
{
    for (const Entry& entry : DISK)
        if (entry.path == name)
            return entry.content;
    return {};
}

std::string result(const std::string& value)
{
    return "result " + value + "\r\n";
}

const std::string INPUT_ENDED = "\r\n" + error_line("No more input: the installation stops here");
const std::string YES_NO = "\r\nDo you wish to continue? (Y/N): ";
const std::string DRIVE_QUESTION = transcript::drive_question({}, "");
const std::string INVALID_LETTER = error_line("Invalid drive letter");
const std::string LINE_QUESTION = "\r\nType it and press Return: \r\n";
const std::string KEY_WAIT = transcript::press_any_key("Please insert Disk 1 of 4 Diskette in drive A");
// The same before its key: the line end follows the key.
const std::string KEY_WAIT_UNANSWERED = KEY_WAIT.substr(0, KEY_WAIT.size() - 2);

const DriveEntries KD500 = {{"KD500/", ""}};
const DriveEntries ALL_PROGRAMS = {{"KD500/", ""},
                           {"KD500/BIG1.EXE", disk_file("BIG1.EXE")},
                           {"KD500/BIG2.EXE", disk_file("BIG2.EXE")},
                           {"KD500/BIG3.EXE", disk_file("BIG3.EXE")},
                           {"KD500/EMPTY.EXE", ""},
                           {"KD500/KDS.EXE", disk_file("KDS.EXE")}};
const std::vector<std::string> PROGRAM_NAMES = {"BIG1.EXE", "BIG2.EXE", "BIG3.EXE", "EMPTY.EXE", "KDS.EXE"};

const std::string CONFIG = "FILES=10\r\nBUFFERS=5\r\n";
const std::string APPEND_ERROR = "error on file: C:\\config.sys\r\n";
// 1,020 bytes: 4 short of a 1 KB limit on file size.
const std::string FULL_CONFIG = CONFIG + std::string(1020 - CONFIG.size() - 2, ';') + "\r\n";
// The same length with a mark 6 bytes before its end: the 17 bytes of
// DEVICE=ANSI.SYS cover the dead ones and go on past the limit.
const std::string FULL_MARKED_CONFIG =
    CONFIG + std::string(1020 - CONFIG.size() - 8, ';') + "\r\n" + "\x1a" "OLD\r\n";
// A drive of 512-byte clusters, none of them free: an addition must fit
// the rest of the file's last cluster, or the dead bytes behind its mark.
const char* const NO_FREE_CLUSTER = "512,1,4000,0";
const char* const ONE_FREE_CLUSTER = "512,1,4000,1";
// A file of 500 bytes whose mark leaves 5 dead ones: DEVICE=ANSI.SYS
// covers them and fills the rest of its last cluster.  One that fills its
// cluster, and one whose mark leaves most of it dead.
const std::string MARK_AT_495_CONFIG =
    CONFIG + std::string(495 - CONFIG.size() - 2, ';') + "\r\n" + "\x1a" "OLD\n";
const std::string ONE_CLUSTER_CONFIG = CONFIG + std::string(512 - CONFIG.size() - 2, ';') + "\r\n";
const std::string DEAD_CLUSTER_CONFIG = CONFIG + "\x1a" + std::string(512 - CONFIG.size() - 1, 'd');

// `count` files named like F0000001.TXT, with their copies in `copies`.
DriveEntries numbered_files(int count, const char* format, const std::string& copies = "")
{
    DriveEntries files;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        snprintf(name, sizeof name, format, i);
        files.push_back({name, name});
        if (!copies.empty())
            files.push_back({copies + "/" + name, name});
    }
    return files;
}

std::vector<std::string> numbered_names(int count, const char* format)
{
    std::vector<std::string> names;
    for (const Entry& entry : numbered_files(count, format))
        names.push_back(entry.path);
    return names;
}

// The files of a drive's entries, copied into `directory`.
DriveEntries copies_in(const std::string& directory, const DriveEntries& files)
{
    DriveEntries copies;
    for (const Entry& entry : files)
        copies.push_back({directory + "/" + entry.path, entry.content});
    return copies;
}

DriveEntries plus(DriveEntries entries, const DriveEntries& more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// One name more than the copier's table indexes at a time.
const int ROUND_NAMES = INDEXED_NAMES + 1;
// Names such as "c:F0000001.TXT", 15 bytes with the zero: as many as one
// name list holds with its reserve left free.
const int LIST_NAMES = (NAME_LIST_BYTES - NAME_LIST_RESERVE) / 15;

// A diskette with every kind of entry a search can meet.
const DriveEntries ODD_DISK = {{"HIDDEN.EXE", "h", "h"}, {"KDS.EXE", "main module"}, {"RDONLY.EXE", "r", "r"},
                       {"SUBDIR/", ""},          {"SYSTEM.EXE", "s", "s"}};

// The drive-letter dialogue: one question per typed line, an error line
// after each refused one, then the letter taken.
std::string drive_dialogue(const std::vector<bool>& refused, char taken)
{
    std::string text;
    for (bool invalid : refused) {
        text += DRIVE_QUESTION;
        if (invalid)
            text += INVALID_LETTER;
    }
    return text + DRIVE_QUESTION + result(std::string(1, taken));
}

const std::vector<Case> CASES = {
    // The copier.
    {.name = "BATCH",
     .words = {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"},
     .output = copied({"KD5.BA1"}) + result("1"),
     .c_after = {{"KD5.BAT", disk_file("KD5.BA1")}}},
    {.name = "REPLACE",
     .words = {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"},
     .output = copied({"KD5.BA1"}) + result("1"),
     .c_after = {{"KD5.BAT", disk_file("KD5.BA1")}},
     .c_before = {{"KD5.BAT", "an older, longer batch file"}}},
    {.name = "PROGRAMS",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied(PROGRAM_NAMES) + result("5"),
     .c_after = ALL_PROGRAMS,
     .c_before = KD500},
    {.name = "OVERWRTE",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied(PROGRAM_NAMES) + result("5"),
     .c_after = ALL_PROGRAMS,
     .c_before = {{"KD500/", ""},
                  {"KD500/KDS.EXE", "an older main module, longer than the new one"},
                  {"KD500/EMPTY.EXE", "an old file where an empty one goes"}}},
    {.name = "DIRSLASH",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied(PROGRAM_NAMES) + result("5"),
     .c_after = ALL_PROGRAMS,
     .c_before = KD500},
    // A drive's root, its backslash not doubled in the names made.
    {.name = "ROOTDIR",
     .words = {"copy", "a:\\*.exe", "C:\\"},
     .output = copied(PROGRAM_NAMES, {{"KDS.EXE", "error on file: C:\\KDS.EXE"}}) + result("4"),
     .c_after = {{"BIG1.EXE", disk_file("BIG1.EXE")},
                 {"BIG2.EXE", disk_file("BIG2.EXE")},
                 {"BIG3.EXE", disk_file("BIG3.EXE")},
                 {"EMPTY.EXE", ""},
                 {"KDS.EXE/", ""}},
     .c_before = {{"KDS.EXE/", ""}}},
    // No directory of that name: one file, each copy replacing the last.
    {.name = "ONTOFILE",
     .words = {"copy", "a:\\*.exe", "C:\\kd500"},
     .output = copied(PROGRAM_NAMES) + result("5"),
     .c_after = {{"KD500", disk_file("KDS.EXE")}}},
    {.name = "NOMATCH",
     .words = {"copy", "a:\\*.dat", "C:\\kd500\\"},
     .output = copied({}) + result("0"),
     .c_after = KD500,
     .c_before = KD500},
    // No letter before the ':': no drive, so nothing matches, not even on
    // the current drive.
    {.name = "NODRIVE",
     .words = {"copy", "@:\\*.exe", "C:\\kd500\\"},
     .output = copied({}) + result("0"),
     .c_after = {{"KD500/", ""}, {"KDS.EXE", "main module"}},
     .c_before = {{"KD500/", ""}, {"KDS.EXE", "main module"}}},
    // A directory where a file should go: the name is printed, then why;
    // the count is of the files copied.
    {.name = "CREATERR",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied(PROGRAM_NAMES, {{"KDS.EXE", "error on file: C:\\kd500\\KDS.EXE"}}) + result("4"),
     .c_after = {{"KD500/", ""},
                 {"KD500/BIG1.EXE", disk_file("BIG1.EXE")},
                 {"KD500/BIG2.EXE", disk_file("BIG2.EXE")},
                 {"KD500/BIG3.EXE", disk_file("BIG3.EXE")},
                 {"KD500/EMPTY.EXE", ""},
                 {"KD500/KDS.EXE/", ""}},
     .c_before = {{"KD500/", ""}, {"KD500/KDS.EXE/", ""}}},

    // Only ordinary files match, read-only ones included: no hidden or
    // system file, no directory, no volume label.
    {.name = "ATTRS",
     .words = {"copy", "a:\\*.*", "C:\\kd500\\"},
     .output = copied({"KDS.EXE", "RDONLY.EXE"}) + result("2"),
     .c_after = {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}, {"KD500/RDONLY.EXE", "r"}},
     .c_before = KD500,
     .a = ODD_DISK,
     .platforms = DosOnly},
    {.name = "EXISTHID",
     .words = {"exists", "A:\\hidden.exe"},
     .output = "path 0 entry 1\r\n",
     .a = ODD_DISK,
     .platforms = DosOnly},
    {.name = "EXISTSUB", .words = {"exists", "A:\\subdir"}, .output = "path 0 entry 1\r\n", .a = ODD_DISK},
    // A full disk: the short copy is reported and removed.
    {.name = "FULL",
     .words = {"copy", "a:\\big3.exe", "C:\\big.exe"},
     .output = copied({"BIG3.EXE"}, {{"BIG3.EXE", "write error, copy removed: C:\\big.exe"}}) + result("0"),
     .c_after = {{"KEEP.TXT", "kept"}},
     .c_before = {{"KEEP.TXT", "kept"}},
     .platforms = HostOnly,
     .file_limit_blocks = 40},
    {.name = "FULLB",
     .words = {"copy", "c:\\big3.exe", "B:\\big.exe"},
     .output = copied({"BIG3.EXE"}, {{"BIG3.EXE", "write error, copy removed: B:\\big.exe"}}) + result("0"),
     .c_after = {{"BIG3.EXE", disk_file("BIG3.EXE")}},
     .c_before = {{"BIG3.EXE", disk_file("BIG3.EXE")}},
     .platforms = DosOnly,
     .nearly_full_b = true},
    // A file of several megabytes, and one that meets the file size limit
    // two megabytes in: the host writes such files in large pieces.
    {.name = "HUGE",
     .words = {"copy", "a:\\huge.dat", "C:\\huge.dat"},
     .output = copied({"HUGE.DAT"}) + result("1"),
     .c_after = {{"HUGE.DAT", bytes(2621447, 'h')}},
     .a = {{"HUGE.DAT", bytes(2621447, 'h')}},
     .platforms = HostOnly},
    {.name = "HUGEFULL",
     .words = {"copy", "a:\\huge.dat", "C:\\huge.dat"},
     .output = copied({"HUGE.DAT"}, {{"HUGE.DAT", "write error, copy removed: C:\\huge.dat"}}) + result("0"),
     .c_after = {{"KEEP.TXT", "kept"}},
     .c_before = {{"KEEP.TXT", "kept"}},
     .a = {{"HUGE.DAT", bytes(2621447, 'h')}},
     .platforms = HostOnly,
     .file_limit_blocks = 2000},
    // More names than the table indexes at a time: copied in rounds.
    {.name = "ROUNDS",
     .words = {"copy", "c:0*", "C:\\out\\"},
     .output = copied(numbered_names(ROUND_NAMES, "%04d")) + result(std::to_string(ROUND_NAMES)),
     .c_after = plus({{"OUT/", ""}}, numbered_files(ROUND_NAMES, "%04d", "OUT")),
     .c_before = plus({{"OUT/", ""}}, numbered_files(ROUND_NAMES, "%04d")),
     .platforms = HostOnly},
    // A list's worth of names of 15 bytes leaves the bytes the list must
    // keep; one more and those after go into the next list, the search
    // going on from where it stopped.
    {.name = "LISTFULL",
     .words = {"copy", "c:F*.TXT", "C:\\out\\"},
     .output = copied(numbered_names(LIST_NAMES, "F%07d.TXT")) + result(std::to_string(LIST_NAMES)),
     .c_after = plus({{"OUT/", ""}}, numbered_files(LIST_NAMES, "F%07d.TXT", "OUT")),
     .c_before = plus({{"OUT/", ""}}, numbered_files(LIST_NAMES, "F%07d.TXT")),
     .platforms = HostOnly},
    {.name = "LISTOVER",
     .words = {"copy", "c:F*.TXT", "C:\\out\\"},
     .output = copied(numbered_names(LIST_NAMES + 1, "F%07d.TXT")) + result(std::to_string(LIST_NAMES + 1)),
     .c_after = plus({{"OUT/", ""}}, numbered_files(LIST_NAMES + 1, "F%07d.TXT", "OUT")),
     .c_before = plus({{"OUT/", ""}}, numbered_files(LIST_NAMES + 1, "F%07d.TXT"))},
    // A diskette of 450 and one of 1,200 files: two lists and five.
    {.name = "NAMES450",
     .words = {"copy", "a:F*.TXT", "C:\\out\\"},
     .output = copied(numbered_names(450, "F%07d.TXT")) + result("450"),
     .c_after = plus({{"OUT/", ""}}, copies_in("OUT", numbered_files(450, "F%07d.TXT"))),
     .c_before = {{"OUT/", ""}},
     .a = numbered_files(450, "F%07d.TXT")},
    {.name = "NAMES1K2",
     .words = {"copy", "a:F*.TXT", "C:\\out\\"},
     .output = copied(numbered_names(1200, "F%07d.TXT")) + result("1200"),
     .c_after = plus({{"OUT/", ""}}, copies_in("OUT", numbered_files(1200, "F%07d.TXT"))),
     .c_before = {{"OUT/", ""}},
     .a = numbered_files(1200, "F%07d.TXT")},
    // Drive A mapped onto C:\kd500 (as SUBST or ASSIGN would): each file
    // there is its own source.
    {.name = "SELFMAP",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied({"BIG1.EXE", "KDS.EXE"}, {{"BIG1.EXE", "error on file: C:\\kd500\\BIG1.EXE"},
                                                {"KDS.EXE", "error on file: C:\\kd500\\KDS.EXE"}}) +
               result("0"),
     .c_after = {{"KD500/", ""}, {"KD500/BIG1.EXE", disk_file("BIG1.EXE")}, {"KD500/KDS.EXE", "main module"}},
     .c_before = {{"KD500/", ""}, {"KD500/BIG1.EXE", disk_file("BIG1.EXE")}, {"KD500/KDS.EXE", "main module"}},
     .platforms = HostOnly,
     .a_is_c_kd500 = true},
    // Only files and directories are on a host drive: a FIFO or a device
    // is no file, neither for a search nor by its name.  (A file may not
    // grow beyond 1 MB here, in case a device is copied all the same.)
    {.name = "SPECIAL",
     .words = {"copy", "a:\\*.*", "C:\\kd500\\"},
     .output = copied({"KDS.EXE"}) + result("1"),
     .c_after = {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}},
     .c_before = KD500,
     .a = {{"KDS.EXE", "main module"}, {"FIFO.EXE", test_files::fifo()}, {"ZERO.EXE", test_files::zero_device()}},
     .platforms = HostOnly,
     .file_limit_blocks = 2048},
    {.name = "SPECNAME",
     .words = {"copy", "a:\\zero.exe", "C:\\kd500\\"},
     .output = transcript::text_mode("\nfile not found: a:\\zero.exe") + copied({}) + result("0"),
     .c_after = KD500,
     .c_before = KD500,
     .a = {{"ZERO.EXE", test_files::zero_device()}},
     .platforms = HostOnly,
     .file_limit_blocks = 2048},
    {.name = "SPECCONF",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = APPEND_ERROR + result("0"),
     .c_after = {{"CONFIG.SYS", test_files::fifo()}},
     .c_before = {{"CONFIG.SYS", test_files::fifo()}},
     .platforms = HostOnly},
    // A file is not copied onto itself: it would be cut to nothing.
    {.name = "SELFCOPY",
     .words = {"copy", "c:\\kd500\\*.exe", "C:\\kd500\\"},
     .output = copied({"KDS.EXE"}, {{"KDS.EXE", "error on file: C:\\kd500\\KDS.EXE"}}) + result("0"),
     .c_after = {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}},
     .c_before = {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}}},
    // Host names: only 8.3 names are seen, whatever their case.
    {.name = "DOSNAMES",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied({"KDS.EXE", "LOWER.EXE"}) + result("2"),
     .c_after = {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}, {"KD500/LOWER.EXE", "lower"}},
     .c_before = KD500,
     .a = {{"KDS.EXE", "main module"}, {"lower.exe", "lower"}, {"longfilename.exe", "long"}, {"TOOLONG.EXEC", "long"}},
     .platforms = HostOnly},
    // ".." stops at the drive's root; a link that leads off the drive is
    // not followed, one that stays on it is.
    {.name = "DOTDOT", .words = {"exists", "C:\\..\\A\\KDS.EXE"}, .output = "path 0 entry 0\r\n"},
    {.name = "LINKOUT",
     .words = {"exists", "C:\\out\\KDS.EXE"},
     .output = "path 0 entry 0\r\n",
     .c_after = {{"OUT", "", "", "../../A"}},
     .c_before = {{"OUT", "", "", "../../A"}},
     .platforms = HostOnly},
    // A diskette file that is a link to another file of the diskette.
    {.name = "LINKFILE",
     .words = {"copy", "a:\\*.exe", "C:\\kd500\\"},
     .output = copied({"KDS.EXE"}) + result("1"),
     .c_after = {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}},
     .c_before = KD500,
     .a = {{"KDS.EXE", "", "", "MAIN.DAT"}, {"MAIN.DAT", "main module"}},
     .platforms = HostOnly},
    {.name = "LINKIN",
     .words = {"exists", "C:\\in\\KDS.EXE"},
     .output = "path 1 entry 1\r\n",
     .c_after = {{"IN", "", "", "KD500"}, {"KD500/", ""}, {"KD500/KDS.EXE", "x"}},
     .c_before = {{"IN", "", "", "KD500"}, {"KD500/", ""}, {"KD500/KDS.EXE", "x"}},
     .platforms = HostOnly},

    // A name that leads off the drive, or a dangling link, is no place to
    // create a file: nothing outside the drive changes.
    {.name = "LINKWRIT",
     .words = {"copy", "a:\\kd5.ba1", "C:\\evil.txt"},
     .output = copied({"KD5.BA1"}, {{"KD5.BA1", "error on file: C:\\evil.txt"}}) + result("0"),
     .c_after = {{"EVIL.TXT", "", "", "../A/KDS.EXE"}},
     .c_before = {{"EVIL.TXT", "", "", "../A/KDS.EXE"}},
     .platforms = HostOnly,
     .a_after = DISK},
    {.name = "LINKNEW",
     .words = {"copy", "a:\\kd5.ba1", "C:\\new.txt"},
     .output = copied({"KD5.BA1"}, {{"KD5.BA1", "error on file: C:\\new.txt"}}) + result("0"),
     .c_after = {{"NEW.TXT", "", "", "../A/NEWFILE.TXT"}},
     .c_before = {{"NEW.TXT", "", "", "../A/NEWFILE.TXT"}},
     .platforms = HostOnly,
     .a_after = DISK},
    // A name longer than 8.3 is cut to it, as DOS creates it.
    {.name = "LONGNAME",
     .words = {"copy", "a:\\kd5.ba1", "C:\\longname.text"},
     .output = copied({"KD5.BA1"}) + result("1"),
     .c_after = {{"LONGNAME.TEX", disk_file("KD5.BA1")}}},
    // A directory where the one file must go is not copied into: the
    // copy fails.
    {.name = "DIRDEST",
     .words = {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"},
     .output = copied({"KD5.BA1"}, {{"KD5.BA1", "error on file: C:\\kd5.bat"}}) + result("0"),
     .c_after = {{"KD5.BAT/", ""}},
     .c_before = {{"KD5.BAT/", ""}}},
    // A file named without a wildcard that is not there is not copied.
    {.name = "NAMEDNO",
     .words = {"copy", "a:\\kd5.bat", "C:\\kd5.bat"},
     .output = transcript::text_mode("\nfile not found: a:\\kd5.bat") + copied({}) + result("0")},
    // A read-only target stays as it is.
    {.name = "RDONLY",
     .words = {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"},
     .output = copied({"KD5.BA1"}, {{"KD5.BA1", "error on file: C:\\kd5.bat"}}) + result("0"),
     .c_after = {{"KD5.BAT", "old"}},
     .c_before = {{"KD5.BAT", "old", "r"}},
     .platforms = HostOnly},

    // append_line.
    {.name = "APPEND",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = result("10"),
     .c_after = {{"CONFIG.SYS", CONFIG + "FILES=20\r\n"}},
     .c_before = {{"CONFIG.SYS", CONFIG}}},
    {.name = "APPEOF",
     .words = {"append", "C:\\config.sys", "BUFFERS"},
     .output = result("12"),
     .c_after = {{"CONFIG.SYS", CONFIG + "BUFFERS=14\r\n" + "\x1a"}},
     .c_before = {{"CONFIG.SYS", CONFIG + "\x1a"}}},
    {.name = "APPEOFS",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = result("17"),
     .c_after = {{"CONFIG.SYS", CONFIG + "DEVICE=ANSI.SYS\r\n" + "\x1a\x1a\x1a"}},
     .c_before = {{"CONFIG.SYS", CONFIG + "\x1a\x1a\x1a"}}},
    // What stood behind the mark stays, every byte of it, behind the text.
    {.name = "APPDEAD",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = result("10"),
     .c_after = {{"CONFIG.SYS", CONFIG + "FILES=20\r\n" + "\x1a" + "DEVICE=C:\\HIMEM.SYS\r\nFILES=30\r\n"}},
     .c_before = {{"CONFIG.SYS", CONFIG + "\x1a" + "DEVICE=C:\\HIMEM.SYS\r\nFILES=30\r\n"}}},
    // More behind the mark than the buffer holds with the text: the file
    // stays as it was.
    {.name = "APPLONGT",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = "write error, nothing added: C:\\config.sys\r\n" + result("0"),
     .c_after = {{"CONFIG.SYS", CONFIG + "\x1a" + std::string(COPY_CHUNK_BYTES, 'd')}},
     .c_before = {{"CONFIG.SYS", CONFIG + "\x1a" + std::string(COPY_CHUNK_BYTES, 'd')}}},
    // A file that cannot be written is left as it was, and the line says so.
    {.name = "APPDIR",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = APPEND_ERROR + result("0"),
     .c_after = {{"CONFIG.SYS/", ""}},
     .c_before = {{"CONFIG.SYS/", ""}}},
    {.name = "APPRDONL",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = APPEND_ERROR + result("0"),
     .c_after = {{"CONFIG.SYS", CONFIG}},
     .c_before = {{"CONFIG.SYS", CONFIG, "r"}},
     .platforms = HostOnly},
    // A full disk takes 4 of the 17 bytes: they go again (a limit on file
    // size on the host, a full diskette on DOS).
    {.name = "APPFULL",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = "write error, nothing added: C:\\config.sys\r\n" + result("0"),
     .c_after = {{"CONFIG.SYS", FULL_CONFIG}},
     .c_before = {{"CONFIG.SYS", FULL_CONFIG}},
     .platforms = HostOnly,
     .file_limit_blocks = 2},
    {.name = "APPFULLB",
     .words = {"append", "B:\\config.sys", "DEVICE"},
     .output = "write error, nothing added: B:\\config.sys\r\n" + result("0"),
     .platforms = DosOnly,
     .full_b_config = FULL_CONFIG},
    // Cut back to its old length too when the text went past the mark's
    // dead bytes.
    {.name = "APPFULLM",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = "write error, nothing added: C:\\config.sys\r\n" + result("0"),
     .c_after = {{"CONFIG.SYS", FULL_MARKED_CONFIG}},
     .c_before = {{"CONFIG.SYS", FULL_MARKED_CONFIG}},
     .platforms = HostOnly,
     .file_limit_blocks = 2},
    // A nearly full drive: what fits the last cluster, the dead bytes or
    // the free clusters is added; what does not is refused before a byte
    // is written.
    {.name = "APPLAST",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = result("17"),
     .c_after = {{"CONFIG.SYS", MARK_AT_495_CONFIG.substr(0, 495) + "DEVICE=ANSI.SYS\r\n" + "\x1a" "OLD\n"}},
     .c_before = {{"CONFIG.SYS", MARK_AT_495_CONFIG}},
     .c_space = ONE_FREE_CLUSTER},
    // The dead bytes move on behind the text: an addition needs room of
    // its own however many there are.
    {.name = "APPCOVER",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = "write error, nothing added: C:\\config.sys\r\n" + result("0"),
     .c_after = {{"CONFIG.SYS", DEAD_CLUSTER_CONFIG}},
     .c_before = {{"CONFIG.SYS", DEAD_CLUSTER_CONFIG}},
     .c_space = NO_FREE_CLUSTER},
    {.name = "APPCLUST",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = result("17"),
     .c_after = {{"CONFIG.SYS", ONE_CLUSTER_CONFIG + "DEVICE=ANSI.SYS\r\n"}},
     .c_before = {{"CONFIG.SYS", ONE_CLUSTER_CONFIG}},
     .c_space = ONE_FREE_CLUSTER},
    {.name = "APPNOCLU",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = "write error, nothing added: C:\\config.sys\r\n" + result("0"),
     .c_after = {{"CONFIG.SYS", ONE_CLUSTER_CONFIG}},
     .c_before = {{"CONFIG.SYS", ONE_CLUSTER_CONFIG}},
     .c_space = NO_FREE_CLUSTER},
    {.name = "APPNEW",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = result("10"),
     .c_after = {{"CONFIG.SYS", "FILES=20\r\n"}}},
    {.name = "APPEMPTY",
     .words = {"append", "C:\\config.sys", "FILES"},
     .output = result("10"),
     .c_after = {{"CONFIG.SYS", "FILES=20\r\n"}},
     .c_before = {{"CONFIG.SYS", ""}}},
    // A last line without its line end gets one before the new statement.
    {.name = "APPNOEOL",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = result("17"),
     .c_after = {{"CONFIG.SYS", "FILES=10\r\nDEVICE=ANSI.SYS\r\n"}},
     .c_before = {{"CONFIG.SYS", "FILES=10"}}},
    {.name = "APPNOEL2",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = result("17"),
     .c_after = {{"CONFIG.SYS", "FILES=10\r\nDEVICE=ANSI.SYS\r\n\x1a"}},
     .c_before = {{"CONFIG.SYS", "FILES=10\x1a"}}},
    // A last line ended by a CR alone gets its LF, not a second CR.
    {.name = "APPLONCR",
     .words = {"append", "C:\\config.sys", "DEVICE"},
     .output = result("17"),
     .c_after = {{"CONFIG.SYS", "FILES=10\r\nDEVICE=ANSI.SYS\r\n\x1a"}},
     .c_before = {{"CONFIG.SYS", "FILES=10\r\x1a"}}},

    // Drive checks.
    {.name = "EXISTDIR",
     .words = {"exists", "C:\\kd500"},
     .output = "path 0 entry 1\r\n",
     .c_after = KD500,
     .c_before = KD500},
    {.name = "EXISTFIL",
     .words = {"exists", "C:\\kd500"},
     .output = "path 1 entry 1\r\n",
     .c_after = {{"KD500", "x"}},
     .c_before = {{"KD500", "x"}}},
    {.name = "EXISTNO",
     .words = {"exists", "C:\\kd500\\chain.fle"},
     .output = "path 0 entry 0\r\n",
     .c_after = KD500,
     .c_before = KD500},
    {.name = "MKDIR", .words = {"mkdir", "C:\\kd500"}, .output = result("0"), .c_after = KD500},
    {.name = "MKDIRDIR",
     .words = {"mkdir", "C:\\kd500"},
     .output = result("0"),
     .c_after = {{"KD500/", ""}, {"KD500/CHAIN.FLE", "data"}},
     .c_before = {{"KD500/", ""}, {"KD500/CHAIN.FLE", "data"}}},
    {.name = "MKDIRFIL",
     .words = {"mkdir", "C:\\kd500"},
     .output = result("-1"),
     .c_after = {{"KD500", "x"}},
     .c_before = {{"KD500", "x"}}},
    {.name = "SPACEEQ", .words = {"space", "C", "1500000"}, .output = result("1"), .c_space = "500,1,4000,3000"},
    {.name = "SPACELT", .words = {"space", "C", "1500001"}, .output = result("0"), .c_space = "500,1,4000,3000"},
    // '@' is the byte before 'A': no drive, not the current one.
    {.name = "SPACEAT", .words = {"space", "@", "1"}, .output = result("0"), .c_space = "500,1,4000,3000"},
    // A full drive.
    {.name = "SPACE0", .words = {"space", "C", "1"}, .output = result("0"), .c_space = NO_FREE_CLUSTER},
    // 65,535 clusters of 64 KB: beyond what a signed count holds.
    {.name = "SPACEBIG",
     .words = {"space", "C", "1500000"},
     .output = result("1"),
     .c_space = "1024,64,65535,65535",
     .platforms = HostOnly},
    {.name = "NOSPACE",
     .words = {"nospace"},
     .output = transcript::no_space() + transcript::screen(RESTART_SCREEN)},
    // a and A, empty, blanks, a digit: refused; b (no such drive): asked
    // again without a word; c: taken.
    {.name = "DRIVE",
     .words = {"drive"},
     .input = "a\nA\n\n   \n5\nb\n  c\n",
     .output = drive_dialogue({true, true, true, true, true, false}, 'C')},
    // Drive Z (there on DOSBox; mapped on the host) in lower case.
    {.name = "DRIVEZ", .words = {"drive"}, .input = "z\n", .output = drive_dialogue({}, 'Z')},
    // A line longer than the buffer: the rest of it is dropped.
    {.name = "DRIVELNG",
     .words = {"drive"},
     .input = std::string(1500, 'a') + "\nc\n",
     .output = drive_dialogue({true}, 'C')},
    {.name = "DRIVEEND",
     .words = {"drive"},
     .input = "a\n",
     .output =
         DRIVE_QUESTION + INVALID_LETTER + "\r\nType the letter of the hard drive and press Return: " + INPUT_ENDED},

    // The console dialogue.
    {.name = "YESNO", .words = {"yesno"}, .input = "xn", .output = YES_NO + "x\bn\r\n" + result("N")},
    {.name = "YESNOIGN", .words = {"yesno"}, .input = "\r\x1b\t\b y", .output = YES_NO + "y\r\n" + result("Y")},
    // A function key: the 0 ignored, its scan code (F1: 3Bh, ';') echoed
    // and stepped back over.
    {.name = "YESNOFUN",
     .words = {"yesno"},
     .input = std::string("\0;Y", 3),
     .output = YES_NO + ";\bY\r\n" + result("Y")},
    {.name = "YESNOEND", .words = {"yesno"}, .input = "q", .output = YES_NO + "q\b" + INPUT_ENDED},
    {.name = "LINE1", .words = {"line", "1"}, .input = "  d:\n", .output = LINE_QUESTION + "result 1 [d]\r\n"},
    {.name = "LINE3", .words = {"line", "3"}, .input = "ab \n", .output = LINE_QUESTION + "result 3 [ab ]\r\n"},
    {.name = "LINE3SHT", .words = {"line", "3"}, .input = "ab\r\n", .output = LINE_QUESTION + "result 2 [ab<0>]\r\n"},
    {.name = "LINEWHIT", .words = {"line", "1"}, .input = " \t \n", .output = LINE_QUESTION + "result 0 [<0>]\r\n"},
    {.name = "LINEEND", .words = {"line", "1"}, .output = "\r\nType it and press Return: " + INPUT_ENDED},
    {.name = "LINECTLZ",
     .words = {"line", "1"},
     .input = "\x1a\n",
     .output = "\r\nType it and press Return: " + INPUT_ENDED},
    {.name = "KEY",
     .words = {"key"},
     .input = "k",
     .output = KEY_WAIT},
    {.name = "KEYEND",
     .words = {"key"},
     .output = KEY_WAIT_UNANSWERED + INPUT_ENDED},
    {.name = "ERROR", .words = {"error"}, .output = error_line("Cannot Create kd500  sub-directory")},

    // The environment: a variable not set, and a name that only begins
    // one that is (COMSPEC on DOS), are not there.
    {.name = "ENVUNSET", .words = {"env", "KD5UNSET"}, .output = "unset\r\n"},
    {.name = "ENVPART", .words = {"env", "COMSPE"}, .output = "unset\r\n"},
};

}  // namespace

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<Case> cases_for(Platforms platform)
{
    std::vector<Case> cases;
    for (const Case& c : CASES)
        if (c.platforms == Both || c.platforms == platform)
            cases.push_back(c);
    return cases;
}

namespace {

// A case's entries as the test helpers hold trees: links by their target.
test_files::Tree as_tree(const DriveEntries& entries)
{
    test_files::Tree tree;
    for (const Entry& entry : entries)
        tree[entry.path] = entry.link.empty() ? entry.content : test_files::link_to(entry.link);
    return tree;
}

}  // namespace

void make_drive(const std::string& root, const DriveEntries& entries)
{
    test_files::write_tree(root, as_tree(entries));
    for (const Entry& entry : entries)
        if (entry.attributes.find('r') != std::string::npos)
            fs::permissions(root + "/" + entry.path, fs::perms(0444));
}

void expect_drive(const std::string& root, const DriveEntries& expected)
{
    test_files::expect_trees_equal(test_files::read_tree(root), as_tree(expected), root);
}

}  // namespace install_parts
