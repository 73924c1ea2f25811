"""The 386's 64 KB segment limits in real mode, which the emulator does not
enforce: before each instruction, whether any byte it reads or writes lies
beyond offset FFFFh, or the IP it goes to does (the 386 then faults, #GP
or #SS, and the instruction does nothing).  Explicit memory operands by
their decoded address, the stack's by SP (a 16-bit stack), string operands
by SI and DI at each repetition, bt's by the bit offset added; a jump's,
call's or return's target by its displacement, register, memory operand or
the stack, and a conditional jump's only when it is taken."""
import functools

from capstone import CS_ARCH_X86, CS_MODE_16, Cs
from capstone.x86 import X86_OP_MEM, X86_OP_REG
import unicorn.x86_const as x86

from flags import DF

decoder = Cs(CS_ARCH_X86, CS_MODE_16)
decoder.detail = True

PREFIXES = {0x66, 0x67, 0xf2, 0xf3, 0x26, 0x2e, 0x36, 0x3e, 0x64, 0x65, 0xf0}
STACK = {'push': 1, 'pop': -1, 'call': 1, 'ret': -1, 'pushf': 1, 'pushfd': 1, 'popf': -1, 'popfd': -1}


def register(name):
    return getattr(x86, 'UC_X86_REG_' + name.upper(), None)


class Instruction:
    """One decoded instruction: its prefixes, opcode, ModR/M and operands."""

    def __init__(self, code, insn):
        # Bytes the decoder does not know (8E /6, say) are an instruction the
        # 386 refuses: only their prefixes, opcode and ModR/M are told.
        self.valid = insn is not None
        self.size = insn.size if insn else len(code)
        self.bytes = bytes(code[:self.size])
        self.mnemonic = insn.mnemonic if insn else '(bad)'
        self.text = '%s %s' % (insn.mnemonic, insn.op_str) if insn else '(bad)'
        n = 0
        prefixes = []
        while n < len(self.bytes) - 1 and self.bytes[n] in PREFIXES:
            prefixes.append(self.bytes[n])
            n += 1
        self.prefixes = prefixes
        self.operand_size = 4 if 0x66 in prefixes else 2
        self.address_size = 4 if 0x67 in prefixes else 2
        self.rep = 0xf3 in prefixes or 0xf2 in prefixes
        if self.bytes[n] == 0x0f and n + 1 < len(self.bytes):
            self.opcode = 0x0f00 | self.bytes[n + 1]
            n += 2
        else:
            self.opcode = self.bytes[n]
            n += 1
        self.modrm = self.bytes[n] if n < len(self.bytes) else None
        # Each memory operand: base, index (emulator registers or None), scale, displacement, bytes.
        self.memory = []
        self.registers = []
        for operand in insn.operands if insn else ():
            if operand.type == X86_OP_MEM:
                m = operand.mem
                self.memory.append((register(decoder.reg_name(m.base)) if m.base else None,
                                    register(decoder.reg_name(m.index)) if m.index else None,
                                    m.scale, m.disp, operand.size))
            elif operand.type == X86_OP_REG:
                self.registers.append((register(decoder.reg_name(operand.reg)), operand.size))
        if self.mnemonic == 'lea':
            self.memory = []

    @property
    def in_memory(self):
        """A ModR/M form whose r/m is memory."""
        return self.modrm is not None and self.modrm < 0xc0


@functools.lru_cache(maxsize=65536)
def _decode(code):
    return Instruction(code, next(decoder.disasm(code, 0), None))


def decode(code):
    return _decode(bytes(code[:15]))


def address(instruction, operand, uc, adding=0):
    base, index, scale, displacement, _ = operand
    value = displacement + adding
    if base is not None:
        value += uc.reg_read(base)
    if index is not None:
        value += uc.reg_read(index) * scale
    return value & (0xffff if instruction.address_size == 2 else 0xffffffff)


