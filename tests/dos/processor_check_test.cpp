// The DOS start-up code's processor check, run from the bytes of the
// built LAUNCHER.EXE on a small interpreter of the 8086 instructions it
// uses, with the flags register of each processor: on an 8086 bits 12-15
// always read 1, on an 80286 in real mode always 0, on an 80386 bits 12-14
// can be set (bit 15 stays 0).  An emulator to hand runs 80386s only.
// An older processor goes on to the program's interpreter, and so does an
// 80386 when the image's flag byte says so.
#include "test_files.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <string>

namespace {

enum class Processor { I8086, I80286, I80386 };

enum class Outcome {
    Native,        // reached the first 32-bit instruction
    Interpreted,   // reached the start-up code's way to the interpreter
    Lost,          // met an instruction this test does not know, or called DOS
};

uint16_t flags_after_popf(uint16_t value, Processor processor)
{
    switch (processor) {
    case Processor::I8086: return value | 0xf000;
    case Processor::I80286: return value & 0x0fff;
    case Processor::I80386: return value & 0x7fff;
    }
    return value;
}

// Runs the image (loaded at offset 100h) from its entry.
Outcome run(const std::string& image, uint16_t interpreted_entry, Processor processor)
{
    auto byte = [&](uint16_t ip) { return static_cast<uint8_t>(image[ip - 0x100]); };
    auto word = [&](uint16_t ip) { return static_cast<uint16_t>(byte(ip) | byte(ip + 1) << 8); };
    uint16_t ax = 0, flags = flags_after_popf(0x0002, processor), stack[16];
    int sp = 0;
    bool zero = false;
    for (uint16_t ip = 0x100; ip - 0x100u < image.size();) {
        if (ip == interpreted_entry)
            return Outcome::Interpreted;
        const uint8_t op = byte(ip);
        switch (op) {
        case 0x9c: stack[sp++] = flags; ip += 1; break;                                  // pushf
        case 0x9d: flags = flags_after_popf(stack[--sp], processor); ip += 1; break;     // popf
        case 0x50: stack[sp++] = ax; ip += 1; break;                                     // push ax
        case 0x58: ax = stack[--sp]; ip += 1; break;                                     // pop ax
        case 0x25: ax &= word(ip + 1); zero = ax == 0; ip += 3; break;                   // and ax, imm
        case 0x3d: zero = ax == word(ip + 1); ip += 3; break;                            // cmp ax, imm
        case 0xa9: zero = (ax & word(ip + 1)) == 0; ip += 3; break;                      // test ax, imm
        case 0xb8: ax = word(ip + 1); ip += 3; break;                                    // mov ax, imm
        case 0x74: ip = static_cast<uint16_t>(ip + 2 + (zero ? static_cast<int8_t>(byte(ip + 1)) : 0)); break;
        case 0x75: ip = static_cast<uint16_t>(ip + 2 + (zero ? 0 : static_cast<int8_t>(byte(ip + 1)))); break;
        case 0xeb: ip = static_cast<uint16_t>(ip + 2 + static_cast<int8_t>(byte(ip + 1))); break;
        case 0x2e:                                                                        // cmp byte cs:[addr], imm
            if (byte(ip + 1) != 0x80 || byte(ip + 2) != 0x3e)
                return Outcome::Lost;
            zero = byte(word(ip + 3)) == byte(ip + 5);
            ip += 6;
            break;
        case 0x8c:                                                                        // mov r, sreg
        case 0x8e: ip += 2; break;                                                        // mov sreg, r
        case 0xfa:                                                                        // cli
        case 0xfb:                                                                        // sti
        case 0xfc: ip += 1; break;                                                        // cld
        case 0x66: return Outcome::Native;
        default: return Outcome::Lost;
        }
        if (sp < 0 || sp >= 16)
            return Outcome::Lost;
    }
    return Outcome::Lost;
}

// The launcher's image (the MZ header is 32 bytes; the image behind it
// loads at 100h), with the flag byte that forces the interpreter set or not.
std::string launcher_image(test_files::DosMode mode)
{
    return test_files::dos_program(test_files::build_dir() + "/dos/LAUNCHER.EXE", mode).substr(32);
}

uint16_t launcher_symbol(const std::string& wanted)
{
    FILE* symbols = popen(("nm '" + test_files::build_dir() + "/dos/LAUNCHER.elf'").c_str(), "r");
    unsigned entry = 0;
    char line[256];
    while (symbols && fgets(line, sizeof line, symbols)) {
        unsigned value;
        char kind, name[200];
        if (sscanf(line, "%x %c %199s", &value, &kind, name) == 3 && std::string(name) == wanted)
            entry = value;
    }
    if (symbols)
        pclose(symbols);
    return static_cast<uint16_t>(entry);
}

uint16_t interpreted_entry()
{
    return launcher_symbol("dos_start_interpreted");
}

TEST(ProcessorCheck, SendsAn8086AndAn80286ToTheInterpreter)
{
    ASSERT_NE(interpreted_entry(), 0);
    for (Processor old : {Processor::I8086, Processor::I80286})
        EXPECT_EQ(run(launcher_image(test_files::DosMode::Native), interpreted_entry(), old), Outcome::Interpreted);
}

TEST(ProcessorCheck, RunsAn80386NativelyUnlessTheFlagByteSaysOtherwise)
{
    EXPECT_EQ(run(launcher_image(test_files::DosMode::Native), interpreted_entry(), Processor::I80386), Outcome::Native);
    EXPECT_EQ(run(launcher_image(test_files::DosMode::Interpreted), interpreted_entry(), Processor::I80386),
              Outcome::Interpreted);
}

// The way to the interpreter moves it from behind the image to its place;
// an interrupt meanwhile pushes its 6 bytes below SP, which must lie clear
// of both.  Followed from the launcher's bytes as above: the instructions
// there are of few forms.
TEST(ProcessorCheck, MovesTheInterpreterOnAStackClearOfIt)
{
    const std::string image = launcher_image(test_files::DosMode::Native);
    auto byte = [&](uint16_t ip) { return static_cast<uint8_t>(image[ip - 0x100]); };
    auto word = [&](uint16_t ip) { return static_cast<uint16_t>(byte(ip) | byte(ip + 1) << 8); };
    uint16_t sp = 0, cx = 0, si = 0, di = 0;
    bool moved = false;
    for (uint16_t ip = interpreted_entry(); ip - 0x100u < image.size() && !moved;) {
        const uint8_t op = byte(ip);
        switch (op) {
        case 0xbc: sp = word(ip + 1); ip += 3; break;
        case 0xb9: cx = word(ip + 1); ip += 3; break;
        case 0xbe: si = word(ip + 1); ip += 3; break;
        case 0xbf: di = word(ip + 1); ip += 3; break;
        case 0x01:                                                                        // add cx, si / di
            ASSERT_TRUE(byte(ip + 1) == 0xce || byte(ip + 1) == 0xcf) << "at " << ip;
            (byte(ip + 1) == 0xce ? si : di) += cx;
            ip += 2;
            break;
        case 0x8c: case 0x8e: ip += 2; break;                                             // segment registers
        case 0xfa: case 0xfb: case 0xfd: ip += 1; break;                                  // cli, sti, std
        case 0xf3:                                                                        // rep movsb, downwards
            ASSERT_EQ(byte(ip + 1), 0xa4) << "at " << ip;
            for (uint16_t low : {static_cast<uint16_t>(si - cx + 1), static_cast<uint16_t>(di - cx + 1)}) {
                const uint16_t high = static_cast<uint16_t>(low + cx);
                EXPECT_TRUE(sp <= low || sp - 6 >= high)
                    << "SP " << sp << " over the move's bytes " << low << " to " << high;
            }
            EXPECT_EQ(cx, launcher_symbol("__interpreter_bytes"));
            moved = true;
            break;
        default: FAIL() << "an instruction this test does not know at " << ip;
        }
    }
    EXPECT_TRUE(moved);
}

}  // namespace
