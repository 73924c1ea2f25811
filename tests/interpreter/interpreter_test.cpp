// The DOS programs' interpreter against the processor: cases made from the
// interpreter's own table of forms (as RUNCASES.EXE keeps it, printed by
// tools/build/interpreter-forms), each form in its operand sizes and
// addressing modes with operands at the edges, run by RUNCASES.EXE
// natively and interpreted in one DOSBox session.  Every register, the
// segment registers, the flags the 386 defines for the form, whether a
// jump was taken, and the case's memory must agree.  And the build's check
// of a program against that table.
#include "programs/interpreter_case.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace interpreter_case;
using test_files::build_dir;

struct Form {
    int opcode;            // 0x0fXX after the escape
    int member;            // the reg field of a group, or -1
    std::string handler;
    std::string operands;  // the operands' kinds, comma-separated: "-" none, "prefix" a prefix's
    std::vector<std::string> words;   // of a16, rep and opsize, those OPERANDS says (forms.S)
    std::string flags, mnemonic;

    bool says(const std::string& word) const
    {
        for (const std::string& w : words)
            if (w == word)
                return true;
        return false;
    }
};

// The forms RUNCASES.EXE's interpreter was assembled with, as
// tools/build/interpreter-forms prints them: six tab-separated fields a line,
// OPERANDS the kinds and then the words that apply.
std::vector<Form> read_forms()
{
    const std::string listed = build_dir() + "/test/interpreter-forms.txt";
    test_files::run("'" + test_files::project_dir() + "/tools/build/interpreter-forms' '" + build_dir() +
                    "/dos/tests/RUNCASES.elf' > '" + listed + "'");
    std::vector<Form> forms;
    for (const std::string& line : test_files::lines(test_files::read(listed))) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (fields.size() != 6)
            continue;
        Form form{std::stoi(fields[0], nullptr, 16), fields[1] == "-" ? -1 : std::stoi(fields[1]), fields[2], "-", {},
                  fields[4], fields[5]};
        std::stringstream words(fields[3]);
        for (std::string word; std::getline(words, word, ' ');) {
            if (word == "a16" || word == "rep" || word == "opsize")
                form.words.push_back(word);
            else
                form.operands = word;
        }
        forms.push_back(form);
    }
    return forms;
}

// ----- Making the cases -------------------------------------------------------

enum Register { EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI };
constexpr uint32_t STACK_TOP = 0x70;
constexpr uint32_t CF = 0x001, PF = 0x004, AF = 0x010, ZF = 0x040, SF = 0x080, DF = 0x400, OF = 0x800;

struct Made {
    Case c;
    std::string form;      // opcode, member and mnemonic, for messages
    uint32_t flags_compared;
    // Flags the interpreted result must have whatever the emulator says,
    // where the emulator is known to differ from the 386.
    uint32_t flags_known = 0, flags_known_value = 0;
};

// Deterministic operands: the edges first, then a simple generator's.
struct Operands {
    uint32_t state = 12345;
    uint32_t random()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t edge(int size, int i)
    {
        static const uint32_t edges32[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0xfffffffe, 0x0000ffff,
                                           0x00010000, 0x12345678, 0x80000001, 0x7f, 0x80};
        static const uint32_t edges16[] = {0, 1, 0x7fff, 0x8000, 0xffff, 0xfffe, 0x00ff, 0x0100, 0x1234, 0x8001,
                                           0x7f, 0x80};
        static const uint32_t edges8[] = {0, 1, 0x7f, 0x80, 0xff, 0xfe, 0x0f, 0x10, 0x55, 0x81, 0x40, 0xc0};
        const int n = 12;
        if (i < n)
            return size == 4 ? edges32[i] : size == 2 ? edges16[i] : edges8[i];
        const uint32_t value = random();
        return size == 4 ? value : size == 2 ? value & 0xffff : value & 0xff;
    }
};

uint32_t mask_of(int size)
{
    return size == 4 ? 0xffffffff : size == 2 ? 0xffff : 0xff;
}

uint32_t flags_named(const std::string& letters)
{
    uint32_t flags = 0;
    for (char c : letters) {
        switch (c) {
        case 'o': flags |= OF; break;
        case 's': flags |= SF; break;
        case 'z': flags |= ZF; break;
        case 'a': flags |= AF; break;
        case 'p': flags |= PF; break;
        case 'c': flags |= CF; break;
        }
    }
    return flags;
}

// The memory operand's addressing modes: how the r/m is encoded, which
// registers it uses with what values, and where it points in the area.
struct Mode {
    bool address32;
    uint8_t mod_rm;              // mod and r/m bits
    int sib;                     // or -1
    int displacement_bytes;
    uint32_t displacement;
    std::vector<std::pair<Register, uint32_t>> registers;
    uint32_t address;            // in the area (or beyond it, for lea alone)
};

const std::vector<Mode> MEMORY_MODES = {
    {false, 0x40, -1, 1, 0x08, {{EBX, 0x10}, {ESI, 0x04}}, 0x1c},            // [bx+si+8]
    {false, 0x03, -1, 0, 0, {{EBP, 0x08}, {EDI, 0x10}}, 0x18},               // [bp+di], SS
    {false, 0x06, -1, 2, 0x0020, {}, 0x20},                                  // [disp16]
    {false, 0x84, -1, 2, 0xfff4, {{ESI, 0x2c}}, 0x20},                       // [si-12], wrapping
    {true, 0x04, 0xb3, 0, 0, {{EBX, 0x08}, {ESI, 0x04}}, 0x18},              // [ebx+esi*4]
    {true, 0x85, -1, 4, 0x0c, {{EBP, 0x10}}, 0x1c},                          // [ebp+disp32], SS
    {true, 0x45, -1, 1, 0xf4, {{EBP, 0x2c}}, 0x20},                          // [ebp-12], SS
    {true, 0x05, -1, 4, 0x24, {}, 0x24},                                     // [disp32]
    {true, 0x04, 0x4d, 4, 0x10, {{ECX, 0x08}}, 0x20},                        // [ecx*2+disp32]
    {true, 0x44, 0x24, 1, 0xb0, {}, 0x20},                                   // [esp-80], SS
    {true, 0x40, -1, 1, 0xfc, {{EAX, 0x1c}}, 0x18},                          // [eax-4]
    {true, 0x04, 0x24, 0, 0, {}, STACK_TOP},                                 // [esp], SS
    {true, 0x84, 0x24, 4, 0xffffffb8, {}, STACK_TOP - 0x48},                 // [esp-72] as disp32, SS
    {true, 0x07, -1, 0, 0, {{EDI, 0x30}}, 0x30},                             // [edi]
    {true, 0x81, -1, 4, 0xfffffff0, {{ECX, 0x38}}, 0x28},                    // [ecx-16] as disp32
};
const int MODES = static_cast<int>(MEMORY_MODES.size());
// Far beyond the segment: only lea may name it.
const Mode LEA_ONLY_MODE = {true, 0x84, 0xd0, 4, 0x00012345, {{EAX, 0xfff00000}, {EDX, 0x11111111}}, 0};

