// The launcher's scenarios, and the check of what a run left.
#include "launcher_scenarios.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace launcher_scenarios {

const std::vector<File> ALL_MODULES = {{"KDS.COM"}, {"KDSREP.COM"}, {"KDSREC.COM"}, {"KDSDIS.COM"}};

const std::vector<Scenario> SCENARIOS = {
    {"MAIN0", ALL_MODULES, "0", {"KDS.COM"}},
    {"MAIN1", ALL_MODULES, "1 0 0", {"KDS.COM", "KDSREP.COM", "KDS.COM"}},
    {"MAIN2", ALL_MODULES, "2 0 0", {"KDS.COM", "KDSREC.COM", "KDS.COM"}},
    {"MAIN3", ALL_MODULES, "3 0 0", {"KDS.COM", "KDSDIS.COM", "KDS.COM"}},
    {"MAIN4", ALL_MODULES, "4", {"KDS.COM"}},
    {"MAIN10", ALL_MODULES, "10", {"KDS.COM"}},
    {"MAIN255", ALL_MODULES, "255", {"KDS.COM"}},
    // Auxiliary modules' codes and abnormal ends never stop the loop.
    {"AUXCODES", ALL_MODULES, "1 1 2 255 3 A1 1 3 2 A2 3 4 0",
     {"KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREC.COM", "KDS.COM", "KDSDIS.COM", "KDS.COM",
      "KDSREP.COM", "KDS.COM", "KDSREC.COM", "KDS.COM", "KDSDIS.COM", "KDS.COM"}},
    // The termination type counts, whatever the exit code byte says.
    {"ABNORM1", ALL_MODULES, "A1", {"KDS.COM"}},
    {"ABNORM2", ALL_MODULES, "A2", {"KDS.COM"}},
    {"COMFIRST", {{"KDS.COM"}, {"KDS.EXE"}}, "0", {"KDS.COM"}},
    {"EXEONLY", {{"KDS.EXE"}, {"KDSREP.EXE"}}, "1 0 0", {"KDS.EXE", "KDSREP.EXE", "KDS.EXE"}},
    {"REFUSED", {{"KDS.COM", Kind::Refused}, {"KDS.EXE"}}, "0", {}},
    {"NOMAIN", {}, "0", {}, true},
    // The main module gone after an auxiliary module ended with 2: no
    // status is left, so nothing more runs (a stale 2 would start kdsrec).
    {"MAINGONE", ALL_MODULES, "1 D2", {"KDS.COM", "KDSREP.COM"}},
    {"NOAUX", {{"KDS.COM"}}, "1 2 3 1 0", {"KDS.COM", "KDS.COM", "KDS.COM", "KDS.COM", "KDS.COM"}},
    {"LOWER", {{"kds.com"}, {"Kdsrep.Exe"}}, "1 0 0", {"KDS.COM", "KDSREP.EXE", "KDS.COM"}},
    // Twenty-one starts: each leaves the launcher as it found it.
    {"MANYRUNS", ALL_MODULES, "1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 0",
     {"KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM",
      "KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM",
      "KDS.COM", "KDSREP.COM", "KDS.COM", "KDSREP.COM", "KDS.COM"}},
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name << " (plan \"" << scenario.plan << "\")";
}

const char* const PROBE_VALUE = "launcher-test";

namespace {

bool is_main_module(const std::string& file)
{
    return file.rfind("KDS.", 0) == 0;
}

}  // namespace

bool has_extension(const std::string& name, const char* extension)
{
    std::string upper;
    for (char c : name)
        upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return upper.size() >= 4 && upper.compare(upper.size() - 4, 4, extension) == 0;
}

namespace {

// The log line a start must leave, before its environment checksum.
std::string expected_record(const std::string& file, bool dos)
{
    const std::string tail = is_main_module(file) ? " P" : "";
    std::string line = file + " [" + tail + "]";
    if (dos)
        line += " count=" + std::to_string(tail.size()) + " cr=yes fcb=blank";
    return line + " env=" + PROBE_VALUE;
}

// Every start gets the same environment, so one checksum for all records;
// returns the records without it.
std::vector<std::string> records_without_checksum(const std::string& log)
{
    std::vector<std::string> records;
    std::string checksum;
    for (const std::string& line : test_files::lines(log)) {
        const size_t at = line.rfind(" sum=");
        EXPECT_NE(at, std::string::npos) << line;
        if (at == std::string::npos)
            continue;
        if (checksum.empty())
            checksum = line.substr(at);
        EXPECT_EQ(line.substr(at), checksum) << "environment differs: " << line;
        records.push_back(line.substr(0, at));
    }
    return records;
}

}  // namespace

void check_outcome(const Scenario& scenario, const std::string& dir, bool dos)
{
    std::vector<std::string> expected;
    for (const char* file : scenario.started)
        expected.push_back(expected_record(file, dos));
    EXPECT_EQ(records_without_checksum(test_files::read(dir + "/LOG.TXT")), expected);
    EXPECT_EQ(test_files::read(dir + "/OUT.TXT"), "") << "the launcher writes nothing";
}

// PROBE.EXE with a minimum allocation no DOS can give: under a .COM name
// it is still loaded as an .EXE, and refused for lack of memory.
std::string unloadable_program()
{
    std::string image = test_files::read(test_files::build_dir() + "/dos/sample/PROBE.EXE");
    for (int i = 10; i < 14; ++i)
        image[i] = '\xff';
    return image;
}

// A DOS program's memory as its start-up code keeps it, from the linker's
// symbols: natively, or with the interpreter above the stack.
uint32_t kept_bytes(const std::string& elf, test_files::DosMode mode)
{
    const std::string symbol =
        mode == test_files::DosMode::Native ? "__program_paragraphs" : "__interpreted_paragraphs";
    FILE* symbols = popen(("nm '" + elf + "'").c_str(), "r");
    uint32_t paragraphs = 0;
    char line[256];
    while (symbols && fgets(line, sizeof line, symbols)) {
        unsigned value;
        char kind, name[200];
        if (sscanf(line, "%x %c %199s", &value, &kind, name) == 3 && std::string(name) == symbol)
            paragraphs = value;
    }
    if (symbols)
        pclose(symbols);
    return paragraphs * 16;
}

}  // namespace launcher_scenarios
