// tools/make-diskettes: the publisher's images hold what the installer
// will see, and a source that breaks one of the installer's rules is
// refused, naming the file and the rule, with no image written.
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using test_files::build_dir;
using test_files::Tree;

// Runs tools/make-diskettes as a child process on source folders built for each case, then judges
// it by its exit status, its two output streams and the bytes of the images. A case starts from
// the smallest accepted source, usually changes it, and hands it to the tool through run_tool,
// which works in a directory below ROOT named after the case. That directory is emptied before a
// run, so images have to be read before the same name is used again. The image helpers decode the
// FAT structures from the raw bytes, so the root directory and serial checks do not depend on
// mtools. Failures are table-driven, and there both the messages and the absence of output are
// checked.
const std::string ROOT = build_dir() + "/test/make-diskettes";
// The order matters: the serial number test pairs these names by index with serials one second
// apart.
const char* const DISKS[] = {"DISK1", "DISK2", "DISK3", "DISK4", "DEMO"};

// The smallest source the tool accepts.
Tree valid_source()
{
    // A key ending in "/" stands for a folder, the others for files with their content. The
    // content lengths matter too: the warnings test adds them up by hand, so a changed string here
    // changes its expected total.
    return {{"DISK1/", ""}, {"DISK2/", ""}, {"DISK3/", ""}, {"DISK4/", ""}, {"DEMO/", ""},
            {"DISK1/KDS.EXE", "MZ kds"},          {"DISK1/KD5.BA1", "CD \\KD500\r\n"},
            {"DISK1/CONFIG.SYS", "FILES=20\r\n"}, {"DISK2/KDSREP.EXE", "MZ kdsrep"},
            {"DISK3/KDSDIS.EXE", "MZ kdsdis"},    {"DISK4/KDSBLD.EXE", "MZ kdsbld"},
            {"DEMO/CHAIN.FLE", "chain"}};
}

using test_files::ToolRun;

// The tool run in ROOT/name with these arguments (and environment
// settings before them); SOURCE there holds `source` unless it is null.
ToolRun run_tool(const std::string& name, const Tree* source, const std::string& arguments,
                 const std::string& environment = "")
{
    // Starting from nothing keeps images of an earlier run from satisfying, or spoiling, the
    // checks on OUT.
    const std::string dir = ROOT + "/" + name;
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    if (source)
        test_files::write_tree(dir + "/SOURCE", *source);
    // The tool runs inside the directory, so SOURCE and OUT stay relative and the expected
    // messages hold no machine-dependent path. `environment` is glued on in front of the command,
    // so a setting has to end with a blank, as in "SOURCE_DATE_EPOCH=58 ".
    return test_files::run_in(dir, environment + test_files::project_dir() + "/tools/make-diskettes " + arguments);
}

ToolRun make_diskettes(const std::string& name, const Tree& source, const std::string& options = "",
                       const std::string& environment = "")
{
    return run_tool(name, &source, options + " SOURCE OUT", environment);
}

std::string image_path(const std::string& name, const std::string& disk)
{
    return ROOT + "/" + name + "/OUT/" + disk + ".IMG";
}

// A diskette's root directory as it stands in the image: each entry's
// 11-byte name and its attribute byte, up to the first free entry.
struct Entry {
    // Padded with blanks and without the dot, as FAT stores it: KDS.EXE is "KDS     EXE".
    std::string name;
    unsigned attribute;
    // Lets whole directories be compared as vectors, so an extra, missing or misplaced entry fails
    // the test.
    bool operator==(const Entry&) const = default;
};
// `format` is 360, or else the 1.2 MB layout is taken. The directory starts at (1 + 2 * 2) * 512 =
// 2560 for 360 KB and at (1 + 2 * 7) * 512 = 7680 for 1.2 MB. Entries come back in disk order, and
// long-name entries are not filtered out: they would show up with attribute 0Fh.
std::vector<Entry> root_directory(const std::string& image, int format)
{
    // The boot sector, then two FATs of 2 (360 KB) or 7 (1.2 MB) sectors.
    const size_t at = (1 + 2 * (format == 360 ? 2 : 7)) * 512, entries = format == 360 ? 112 : 224;
    const std::string bytes = test_files::read(image);
    std::vector<Entry> found;
    // An entry is 32 bytes, with the attribute right after the name at offset 11. A first byte of
    // 0 marks the end of the used entries; the size check stops the loop before it reads past a
    // short image.
    for (size_t i = 0; i < entries && at + 32 * i < bytes.size() && bytes[at + 32 * i] != 0; ++i)
        found.push_back({bytes.substr(at + 32 * i, 11), static_cast<unsigned char>(bytes[at + 32 * i + 11])});
    return found;
}