class Maker {
public:
    explicit Maker(std::vector<Made>& out) : out_(out) {}

    void make(const Form& form)
    {
        form_ = form;
        if (form.operands == "prefix")
            return;
        // Forms that 66h changes run at both sizes: interpreter-forms says
        // opsize of each.
        if (form.says("opsize")) {
            for_size(2, false);
            for_size(4, true);
        } else {
            for_size(form.operands.find("16") != std::string::npos ? 2 : 1, false);
        }
    }

private:
    std::vector<Made>& out_;
    Form form_;
    Operands values_;
    int size_ = 2;
    bool prefix66_ = false;

    void for_size(int size, bool prefix66)
    {
        size_ = size;
        prefix66_ = prefix66;
        const std::string& o = form_.operands;
        const std::string& h = form_.handler;
        if (h == "jcc" || h == "jcc8" || h == "setcc")
            return conditions();
        if (h == "shift")
            return shifts();
        if (h == "div")
            return divisions();
        if (h == "jmp_short" || h == "jmp" || h == "call")
            return jump_relative();
        if (h == "call_rm" || h == "jmp_rm")
            return jump_indirect();
        if (h == "ret" || h == "ret_imm" || h == "lret")
            return returns();
        if (h == "ud2")    // ends the program: a test of its own
            return;
        if (h == "int")
            return interrupt();
        if (h == "stos" || h == "movs" || h == "scas")
            return strings();
        if (h == "bt_r")
            return bit_numbers_in_registers();
        if (o == "zr8,ib" || o == "zr,iv" || o == "zr" || o == "iv" || o == "ibs" || o == "-" || o == "al,ib" ||
            o == "ax,iv" || o.find("moffs") != std::string::npos)
            return no_mod_rm();
        return with_mod_rm();
    }

    // A case with the registers at varied values, ESP at the stack's top.
    Case blank(uint32_t flags)
    {
        Case c{};
        for (int r = 0; r < 8; ++r)
            c.registers[r] = values_.random();
        c.registers[ESP] = STACK_TOP;
        c.flags = flags;
        for (int i = 0; i < AREA_BYTES; ++i)
            c.area[i] = static_cast<uint8_t>(values_.random());
        c.slot_register = c.slot_memory = NONE;
        return c;
    }

    uint32_t start_flags(int i)
    {
        static const uint32_t choices[] = {0x0002, 0x0003, 0x08d7, 0x0046, 0x0883, 0x0012};
        return choices[i % 6];
    }

    // The case of the instruction `bytes`, 66h before it at 32 bits.
    void put(Case& c, std::vector<uint8_t> bytes, uint32_t compared)
    {
        std::vector<uint8_t> code;
        if (prefix66_)
            code.push_back(0x66);
        code.insert(code.end(), bytes.begin(), bytes.end());
        put_code(c, code, compared);
    }

    // The case of `code` as it is.
    void put_code(Case& c, const std::vector<uint8_t>& code, uint32_t compared)
    {
        c.length = static_cast<uint8_t>(code.size());
        std::memcpy(c.code, code.data(), code.size());
        char name[64];
        std::snprintf(name, sizeof name, "%x%s%s %s (%d-bit)", form_.opcode,
                      form_.member >= 0 ? "/" : "", form_.member >= 0 ? std::to_string(form_.member).c_str() : "",
                      form_.mnemonic.c_str(), size_ * 8);
        // What the form leaves as it was is compared too: every flag of a
        // form that sets none, CF of inc and dec.
        if (form_.flags == "-")
            compared |= OF | SF | ZF | AF | PF | CF;
        if (form_.handler == "incdec" || form_.handler == "incdec_reg")
            compared |= CF;
        out_.push_back({c, name, compared | DF | 0x200});
    }

    std::vector<uint8_t> opcode_bytes() const
    {
        if (form_.opcode > 0xff)
            return {0x0f, static_cast<uint8_t>(form_.opcode)};
        return {static_cast<uint8_t>(form_.opcode)};
    }

