// The installer's building blocks through the test driver
// (tests/modules/install_driver.cpp), one table of cases run on both
// platforms: on the host with drives A and C mapped onto scratch
// directories, in DOSBox with drive A a 1.2 MB FAT12 diskette image made
// with mtools and drive C a mounted directory, all cases in one session.
// Expected output is written from the installer's own texts.
#include "screens.h"
#include "test_files.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_files::build_dir;

// ----- Cases ----------------------------------------------------------------

struct Entry {
    std::string path;        // below the drive's root, '/' between components
    std::string content;     // a directory when the path ends in '/'
    std::string attributes = {};  // on a diskette: any of "hsr" (hidden, system, read-only)
    std::string link = {};   // a symbolic link to this host path, relative to the entry
};
using Tree = std::vector<Entry>;

enum Platforms { Both, HostOnly, DosOnly };

struct Case {
    const char* name;                // a DOS name: the case's directories
    std::vector<std::string> words;  // the driver's command line
    std::string input;               // standard input
    std::string output;              // expected standard output
    Tree c_after;                    // drive C afterwards, in full; empty: not checked
    Tree c_before = {};
    Tree a = {};                     // the diskette; empty: DISK
    const char* c_space = nullptr;   // "bytes/sector,sectors/cluster,total,free"
    Platforms platforms = Both;
    int file_limit_blocks = 0;       // host: files may not grow beyond this many 512-byte blocks
    bool nearly_full_b = false;      // DOS: a diskette in B: with 20 KB free
    Tree a_after = {};               // drive A afterwards; empty: not checked
    std::string full_b_config = {};  // DOS: a full diskette in B: holding this CONFIG.SYS, which must stay
    bool a_is_c_kd500 = false;       // host: drive A is C's \KD500
};

Case with_a_in_c_kd500(Case c)
{
    c.a_is_c_kd500 = true;
    return c;
}

Case on_full_b(Case c, const std::string& config)
{
    c.full_b_config = config;
    return c;
}