std::string file_in(const std::string& image, const std::string& name)
{
    // The copy lands beside the image, as in DISK1.IMG.INSTALL.EXE, so files taken from different
    // images do not overwrite each other.
    const std::string copy = image + "." + name;
    // MTOOLSRC=/dev/null replaces the user's own mtools settings, and -n overwrites without
    // asking. The exit status is not looked at here: a failed copy has to show in the caller's
    // comparison of the content.
    test_files::run("MTOOLSRC=/dev/null mcopy -n -i " + image + " ::" + name + " " + copy);
    return test_files::read(copy);
}

// The volume serial number in an image's boot sector (bytes 39 to 42,
// low word first), as DOS shows it: "XXXX-XXXX", high word first.
std::string serial(const std::string& image)
{
    // substr throws if the image is shorter than 39 bytes, so callers first assert that the tool
    // succeeded.
    const std::string bytes = test_files::read(image).substr(39, 4);
    // Without the cast to unsigned char, a byte from 80h up could be sign-extended and print as
    // eight hex digits instead of two.
    auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    // Nine characters and the terminating null.
    char text[10];
    // The bytes 01 3B B2 07 in the image come out as "07B2-3B01".
    std::snprintf(text, sizeof text, "%02X%02X-%02X%02X", byte(3), byte(2), byte(1), byte(0));
    return text;
}

const unsigned LABEL = 0x08, ARCHIVE = 0x20;
// Help has to begin with this text on standard output, while wrong arguments give exactly this
// text as the messages, with status 2.
const std::string USAGE = "usage: make-diskettes [--format 360|1200] [--programs DIR] SOURCE OUT\n";

TEST(MakeDiskettes, HelpGoesToStandardOutputWithEachExitCode)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        // No SOURCE is made, so help has to work without one.
        const ToolRun run = run_tool("help", nullptr, option);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.messages, "");
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with USAGE.
        EXPECT_EQ(run.said.rfind(USAGE, 0), 0u) << run.said;
        // The line break and the blanks around the digit tie the match to a row of the exit code
        // list, not to a digit elsewhere in the text.
        for (const char* code : {"\n  0  ", "\n  1  ", "\n  2  "})
            EXPECT_NE(run.said.find(code), std::string::npos) << "exit code" << code;
        EXPECT_NE(run.said.find("SOURCE_DATE_EPOCH"), std::string::npos);
    }
}