    void put_value(uint8_t* at, uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    void set_register(Case& c, int r, uint32_t value, int size)
    {
        if (size == 1) {
            const int shift = r < 4 ? 0 : 8;
            uint32_t& reg = c.registers[r & 3];
            reg = (reg & ~(0xffu << shift)) | (value & 0xff) << shift;
        } else {
            const uint32_t mask = mask_of(size);
            c.registers[r] = (c.registers[r] & ~mask) | (value & mask);
        }
    }

    void append(std::vector<uint8_t>& bytes, uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    // The ModR/M (and SIB and displacement) for `reg` and an r/m that is
    // register `rm` (mode < 0) or memory mode `mode`; sets up its registers.
    std::vector<uint8_t> mod_rm(Case& c, int reg, int mode, int rm, std::vector<uint8_t>& prefixes)
    {
        if (mode < 0)
            return {static_cast<uint8_t>(0xc0 | reg << 3 | rm)};
        const Mode& m = mode == 100 ? LEA_ONLY_MODE : MEMORY_MODES[mode];
        if (m.address32)
            prefixes.push_back(0x67);
        for (const auto& [r, value] : m.registers)
            c.registers[r] = value;
        if (m.sib == 0x24)   // [esp + ...]: the harness's stack
            c.registers[ESP] = STACK_TOP;
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(m.mod_rm | reg << 3)};
        if (m.sib >= 0)
            bytes.push_back(static_cast<uint8_t>(m.sib));
        append(bytes, m.displacement, m.displacement_bytes);
        return bytes;
    }

    static bool uses(int mode, int r)
    {
        if (mode < 0)
            return false;
        const Mode& m = mode == 100 ? LEA_ONLY_MODE : MEMORY_MODES[mode];
        for (const auto& [used, value] : m.registers)
            if (used == r)
                return true;
        return false;
    }

    uint32_t operand_size_of(const std::string& kind) const
    {
        if (kind == "rm8" || kind == "r8" || kind == "al" || kind == "ib" || kind == "zr8")
            return 1;
        if (kind == "rm16" || kind == "iw")
            return 2;
        return size_;
    }

    // Forms with a ModR/M byte: the register and memory variants in turn,
    // operands at the edges.
    void with_mod_rm()
    {
        const std::string& o = form_.operands;
        std::vector<std::string> kinds;
        std::stringstream split(o);
        for (std::string kind; std::getline(split, kind, ',');)
            kinds.push_back(kind);
        const bool lea = form_.handler == "lea";
        const int rm_at = kinds[0].rfind("rm", 0) == 0 || kinds[0] == "m" ? 0 : 1;
        const int rm_size = operand_size_of(kinds[rm_at]);
        const int reg_size = kinds.size() > 1 ? operand_size_of(kinds[1 - rm_at]) : size_;
        const int count = lea ? MODES + 1 : 2 * MODES + 2;   // each mode at least once
        for (int i = 0; i < count; ++i) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> prefixes;
            const int mode = lea ? (i == MODES ? 100 : i) : (i % 2 == 0 ? -1 : (i / 2) % MODES);
            int reg = form_.member >= 0 ? form_.member : static_cast<int>(values_.random() % 8);
            const uint32_t reg_value = values_.edge(reg_size, i / 2);
            // The reg operand is neither ESP (the harness's stack) nor one
            // the address needs.
            const bool reg_is_operand = form_.member < 0 && kinds.size() > 1 && kinds[1 - rm_at] != "sreg";
            if (reg_is_operand) {
                static const int candidates[] = {EAX, ECX, EDX, EDI, EBX, ESI, EBP};
                for (int k = 0; k < 7; ++k) {
                    reg = candidates[(i + k) % 7];
                    if (!uses(mode, reg_size > 1 ? reg : reg & 3))
                        break;
                }
                set_register(c, reg, reg_value, reg_size);
            }
            const uint32_t rm_value = values_.edge(rm_size, (i / 2 + 5) % 12);
            int rm = -1;
            if (mode < 0) {
                static const int others[] = {ESI, EBP, EBX, ECX, EAX};
                rm = others[i % 5];
                if (rm_size == 1)
                    rm = (i % 3 == 0) ? 6 : (i % 3 == 1 ? 5 : 3);   // DH, CH, BL
                if (rm == reg && reg_is_operand)
                    rm = EDI;
                if (reg_is_operand && i % 6 == 4)
                    rm = reg;   // both operands one register: xor's zeroing
                set_register(c, rm, values_.edge(rm_size, (i / 2 + 5) % 12), rm_size);
            }
            std::vector<uint8_t> tail = mod_rm(c, reg, mode, rm < 0 ? 0 : rm, prefixes);
            if (mode >= 0 && mode != 100)
                put_value(c.area + MEMORY_MODES[mode].address, values_.edge(rm_size, (i / 2 + 5) % 12), rm_size);
            if (form_.handler == "push_rm" || form_.handler == "pop_rm")
                if (mode < 0 && rm == ESP)
                    continue;
            const int immediate_size = o.find(",ib") != std::string::npos ? 1 : o.find(",iv") != std::string::npos ? size_ : 0;
            const uint32_t immediate = immediate_size ? values_.edge(immediate_size, i) : 0;
            append(tail, immediate, immediate_size);
            if (form_.handler == "pop_rm")
                put_value(c.area + STACK_TOP, values_.edge(size_, i), size_);
            std::vector<uint8_t> bytes = prefixes;
            if (i % 7 == 3 && mode >= 0 && mode != 100)
                bytes.push_back(0x26);   // ES, also the area
            std::vector<uint8_t> op = opcode_bytes();
            bytes.insert(bytes.end(), op.begin(), op.end());
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            uint32_t compared = flags_named(form_.flags);
            if (form_.handler == "imul" || form_.handler == "mul")
                compared = OF | CF;
            put(c, bytes, compared);
            if (form_.handler == "imul") {
                const int64_t other = form_.opcode == 0x6b ? static_cast<int8_t>(immediate)
                                      : form_.opcode == 0x69 ? signed_value(immediate, size_)
                                                             : signed_value(reg_value, size_);
                // DOSBox 0.74 takes a product of exactly 2^(n-1) - 1 or
                // -2^(n-1) for an overflow; the 386 does not.
                const int64_t product = signed_value(rm_value, size_) * other;
                const int64_t limit = int64_t{1} << (size_ * 8 - 1);
                if (product == limit - 1 || product == -limit) {
                    out_.back().flags_compared &= ~(OF | CF);
                    out_.back().flags_known = OF | CF;
                }
            }
        }
    }

    static int64_t signed_value(uint32_t value, int size)
    {
        return size == 4 ? static_cast<int32_t>(value) : static_cast<int16_t>(value);
    }

