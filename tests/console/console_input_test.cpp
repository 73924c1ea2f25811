// The console's line and key reads over a scripted standard input: a file
// or pipe (bytes handed out as asked), a character device (each read
// returns what the device gives at once, as DOS's line input does when
// Return is pressed), or NUL.  The services here stand in for DOS.
#include "console.h"
#include "dos_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Input {
    uint16_t information = 0;          // what 4400h reports for handle 0
    std::string file;                  // a file's bytes
    std::vector<std::string> device;   // a device's answers, one a read
    std::vector<uint16_t> counts;      // the count of every read asked for
    size_t next = 0;
} input;

}  // namespace

namespace dos {

uint16_t device_information(uint16_t handle, uint16_t* information)
{
    *information = handle == 0 ? input.information : DEVICE_IS_CHARACTER;
    return 0;
}

uint16_t read_file(uint16_t, void* buffer, uint16_t count, uint16_t* moved)
{
    input.counts.push_back(count);
    std::string bytes;
    if (!(input.information & DEVICE_IS_CHARACTER)) {
        bytes = input.file.substr(input.next, count);
        input.next += bytes.size();
    } else if (input.next < input.device.size()) {
        bytes = input.device[input.next++].substr(0, count);
    }
    bytes.copy(static_cast<char*>(buffer), bytes.size());
    *moved = static_cast<uint16_t>(bytes.size());
    return 0;
}

uint16_t write_file(uint16_t, const void*, uint16_t count, uint16_t* moved)
{
    *moved = count;
    return 0;
}

bool read_key(uint8_t* key)
{
    *key = 'k';
    return true;
}

void direct_console_output(char) {}

void terminate(uint8_t)
{
    abort();
}

}  // namespace dos

namespace {

constexpr uint16_t DEVICE = dos::DEVICE_IS_CHARACTER;
constexpr uint16_t NUL = dos::DEVICE_IS_CHARACTER | dos::DEVICE_IS_NUL;

// Every line read until the input ends ("(end)" for -1, which is the last).
std::vector<std::string> lines_read()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        char line[1000];
        const int16_t length = console::read_line(line, sizeof line);
        if (length < 0) {
            lines.push_back("(end)");
            break;
        }
        lines.push_back(std::string(line, static_cast<size_t>(length)));
    }
    return lines;
}

struct LineCase {
    const char* name;
    uint16_t information;
    std::string file;
    std::vector<std::string> device;
    std::vector<std::string> lines;
};

class LineReads : public testing::TestWithParam<LineCase> {};

// Each case runs in a process of its own: the console keeps what it
// learnt of standard input for the whole run.
TEST_P(LineReads, EndWhereTheirLineEnds)
{
    const LineCase& c = GetParam();
    EXPECT_EXIT(
        {
            input.information = c.information;
            input.file = c.file;
            input.device = c.device;
            const std::vector<std::string> lines = lines_read();
            if (lines != c.lines) {
                for (const std::string& line : lines)
                    fprintf(stderr, "[%s]", line.c_str());
                exit(1);
            }
            exit(0);
        },
        testing::ExitedWithCode(0), "");
}

const std::string LONG_LINE(127, 'x');

INSTANTIATE_TEST_SUITE_P(
    Console, LineReads,
    testing::Values(
        LineCase{"FileLines", 0, "  c\r\nab\nlast", {}, {"  c", "ab", "last", "(end)"}},
        LineCase{"FileCtrlZ", 0, "c\r\n\x1a" "after", {}, {"c", "(end)"}},
        LineCase{"DeviceLine", DEVICE, "", {"d\r\n", "\r\n"}, {"d", "", "(end)"}},
        // DOS's line input is full at 127 characters and CR; with the LF
        // left out, the CR still ends the line, and an LF that a later
        // read brings first belongs to it.
        LineCase{"DeviceFullCount", DEVICE, "", {LONG_LINE + "xx\r", "\nnext\r\n"}, {LONG_LINE + "xx", "next", "(end)"}},
        LineCase{"DeviceFullCountNoLateLineFeed", DEVICE, "", {LONG_LINE + "xx\r", "next\r\n"},
                 {LONG_LINE + "xx", "next", "(end)"}},
        // A device that gives more than a line at once: the rest waits
        // for the next line read.
        LineCase{"DeviceTwoLinesInOneRead", DEVICE, "", {"one\r\ntwo\r\nthr", "ee\r\n"}, {"one", "two", "three", "(end)"}},
        LineCase{"DeviceCtrlZ", DEVICE, "", {"\x1a\r\n", "c\r\n"}, {"(end)"}},
        LineCase{"Nul", NUL, "", {"c\r\n"}, {"(end)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Console, AsksAFileForOneByteAndADeviceForAWholeLine)
{
    EXPECT_EXIT(
        {
            input.file = "ab\n";
            lines_read();
            bool ok = input.counts.size() == 4;
            for (uint16_t count : input.counts)
                ok = ok && count == 1;
            exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            input.information = DEVICE;
            input.device = {"ab\r\n"};
            lines_read();
            exit(input.counts.size() == 2 && input.counts[0] >= 129 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Console, TakesNoKeyFromNul)
{
    EXPECT_EXIT(
        {
            input.information = NUL;
            uint8_t key;
            exit(console::read_key(&key) ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
