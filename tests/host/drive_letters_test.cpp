// The drive a path's "X:" names: the one parser every site uses, the
// installer's and both backends'.
#include "text.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveLetters, OnlyALetterBeforeTheColonNamesADrive)
{
    constexpr uint8_t NONE = text::NOT_A_DRIVE;
    const struct {
        const char* path;
        uint8_t drive;
    } cases[] = {
        {"A:", 1}, {"a:\\kd500", 1}, {"C:\\config.sys", 3}, {"c:kds.exe", 3}, {"Z:", 26}, {"z:x", 26},
        // No drive part: the current drive.
        {"", 0}, {"C", 0}, {"kd500\\kds.exe", 0}, {"\\kd5.bat", 0}, {":C", 0},
        // Next to the letters in ASCII, and past them.
        {"@:", NONE}, {"[:", NONE}, {"`:", NONE}, {"{:", NONE}, {"1:\\", NONE}, {" :", NONE}, {"::", NONE},
        // A letter in its low 7 bits, but no ASCII byte.
        {"\xc1:", NONE}, {"\xe1:", NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::drive_of(c.path), c.drive) << "path \"" << c.path << "\"";
}

}  // namespace