    // Forms whose register is in the opcode, or with no operands but
    // immediates and the accumulator.
    void no_mod_rm()
    {
        const std::string& o = form_.operands;
        const std::string& h = form_.handler;
        for (int i = 0; i < 16; ++i) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> bytes = opcode_bytes();
            const int r = form_.opcode & 7;
            // ESP stays on the stack unless only counted.
            if ((o == "zr" || o == "zr,iv") && (r != ESP || h == "incdec_reg"))
                set_register(c, r, values_.edge(size_, i), size_);
            if (o == "zr8,ib" || o == "al,ib")
                append(bytes, values_.edge(1, i), 1);
            if (o == "zr,iv" || o == "ax,iv" || o == "iv")
                append(bytes, values_.edge(size_, i), size_);
            if (o == "ibs")
                append(bytes, values_.edge(1, i), 1);
            if (o == "al,ib" || o == "ax,iv")
                set_register(c, EAX, values_.edge(size_ == 1 ? 1 : size_, (i + 5) % 12), size_);
            if (o.find("moffs") != std::string::npos) {
                if (i % 2) {
                    bytes.insert(bytes.begin(), 0x67);
                    append(bytes, 0x20 + i, 4);
                } else {
                    append(bytes, 0x20 + i, 2);
                }
                if (i % 4 == 1)
                    bytes.insert(bytes.begin(), 0x36);
            }
            if (h == "pop_reg" || h == "popf" || h == "pop_sreg" || h == "popa") {
                for (int k = 0; k < 32; k += 4)
                    put_value(c.area + STACK_TOP - (h == "popa" ? 32 : 0) + k, values_.edge(4, i + k), 4);
                if (h == "popa")
                    c.registers[ESP] = STACK_TOP - 32;
                if (h == "popf")   // interrupts stay off, no single steps, no IOPL
                    put_value(c.area + STACK_TOP, (values_.edge(4, i) & 0x0cd5) | 0x0002, 4);
            }
            if (h == "leave") {
                c.registers[EBP] = (c.registers[EBP] & 0xffff0000) | 0x60;
                c.registers[ESP] = values_.random();
            }
            uint32_t compared = flags_named(form_.flags);
            if (h == "popf" || h == "pushf")
                compared = OF | SF | ZF | AF | PF | CF;
            put(c, bytes, compared);
        }
    }

    void conditions()
    {
        static const uint32_t states[] = {0x0002, 0x0003, 0x0042, 0x0082, 0x0802, 0x0882, 0x00c2, 0x0006,
                                          0x08d7, 0x0842, 0x0043, 0x0883};
        for (uint32_t flags : states) {
            Case c = blank(flags);
            std::vector<uint8_t> bytes = opcode_bytes();
            if (form_.handler == "setcc") {
                std::vector<uint8_t> prefixes;
                const int mode = flags & 1 ? -1 : static_cast<int>(flags >> 2) % MODES;
                std::vector<uint8_t> tail = mod_rm(c, 0, mode, 7, prefixes);
                bytes.insert(bytes.begin(), prefixes.begin(), prefixes.end());
                bytes.insert(bytes.end(), tail.begin(), tail.end());
            } else if (form_.opcode < 0x100) {
                append(bytes, 3, 1);
            } else {
                append(bytes, 3, size_);
            }
            put(c, bytes, OF | SF | ZF | AF | PF | CF);
        }
    }

    void shifts()
    {
        static const int counts[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 255, 1, 1, 3, 24};
        int i = 0;
        for (int count : counts) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> prefixes;
            const int mode = i % 3 == 0 && !uses(static_cast<int>(i / 3) % MODES, ECX) ? static_cast<int>(i / 3) % MODES : -1;
            const int rm = size_ == 1 ? (i % 2 ? 4 : 3) : (i % 2 ? EBX : EDX);
            const uint32_t value = values_.edge(size_, i);
            if (mode < 0)
                set_register(c, rm, value, size_);
            std::vector<uint8_t> tail = mod_rm(c, form_.member, mode, rm, prefixes);
            if (mode >= 0)
                put_value(c.area + MEMORY_MODES[mode].address, value, size_);
            const std::string& o = form_.operands;
            if (o.find(",ib") != std::string::npos)
                append(tail, static_cast<uint32_t>(count), 1);
            if (o.find(",cl") != std::string::npos)
                set_register(c, ECX, static_cast<uint32_t>(count), 1);
            const int effective = o.find(",1") != std::string::npos ? 1 : count & 31;
            uint32_t compared = OF | SF | ZF | AF | PF | CF;
            if (effective) {
                compared = SF | ZF | PF;
                if (effective < size_ * 8)   // else undefined
                    compared |= CF;
                if (effective == 1)
                    compared |= OF;
            }
            std::vector<uint8_t> bytes = prefixes;
            std::vector<uint8_t> op = opcode_bytes();
            bytes.insert(bytes.end(), op.begin(), op.end());
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            put(c, bytes, compared);
            ++i;
        }
    }

    // Dividends and divisors that do not fault: small and large divisors,
    // quotients at the ends of their range, signs mixed.
    void divisions()
    {
        const bool is_signed = form_.member == 7;
        const int bits = size_ * 8;
        int made = 0;
        for (int i = 0; made < 40 && i < 2000; ++i) {
            // The dividend: EDX:EAX, DX:AX, or AX for a byte's divide.
            const uint64_t top = bits == 32 ? ~0ull : (1ull << (2 * bits)) - 1;
            uint64_t dividend;
            uint32_t divisor;
            static const uint64_t dividends[] = {0, 1, 7, 100, 0xffffffffull, 0x100000000ull, 0x7fffffffffffffffull,
                                                 0x8000000000000000ull, 0xffffffffffffffffull, 0x123456789abcdefull,
                                                 0xfffffffe00000001ull, 0xffffffff80000000ull, 0x7fffffff80000000ull};
            static const uint32_t divisors[] = {1, 2, 3, 10, 0x7f, 0xffff, 0x10000, 0x7fffffff, 0x80000000,
                                                0xffffffff, 0xfffffffe, 0x12345, 0x8000, 0xfff0};
            dividend = i < 13 * 14 ? dividends[i / 14] : (static_cast<uint64_t>(values_.random()) << 32 | values_.random());
            divisor = i < 13 * 14 ? divisors[i % 14] : values_.random() >> (values_.random() % 32);
            // A byte's: quotients of -128, which the 386 gives and the 8086
            // refuses, and remainders of both signs.
            static const uint16_t byte_dividends[] = {0xff80, 0x0080, 0xfff9, 0xff85, 0x0079, 0x3f81, 0xc07f, 0xfe01};
            static const uint8_t byte_divisors[] = {0x01, 0xff, 0x02, 0xfb, 0xfc, 0x80, 0x80, 0x07};
            if (bits == 8 && i < 8) {
                dividend = byte_dividends[i];
                divisor = byte_divisors[i];
            }
            dividend &= top;
            divisor &= mask_of(size_);
            if (divisor == 0)
                continue;
            bool fits = bits == 32 ? (dividend >> 32) < divisor : dividend / divisor < (1ull << bits);
            if (is_signed) {
                const int64_t n = bits == 32   ? static_cast<int64_t>(dividend)
                                  : bits == 16 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(dividend)))
                                               : static_cast<int16_t>(dividend);
                const int64_t d = bits == 32   ? static_cast<int32_t>(divisor)
                                  : bits == 16 ? static_cast<int16_t>(divisor)
                                               : static_cast<int8_t>(divisor);
                const __int128 q = static_cast<__int128>(n) / d;
                fits = q >= -(static_cast<__int128>(1) << (bits - 1)) && q < (static_cast<__int128>(1) << (bits - 1));
            }
            if (!fits)
                continue;
            Case c = blank(start_flags(i));
            if (bits == 8) {
                set_register(c, EAX, static_cast<uint32_t>(dividend), 2);
            } else {
                set_register(c, EAX, static_cast<uint32_t>(dividend), size_);
                set_register(c, EDX, static_cast<uint32_t>(dividend >> bits), size_);
            }
            std::vector<uint8_t> prefixes;
            const int mode = made % 2 ? static_cast<int>(made / 2) % MODES : -1;
            if (mode < 0)
                set_register(c, made % 4 ? EBX : ECX, divisor, size_);
            std::vector<uint8_t> tail = mod_rm(c, form_.member, mode, made % 4 ? EBX : ECX, prefixes);
            if (mode >= 0)
                put_value(c.area + MEMORY_MODES[mode].address, divisor, size_);
            if (uses(mode, EAX) || uses(mode, EDX))
                continue;
            std::vector<uint8_t> bytes = prefixes;
            std::vector<uint8_t> op = opcode_bytes();
            bytes.insert(bytes.end(), op.begin(), op.end());
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            put(c, bytes, 0);
            ++made;
        }
    }

    void jump_relative()
    {
        for (int i = 0; i < 4; ++i) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> bytes = opcode_bytes();
            append(bytes, 3, form_.handler == "jmp_short" ? 1 : size_);
            put(c, bytes, 0);
        }
    }

    // The target is the instruction's own address plus the distance to the
    // second jump back, added in by RUNCASES.
    void jump_indirect()
    {
        for (int i = 0; i < 6; ++i) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> prefixes;
            const int mode = i % 2 ? -1 : i % MODES;
            std::vector<uint8_t> tail = mod_rm(c, form_.member, mode, EDI, prefixes);
            const uint8_t length = static_cast<uint8_t>(prefixes.size() + 1 + tail.size() + (prefix66_ ? 1 : 0));
            if (mode < 0) {
                c.registers[EDI] = length + 3u;
                c.slot_register = EDI;
            } else {
                const uint32_t at = MEMORY_MODES[mode].address;
                put_value(c.area + at, length + 3u, size_);
                c.slot_memory = static_cast<uint8_t>(at);
            }
            std::vector<uint8_t> bytes = prefixes;
            bytes.push_back(static_cast<uint8_t>(form_.opcode));
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            put(c, bytes, 0);
        }
    }

    // Returns to the second jump back.  A far one's CS, which no case
    // knows, the case stores above the IP first: movw %cs, STACK_TOP + size
    // (at 32 bits the dword's upper half stays as it was, which the 386
    // ignores).
    void returns()
    {
        const bool far = form_.handler == "lret";
        for (int i = 0; i < 4; ++i) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> code;
            if (far)
                code = {0x8c, 0x0e, static_cast<uint8_t>(STACK_TOP + size_), 0x00};
            if (prefix66_)
                code.push_back(0x66);
            const std::vector<uint8_t> op = opcode_bytes();
            code.insert(code.end(), op.begin(), op.end());
            // Not past SP's wrap: DOSBox 0.74 adds to all of ESP there.
            if (form_.opcode == 0xc2 || form_.opcode == 0xca)
                append(code, i % 2 ? 4 : 0x0c, 2);
            put_value(c.area + STACK_TOP, static_cast<uint32_t>(code.size()) + 3u, size_);
            c.slot_memory = STACK_TOP;
            put_code(c, code, 0);
        }
    }

    // INT 21h with a function whose answer is the same each time.
    void interrupt()
    {
        for (uint32_t function : {0x3000u, 0x1900u, 0x5400u}) {
            Case c = blank(start_flags(0));
            c.registers[EAX] = (c.registers[EAX] & 0xffff0000) | function;
            put(c, {0xcd, 0x21}, CF);
        }
    }

    // bt with the bit's number in a register: of a register any number; in
    // memory small signed ones, whose upper bits move the operand within
    // the area, forwards and back.
    void bit_numbers_in_registers()
    {
        static const int32_t numbers[] = {0, 1, 15, 16, 31, 7, -1, -16, -17, -32, 40, 63, -64, 100};
        for (int i = 0; i < 28; ++i) {
            Case c = blank(start_flags(i));
            std::vector<uint8_t> prefixes;
            const int mode = i % 2 ? -1 : (i / 2) % MODES;
            static const int candidates[] = {EAX, ECX, EDX, EDI, EBX, ESI, EBP};
            int reg = EAX;
            for (int k = 0; k < 7; ++k) {
                reg = candidates[(i + k) % 7];
                if (!uses(mode, reg))
                    break;
            }
            set_register(c, reg, mode < 0 ? values_.edge(size_, i / 2) : static_cast<uint32_t>(numbers[i / 2]), size_);
            const int rm = reg == EBX ? ESI : EBX;
            if (mode < 0)
                set_register(c, rm, values_.edge(size_, (i / 2 + 5) % 12), size_);
            std::vector<uint8_t> tail = mod_rm(c, reg, mode, rm, prefixes);
            std::vector<uint8_t> bytes = prefixes;
            std::vector<uint8_t> op = opcode_bytes();
            bytes.insert(bytes.end(), op.begin(), op.end());
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            put(c, bytes, flags_named(form_.flags));
        }
        // bt %dx, (%ebx) with EBX beyond the segment, the number's upper
        // bits bringing the operand back into the area: only that sum must
        // be within the segment.  The operand's bits all set or all clear,
        // the rest of the area's the other way.
        struct Beyond {
            int size;
            uint32_t base, number, at;
        };
        static const Beyond beyond[] = {{2, 0xffffffff, 0x0113, 0x21}, {4, 0xffffffff, 0x0125, 0x23},
                                        {4, 0x00010020, 0xfff80005, 0x20}};
        for (const Beyond& b : beyond)
            for (const uint8_t bits : {0x00, 0xff}) {
                if (b.size != size_)
                    continue;
                Case c = blank(start_flags(bits));
                std::memset(c.area, static_cast<uint8_t>(~bits), AREA_BYTES);
                std::memset(c.area + b.at, bits, size_);
                c.registers[EBX] = b.base;
                set_register(c, EDX, b.number, size_);
                std::vector<uint8_t> bytes = {0x67};
                std::vector<uint8_t> op = opcode_bytes();
                bytes.insert(bytes.end(), op.begin(), op.end());
                bytes.push_back(0x13);
                put(c, bytes, flags_named(form_.flags));
            }
    }

    // Upwards and downwards, once and repeated, counts of 0, 1 and 3; a
    // scan also while equal and while not, for a byte that is there and
    // one that is not; a move also onto its source 2 bytes on, which a
    // dword's move reads whole before it writes.
    void strings()
    {
        const bool scan = form_.handler == "scas";
        const bool move = form_.handler == "movs";
        for (int i = 0; i < (scan || move ? 24 : 12); ++i) {
            const bool down = i % 2;
            const bool repeat = i % 4 >= 2;
            Case c = blank(down ? 0x0402 | start_flags(i) : start_flags(i));
            std::vector<uint8_t> bytes;
            if (repeat)
                bytes.push_back(scan && i >= 12 ? 0xf2 : 0xf3);
            if (form_.handler == "movs" && i % 3 == 1)
                bytes.push_back(0x26);
            bytes.push_back(static_cast<uint8_t>(form_.opcode));
            c.registers[EDI] = (c.registers[EDI] & 0xffff0000) | (down ? 0x34 : 0x20);
            c.registers[ESI] = (c.registers[ESI] & 0xffff0000) | (down ? 0x1c : 0x04);
            if (move && i >= 12)
                c.registers[EDI] = c.registers[ESI] + (down ? -2 : 2);
            c.registers[ECX] = (c.registers[ECX] & 0xffff0000) | static_cast<uint32_t>(i % 12 / 4 == 0 ? 0 : i % 12 / 4 == 1 ? 1 : 3);
            if (scan) {
                // The second byte the scan meets, or a byte of none of them.
                const uint8_t sought = i % 3 ? c.area[down ? 0x33 : 0x21] : static_cast<uint8_t>(~c.area[0x20]);
                for (int k = 0x1c; k < 0x38 && i % 3 == 0; ++k)
                    c.area[k] = static_cast<uint8_t>(sought + 1 + k % 5);
                c.registers[EAX] = (c.registers[EAX] & 0xffffff00) | sought;
            }
            put(c, bytes, scan ? flags_named(form_.flags) : 0);
        }
    }
};

