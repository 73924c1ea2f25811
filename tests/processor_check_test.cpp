// The DOS start-up code's processor check, run from the bytes of the
// built LAUNCHER.EXE on a small interpreter of the 8086 instructions it
// uses, with the flags register of each processor: on an 8086 bits 12-15
// always read 1, on an 80286 in real mode always 0, on an 80386 bits 12-14
// can be set (bit 15 stays 0).  An emulator to hand runs 80386s only.
#include "test_files.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

namespace {

enum class Processor { I8086, I80286, I80386 };

enum class Outcome {
    Refused,   // asked DOS to print its message (09h), then to end with code 1
    Passed,    // reached the first 32-bit instruction
    Lost,      // met an instruction the interpreter does not know
};

struct Result {
    Outcome outcome;
    std::string message;
    uint8_t exit_code = 0;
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
Result run(const std::string& image, Processor processor)
{
    auto byte = [&](uint16_t ip) { return static_cast<uint8_t>(image[ip - 0x100]); };
    auto word = [&](uint16_t ip) { return static_cast<uint16_t>(byte(ip) | byte(ip + 1) << 8); };
    uint16_t ax = 0, dx = 0, flags = flags_after_popf(0x0002, processor), stack[16];
    int sp = 0;
    bool zero = false;
    Result result{Outcome::Lost, ""};
    for (uint16_t ip = 0x100; ip - 0x100u < image.size();) {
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
        case 0xba: dx = word(ip + 1); ip += 3; break;                                    // mov dx, imm
        case 0xb4: ax = static_cast<uint16_t>((ax & 0xff) | byte(ip + 1) << 8); ip += 2; break;  // mov ah, imm
        case 0x74: ip = static_cast<uint16_t>(ip + 2 + (zero ? static_cast<int8_t>(byte(ip + 1)) : 0)); break;
        case 0x8c:                                                                        // mov r, sreg
        case 0x8e: ip += 2; break;                                                        // mov sreg, r
        case 0xfa:                                                                        // cli
        case 0xfb:                                                                        // sti
        case 0xfc: ip += 1; break;                                                        // cld
        case 0x66: result.outcome = Outcome::Passed; return result;
        case 0xcd:                                                                        // int 21h
            if (ax >> 8 == 0x09) {
                for (uint16_t at = dx; byte(at) != '$'; ++at)
                    result.message += static_cast<char>(byte(at));
            } else if (ax >> 8 == 0x4c) {
                result.outcome = result.message.empty() ? Outcome::Lost : Outcome::Refused;
                result.exit_code = static_cast<uint8_t>(ax);
                return result;
            }
            ip += 2;
            break;
        default:
            return result;
        }
        if (sp < 0 || sp >= 16)
            return result;
    }
    return result;
}

std::string launcher_image()
{
    // The MZ header is 32 bytes; the image behind it loads at 100h.
    return test_files::read(test_files::build_dir() + "/dos/LAUNCHER.EXE").substr(32);
}

TEST(ProcessorCheck, RefusesAn8086AndAn80286)
{
    for (Processor old : {Processor::I8086, Processor::I80286}) {
        const Result result = run(launcher_image(), old);
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_EQ(result.message, "This program needs an 80386 or later processor.\r\n");
        EXPECT_EQ(result.exit_code, 1);
    }
}

TEST(ProcessorCheck, LetsAn80386Through)
{
    EXPECT_EQ(run(launcher_image(), Processor::I80386).outcome, Outcome::Passed);
}

}  // namespace
