"""Where the interpreter is known to differ from the 386, until it is
mended: a case whose 386 run meets one of these and whose ends differ is
counted under its name, not failed or kept.  Each entry goes as its fix
lands; an entry that no case differs under any more says so at the end of
a run."""
import segment_limits
import unicorn.x86_const as x86


class Known:
    def __init__(self, name, met):
        self.name = name
        self.met = met      # (Instruction, emulator) -> bool, before the instruction runs


def _target_above_ffff(i, uc):
    """A 32-bit jump, call or return to an IP above FFFFh, past CS's limit."""
    if i.operand_size != 4 or not i.valid:
        return False
    if i.opcode in (0xe8, 0xe9) or 0x0f80 <= i.opcode <= 0x0f8f:
        displacement = int.from_bytes(i.bytes[-4:], 'little')
        ip = uc.reg_read(x86.UC_X86_REG_IP)
        return (ip + i.size + displacement) & 0xffffffff > 0xffff
    if i.opcode in (0xc2, 0xc3, 0xca, 0xcb):
        at = uc.reg_read(x86.UC_X86_REG_SS) * 16 + (uc.reg_read(x86.UC_X86_REG_ESP) & 0xffff)
        return int.from_bytes(uc.mem_read(at, 4), 'little') > 0xffff
    if i.opcode == 0xff and (i.modrm >> 3) & 7 in (2, 4):
        if not i.in_memory:
            return uc.reg_read(i.registers[0][0]) > 0xffff
        operand = i.memory[0]
        offset = segment_limits.address(i, operand, uc)
        if offset > 0xfffc:
            return False
        base = uc.reg_read(_segment_of(i, operand)) * 16
        return int.from_bytes(uc.mem_read(base + offset, 4), 'little') > 0xffff
    return False


def _segment_of(instruction, operand):
    for prefix, register in ((0x26, x86.UC_X86_REG_ES), (0x2e, x86.UC_X86_REG_CS), (0x36, x86.UC_X86_REG_SS),
                             (0x3e, x86.UC_X86_REG_DS)):
        if prefix in instruction.prefixes:
            return register
    stack = (x86.UC_X86_REG_EBP, x86.UC_X86_REG_BP, x86.UC_X86_REG_ESP, x86.UC_X86_REG_SP)
    return x86.UC_X86_REG_SS if operand[0] in stack else x86.UC_X86_REG_DS


def _word_string_at_ffff(i, uc):
    if i.opcode not in (0xa5, 0xab) or i.operand_size != 2:
        return False
    if i.rep and uc.reg_read(x86.UC_X86_REG_ECX) & 0xffff == 0:
        return False
    at_end = uc.reg_read(x86.UC_X86_REG_EDI) & 0xffff == 0xffff
    if i.opcode == 0xa5:
        at_end = at_end or uc.reg_read(x86.UC_X86_REG_ESI) & 0xffff == 0xffff
    return at_end


# None of them a form the compiler emits that way; each entry goes as its
# fix lands.
KNOWN_DIFFERENCES = [
    Known('32-bit jump, call or return to an IP above FFFFh (the 386 faults)', _target_above_ffff),
    Known('16-bit movsw or stosw with SI or DI at FFFFh (the 386 faults; an 8086 wraps)', _word_string_at_ffff),
]