std::vector<Made> make_cases(const std::vector<Form>& forms)
{
    std::vector<Made> made;
    Maker maker(made);
    for (const Form& form : forms)
        maker.make(form);
    return made;
}

std::string hex(const uint8_t* bytes, int count)
{
    std::string text;
    char part[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(part, sizeof part, "%02x ", bytes[i]);
        text += part;
    }
    return text;
}

// What differs between the native and the interpreted result, "" if nothing.
std::string difference(const Made& m, const Result& native, const Result& interpreted)
{
    static const char* const names[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
    std::string found;
    char text[128];
    for (int r = 0; r < 8; ++r)
        if (native.registers[r] != interpreted.registers[r]) {
            std::snprintf(text, sizeof text, " %s %08x/%08x", names[r], native.registers[r], interpreted.registers[r]);
            found += text;
        }
    const uint32_t mask = m.flags_compared;
    if ((native.flags & mask) != (interpreted.flags & mask)) {
        std::snprintf(text, sizeof text, " flags %04x/%04x (compared %04x)", native.flags & 0xffff,
                      interpreted.flags & 0xffff, mask);
        found += text;
    }
    if ((interpreted.flags & m.flags_known) != m.flags_known_value) {
        std::snprintf(text, sizeof text, " flags %04x interpreted, the 386 gives %04x in %04x",
                      interpreted.flags & 0xffff, m.flags_known_value, m.flags_known);
        found += text;
    }
    if (native.es != interpreted.es || native.ss != interpreted.ss || native.ds != interpreted.ds)
        found += " segment registers";
    if (native.taken != interpreted.taken)
        found += native.taken ? " taken natively only" : " taken interpreted only";
    // The data, and the stack from where it ends up (below it interrupts may write).
    const uint32_t sp = native.registers[ESP] & 0xffff;
    for (int i = 0; i < AREA_BYTES; ++i) {
        if ((i >= STACK_START && i < static_cast<int>(sp)) || native.area[i] == interpreted.area[i])
            continue;
        std::snprintf(text, sizeof text, " memory %02x: %02x/%02x", i, native.area[i], interpreted.area[i]);
        found += text;
        break;
    }
    return found;
}

TEST(Interpreter, AgreesWithTheProcessorOnEveryFormItKnows)
{
    const std::vector<Form> forms = read_forms();
    ASSERT_GT(forms.size(), 100u);
    const std::vector<Made> made = make_cases(forms);
    const std::string dir = build_dir() + "/test/interpreter";
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    std::string cases, list;   // the list names each case, for a run that stops
    for (const Made& m : made) {
        cases.append(reinterpret_cast<const char*>(&m.c), sizeof m.c);
        list += std::to_string(&m - made.data()) + " " + m.form + ": " + hex(m.c.code, m.c.length) + "\n";
    }
    test_files::write(dir + "/CASES.BIN", cases);
    test_files::write(dir + "/CASES.TXT", list);
    const std::string program = build_dir() + "/dos/tests/RUNCASES.EXE";
    test_files::copy_dos_program(program, dir + "/NATIVE.EXE", test_files::DosMode::Native);
    test_files::copy_dos_program(program, dir + "/INTERP.EXE", test_files::DosMode::Interpreted);
    test_files::run_dosbox(dir, {"NATIVE.EXE CASES.BIN NATIVE.BIN", "INTERP.EXE CASES.BIN INTERP.BIN"});
    const std::string native = test_files::read(dir + "/NATIVE.BIN");
    const std::string interpreted = test_files::read(dir + "/INTERP.BIN");
    ASSERT_EQ(native.size(), made.size() * sizeof(Result)) << "the native run did not finish";
    ASSERT_EQ(interpreted.size(), made.size() * sizeof(Result)) << "the interpreted run did not finish";
    int failures = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        Result n, p;
        std::memcpy(&n, native.data() + i * sizeof n, sizeof n);
        std::memcpy(&p, interpreted.data() + i * sizeof p, sizeof p);
        const std::string found = difference(made[i], n, p);
        if (!found.empty() && ++failures <= 40)
            ADD_FAILURE() << made[i].form << ": " << hex(made[i].c.code, made[i].c.length) << "(native/interpreted):"
                          << found;
    }
    EXPECT_EQ(failures, 0) << "of " << made.size() << " cases";
}