TEST(MakeDiskettes, WritesFiveImagesWithUpperCaseNamesLabelsAndTheBuildsPrograms)
{
    Tree source = valid_source();
    source["DISK1/kd5.ba1"] = source["DISK1/KD5.BA1"];   // a lower-case name is valid and written upper case
    // With both spellings present, the source would be refused for holding the same DOS name
    // twice.
    source.erase("DISK1/KD5.BA1");
    // 111 files and the label fill a 360 KB diskette's 112 root entries.
    for (int i = 1; i <= 110; ++i)
        source["DISK2/R" + std::to_string(1000 + i) + ".DAT"] = std::string(i, 'r');
    // The R files have 1 to 110 bytes, so each takes a single cluster: the root directory is
    // filled to its last entry while the data area stays mostly empty.
    const ToolRun run = make_diskettes("written", source, "--format 360");
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(run.messages, "");

    // The label comes first and the files follow in name order. INSTALL.EXE and LAUNCHER.EXE are
    // not in the source; the tool adds them from the build.
    std::vector<Entry> disk_1 = {{"KD500 DISK1", LABEL}, {"CONFIG  SYS", ARCHIVE}, {"INSTALL EXE", ARCHIVE},
                                 {"KD5     BA1", ARCHIVE}, {"KDS     EXE", ARCHIVE}, {"LAUNCHEREXE", ARCHIVE}};
    EXPECT_EQ(root_directory(image_path("written", "DISK1"), 360), disk_1);   // no long-name entries
    const std::vector<Entry> disk_2 = root_directory(image_path("written", "DISK2"), 360);
    // An assertion, not an expectation, because the next lines index up to entry 111.
    ASSERT_EQ(disk_2.size(), 112u);
    // Entry 0 is the label and KDSREP sorts before the R files, so R1001 to R1110 take entries 2
    // to 111.
    EXPECT_EQ(disk_2[1], (Entry{"KDSREP  EXE", ARCHIVE}));
    EXPECT_EQ(disk_2[111], (Entry{"R1110   DAT", ARCHIVE}));
    EXPECT_EQ(root_directory(image_path("written", "DEMO"), 360),
              (std::vector<Entry>{{"KD500 DEMO ", LABEL}, {"CHAIN   FLE", ARCHIVE}}));

    // 720 sectors of 512 bytes.
    EXPECT_EQ(test_files::read(image_path("written", "DISK1")).size(), 368640u);
    EXPECT_EQ(file_in(image_path("written", "DISK1"), "INSTALL.EXE"), test_files::read(build_dir() + "/dos/INSTALL.EXE"));
    EXPECT_EQ(file_in(image_path("written", "DISK1"), "LAUNCHER.EXE"),
              test_files::read(build_dir() + "/dos/LAUNCHER.EXE"));
    EXPECT_EQ(file_in(image_path("written", "DISK2"), "R1110.DAT"), std::string(110, 'r'));
    // With -n, fsck.fat only checks and changes nothing; status 0 means it found no error in the
    // file system.
    for (const char* disk : DISKS)
        EXPECT_EQ(test_files::run("fsck.fat -n " + image_path("written", disk) + " > /dev/null"), 0) << disk;
    // What was written, image by image.
    EXPECT_NE(run.said.find("OUT/DISK1.IMG (360 KB):\n Volume in drive : is KD500 DISK1"),
              std::string::npos)
        << run.said;
    EXPECT_NE(run.said.find("KDSBLD   EXE"), std::string::npos) << run.said;
}

TEST(MakeDiskettes, HighDensityIsTheDefault)
{
    const ToolRun run = make_diskettes("high-density", valid_source());
    ASSERT_EQ(run.status, 0) << run.messages;
    for (const char* disk : DISKS)
        EXPECT_EQ(test_files::read(image_path("high-density", disk)).size(), 1228800u) << disk;
    // Read with the 1.2 MB layout, whose root directory lies further in; a correct size alone
    // would not show that the contents are in place.
    EXPECT_EQ(root_directory(image_path("high-density", "DISK4"), 1200),
              (std::vector<Entry>{{"KD500 DISK4", LABEL}, {"KDSBLD  EXE", ARCHIVE}}));
}

// Each DOS-formatted diskette has a serial of its own.
TEST(MakeDiskettes, EachImageHasASerialNumberOfItsOwn)
{
    const ToolRun run = make_diskettes("serials", valid_source());
    ASSERT_EQ(run.status, 0) << run.messages;
    std::set<std::string> serials;
    for (const char* disk : DISKS)
        serials.insert(serial(image_path("serials", disk)));
    // The set drops duplicates, so five members mean five different serials.
    EXPECT_EQ(serials.size(), 5u) << testing::PrintToString(serials);
    // A single all-zero serial would still count as distinct, so it is ruled out separately.
    EXPECT_EQ(serials.count("0000-0000"), 0u);
}