def bit_offset_bytes(instruction, uc):
    """bt r/m, reg in memory: the bytes the bit offset moves the operand by."""
    reg, size = instruction.registers[0]
    value = uc.reg_read(reg) & ((1 << (8 * size)) - 1)
    if value >> (8 * size - 1):
        value -= 1 << (8 * size)
    return (value >> (3 + (size == 4) + 1)) * size


STRINGS = {0xa4, 0xa5, 0xa6, 0xa7, 0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf}
ESI_EDI = {x86.UC_X86_REG_SI: x86.UC_X86_REG_ESI, x86.UC_X86_REG_ESI: x86.UC_X86_REG_ESI,
           x86.UC_X86_REG_DI: x86.UC_X86_REG_EDI, x86.UC_X86_REG_EDI: x86.UC_X86_REG_EDI}


def string_beyond(instruction, uc):
    """A string instruction's operand at any of its repetitions: SI and DI
    move by its size, down with DF, wrapping at FFFFh with 16-bit addresses;
    the 386 faults at the first that reaches beyond it."""
    if instruction.rep:
        count = uc.reg_read(x86.UC_X86_REG_ECX)
        count &= 0xffff if instruction.address_size == 2 else 0xffffffff
    else:
        count = 1
    down = uc.reg_read(x86.UC_X86_REG_EFLAGS) & DF
    for base, _, _, _, size in instruction.memory:
        offset = uc.reg_read(ESI_EDI[base])
        if instruction.address_size == 4:
            # No wrap: the first beyond FFFFh, or below 0.
            if offset > 0x10000 - size:
                first = 0
            else:
                first = offset // size + 1 if down else (0x10000 - size - offset) // size + 1
        else:
            offset &= 0xffff
            if offset % size == 0:
                continue            # every repetition's within the segment
            end = 0x10000 - size + offset % size     # the one beyond it that SI or DI meets
            first = ((offset - end) & 0xffff if down else end - offset) // size
        if first < count:
            return True
    return False


CONDITIONS = [
    lambda f: f & 0x800, lambda f: not f & 0x800, lambda f: f & 1, lambda f: not f & 1,
    lambda f: f & 0x40, lambda f: not f & 0x40, lambda f: f & 0x41, lambda f: not f & 0x41,
    lambda f: f & 0x80, lambda f: not f & 0x80, lambda f: f & 4, lambda f: not f & 4,
    lambda f: bool(f & 0x80) != bool(f & 0x800), lambda f: bool(f & 0x80) == bool(f & 0x800),
    lambda f: f & 0x40 or bool(f & 0x80) != bool(f & 0x800),
    lambda f: not f & 0x40 and bool(f & 0x80) == bool(f & 0x800)]


def segment_of(instruction, operand):
    """The segment register a memory operand is read through."""
    for prefix, register in ((0x26, x86.UC_X86_REG_ES), (0x2e, x86.UC_X86_REG_CS), (0x36, x86.UC_X86_REG_SS),
                             (0x3e, x86.UC_X86_REG_DS)):
        if prefix in instruction.prefixes:
            return register
    stack = (x86.UC_X86_REG_EBP, x86.UC_X86_REG_BP, x86.UC_X86_REG_ESP, x86.UC_X86_REG_SP)
    return x86.UC_X86_REG_SS if operand[0] in stack else x86.UC_X86_REG_DS