// Where the interpreter ends the program, saying so, with exit code 255:
// an operand beyond FFFFh, which faults on a 386 in real mode (a string
// instruction's word or dword too, at the first or a later repetition,
// the word bt's number picks, and a shift's operand for a count of 0), a
// 32-bit jump, call or return to an IP beyond FFFFh, past CS's limit, and
// the compiler's trap instruction.
TEST(Interpreter, EndsTheProgramWhereTheCodeCannotGoOn)
{
    struct Ending {
        std::vector<uint8_t> code;
        std::vector<std::pair<Register, uint32_t>> registers;
        const char* said;
        uint32_t flags = 0x0002;
        std::vector<std::pair<uint8_t, uint32_t>> area = {};   // dwords at offsets in the area
    };
    const Ending endings[] = {
        // movl (%eax), %ebx: a dword at FFFEh, its last bytes beyond the segment
        {{0x67, 0x66, 0x8b, 0x18}, {{EAX, 0xfffe}}, "Memory access beyond the 64 KB segment: 67668B18 at "},
        // stosl to FFFEh, movsl from FFFEh and to FFFDh, and rep movsl whose third dword is at FFFEh
        {{0x66, 0xab, 0x90, 0x90}, {{EDI, 0xfffe}}, "Memory access beyond the 64 KB segment: 66AB9090 at "},
        {{0x66, 0xa5, 0x90, 0x90}, {{ESI, 0xfffe}, {EDI, 0x20}}, "Memory access beyond the 64 KB segment: 66A59090 at "},
        {{0x66, 0xa5, 0x90, 0x90}, {{ESI, 0x20}, {EDI, 0xfffd}}, "Memory access beyond the 64 KB segment: 66A59090 at "},
        {{0xf3, 0x66, 0xa5, 0x90}, {{ESI, 0xfff6}, {EDI, 0x20}, {ECX, 3}},
         "Memory access beyond the 64 KB segment: F366A590 at "},
        // bt %dx, (%ebx): EBX within the segment, the word the number's upper bits pick beyond it
        {{0x67, 0x0f, 0xa3, 0x13}, {{EBX, 0xfff0}, {EDX, 0x0100}}, "Memory access beyond the 64 KB segment: 670FA313 at "},
        // shlw $32, (%eax) and shlw %cl, (%eax) with CL 0 at FFFFh: a count of 0 still reads it
        {{0x67, 0xc1, 0x20, 0x20}, {{EAX, 0xffff}}, "Memory access beyond the 64 KB segment: 67C12020 at "},
        {{0x67, 0xd3, 0x20, 0x90}, {{EAX, 0xffff}, {ECX, 0x100}}, "Memory access beyond the 64 KB segment: 67D32090 at "},
        // stosw to FFFFh, movsw from FFFFh, rep movsw whose third word is at
        // FFFFh, and rep stosw downwards whose third is
        {{0xab, 0x90, 0x90, 0x90}, {{EDI, 0xffff}}, "Memory access beyond the 64 KB segment: AB909090 at "},
        {{0xa5, 0x90, 0x90, 0x90}, {{ESI, 0xffff}, {EDI, 0x20}}, "Memory access beyond the 64 KB segment: A5909090 at "},
        {{0xf3, 0xa5, 0x90, 0x90}, {{ESI, 0xfffb}, {EDI, 0x20}, {ECX, 3}},
         "Memory access beyond the 64 KB segment: F3A59090 at "},
        {{0xf3, 0xab, 0x90, 0x90}, {{EDI, 0x0003}, {ECX, 3}}, "Memory access beyond the 64 KB segment: F3AB9090 at ",
         0x0402},
        // calll, jmpl and a taken jel by 10000h; calll *%eax and jmpl *(%eax)
        // to 10000h; retl, retl $4 and lretl to 10000h
        {{0x66, 0xe8, 0x00, 0x00, 0x01, 0x00}, {}, "Memory access beyond the 64 KB segment: 66E80000 at "},
        {{0x66, 0xe9, 0x00, 0x00, 0x01, 0x00}, {}, "Memory access beyond the 64 KB segment: 66E90000 at "},
        {{0x66, 0x0f, 0x84, 0x00, 0x00, 0x01, 0x00}, {}, "Memory access beyond the 64 KB segment: 660F8400 at ",
         0x0042},
        {{0x66, 0xff, 0xd0, 0x90}, {{EAX, 0x10000}}, "Memory access beyond the 64 KB segment: 66FFD090 at "},
        {{0x67, 0x66, 0xff, 0x20}, {{EAX, 0x20}}, "Memory access beyond the 64 KB segment: 6766FF20 at ", 0x0002,
         {{0x20, 0x10000}}},
        {{0x66, 0xc3, 0x90, 0x90}, {}, "Memory access beyond the 64 KB segment: 66C39090 at ", 0x0002,
         {{STACK_TOP, 0x10000}}},
        {{0x66, 0xc2, 0x04, 0x00}, {}, "Memory access beyond the 64 KB segment: 66C20400 at ", 0x0002,
         {{STACK_TOP, 0x10000}}},
        {{0x66, 0xcb, 0x90, 0x90}, {}, "Memory access beyond the 64 KB segment: 66CB9090 at ", 0x0002,
         {{STACK_TOP, 0x10000}}},
        {{0x0f, 0x0b, 0x90, 0x90}, {}, "Trap instruction: 0F0B9090 at "},
    };
    const std::string dir = build_dir() + "/test/interpreter-endings";
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    test_files::copy_dos_program(build_dir() + "/dos/tests/RUNCASES.EXE", dir + "/INTERP.EXE",
                                 test_files::DosMode::Interpreted);
    std::string batch = "@echo off\r\n";
    for (size_t i = 0; i < std::size(endings); ++i) {
        Case c{};
        c.slot_register = c.slot_memory = NONE;
        for (const auto& [r, value] : endings[i].registers)
            c.registers[r] = value;
        c.registers[ESP] = STACK_TOP;
        c.flags = endings[i].flags;
        for (const auto& [offset, value] : endings[i].area)
            std::memcpy(c.area + offset, &value, sizeof value);
        std::memcpy(c.code, endings[i].code.data(), endings[i].code.size());
        c.length = static_cast<uint8_t>(endings[i].code.size());
        const std::string n = std::to_string(i);
        test_files::write(dir + "/CASE" + n + ".BIN", std::string(reinterpret_cast<const char*>(&c), sizeof c));
        batch += "INTERP.EXE CASE" + n + ".BIN RESULT" + n + ".BIN > OUT" + n + ".TXT\r\n";
        batch += "if errorlevel 255 echo 255> RC" + n + ".TXT\r\n";
    }
    test_files::run_dosbox_batch(dir, batch + "exit\r\n");
    for (size_t i = 0; i < std::size(endings); ++i) {
        const std::string n = std::to_string(i);
        const std::string out = test_files::read(dir + "/OUT" + n + ".TXT");
        EXPECT_EQ(out.rfind(endings[i].said, 0), 0u) << out;
        EXPECT_EQ(test_files::read(dir + "/RC" + n + ".TXT"), "255\r\n") << endings[i].said;
        EXPECT_EQ(test_files::read(dir + "/RESULT" + n + ".BIN"), "") << endings[i].said << ": the case did not end the program";
    }
}

