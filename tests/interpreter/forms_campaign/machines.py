"""The two machines a case runs on, both the CPU emulator in real mode: the
80386 running the guest's bytes itself, and a DOS image's interpreter
running them in 8086 instructions.

Memory is the same on both: the code segment (the interpreter's own, where
the guest's code is, at CODE_START), two data segments of 64 KB and the
interrupt vectors' page; nothing else is mapped, so an access that leaves
them stops the run instead of reaching another.  A case's data is both
data segments whole and, in the code segment, what lies below the code and
above the interpreter (the scratch windows).  The guest's INT 21h answers
three functions the same way on both machines; the interpreter's own
message and end (functions 09h, 02h, 4Ch) end its run."""
import subprocess
from dataclasses import dataclass, field

from unicorn import (UC_ARCH_X86, UC_ERR_FETCH_UNMAPPED, UC_ERR_INSN_INVALID, UC_HOOK_CODE, UC_HOOK_INTR,
                     UC_MODE_16, Uc, UcError)
from unicorn.x86_const import (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_EAX, UC_X86_REG_EBP, UC_X86_REG_EBX,
                               UC_X86_REG_ECX, UC_X86_REG_EDI, UC_X86_REG_EDX, UC_X86_REG_EFLAGS, UC_X86_REG_EIP,
                               UC_X86_REG_IP,
                               UC_X86_REG_ES, UC_X86_REG_ESI, UC_X86_REG_ESP, UC_X86_REG_FS, UC_X86_REG_GS,
                               UC_X86_REG_SS)

from flags import ARITHMETIC, BIT_1, IF_AND_BIT_1, SYSTEM
import segment_limits

CODE_SEGMENT = 0x1000
DATA_A = 0x3000
DATA_B = 0x5000
DATA_SEGMENTS = (DATA_A, DATA_B)
CODE_START = 0x100
# FS and GS, which only the 386 has: the interpreter knows no access through them.
FS_VALUE, GS_VALUE = DATA_B, DATA_A
DIVIDE_HANDLER = 0x600          # INT 0's vector points here, 0000:0600
REGISTERS = (UC_X86_REG_EAX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_EBX, UC_X86_REG_ESP, UC_X86_REG_EBP,
             UC_X86_REG_ESI, UC_X86_REG_EDI)
GUEST_INSTRUCTIONS = 20000      # a run longer than this has hung
INTERPRETER_INSTRUCTIONS = 5_000_000

# The interpreter's messages when it ends the program (faults.S).
MESSAGES = {'Memory access beyond the 64 KB segment': 'beyond the segment',
            'Instruction unknown to the interpreter': 'invalid instruction',
            'Trap instruction': 'invalid instruction',
            'Stack overflow': 'stack overflow'}


@dataclass
class Case:
    code: bytes
    registers: list             # EAX ECX EDX EBX ESP EBP ESI EDI
    flags: int
    es: int
    ss: int
    ds: int
    memory: dict                # segment -> 64 KB bytearray
    masks: dict = field(default_factory=dict)   # IP -> the flags compared when a run ends there
    other_mask: int = 0
    forms: list = field(default_factory=list)

    @property
    def code_end(self):
        return CODE_START + len(self.code)


@dataclass
class End:
    outcome: str                # 'end', 'divide error', 'beyond the segment', 'invalid instruction', ...
    ip: int = 0
    registers: list = None
    flags: int = 0
    segments: tuple = None      # ES, SS, DS
    memory: dict = None
    said: str = ''              # what the interpreter printed
    known: set = field(default_factory=set)   # known differences the 386's run met


def scratch_windows(memory_top):
    """The code segment's ranges that are data: below the code, above the interpreter."""
    return ((0, CODE_START), (memory_top, 0x10000))


def new_emulator():
    uc = Uc(UC_ARCH_X86, UC_MODE_16)
    uc.mem_map(0, 0x1000)
    for segment in (CODE_SEGMENT,) + DATA_SEGMENTS:
        uc.mem_map(segment * 16, 0x10000)
    return uc


def dos_service(uc):
    """The guest's INT 21h: True if answered."""
    ax = uc.reg_read(UC_X86_REG_EAX) & 0xffff
    function = ax >> 8
    if function == 0x30:        # the version, 5.0
        uc.reg_write(UC_X86_REG_EAX, (uc.reg_read(UC_X86_REG_EAX) & 0xffff0000) | 0x0005)
        uc.reg_write(UC_X86_REG_EBX, uc.reg_read(UC_X86_REG_EBX) & 0xffff0000)
        uc.reg_write(UC_X86_REG_ECX, uc.reg_read(UC_X86_REG_ECX) & 0xffff0000)
    elif function == 0x19:      # the current drive, C
        uc.reg_write(UC_X86_REG_EAX, (uc.reg_read(UC_X86_REG_EAX) & 0xffffff00) | 2)
    elif function == 0x54:      # verify off
        uc.reg_write(UC_X86_REG_EAX, uc.reg_read(UC_X86_REG_EAX) & 0xffffff00)
    else:
        return False
    return True