def target_beyond(instruction, uc, ip):
    """A jump, call or return at ip that goes to an IP beyond FFFFh, past
    CS's limit: only a 32-bit one can (at 16 bits the IP wraps).  The 386
    checks it before a call pushes, and a conditional jump's only when it
    is taken; where the operand or the stack lies beyond its segment,
    beyond() has said so."""
    if instruction.operand_size != 4 or not instruction.valid:
        return False
    opcode = instruction.opcode
    if 0x70 <= opcode <= 0x7f or 0x0f80 <= opcode <= 0x0f8f:
        if not CONDITIONS[opcode & 15](uc.reg_read(x86.UC_X86_REG_EFLAGS)):
            return False
    if 0x70 <= opcode <= 0x7f or opcode == 0xeb:
        width = 1
    elif opcode in (0xe8, 0xe9) or 0x0f80 <= opcode <= 0x0f8f:
        width = 4
    elif opcode in (0xc2, 0xc3, 0xca, 0xcb):
        sp = uc.reg_read(x86.UC_X86_REG_ESP) & 0xffff
        if sp > 0xfffc:
            return False
        return int.from_bytes(uc.mem_read(uc.reg_read(x86.UC_X86_REG_SS) * 16 + sp, 4), 'little') > 0xffff
    elif opcode == 0xff and (instruction.modrm >> 3) & 7 in (2, 4):
        if not instruction.in_memory:
            return uc.reg_read(instruction.registers[0][0]) > 0xffff
        operand = instruction.memory[0]
        offset = address(instruction, operand, uc)
        if offset > 0xfffc:
            return False
        base = uc.reg_read(segment_of(instruction, operand)) * 16
        return int.from_bytes(uc.mem_read(base + offset, 4), 'little') > 0xffff
    else:
        return False
    displacement = int.from_bytes(instruction.bytes[-width:], 'little', signed=True)
    return not 0 <= ip + instruction.size + displacement <= 0xffff


def beyond(instruction, uc):
    m = instruction.mnemonic
    # A repeated string instruction with CX = 0 moves nothing.
    if instruction.rep and uc.reg_read(x86.UC_X86_REG_ECX) & 0xffff == 0:
        return False
    if instruction.opcode in STRINGS:
        return string_beyond(instruction, uc)
    for operand in instruction.memory:
        adding = 0
        if instruction.opcode == 0x0fa3:
            adding = bit_offset_bytes(instruction, uc)
        elif m == 'pop' and operand[0] in (x86.UC_X86_REG_ESP, x86.UC_X86_REG_SP):
            # The address after SP moves; the stack being 16-bit, SP alone
            # moves, and wraps at FFFFh.
            esp = uc.reg_read(x86.UC_X86_REG_ESP)
            adding = ((esp & 0xffff0000) | ((esp + instruction.operand_size) & 0xffff)) - esp
        if address(instruction, operand, uc, adding) > 0x10000 - operand[4]:
            return True
    sp = uc.reg_read(x86.UC_X86_REG_ESP) & 0xffff
    size = instruction.operand_size
    moves = []
    if m in STACK:
        moves = [STACK[m]]
    elif m in ('pusha', 'pushal', 'pushaw'):
        moves = [1] * 8
    elif m in ('popa', 'popal', 'popaw'):
        moves = [-1] * 8
    elif m in ('retf', 'lret'):
        moves = [-1, -1]
    elif m == 'leave':
        sp = uc.reg_read(x86.UC_X86_REG_EBP) & 0xffff
        moves = [-1]
    for direction in moves:
        if direction > 0:
            sp = (sp - size) & 0xffff
            if sp > 0x10000 - size:
                return True
        else:
            if sp > 0x10000 - size:
                return True
            sp = (sp + size) & 0xffff
    return False


def most_negative_by_minus_one(instruction, uc):
    """idiv of EDX:EAX = -2^63 by -1, r/m32."""
    if instruction.opcode != 0xf7 or instruction.operand_size != 4 or (instruction.modrm >> 3) & 7 != 7:
        return False
    if uc.reg_read(x86.UC_X86_REG_EDX) != 0x80000000 or uc.reg_read(x86.UC_X86_REG_EAX) != 0:
        return False
    if not instruction.in_memory:
        return uc.reg_read(instruction.registers[0][0]) == 0xffffffff
    operand = instruction.memory[0]
    offset = address(instruction, operand, uc)
    register = segment_of(instruction, operand)
    return offset <= 0xfffc and uc.mem_read(uc.reg_read(register) * 16 + offset, 4) == b'\xff\xff\xff\xff'