// A divide error as a 386 raises it: INT 0 through the program's own
// handler, with the divide's address in the frame; the handler sets the
// divisor and returns, and the divide runs again (1000 / 4).
TEST(Interpreter, RaisesTheDivideErrorAtTheDivideAsA386Does)
{
    const std::string dir = build_dir() + "/test/interpreter-divide";
    test_files::remove_tree(dir);
    test_files::make_directory(dir);
    const std::string program = build_dir() + "/dos/tests/DIVAGAIN.EXE";
    test_files::copy_dos_program(program, dir + "/NATIVE.EXE", test_files::DosMode::Native);
    test_files::copy_dos_program(program, dir + "/INTERP.EXE", test_files::DosMode::Interpreted);
    test_files::run_dosbox(dir, {"NATIVE.EXE > NATIVE.TXT", "INTERP.EXE > INTERP.TXT"});
    const std::string said = "quotient 250 after 1 fault(s), pushed address the divide's\r\n";
    EXPECT_EQ(test_files::read(dir + "/NATIVE.TXT"), said);
    EXPECT_EQ(test_files::read(dir + "/INTERP.TXT"), said);
}

// ----- The build's check ---------------------------------------------------

// tools/build/check-forms on a program, with the forms it was built with or
// those of the list `forms`.
int check_forms(const std::string& elf, const std::string& forms, std::string* said)
{
    const std::string out = build_dir() + "/test/interpreter-check.txt";
    const int status = test_files::run("'" + test_files::project_dir() + "/tools/build/check-forms' '" + elf + "' " +
                                       (forms.empty() ? "" : "'" + forms + "'") + " 2> '" + out + "'");
    *said = test_files::read(out);
    return status;
}