// SOURCE_DATE_EPOCH fixes the time they come from: 1970-01-01 00:00:58
// UTC and a second on for each, across a minute.  DOS's figures: 00:00
// plus 1970 (07B2h), then 1 January plus 58 seconds (3A00h + 0101h).
TEST(MakeDiskettes, SourceDateEpochGivesTheSerialsTime)
{
    const ToolRun run = make_diskettes("serials-fixed", valid_source(), "", "SOURCE_DATE_EPOCH=58 ");
    ASSERT_EQ(run.status, 0) << run.messages;
    // The first two come from seconds 58 and 59: 3A00h + 0101h = 3B01h, then 3B00h + 0101h =
    // 3C01h. At second 60 the minute becomes 1 and the seconds 0, so the high word rises to 07B3h
    // and the low word falls back to 0101h.
    const char* const expected[] = {"07B2-3B01", "07B2-3C01", "07B3-0101", "07B3-0201", "07B3-0301"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(serial(image_path("serials-fixed", DISKS[i])), expected[i]) << DISKS[i];
    EXPECT_NE(run.said.find(" Volume Serial Number is 07B2-3B01\n"), std::string::npos) << run.said;
}

TEST(MakeDiskettes, WarnsOfFilesNotInstalledAndOfAnInstallationBeyondTheFreeSpaceAsked)
{
    Tree source = valid_source();
    source["DISK1/README.TXT"] = "read me";
    source["DISK1/SETUP.COM"] = "not installed either";
    // The two large files alone make 1,500,000 bytes, each still fitting its diskette, so the
    // small files push the total over the limit.
    source["DISK2/BIG.DAT"] = std::string(1000000, 'b');
    source["DISK3/BIG.DAT"] = std::string(500000, 'b');
    const ToolRun run = make_diskettes("warnings", source);
    ASSERT_EQ(run.status, 0) << run.messages;
    const std::string source_dir = "SOURCE";
    const std::string not_installed =
        " will not be installed:\n  from Disk 1 the installer takes only *.EXE, KD5.BA1 and CONFIG.SYS\n";
    // Left out are README.TXT and SETUP.COM, which are not installed, and the 10 bytes of
    // CONFIG.SYS. The two programs are measured because their sizes change with the build.
    const int32_t total = 6 + 11 + 9 + 9 + 9 + 5 + 1000000 + 500000 +
                          static_cast<int32_t>(test_files::read(build_dir() + "/dos/INSTALL.EXE").size() +
                                               test_files::read(build_dir() + "/dos/LAUNCHER.EXE").size());
    std::string grouped = std::to_string(total);
    // Works from the right, for a total of seven digits: 1500049 becomes 1500,049 here, and the
    // next line, counting the new comma, makes it 1,500,049.
    grouped.insert(grouped.size() - 3, ",");
    grouped.insert(grouped.size() - 7, ",");
    EXPECT_EQ(run.messages, "make-diskettes: warning: " + source_dir + "/DISK1/README.TXT" + not_installed +
                                "make-diskettes: warning: " + source_dir + "/DISK1/SETUP.COM" + not_installed +
                                "make-diskettes: warning: the installation takes " + grouped +
                                " bytes,\n  more than the 1,500,000 free bytes a first installation asks for\n");
    // Warnings do not stop the run: the status is 0 and the images are there.
    EXPECT_TRUE(test_files::exists(image_path("warnings", "DEMO")));
}

// Every character the rule lets through is kept as it is.
TEST(MakeDiskettes, KeepsEachCharacterANameMayTake)
{
    Tree source = valid_source();
    // Eight characters, a dot and three more, so the name fills all 11 bytes of its entry.
    source["DISK3/!#$%&()-.@^_"] = "x";
    source["DISK3/`{}~"] = "x";
    source["DISK3/Az09"] = "x";
    const ToolRun run = make_diskettes("characters", source);
    ASSERT_EQ(run.status, 0) << run.messages;
    // The order is that of the character codes: "!" before the letters, the backquote after them.
    EXPECT_EQ(root_directory(image_path("characters", "DISK3"), 1200),
              (std::vector<Entry>{{"KD500 DISK3", LABEL}, {"!#$%&()-@^_", ARCHIVE}, {"AZ09       ", ARCHIVE},
                                  {"KDSDIS  EXE", ARCHIVE}, {"`{}~       ", ARCHIVE}}));
}

// A directory written other than as the source has it fails the run: an
// mcopy in PATH that writes one file as mtools writes the names it will
// not keep, under another name or with a long-name entry beside it.
struct Mangling {
    // Also the directory of the run and the suffix of the test's name, where GoogleTest takes only
    // letters, digits and underscores.
    const char* name;
    const char* mcopy;   // the stand-in's line that changes "$@" before the real mcopy runs with it
    std::string message;
};

class Manglings : public testing::TestWithParam<Mangling> {};

TEST_P(Manglings, FailTheRunAndWriteNoImage)
{
    const Mangling& mangling = GetParam();
    const std::string bin = ROOT + "/bin-" + mangling.name;
    test_files::remove_tree(bin);
    // The real mcopy is called by its full path; looked up in PATH, the script would find itself
    // again.
    test_files::write_tree(bin, {{"mcopy", std::string("#!/bin/bash\n") +
                                               mangling.mcopy + "\nexec /usr/bin/mcopy \"$@\"\n"}});
    ASSERT_EQ(test_files::run("chmod +x " + bin + "/mcopy"), 0);
    const ToolRun run = make_diskettes(mangling.name, valid_source(), "", "PATH=" + bin + ":$PATH ");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.messages, "make-diskettes: " + mangling.message + "; no image written\n");
    EXPECT_EQ(run.said, "");
    for (const char* disk : DISKS)
        EXPECT_FALSE(test_files::exists(image_path(mangling.name, disk))) << disk;
}