def read_memory(uc, windows):
    memory = {segment: bytes(uc.mem_read(segment * 16, 0x10000)) for segment in DATA_SEGMENTS}
    memory[CODE_SEGMENT] = b''.join(bytes(uc.mem_read(CODE_SEGMENT * 16 + a, b - a)) for a, b in windows)
    return memory


def write_memory(uc, case, windows):
    for segment in DATA_SEGMENTS:
        uc.mem_write(segment * 16, bytes(case.memory[segment]))
    for a, b in windows:
        uc.mem_write(CODE_SEGMENT * 16 + a, bytes(case.memory[CODE_SEGMENT][a:b]))
    uc.mem_write(CODE_SEGMENT * 16 + CODE_START, case.code)


class Native386:
    """The 80386 itself: the guest's bytes run on the emulator, each
    instruction first held to the 386's 64 KB limits (segment_limits)."""

    def __init__(self, windows, known_differences):
        self.windows = windows
        self.known_differences = known_differences
        self.uc = None

    def _new(self):
        # A fetch past the code segment's end lands on a page of its own, where the run ends.
        uc = self.uc = new_emulator()
        guard = (CODE_SEGMENT + 0x1000) * 16
        uc.mem_map(guard, 0x1000)
        uc.hook_add(UC_HOOK_CODE, self._on_code, begin=CODE_SEGMENT * 16, end=CODE_SEGMENT * 16 + 0xffff)
        uc.hook_add(UC_HOOK_CODE, self._on_past_the_end, begin=guard, end=guard + 0xfff)
        uc.hook_add(UC_HOOK_INTR, self._on_interrupt)

    def run(self, case):
        # After a fault the emulator takes the next one for a double fault:
        # a fresh one for each case after a fault.
        if self.uc is None:
            self._new()
        uc = self.uc
        uc.mem_write(CODE_SEGMENT * 16, bytes(0x10000))
        write_memory(uc, case, self.windows)
        # The emulator keeps what it translated of the last case's code.
        uc.ctl_remove_cache(CODE_SEGMENT * 16, CODE_SEGMENT * 16 + 0x10000)
        for register, value in zip(REGISTERS, case.registers):
            uc.reg_write(register, value)
        uc.reg_write(UC_X86_REG_EFLAGS, case.flags)
        for register, value in ((UC_X86_REG_CS, CODE_SEGMENT), (UC_X86_REG_ES, case.es), (UC_X86_REG_SS, case.ss),
                                (UC_X86_REG_DS, case.ds), (UC_X86_REG_FS, FS_VALUE), (UC_X86_REG_GS, GS_VALUE)):
            uc.reg_write(register, value)
        uc.reg_write(UC_X86_REG_EIP, CODE_START)
        self.case = case
        self.end = None
        self.last_ip = CODE_START
        self.known = set()
        try:
            uc.emu_start(CODE_SEGMENT * 16 + CODE_START, 1 << 32, count=GUEST_INSTRUCTIONS)
        except UcError as e:
            if e.errno == UC_ERR_INSN_INVALID:
                self.end = End('invalid instruction', self.last_ip)
            elif e.errno == UC_ERR_FETCH_UNMAPPED:
                # A jump past the code segment's limit: the 386 faults at the jump.
                self.end = End('beyond the segment', self.last_ip)
            else:
                # Past every segment where the 386 would not fault (its limits were
                # checked first): the emulator went past FFFFh where a 386 wraps.
                self.end = End('not comparable: the emulator did not wrap at FFFFh (%s)' % e, self.last_ip)
        if self.end is None:
            self.end = End('hung', uc.reg_read(UC_X86_REG_IP))
        end = self.end
        end.known = self.known
        if end.outcome != 'end':
            self.uc = None
        if end.outcome in ('end', 'divide error'):
            end.registers = [uc.reg_read(r) for r in REGISTERS]
            end.flags = uc.reg_read(UC_X86_REG_EFLAGS)
            end.segments = tuple(uc.reg_read(r) for r in (UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_DS))
            end.memory = read_memory(uc, self.windows)
        return end

    def _on_code(self, uc, address, size, _):
        # The emulator's EIP reads as CS's base added in real mode; a jump past
        # FFFFh leaves the hook's range and faults at the fetch.
        ip = address - CODE_SEGMENT * 16
        case = self.case
        if not CODE_START <= ip < case.code_end:
            self.end = End('end', ip)
            uc.emu_stop()
            return
        self.last_ip = ip
        code = case.code[ip - CODE_START:]
        instruction = segment_limits.decode(code)
        for known in self.known_differences:
            if known.met(instruction, uc):
                self.known.add(known.name)
        if instruction.valid and (segment_limits.beyond(instruction, uc) or
                                  segment_limits.target_beyond(instruction, uc, ip)):
            self.end = End('beyond the segment', ip)
            uc.emu_stop()
        elif segment_limits.most_negative_by_minus_one(instruction, uc):
            # The emulator divides on the host, which traps: the 386 raises INT 0.
            self.end = End('divide error', ip)
            uc.emu_stop()

    def _on_past_the_end(self, uc, address, size, _):
        self.end = End('beyond the segment', self.last_ip)
        uc.emu_stop()

    def _on_interrupt(self, uc, number, _):
        ip = uc.reg_read(UC_X86_REG_IP)
        if number == 0x21 and dos_service(uc):
            return
        # A fault leaves IP at the instruction; INT n after it.
        self.end = End('divide error' if number == 0 else 'interrupt %02Xh' % number,
                       self.last_ip if number == 0 else ip)
        uc.emu_stop()