std::string bytes(size_t count, char seed)
{
    std::string text(count, '\0');
    for (size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>(seed + i * 7 % 251);
    return text;
}

// The standard diskette: program files of every chunk boundary, the batch
// file and a text file.
const Tree DISK = {
    {"BIG1.EXE", bytes(32767, 'a')}, {"BIG2.EXE", bytes(32768, 'b')}, {"BIG3.EXE", bytes(65534, 'c')},
    {"EMPTY.EXE", ""},               {"KD5.BA1", "kds P\r\n"},         {"KDS.EXE", "main module"},
    {"README.TXT", "read me\r\n"},
};

std::string disk_file(const std::string& name)
{
    for (const Entry& entry : DISK)
        if (entry.path == name)
            return entry.content;
    return {};
}

// What copy_matching_files prints for the names it copies, and its count.
std::string copied(const std::vector<std::string>& names, int count = -1)
{
    std::string text;
    for (const std::string& name : names)
        text += "\r\n" + name;
    return text + "\r\n     " + std::to_string(count < 0 ? static_cast<int>(names.size()) : count) +
           " File(s) copied\r\n";
}

std::string result(const std::string& value)
{
    return "result " + value + "\r\n";
}

const std::string BELL = "\a";
const std::string ERROR = BELL + "***** ERROR ***** ";
const std::string INPUT_ENDED = "\r\n" + ERROR + "No more input: the installation stops here\r\n";
const std::string YES_NO = "\r\nDo you wish to continue? (Y/N): ";
const std::string DRIVE_QUESTION = "\r\nType the letter of the hard drive and press Return: \r\n";
const std::string INVALID_LETTER = ERROR + "Invalid drive letter\r\n";
const std::string LINE_QUESTION = "\r\nType it and press Return: \r\n";

const Tree KD500 = {{"KD500/", ""}};
const Tree ALL_PROGRAMS = {{"KD500/", ""},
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

// `count` files named like F0000001.TXT, with their copies in `copies`.
Tree numbered_files(int count, const char* format, const std::string& copies = "")
{
    Tree tree;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        snprintf(name, sizeof name, format, i);
        tree.push_back({name, name});
        if (!copies.empty())
            tree.push_back({copies + "/" + name, name});
    }
    return tree;
}

std::vector<std::string> numbered_names(int count, const char* format)
{
    std::vector<std::string> names;
    for (const Entry& entry : numbered_files(count, format))
        names.push_back(entry.path);
    return names;
}

// The files of a tree, copied into `directory`.
Tree copies_in(const std::string& directory, const Tree& files)
{
    Tree copies;
    for (const Entry& entry : files)
        copies.push_back({directory + "/" + entry.path, entry.content});
    return copies;
}

Tree plus(Tree tree, const Tree& more)
{
    tree.insert(tree.end(), more.begin(), more.end());
    return tree;
}

// A diskette with every kind of entry a search can meet.
const Tree ODD_DISK = {{"HIDDEN.EXE", "h", "h"}, {"KDS.EXE", "main module"}, {"RDONLY.EXE", "r", "r"},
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
    {"BATCH", {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"}, "", copied({"KD5.BA1"}) + result("1"),
     {{"KD5.BAT", disk_file("KD5.BA1")}}},
    {"REPLACE", {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"}, "", copied({"KD5.BA1"}) + result("1"),
     {{"KD5.BAT", disk_file("KD5.BA1")}}, {{"KD5.BAT", "an older, longer batch file"}}},
    {"PROGRAMS", {"copy", "a:\\*.exe", "C:\\kd500"}, "", copied(PROGRAM_NAMES) + result("5"), ALL_PROGRAMS,
     KD500},
    {"OVERWRTE", {"copy", "a:\\*.exe", "C:\\kd500"}, "", copied(PROGRAM_NAMES) + result("5"), ALL_PROGRAMS,
     {{"KD500/", ""}, {"KD500/KDS.EXE", "an older main module, longer than the new one"}}},
    {"DIRSLASH", {"copy", "a:\\*.exe", "C:\\kd500\\"}, "", copied(PROGRAM_NAMES) + result("5"), ALL_PROGRAMS,
     KD500},
    // No directory of that name: one file, each copy replacing the last.
    {"ONTOFILE", {"copy", "a:\\*.exe", "C:\\kd500"}, "", copied(PROGRAM_NAMES) + result("5"),
     {{"KD500", disk_file("KDS.EXE")}}},
    {"NOMATCH", {"copy", "a:\\*.dat", "C:\\kd500"}, "", copied({}) + result("0"), KD500, KD500},
    // A directory where a file should go: the name is printed, then why;
    // the count is of the files copied.
    {"CREATERR", {"copy", "a:\\*.exe", "C:\\kd500"}, "",
     "\r\nBIG1.EXE\r\nBIG2.EXE\r\nBIG3.EXE\r\nEMPTY.EXE"
     "\r\nKDS.EXE" "error on file: C:\\kd500\\KDS.EXE\r\n" "\r\n     4 File(s) copied\r\n" + result("4"),
     {{"KD500/", ""}, {"KD500/BIG1.EXE", disk_file("BIG1.EXE")}, {"KD500/BIG2.EXE", disk_file("BIG2.EXE")},
      {"KD500/BIG3.EXE", disk_file("BIG3.EXE")}, {"KD500/EMPTY.EXE", ""}, {"KD500/KDS.EXE/", ""}},
     {{"KD500/", ""}, {"KD500/KDS.EXE/", ""}}},

    // Only ordinary files match, read-only ones included: no hidden or
    // system file, no directory, no volume label.
    {"ATTRS", {"copy", "a:\\*.*", "C:\\kd500"}, "", copied({"KDS.EXE", "RDONLY.EXE"}) + result("2"),
     {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}, {"KD500/RDONLY.EXE", "r"}}, KD500, ODD_DISK, nullptr,
     DosOnly},
    {"EXISTHID", {"exists", "A:\\hidden.exe"}, "", "path 0 entry 1\r\n", {}, {}, ODD_DISK, nullptr, DosOnly},
    {"EXISTSUB", {"exists", "A:\\subdir"}, "", "path 0 entry 1\r\n", {}, {}, ODD_DISK},
    // A full disk: the short copy is reported and removed.
    {"FULL", {"copy", "a:\\big3.exe", "C:\\big.exe"}, "",
     "\r\nBIG3.EXE" "write error, copy removed: C:\\big.exe\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"KEEP.TXT", "kept"}}, {{"KEEP.TXT", "kept"}}, {}, nullptr, HostOnly, 40},
    {"FULLB", {"copy", "c:\\big3.exe", "B:\\big.exe"}, "",
     "\r\nBIG3.EXE" "write error, copy removed: B:\\big.exe\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"BIG3.EXE", disk_file("BIG3.EXE")}}, {{"BIG3.EXE", disk_file("BIG3.EXE")}}, {}, nullptr, DosOnly, 0, true},
    // A file of several megabytes, and one that meets the file size limit
    // two megabytes in: the host writes such files in large pieces.
    {"HUGE", {"copy", "a:\\huge.dat", "C:\\huge.dat"}, "", copied({"HUGE.DAT"}) + result("1"),
     {{"HUGE.DAT", bytes(2621447, 'h')}}, {}, {{"HUGE.DAT", bytes(2621447, 'h')}}, nullptr, HostOnly},
    {"HUGEFULL", {"copy", "a:\\huge.dat", "C:\\huge.dat"}, "",
     "\r\nHUGE.DAT" "write error, copy removed: C:\\huge.dat\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"KEEP.TXT", "kept"}}, {{"KEEP.TXT", "kept"}}, {{"HUGE.DAT", bytes(2621447, 'h')}}, nullptr, HostOnly, 2000},
    // More names than the table's 399 slots: copied in rounds.
    {"ROUNDS", {"copy", "c:0*", "C:\\out"}, "", copied(numbered_names(400, "%04d")) + result("400"),
     plus({{"OUT/", ""}}, numbered_files(400, "%04d", "OUT")), plus({{"OUT/", ""}}, numbered_files(400, "%04d")),
     {}, nullptr, HostOnly},
    // 262 names of 15 bytes leave the 66 bytes the list must keep; the
    // 263rd and those after go into the next list, the search going on
    // from where it stopped.
    {"LIST262", {"copy", "c:F*.TXT", "C:\\out"}, "", copied(numbered_names(262, "F%07d.TXT")) + result("262"),
     plus({{"OUT/", ""}}, numbered_files(262, "F%07d.TXT", "OUT")),
     plus({{"OUT/", ""}}, numbered_files(262, "F%07d.TXT")), {}, nullptr, HostOnly},
    {"LIST263", {"copy", "c:F*.TXT", "C:\\out"}, "", copied(numbered_names(263, "F%07d.TXT")) + result("263"),
     plus({{"OUT/", ""}}, numbered_files(263, "F%07d.TXT", "OUT")),
     plus({{"OUT/", ""}}, numbered_files(263, "F%07d.TXT"))},
    // A diskette of 450 and one of 1,200 files: two lists and five.
    {"NAMES450", {"copy", "a:F*.TXT", "C:\\out"}, "", copied(numbered_names(450, "F%07d.TXT")) + result("450"),
     plus({{"OUT/", ""}}, copies_in("OUT", numbered_files(450, "F%07d.TXT"))), {{"OUT/", ""}},
     numbered_files(450, "F%07d.TXT")},
    {"NAMES1K2", {"copy", "a:F*.TXT", "C:\\out"}, "", copied(numbered_names(1200, "F%07d.TXT")) + result("1200"),
     plus({{"OUT/", ""}}, copies_in("OUT", numbered_files(1200, "F%07d.TXT"))), {{"OUT/", ""}},
     numbered_files(1200, "F%07d.TXT")},
    // Drive A mapped onto C:\kd500 (as SUBST or ASSIGN would): each file
    // there is its own source.
    with_a_in_c_kd500({"SELFMAP", {"copy", "a:\\*.exe", "C:\\kd500"}, "",
                       "\r\nBIG1.EXE" "error on file: C:\\kd500\\BIG1.EXE\r\n"
                       "\r\nKDS.EXE" "error on file: C:\\kd500\\KDS.EXE\r\n" "\r\n     0 File(s) copied\r\n" +
                           result("0"),
                       {{"KD500/", ""}, {"KD500/BIG1.EXE", disk_file("BIG1.EXE")}, {"KD500/KDS.EXE", "main module"}},
                       {{"KD500/", ""}, {"KD500/BIG1.EXE", disk_file("BIG1.EXE")}, {"KD500/KDS.EXE", "main module"}},
                       {}, nullptr, HostOnly}),
    // Only files and directories are on a host drive: a FIFO or a device
    // is no file, neither for a search nor by its name.  (A file may not
    // grow beyond 1 MB here, in case a device is copied all the same.)
    {"SPECIAL", {"copy", "a:\\*.*", "C:\\kd500"}, "", copied({"KDS.EXE"}) + result("1"),
     {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}}, KD500,
     {{"KDS.EXE", "main module"}, {"FIFO.EXE", test_files::fifo()}, {"ZERO.EXE", test_files::zero_device()}}, nullptr, HostOnly, 2048},
    {"SPECNAME", {"copy", "a:\\zero.exe", "C:\\kd500"}, "", copied({}) + result("0"), KD500, KD500,
     {{"ZERO.EXE", test_files::zero_device()}}, nullptr, HostOnly, 2048},
    {"SPECCONF", {"append", "C:\\config.sys", "FILES"}, "", APPEND_ERROR + result("0"),
     {{"CONFIG.SYS", test_files::fifo()}}, {{"CONFIG.SYS", test_files::fifo()}}, {}, nullptr, HostOnly},
    // A file is not copied onto itself: it would be cut to nothing.
    {"SELFCOPY", {"copy", "c:\\kd500\\*.exe", "C:\\kd500"}, "",
     "\r\nKDS.EXE" "error on file: C:\\kd500\\KDS.EXE\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}}, {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}}},
    // Host names: only 8.3 names are seen, whatever their case.
    {"DOSNAMES", {"copy", "a:\\*.exe", "C:\\kd500"}, "", copied({"KDS.EXE", "LOWER.EXE"}) + result("2"),
     {{"KD500/", ""}, {"KD500/KDS.EXE", "main module"}, {"KD500/LOWER.EXE", "lower"}}, KD500,
     {{"KDS.EXE", "main module"}, {"lower.exe", "lower"}, {"longfilename.exe", "long"}, {"TOOLONG.EXEC", "long"}},
     nullptr, HostOnly},
    // ".." stops at the drive's root; a link that leads off the drive is
    // not followed, one that stays on it is.
    {"DOTDOT", {"exists", "C:\\..\\A\\KDS.EXE"}, "", "path 0 entry 0\r\n", {}},
    {"LINKOUT", {"exists", "C:\\out\\KDS.EXE"}, "", "path 0 entry 0\r\n",
     {{"OUT", "", "", "../../A"}}, {{"OUT", "", "", "../../A"}}, {}, nullptr, HostOnly},
    {"LINKIN", {"exists", "C:\\in\\KDS.EXE"}, "", "path 1 entry 1\r\n",
     {{"IN", "", "", "KD500"}, {"KD500/", ""}, {"KD500/KDS.EXE", "x"}},
     {{"IN", "", "", "KD500"}, {"KD500/", ""}, {"KD500/KDS.EXE", "x"}}, {}, nullptr, HostOnly},

    // A name that leads off the drive, or a dangling link, is no place to
    // create a file: nothing outside the drive changes.
    {"LINKWRIT", {"copy", "a:\\kd5.ba1", "C:\\evil.txt"}, "",
     "\r\nKD5.BA1" "error on file: C:\\evil.txt\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"EVIL.TXT", "", "", "../A/KDS.EXE"}}, {{"EVIL.TXT", "", "", "../A/KDS.EXE"}}, {}, nullptr, HostOnly, 0, false,
     DISK},
    {"LINKNEW", {"copy", "a:\\kd5.ba1", "C:\\new.txt"}, "",
     "\r\nKD5.BA1" "error on file: C:\\new.txt\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"NEW.TXT", "", "", "../A/NEWFILE.TXT"}}, {{"NEW.TXT", "", "", "../A/NEWFILE.TXT"}}, {}, nullptr, HostOnly, 0,
     false, DISK},
    // A name longer than 8.3 is cut to it, as DOS creates it.
    {"LONGNAME", {"copy", "a:\\kd5.ba1", "C:\\longname.text"}, "", copied({"KD5.BA1"}) + result("1"),
     {{"LONGNAME.TEX", disk_file("KD5.BA1")}}},
    // A read-only target stays as it is.
    {"RDONLY", {"copy", "a:\\kd5.ba1", "C:\\kd5.bat"}, "",
     "\r\nKD5.BA1" "error on file: C:\\kd5.bat\r\n" "\r\n     0 File(s) copied\r\n" + result("0"),
     {{"KD5.BAT", "old"}}, {{"KD5.BAT", "old", "r"}}, {}, nullptr, HostOnly},

    // append_line.
    {"APPEND", {"append", "C:\\config.sys", "FILES"}, "", result("10"),
     {{"CONFIG.SYS", CONFIG + "FILES=20\r\n"}}, {{"CONFIG.SYS", CONFIG}}},
    {"APPEOF", {"append", "C:\\config.sys", "BUFFERS"}, "", result("12"),
     {{"CONFIG.SYS", CONFIG + "BUFFERS=14\r\n"}}, {{"CONFIG.SYS", CONFIG + "\x1a"}}},
    {"APPEOFS", {"append", "C:\\config.sys", "DEVICE"}, "", result("17"),
     {{"CONFIG.SYS", CONFIG + "DEVICE=ANSI.SYS\r\n"}}, {{"CONFIG.SYS", CONFIG + "\x1a\x1a\x1a"}}},
    // What stood behind the mark stays dead: a new mark follows the text.
    {"APPDEAD", {"append", "C:\\config.sys", "FILES"}, "", result("10"),
     {{"CONFIG.SYS", CONFIG + "FILES=20\r\n" + "\x1a" + ".SYS\r\n"}},
     {{"CONFIG.SYS", CONFIG + "\x1a" + "DEVICE=OLD.SYS\r\n"}}},
    // A file that cannot be written is left as it was, and the line says so.
    {"APPDIR", {"append", "C:\\config.sys", "FILES"}, "", APPEND_ERROR + result("0"), {{"CONFIG.SYS/", ""}},
     {{"CONFIG.SYS/", ""}}},
    {"APPRDONL", {"append", "C:\\config.sys", "FILES"}, "", APPEND_ERROR + result("0"),
     {{"CONFIG.SYS", CONFIG}}, {{"CONFIG.SYS", CONFIG, "r"}}, {}, nullptr, HostOnly},
    // A full disk takes 4 of the 17 bytes: they go again (a limit on file
    // size on the host, a full diskette on DOS).
    {"APPFULL", {"append", "C:\\config.sys", "DEVICE"}, "",
     "write error, nothing added: C:\\config.sys\r\n" + result("0"), {{"CONFIG.SYS", FULL_CONFIG}},
     {{"CONFIG.SYS", FULL_CONFIG}}, {}, nullptr, HostOnly, 2},
    on_full_b({"APPFULLB", {"append", "B:\\config.sys", "DEVICE"}, "",
               "write error, nothing added: B:\\config.sys\r\n" + result("0"), {}, {}, {}, nullptr, DosOnly},
              FULL_CONFIG),
    {"APPNEW", {"append", "C:\\config.sys", "FILES"}, "", result("10"), {{"CONFIG.SYS", "FILES=20\r\n"}}},
    {"APPEMPTY", {"append", "C:\\config.sys", "FILES"}, "", result("10"), {{"CONFIG.SYS", "FILES=20\r\n"}},
     {{"CONFIG.SYS", ""}}},
    // A last line without its line end gets one before the new statement.
    {"APPNOEOL", {"append", "C:\\config.sys", "DEVICE"}, "", result("17"),
     {{"CONFIG.SYS", "FILES=10\r\nDEVICE=ANSI.SYS\r\n"}}, {{"CONFIG.SYS", "FILES=10"}}},
    {"APPNOEL2", {"append", "C:\\config.sys", "DEVICE"}, "", result("17"),
     {{"CONFIG.SYS", "FILES=10\r\nDEVICE=ANSI.SYS\r\n"}}, {{"CONFIG.SYS", "FILES=10\x1a"}}},

    // Drive checks.
    {"EXISTDIR", {"exists", "C:\\kd500"}, "", "path 0 entry 1\r\n", KD500, KD500},
    {"EXISTFIL", {"exists", "C:\\kd500"}, "", "path 1 entry 1\r\n", {{"KD500", "x"}}, {{"KD500", "x"}}},
    {"EXISTNO", {"exists", "C:\\kd500\\chain.fle"}, "", "path 0 entry 0\r\n", KD500, KD500},
    {"MKDIR", {"mkdir", "C:\\kd500"}, "", result("0"), KD500},
    {"MKDIRDIR", {"mkdir", "C:\\kd500"}, "", result("0"), {{"KD500/", ""}, {"KD500/CHAIN.FLE", "data"}},
     {{"KD500/", ""}, {"KD500/CHAIN.FLE", "data"}}},
    {"MKDIRFIL", {"mkdir", "C:\\kd500"}, "", result("-1"), {{"KD500", "x"}}, {{"KD500", "x"}}},
    {"SPACEEQ", {"space", "C", "1500000"}, "", result("1"), {}, {}, {}, "500,1,4000,3000"},
    {"SPACELT", {"space", "C", "1500001"}, "", result("0"), {}, {}, {}, "500,1,4000,3000"},
    // 65,535 clusters of 64 KB: beyond what a signed count holds.
    {"SPACEBIG", {"space", "C", "1500000"}, "", result("1"), {}, {}, {}, "1024,64,65535,65535", HostOnly},
    {"NOSPACE", {"nospace"}, "",
     ERROR + "Insufficient disk space to install TAVO LEDGER COMPANION\r\n"
             "       TAVO LEDGER COMPANION requires 1500000 bytes free\r\n" +
         transcript::screen(RESTART_SCREEN),
     {}},
    // a and A, empty, blanks, a digit: refused; b (no such drive): asked
    // again without a word; c: taken.
    {"DRIVE", {"drive"}, "a\nA\n\n   \n5\nb\n  c\n", drive_dialogue({true, true, true, true, true, false}, 'C'), {}},
    // A line longer than the buffer: the rest of it is dropped.
    {"DRIVELNG", {"drive"}, std::string(1500, 'a') + "\nc\n", drive_dialogue({true}, 'C'), {}},
    {"DRIVEEND", {"drive"}, "a\n",
     DRIVE_QUESTION + INVALID_LETTER + "\r\nType the letter of the hard drive and press Return: " + INPUT_ENDED, {}},

    // The console dialogue.
    {"YESNO", {"yesno"}, "xn", YES_NO + "x\bn\r\n" + result("N"), {}},
    {"YESNOIGN", {"yesno"}, "\r\x1b\t\b y", YES_NO + "y\r\n" + result("Y"), {}},
    // A function key: the 0 ignored, its scan code (F1: 3Bh, ';') echoed
    // and stepped back over.
    {"YESNOFUN", {"yesno"}, std::string("\0;Y", 3), YES_NO + ";\bY\r\n" + result("Y"), {}},
    {"YESNOEND", {"yesno"}, "q", YES_NO + "q\b" + INPUT_ENDED, {}},
    {"LINE1", {"line", "1"}, "  d:\n", LINE_QUESTION + "result 1 [d]\r\n", {}},
    {"LINE3", {"line", "3"}, "ab \n", LINE_QUESTION + "result 3 [ab ]\r\n", {}},
    {"LINE3SHT", {"line", "3"}, "ab\r\n", LINE_QUESTION + "result 2 [ab<0>]\r\n", {}},
    {"LINEWHIT", {"line", "1"}, " \t \n", LINE_QUESTION + "result 0 [<0>]\r\n", {}},
    {"LINEEND", {"line", "1"}, "", "\r\nType it and press Return: " + INPUT_ENDED, {}},
    {"LINECTLZ", {"line", "1"}, "\x1a\n", "\r\nType it and press Return: " + INPUT_ENDED, {}},
    {"KEY", {"key"}, "k",
     BELL + "\r\nPlease insert Disk 1 of 4 Diskette in drive A\r\n" + std::string(15, ' ') +
         "Press any key to continue\r\n",
     {}},
    {"KEYEND", {"key"}, "",
     BELL + "\r\nPlease insert Disk 1 of 4 Diskette in drive A\r\n" + std::string(15, ' ') +
         "Press any key to continue" + INPUT_ENDED,
     {}},
    {"ERROR", {"error"}, "", ERROR + "Cannot Create kd500  sub-directory\r\n", {}},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// ----- Setting up and checking drives ---------------------------------------

// A case's entries as the test helpers hold trees: links by their target.
test_files::Tree as_tree(const Tree& entries)
{
    test_files::Tree tree;
    for (const Entry& entry : entries)
        tree[entry.path] = entry.link.empty() ? entry.content : test_files::link_to(entry.link);
    return tree;
}

void make_tree(const std::string& root, const Tree& entries)
{
    test_files::write_tree(root, as_tree(entries));
    for (const Entry& entry : entries)
        if (entry.attributes.find('r') != std::string::npos)
            fs::permissions(root + "/" + entry.path, fs::perms(0444));
}

void expect_tree(const std::string& root, const Tree& expected)
{
    test_files::expect_trees_equal(test_files::read_tree(root), as_tree(expected), root);
}

// A 1.2 MB FAT12 diskette image holding `entries`, files copied in name
// order.
void make_diskette(const std::string& image, const Tree& entries)
{
    std::vector<test_files::DisketteFile> files;
    for (const Entry& entry : entries)
        files.push_back({entry.path, entry.content, "", entry.attributes});
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    test_files::make_diskette(image, files, "DISK1");
}

// A 1.2 MB diskette with all but 20 KB taken (1,213,952 bytes are free
// on an empty one).
void make_nearly_full_diskette(const std::string& image)
{
    test_files::make_diskette(image, {{"FILLER.DAT", std::string(1213952 - 20480, 'f')}});
}

// A 1.2 MB diskette with no byte free but what the last cluster of its
// CONFIG.SYS leaves (clusters of 512 bytes).
void make_full_diskette(const std::string& image, const std::string& config)
{
    test_files::make_diskette(image, {{"CONFIG.SYS", config},
                                      {"FILLER.DAT", std::string(1213952 - (config.size() + 511) / 512 * 512, 'f')}});
}

std::string shell_quote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool runs_on(const Case& c, Platforms platform)
{
    return c.platforms == Both || c.platforms == platform;
}

std::vector<Case> cases_for(Platforms platform)
{
    std::vector<Case> cases;
    for (const Case& c : CASES)
        if (runs_on(c, platform))
            cases.push_back(c);
    return cases;
}

// ----- Host -----------------------------------------------------------------

class HostParts : public testing::TestWithParam<Case> {};

TEST_P(HostParts, BehavesAsTheInstallerNeeds)
{
    const Case& c = GetParam();
    const std::string dir = build_dir() + "/test/parts-host/" + c.name;
    test_files::remove_tree(dir);
    if (!c.a_is_c_kd500)
        make_tree(dir + "/A", c.a.empty() ? DISK : c.a);
    make_tree(dir + "/C", c.c_before);
    test_files::write(dir + "/IN.TXT", c.input);
    std::string command = "cd '" + dir + "/C' && ";
    if (c.file_limit_blocks)   // a write beyond the limit then fails instead of ending the program
        command += "trap '' XFSZ && ulimit -f " + std::to_string(c.file_limit_blocks) + " && ";
    command += "DOS_DRIVE_A='" + dir + (c.a_is_c_kd500 ? "/C/KD500" : "/A") + "' DOS_DRIVE_C='" + dir + "/C' ";
    if (c.c_space)
        command += "DOS_DRIVE_C_SPACE=" + std::string(c.c_space) + " ";
    // A driver that hangs (on a FIFO, say) fails its case, not the run.
    command += "timeout 20 '" + build_dir() + "/host/tests/install_driver'";
    for (const std::string& word : c.words)
        command += " " + shell_quote(word);
    test_files::run(command + " < '" + dir + "/IN.TXT' > '" + dir + "/OUT.TXT'");
    EXPECT_EQ(test_files::read(dir + "/OUT.TXT"), c.output);
    if (!c.c_after.empty() || !c.c_before.empty())
        expect_tree(dir + "/C", c.c_after);
    if (!c.a_after.empty())
        expect_tree(dir + "/A", c.a_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostParts, testing::ValuesIn(cases_for(HostOnly)),
                         [](const auto& info) { return std::string(info.param.name); });

// ----- DOS ------------------------------------------------------------------

const std::string DOS_ROOT = build_dir() + "/test/parts-dos";

std::string dos_root(test_files::DosMode mode)
{
    return DOS_ROOT + "/" + test_files::mode_name(mode);
}

class DosParts : public testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite()
    {
        test_files::remove_tree(DOS_ROOT);
        test_files::in_each_dos_mode([](test_files::DosMode mode) { run_session(dos_root(mode), mode); });
    }

    // One DOSBox session for each mode: the driver and the outputs on E:,
    // and for each case its own diskette in A: and its own directory
    // mounted as C:.
    static void run_session(const std::string& root, test_files::DosMode mode)
    {
        const std::string run_dir = root + "/RUN";
        test_files::make_directory(run_dir);
        test_files::copy_dos_program(build_dir() + "/dos/tests/INSTDRV.EXE", run_dir + "/INSTDRV.EXE", mode);
        std::string batch = "@echo off\r\n";
        for (const Case& c : CASES) {
            if (!runs_on(c, DosOnly))
                continue;
            const std::string dir = root + "/" + c.name;
            make_tree(dir + "/C", c.c_before);
            make_diskette(dir + "/A.IMG", c.a.empty() ? DISK : c.a);
            test_files::write(run_dir + "/" + c.name + ".IN", c.input);
            batch += "mount -u c\r\nmount c \"" + dir + "/C\"";
            if (c.c_space)
                batch += " -size " + std::string(c.c_space);
            batch += "\r\nmount -u a\r\nimgmount a \"" + dir + "/A.IMG\" -t floppy\r\n";
            if (!c.full_b_config.empty()) {
                make_full_diskette(dir + "/B.IMG", c.full_b_config);
                batch += "mount -u a\r\nimgmount b \"" + dir + "/B.IMG\" -t floppy\r\n";
            }
            if (c.nearly_full_b) {
                // DOSBox 0.74 mixes up the FATs of two diskette images
                // mounted at once, and overwrites files: one at a time.
                make_nearly_full_diskette(dir + "/B.IMG");
                batch += "mount -u a\r\nimgmount b \"" + dir + "/B.IMG\" -t floppy\r\n";
            }
            batch += "INSTDRV";
            for (const std::string& word : c.words)
                batch += " " + word;
            batch += " < " + std::string(c.name) + ".IN > " + c.name + ".OUT\r\n";
            if (c.nearly_full_b || !c.full_b_config.empty())
                batch += "mount -u b\r\n";
        }
        batch += "exit\r\n";
        test_files::run_dosbox_batch(run_dir, batch, 'e');
    }
};

TEST_P(DosParts, BehavesAsTheInstallerNeeds)
{
    const Case& c = GetParam();
    for (test_files::DosMode mode : test_files::DOS_MODES) {
        SCOPED_TRACE(test_files::mode_name(mode));
        const std::string output = dos_root(mode) + "/RUN/" + c.name + ".OUT";
        ASSERT_TRUE(test_files::exists(output)) << "the DOSBox run did not reach " << c.name;
        EXPECT_EQ(test_files::read(output), c.output);
        if (!c.c_after.empty() || !c.c_before.empty())
            expect_tree(dos_root(mode) + "/" + c.name + "/C", c.c_after);
        if (!c.full_b_config.empty()) {
            const std::string dir = dos_root(mode) + "/" + c.name;
            test_files::run("mcopy -n -i '" + dir + "/B.IMG' ::CONFIG.SYS '" + dir + "/B.CFG'");
            EXPECT_TRUE(test_files::read(dir + "/B.CFG") == c.full_b_config) << "B:\\CONFIG.SYS changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DosParts, testing::ValuesIn(cases_for(DosOnly)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
