// Printing through the console to a character device, over stand-in DOS
// services that keep every write: text mode's CR LF for each LF wherever
// the buffer's 512 bytes end, the pieces of one print in one write when
// they fit, and the formatter's conversions.
#include "console.h"
#include "dos_services.h"
#include "format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> writes;   // each write to standard output

}  // namespace

namespace dos {

uint16_t device_information(uint16_t, uint16_t* information)
{
    *information = DEVICE_IS_CHARACTER;
    return 0;
}

uint16_t write_file(uint16_t, const void* bytes, uint16_t count, uint16_t* moved)
{
    writes.emplace_back(static_cast<const char*>(bytes), count);
    *moved = count;
    return 0;
}

uint16_t read_file(uint16_t, void*, uint16_t, uint16_t* moved)
{
    *moved = 0;
    return 0;
}

bool read_key(uint8_t*)
{
    return false;
}

void direct_console_output(char) {}

void terminate(uint8_t)
{
    abort();
}

}  // namespace dos

namespace {

std::string all_written()
{
    std::string text;
    for (const std::string& w : writes)
        text += w;
    return text;
}

std::string with_cr_lf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Line ends at and around the buffer's end, runs of them, and lines that
// fill it.
TEST(ConsoleOutput, EveryLineEndIsCrLfWhereverTheBufferEnds)
{
    for (size_t at : {509u, 510u, 511u, 512u, 513u}) {
        std::string text(at, 'x');
        text += "\n\n\nab\n";
        text += std::string(1030, 'y') + "\n";
        writes.clear();
        console::write(text.data(), static_cast<uint16_t>(text.size()));
        EXPECT_EQ(all_written(), with_cr_lf(text)) << "a line end at " << at;
        for (const std::string& w : writes)
            EXPECT_LE(w.size(), 512u);
    }
}

TEST(ConsoleOutput, APrintGoesToTheDeviceInOneWriteWhenItFits)
{
    writes.clear();
    print("%s of %d: %ld%%, %c\n", "Disk 2", 4, static_cast<int32_t>(-2147483647 - 1), 'y');
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], "Disk 2 of 4: -2147483648%, y\r\n");
}

TEST(ConsoleOutput, FormatsIntoABufferAsFarAsItHoldsAndLeavesOthersAsWritten)
{
    char buffer[8];
    EXPECT_EQ(format_to(buffer, sizeof buffer, "%s-%d", "abcdef", 12), 7);
    EXPECT_STREQ(buffer, "abcdef-");
    EXPECT_EQ(format_to(buffer, sizeof buffer, "%q%l"), 2);
    EXPECT_STREQ(buffer, "%q");
}

}  // namespace