def symbols_of(elf):
    found = {}
    for line in subprocess.run(['nm', elf], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            found[parts[2]] = int(parts[0], 16)
    return found


class Interpreter:
    """A DOS image's interpreter, its .interpreter section at its link
    address in the code segment, entered as the start-up code enters it
    (interpreter_start, SI the guest's IP); at its first `next` the guest's
    registers, segment registers and flags are put into its state (state.S:
    regs, sregs, aflags, sflags), and at the first `next` outside the code
    taken from it.  Its divide error goes through INT 0's vector to
    DIVIDE_HANDLER, where the run ends, its frame holding the divide's
    address."""

    def __init__(self, elf):
        self.symbols = symbols_of(elf)
        section = subprocess.run(['objcopy', '-O', 'binary', '--only-section=.interpreter', elf, '/dev/stdout'],
                                 capture_output=True, check=True).stdout
        s = self.symbols
        self.start, self.memory_top = s['__interpreter_start'], s['__memory_top']
        self.windows = scratch_windows(self.memory_top)
        self.section = section
        self.uc = new_emulator()
        self.uc.mem_write(CODE_SEGMENT * 16 + self.start, section)
        self.uc.mem_write(0, DIVIDE_HANDLER.to_bytes(2, 'little') + b'\0\0')
        self.uc.mem_write(DIVIDE_HANDLER, b'\xf4')
        base = CODE_SEGMENT * 16
        self.uc.hook_add(UC_HOOK_CODE, self._on_next, begin=base + s['next'], end=base + s['next'])
        self.uc.hook_add(UC_HOOK_CODE, self._on_divide_error, begin=DIVIDE_HANDLER, end=DIVIDE_HANDLER)
        self.uc.hook_add(UC_HOOK_INTR, self._on_interrupt)

    def state_address(self, name):
        return CODE_SEGMENT * 16 + self.symbols[name]

    def run(self, case):
        uc = self.uc
        write_memory(uc, case, self.windows)
        uc.reg_write(UC_X86_REG_EFLAGS, IF_AND_BIT_1)
        for register in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
            uc.reg_write(register, CODE_SEGMENT)
        uc.reg_write(UC_X86_REG_ESP, case.registers[4] & 0xffff)
        uc.reg_write(UC_X86_REG_ESI, CODE_START)
        uc.reg_write(UC_X86_REG_EIP, self.start)
        self.case = case
        self.entered = False
        self.steps = 0
        self.end = None
        self.said = ''
        try:
            uc.emu_start(CODE_SEGMENT * 16 + self.start, 1 << 32, count=INTERPRETER_INSTRUCTIONS)
        except UcError as e:
            # Its own 8086 code reached past a segment's end, where an 8086 wraps to its start.
            self.end = End('the interpreter\'s own access past offset FFFFh (%s)' % e,
                           int.from_bytes(uc.mem_read(self.state_address('insn_ip'), 2), 'little'))
        if self.end is None:
            self.end = End('hung')
        self.end.said = self.said
        # The guest reaches the interpreter's segment only through CS, where its data is in the scratch
        # windows; the code must be as it was (its INT's number aside, always 21h).
        if uc.mem_read(CODE_SEGMENT * 16 + self.start, len(self.section)) != self.section:
            uc.mem_write(CODE_SEGMENT * 16 + self.start, self.section)
            uc.ctl_remove_cache(CODE_SEGMENT * 16 + self.start, CODE_SEGMENT * 16 + self.start + len(self.section))
            raise RuntimeError('the case wrote into the interpreter\'s code')
        return self.end

    def _state(self):
        uc = self.uc
        words = uc.mem_read(self.state_address('regs'), 32)
        registers = [int.from_bytes(words[i:i + 4], 'little') for i in range(0, 32, 4)]
        sregs = uc.mem_read(self.state_address('sregs'), 8)
        es, ss, ds = (int.from_bytes(sregs[i:i + 2], 'little') for i in (0, 4, 6))
        return registers, (es, ss, ds)

    def _on_next(self, uc, address, size, _):
        if not self.entered:
            self.entered = True
            case = self.case
            uc.mem_write(self.state_address('regs'),
                         b''.join(r.to_bytes(4, 'little') for r in case.registers))
            sregs = b''.join(v.to_bytes(2, 'little') for v in (case.es, CODE_SEGMENT, case.ss, case.ds))
            uc.mem_write(self.state_address('sregs'), sregs)
            uc.mem_write(self.state_address('aflags'), (case.flags & ARITHMETIC | IF_AND_BIT_1).to_bytes(2, 'little'))
            uc.mem_write(self.state_address('sflags'), (case.flags & SYSTEM).to_bytes(2, 'little'))
            floor = self.symbols['__stack_bottom'] if case.ss == CODE_SEGMENT else 0
            uc.mem_write(self.state_address('stack_floor'), floor.to_bytes(2, 'little'))
        ip = uc.reg_read(UC_X86_REG_ESI) & 0xffff
        self.steps += 1
        if CODE_START <= ip < self.case.code_end and self.steps <= GUEST_INSTRUCTIONS:
            return
        registers, segments = self._state()
        aflags = int.from_bytes(uc.mem_read(self.state_address('aflags'), 2), 'little')
        sflags = int.from_bytes(uc.mem_read(self.state_address('sflags'), 2), 'little')
        self.end = End('end' if self.steps <= GUEST_INSTRUCTIONS else 'hung', ip, registers,
                       aflags & ARITHMETIC | sflags | BIT_1, segments, read_memory(uc, self.windows))
        uc.emu_stop()

    def _on_divide_error(self, uc, address, size, _):
        # The guest's 16-bit registers are the processor's, their upper
        # halves and SP the interpreter's state; the frame is on its stack.
        registers, (_, ss, _) = self._state()
        for i, r in enumerate(REGISTERS):
            if i != 4:
                registers[i] = (registers[i] & 0xffff0000) | (uc.reg_read(r) & 0xffff)
        sp = uc.reg_read(UC_X86_REG_ESP) & 0xffff
        frame = uc.mem_read(uc.reg_read(UC_X86_REG_SS) * 16 + sp, 6)
        ip, cs, flags = (int.from_bytes(frame[i:i + 2], 'little') for i in (0, 2, 4))
        self.end = End('divide error' if cs == CODE_SEGMENT else 'divide error from CS %04x' % cs, ip, registers,
                       flags, (uc.reg_read(UC_X86_REG_ES), ss, uc.reg_read(UC_X86_REG_DS)),
                       read_memory(uc, self.windows))
        uc.emu_stop()

    def _on_interrupt(self, uc, number, _):
        if number == 0x21:
            function = (uc.reg_read(UC_X86_REG_EAX) >> 8) & 0xff
            if function == 0x09:
                at = uc.reg_read(UC_X86_REG_DS) * 16 + (uc.reg_read(UC_X86_REG_EDX) & 0xffff)
                text = bytes(uc.mem_read(at, 80)).split(b'$')[0]
                self.said += text.decode('latin-1')
                return
            if function == 0x02:
                self.said += chr(uc.reg_read(UC_X86_REG_EDX) & 0xff)
                return
            if function == 0x4c:
                said = self.said.strip()
                kind, _, rest = said.partition(': ')
                at = rest.rpartition(' at ')[2]
                self.end = End(MESSAGES.get(kind, 'ended: ' + said), int(at, 16) if at else 0)
                uc.emu_stop()
                return
            if dos_service(uc):
                return
        self.end = End('interrupt %02Xh' % number, uc.reg_read(UC_X86_REG_ESI) & 0xffff)
        uc.emu_stop()
