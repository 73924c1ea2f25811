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


def _linear(uc, segment_register, offset_register):
    return uc.reg_read(segment_register) * 16 + (uc.reg_read(offset_register) & 0xffff)


def _source_segment(instruction):
    for prefix, register in ((0x26, x86.UC_X86_REG_ES), (0x2e, x86.UC_X86_REG_CS), (0x36, x86.UC_X86_REG_SS),
                             (0x3e, x86.UC_X86_REG_DS)):
        if prefix in instruction.prefixes:
            return register
    return x86.UC_X86_REG_DS


def _sreg_4_to_7(i, uc):
    return i.opcode in (0x8c, 0x8e) and i.modrm is not None and (i.modrm >> 3) & 7 >= 4


def _movsd_apart(i, uc):
    """How far apart a movsd's operands are, or None for another instruction."""
    if i.opcode != 0xa5 or i.operand_size != 4:
        return None
    return abs(_linear(uc, x86.UC_X86_REG_ES, x86.UC_X86_REG_DI) - _linear(uc, _source_segment(i),
                                                                           x86.UC_X86_REG_SI))


def _movsd_overlapping_by_2(i, uc):
    return _movsd_apart(i, uc) == 2


def _movsd_overlapping_by_1_or_3(i, uc):
    return _movsd_apart(i, uc) in (1, 3)


def _dword_string_crossing_ffff(i, uc):
    if i.opcode not in (0xa5, 0xab) or i.operand_size != 4:
        return False
    if i.rep and uc.reg_read(x86.UC_X86_REG_ECX) & 0xffff == 0:
        return False
    crossing = uc.reg_read(x86.UC_X86_REG_EDI) & 0xffff > 0xfffc
    if i.opcode == 0xa5:
        crossing = crossing or uc.reg_read(x86.UC_X86_REG_ESI) & 0xffff > 0xfffc
    return crossing


def _bt_address_before_bit_offset(i, uc):
    if i.opcode != 0x0fa3 or not i.in_memory:
        return False
    operand = i.memory[0]
    before = segment_limits.address(i, operand, uc) > 0x10000 - operand[4]
    after = segment_limits.address(i, operand, uc, segment_limits.bit_offset_bytes(i, uc)) > 0x10000 - operand[4]
    return before != after


def _memory_shift_by_0_mod_32(i, uc):
    if i.opcode not in (0xc0, 0xc1, 0xd2, 0xd3) or not i.in_memory:
        return False
    count = i.bytes[-1] if i.opcode in (0xc0, 0xc1) else uc.reg_read(x86.UC_X86_REG_ECX)
    return count & 31 == 0


# The fix's engineer removes each entry as its fix lands.
KNOWN_DIFFERENCES = []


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


def _mov_to_cs(i, uc):
    return i.opcode == 0x8e and i.modrm is not None and (i.modrm >> 3) & 7 == 1


def _word_string_at_ffff(i, uc):
    if i.opcode not in (0xa5, 0xab) or i.operand_size != 2:
        return False
    if i.rep and uc.reg_read(x86.UC_X86_REG_ECX) & 0xffff == 0:
        return False
    at_end = uc.reg_read(x86.UC_X86_REG_EDI) & 0xffff == 0xffff
    if i.opcode == 0xa5:
        at_end = at_end or uc.reg_read(x86.UC_X86_REG_ESI) & 0xffff == 0xffff
    return at_end


# Found by this campaign besides the five above, none of them a form the
# compiler emits that way; counted in the same way until the interpreter
# is mended or they are ruled out of what it promises.
FOUND_BY_THE_CAMPAIGN = [
    Known('32-bit jump, call or return to an IP above FFFFh (the 386 faults)', _target_above_ffff),
    Known('16-bit movsw or stosw with SI or DI at FFFFh (the 386 faults; an 8086 wraps)', _word_string_at_ffff),
]