// In bash "${@: -1}" is the last argument, the target in the image, and "${@:1:$#-1}" is all those
// before it. Calls for other targets go through unchanged. In the second case the short name still
// comes out as KDSBLD.EXE, so only the additional long-name entry gives the change away.
const Mangling MANGLINGS[] = {
    {"renamed", R"([ "${@: -1}" = ::CHAIN.FLE ] && set -- "${@:1:$#-1}" ::CHAINX.FLE)",
     "DEMO.IMG: the directory mcopy wrote is not the source's: CHAIN.FLE missing, CHAINX.FLE added"},
    {"long_name", R"([ "${@: -1}" = ::KDSBLD.EXE ] && { unset MTOOLS_NO_VFAT; set -- "${@:1:$#-1}" ::KdsBld.exe; })",
     "DISK4.IMG: the directory mcopy wrote is not the source's: 1 long-name entry"},
};

INSTANTIATE_TEST_SUITE_P(MakeDiskettes, Manglings, testing::ValuesIn(MANGLINGS),
                         [](const testing::TestParamInfo<Mangling>& info) { return std::string(info.param.name); });

// Each rule broken alone: the message, and not one image written.
struct Refusal {
    const char* name;
    // Applied to a fresh valid_source(), so the cases do not affect one another.
    std::function<void(Tree&)> change;
    std::string message;   // after "make-diskettes: SOURCE/"
    const char* options = "";
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, NameTheFileAndTheRuleAndWriteNoImage)
{
    const Refusal& refusal = GetParam();
    Tree source = valid_source();
    // The source was valid before this change, so the one expected message can be traced to the
    // one broken rule.
    refusal.change(source);
    const ToolRun run = make_diskettes(refusal.name, source, refusal.options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.messages, "make-diskettes: SOURCE/" + refusal.message +
                                "\nmake-diskettes: no image written\n");
    EXPECT_EQ(run.said, "");
    for (const char* disk : DISKS)
        EXPECT_FALSE(test_files::exists(image_path(refusal.name, disk))) << disk;
}

// Limits are tested one step beyond: 1,213,953 bytes against 1,213,952. Where a required file is
// taken away, some cases put another in the folder, so that the missing name is what counts and
// not an empty folder.
const Refusal REFUSALS[] = {
    {"long_name", [](Tree& t) { t["DISK2/LONGFILENAME.TXT"] = "x"; },
     "DISK2/LONGFILENAME.TXT: not a valid 8.3 DOS name (the installer would not see it)"},
    {"long_extension", [](Tree& t) { t["DEMO/LEDGER.DATA"] = "x"; },
     "DEMO/LEDGER.DATA: not a valid 8.3 DOS name (the installer would not see it)"},
    {"blank_in_name", [](Tree& t) { t["DISK3/MY FILE.DAT"] = "x"; },
     "DISK3/MY FILE.DAT: not a valid 8.3 DOS name (the installer would not see it)"},
    // Valid in DOS, but mtools writes the file as A_B~1.DAT with a long name.
    {"apostrophe", [](Tree& t) { t["DISK2/A'B.DAT"] = "x"; },
     "DISK2/A'B.DAT: mtools would store ' under another name (a name here takes letters, digits and "
     "! # $ % & ( ) - @ ^ _ ` { } ~)"},
    {"apostrophe_in_extension", [](Tree& t) { t["DEMO/it's.'s"] = "x"; },
     "DEMO/it's.'s: mtools would store ' under another name (a name here takes letters, digits and "
     "! # $ % & ( ) - @ ^ _ ` { } ~)"},
    // DOS opens the device, whatever the extension and case.
    {"device_with_extension", [](Tree& t) { t["DISK2/CON.DAT"] = "x"; },
     "DISK2/CON.DAT: CON is a DOS device (DOS would open the device, not the file)"},
    {"device_lower_case", [](Tree& t) { t["DEMO/nul.txt"] = "x"; },
     "DEMO/nul.txt: NUL is a DOS device (DOS would open the device, not the file)"},
    {"device_alone", [](Tree& t) { t["DISK3/AUX"] = "x"; },
     "DISK3/AUX: AUX is a DOS device (DOS would open the device, not the file)"},
    {"numbered_device", [](Tree& t) { t["DISK4/Lpt3.Prn"] = "x"; },
     "DISK4/Lpt3.Prn: LPT3 is a DOS device (DOS would open the device, not the file)"},
    {"serial_device", [](Tree& t) { t["DISK1/COM1.DAT"] = "x"; },
     "DISK1/COM1.DAT: COM1 is a DOS device (DOS would open the device, not the file)"},
    {"clock_device", [](Tree& t) { t["DISK2/CLOCK$"] = "x"; },
     "DISK2/CLOCK$: CLOCK$ is a DOS device (DOS would open the device, not the file)"},
    {"same_name_twice", [](Tree& t) { t["DISK2/kdsrep.exe"] = "x"; },
     "DISK2/kdsrep.exe: the same DOS name as SOURCE/DISK2/KDSREP.EXE"},
    {"subdirectory", [](Tree& t) { t["DISK3/LAYOUTS/"] = ""; },
     "DISK3/LAYOUTS: a subdirectory (the installer copies only the files in a diskette's root)"},
    {"file_too_large", [](Tree& t) { t["DISK4/INDEX.DAT"] = std::string(1213953, 'i'); },
     "DISK4/INDEX.DAT: 1,213,953 bytes do not fit a 1.2 MB diskette (1,213,952 bytes)"},
    {"root_entries",
     [](Tree& t) {
         // These 111 files and KDSREP.EXE make 112, one more than the test that fills the
         // directory exactly.
         for (int i = 1; i <= 111; ++i)
             t["DISK2/R" + std::to_string(1000 + i) + ".DAT"] = "r";
     },
     "DISK2: 112 files and the volume label need 113 root entries; a 360 KB diskette has 112", "--format 360"},
    {"clusters",
     [](Tree& t) {
         // KDSDIS.EXE takes one more cluster: 196 + 158 + 1 = 355. By bytes alone the three would
         // fit, 360,778 against 354 * 1,024 = 362,496, so the case fails only if each file is
         // rounded up to whole clusters.
         t["DISK3/A.DAT"] = std::string(200000, 'a');   // 196 clusters each
         // 157 * 1,024 + 1 bytes: the last byte is what needs the 158th cluster.
         t["DISK3/B.DAT"] = std::string(160769, 'b');   // 158
     },
     "DISK3: the files take 355 clusters of 1,024 bytes; a 360 KB diskette has 354", "--format 360"},
    {"recognition_file", [](Tree& t) { t.erase("DEMO/CHAIN.FLE"); t["DEMO/LEDGER.DAT"] = "x"; },
     "DEMO: CHAIN.FLE missing (the installer recognises the demonstration diskette by it)"},
    {"recognition_file_disk_3", [](Tree& t) { t.erase("DISK3/KDSDIS.EXE"); t["DISK3/KDSDIS.COM"] = "x"; },
     "DISK3: KDSDIS.EXE missing (the installer recognises Disk 3 by it)"},
    {"batch_file", [](Tree& t) { t.erase("DISK1/KD5.BA1"); },
     "DISK1: KD5.BA1 missing (the installer takes it from Disk 1)"},
    {"config_sys", [](Tree& t) { t.erase("DISK1/CONFIG.SYS"); t["DISK2/CONFIG.SYS"] = "x"; },
     "DISK1: CONFIG.SYS missing (the installer takes it from Disk 1)"},
    {"own_installer", [](Tree& t) { t["DISK1/install.exe"] = "MZ"; },
     "DISK1/install.exe: INSTALL.EXE is put on Disk 1 from the build by this tool; take it out of DISK1"},
    {"own_launcher", [](Tree& t) { t["DISK1/LAUNCHER.EXE"] = "MZ"; },
     "DISK1/LAUNCHER.EXE: LAUNCHER.EXE is put on Disk 1 from the build by this tool; take it out of DISK1"},
    {"folder_missing",
     [](Tree& t) {
         // The folder's own key and its file both have to go, since a file left under DISK4/ would
         // need the folder again.
         t.erase("DISK4/");
         t.erase("DISK4/KDSBLD.EXE");
         // SOURCE still holds five folders, so counting them would not reveal the missing one.
         t["DISK5/"] = "";
         t["DISK5/KDSBLD.EXE"] = "x";
     },
     "DISK4: missing (SOURCE holds one folder per diskette: DISK1 DISK2 DISK3 DISK4 DEMO)"},
};

INSTANTIATE_TEST_SUITE_P(MakeDiskettes, Refusals, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Runs refused before any file of SOURCE is looked at, each with one line.
struct Stop {
    const char* name;
    std::string arguments;
    // In the table, 1 goes with a SOURCE that is missing or not a folder, 2 with wrong arguments
    // or a wrong environment setting.
    int status;
    std::string messages;
    std::string environment = "";
};

class Stops : public testing::TestWithParam<Stop> {};

TEST_P(Stops, SayWhyInOneLineAndMakeNoOut)
{
    const Stop& stop = GetParam();
    // Makes SOURCE a folder with one plain file, so that SOURCE/FILE exists but is not a folder.
    Tree file_as_source = {{"FILE", "x"}};
    const ToolRun run = run_tool(stop.name, &file_as_source, stop.arguments, stop.environment);
    EXPECT_EQ(run.status, stop.status);
    EXPECT_EQ(run.messages, stop.messages);
    EXPECT_EQ(run.said, "");
    // Not even an empty OUT folder may be left behind.
    EXPECT_FALSE(test_files::exists(ROOT + "/" + stop.name + "/OUT"));
}

// USAGE is copied in here when the program starts, so it has to be defined earlier in the file.
// The rows with status 2 name NOWHERE, which does not exist: their messages show that arguments
// and environment are checked before SOURCE is.
const Stop STOPS[] = {
    {"source_missing", "NOWHERE OUT", 1,
     "make-diskettes: NOWHERE: missing (SOURCE holds one folder per diskette: DISK1 DISK2 DISK3 DISK4 DEMO); "
     "no image written\n"},
    {"source_a_file", "SOURCE/FILE OUT", 1,
     "make-diskettes: SOURCE/FILE: not a folder (SOURCE holds one folder per diskette: DISK1 DISK2 DISK3 DISK4 "
     "DEMO); no image written\n"},
    {"no_out", "NOWHERE", 2, USAGE},
    {"unknown_option", "--label X NOWHERE OUT", 2, USAGE},
    {"format", "--format 720 NOWHERE OUT", 2, "make-diskettes: --format takes 360 or 1200, not 720\n"},
    {"source_date_epoch", "NOWHERE OUT", 2,
     "make-diskettes: SOURCE_DATE_EPOCH takes seconds since 1970, not \"yesterday\"\n", "SOURCE_DATE_EPOCH=yesterday "},
};

INSTANTIATE_TEST_SUITE_P(MakeDiskettes, Stops, testing::ValuesIn(STOPS),
                         [](const testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