TEST(Interpreter, TheBuildRefusesAProgramWithAFormItLacks)
{
    const std::string elf = build_dir() + "/dos/INSTALL.elf";
    std::string said;
    EXPECT_EQ(check_forms(elf, "", &said), 0) << said;
    // The forms the interpreter was assembled with, less movzwl (0F B7),
    // which the installer uses.
    const std::string all = build_dir() + "/test/installer-forms.txt";
    test_files::run("'" + test_files::project_dir() + "/tools/build/interpreter-forms' '" + elf + "' > '" + all + "'");
    std::string forms;
    for (const std::string& line : test_files::lines(test_files::read(all)))
        if (line.rfind("0x0fb7\t", 0) != 0)
            forms += line + "\n";
    ASSERT_LT(forms.size() + 10, test_files::read(all).size());
    const std::string lacking = build_dir() + "/test/interpreter-lacking.txt";
    test_files::write(lacking, forms);
    EXPECT_NE(check_forms(elf, lacking, &said), 0);
    EXPECT_NE(said.find("the interpreter does not know form 0x0fb7"), std::string::npos) << said;
    EXPECT_NE(said.find("movzwl"), std::string::npos) << said;
}

// Of the segment registers' moves (8C, 8E) the interpreter knows ES, CS,
// SS and DS, none to CS: the check names each other reg field.
TEST(Interpreter, TheBuildRefusesMovesOfSegmentRegistersItLacks)
{
    const std::string forms = build_dir() + "/test/installer-forms.txt";
    test_files::run("'" + test_files::project_dir() + "/tools/build/interpreter-forms' '" + build_dir() +
                    "/dos/INSTALL.elf' > '" + forms + "'");
    std::string said;
    EXPECT_NE(check_forms(build_dir() + "/dos/obj/tests/interpreter/programs/segment_moves.o", forms, &said), 0);
    for (const char* lacking : {"does not know form 0x8e/4", "%ax,%fs", "does not know form 0x8c/5", "%gs,%ax",
                                "does not know form 0x8e/1", "%ax,%cs"})
        EXPECT_NE(said.find(lacking), std::string::npos) << lacking << " in " << said;
    EXPECT_EQ(said.find("form 0x8e/0"), std::string::npos) << said;
    EXPECT_EQ(said.find("form 0x8c/2"), std::string::npos) << said;
}

}  // namespace
