"""Cases made from an interpreter's table of forms (tools/build/interpreter-forms
of its image): one instruction of a form with its operands, registers,
memory and flags at their edges, each ModR/M and SIB the form admits in
turn (the sweep), and random sequences of the forms; and, for the fast
tier, each form at each of its edges in turn (edges_of).  What a form needs
to run at all (a segment register's value that is a data segment, a
jump's target, a count that keeps a repeated string short, the function
of an INT 21h) is the case's entry state for one instruction, and in a
sequence the instructions before it that set it up.  Each case says
which flags are defined where it may end: those its instructions leave
undefined (on the 386, after the last one that defines them) are not
compared, and an instruction that reads one of them gets a cmp before it
that defines them all."""
import random
import subprocess
from dataclasses import dataclass, field

from flags import AF, ARITHMETIC, CF, OF, PF, SF, SYSTEM, TF, ZF
from machines import CODE_SEGMENT, CODE_START, DATA_SEGMENTS, Case

LETTERS = {'o': OF, 's': SF, 'z': ZF, 'a': AF, 'p': PF, 'c': CF}
# What each condition (70-7F's low nibble) reads.
CONDITION_READS = [OF, OF, CF, CF, ZF, ZF, CF | ZF, CF | ZF, SF, SF, PF, PF, SF | OF, SF | OF, ZF | SF | OF,
                   ZF | SF | OF]
EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI = range(8)
EDGES = [0, 1, 2, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0x8001, 0xfffe, 0xffff, 0x10000, 0x7fffffff,
         0x80000000, 0x80000001, 0xfffffffe, 0xffffffff]
# The words OPERANDS may say after the kinds (forms.S).
WORDS = {'a16', 'rep', 'opsize'}
A16_MODES = [(EBX, ESI), (EBX, EDI), (EBP, ESI), (EBP, EDI), (ESI,), (EDI,), (EBP,), (EBX,)]
DOS_FUNCTIONS = (0x30, 0x19, 0x54)


@dataclass
class Form:
    opcode: int
    member: int
    handler: str
    operands: str               # the operands' kinds, comma-separated: '-' none, 'prefix' a prefix's
    words: frozenset            # of WORDS, those OPERANDS says
    flags: str
    mnemonic: str

    @property
    def kinds(self):
        return [] if self.operands in ('-', 'prefix') else self.operands.split(',')

    @property
    def name(self):
        member = '/%d' % self.member if self.member >= 0 else ''
        return '%x%s %s' % (self.opcode, member, self.mnemonic)


def read_forms(elf, tool):
    text = subprocess.run([tool, elf], capture_output=True, text=True, check=True).stdout
    forms = []
    for line in text.splitlines():
        f = line.split('\t')
        if len(f) == 6:
            said = f[3].split(' ')
            kinds = [w for w in said if w not in WORDS]
            forms.append(Form(int(f[0], 16), -1 if f[1] == '-' else int(f[1]), f[2], kinds[0] if kinds else '-',
                              frozenset(w for w in said if w in WORDS), f[4], f[5]))
    return forms


@dataclass(eq=False)
class Target:
    """Where a jump, call or return goes: `ahead` instructions on (`to`, once placed), off the code (`exit`
    bytes past its end), or an address."""
    ahead: int = 0
    exit: int = None
    absolute: int = None
    to: object = None


@dataclass
class Operand:
    """A memory operand: its registers with their factors, displacement, width and segment."""
    parts: list
    displacement: int
    mask: int
    segment: str                # 'es', 'cs', 'ss', 'ds'
    size: int
    only_displacement: bool
    target: int = None


@dataclass(eq=False)
class Instr:
    prefixes: list
    body: bytearray
    form: str
    patch: tuple = None         # (offset in the body, bytes, 'rel' or 'abs'), to its target
    target: Target = None
    displacement: int = None    # a jump's own displacement, at an edge, in place of a target
    flow: Target = None         # where it goes, if it jumps, calls or returns
    falls_through: bool = True
    fixup: object = None        # the cmp before it
    at: int = 0
    needs: list = field(default_factory=list)     # ('reg', r, value, bytes) / ('stack', [(value, bytes)])
    soft: list = field(default_factory=list)      # the same, and ('mem', Operand, value, bytes): a single case's
    reads: int = 0
    effects: object = lambda state: (0, 0)   # state or None -> (defined, undefined)
    operand: Operand = None

    def length(self):
        return len(self.prefixes) + len(self.body)


def edge(rnd, size):
    value = rnd.choice(EDGES) if rnd.random() < 0.6 else rnd.getrandbits(32)
    if rnd.random() < 0.2:
        value = (value + rnd.choice((-1, 1))) & 0xffffffff
    return value & ((1 << (8 * size)) - 1)


def signed(value, size):
    bits = 8 * size
    value &= (1 << bits) - 1
    return value - (1 << bits) if value >> (bits - 1) else value


class State:
    """A case's entry state while it is made."""

    def __init__(self, rnd, windows):
        self.registers = [edge(rnd, 4) for _ in range(8)]
        self.registers[ESP] = rnd.choice((0, 2, 4, 0xfffe, 0xfffc, 0x8000, rnd.randrange(0, 0x10000, 2),
                                          rnd.randrange(0x10000)))
        if rnd.random() < 0.2:
            self.registers[ESP] |= rnd.getrandbits(16) << 16
        # Never TF: the 386 single-steps on it, the interpreter does not.
        self.flags = (rnd.getrandbits(16) & (ARITHMETIC | SYSTEM & ~TF)) | 2
        self.segments = {'es': rnd.choice(DATA_SEGMENTS), 'cs': CODE_SEGMENT}
        self.segments['ss'] = rnd.choice(DATA_SEGMENTS)
        self.segments['ds'] = self.segments['ss'] if rnd.random() < 0.6 else rnd.choice(DATA_SEGMENTS)
        self.patches = []       # (segment, offset, bytes)
        self.windows = windows

    def set(self, r, value, size):
        """Register r (AH-BH for 4-7 at one byte) = value."""
        if size == 1:
            shift = 8 if r >= 4 else 0
            r &= 3
            self.registers[r] = (self.registers[r] & ~(0xff << shift)) | ((value & 0xff) << shift)
        else:
            mask = (1 << (8 * size)) - 1
            self.registers[r] = (self.registers[r] & ~mask & 0xffffffff) | (value & mask)

    def get(self, r, size):
        if size == 1:
            return (self.registers[r & 3] >> (8 if r >= 4 else 0)) & 0xff
        return self.registers[r] & ((1 << (8 * size)) - 1)

    def put(self, segment, offset, value, size):
        data = (value & ((1 << (8 * size)) - 1)).to_bytes(size, 'little')
        for i, b in enumerate(data):
            self.patches.append((segment, (offset + i) & 0xffff, bytes([b])))

    def address(self, operand):
        value = operand.displacement
        for r, factor in operand.parts:
            value += self.registers[r] * factor
        return value & operand.mask


class Maker:
    def __init__(self, forms, windows, rnd):
        self.forms = [f for f in forms if f.operands != 'prefix' and f.handler != 'bad']
        self.windows = windows
        self.rnd = rnd
        self.prefix_bytes = {f.opcode for f in forms if f.operands == 'prefix'}
        self.known_opcodes = {(f.opcode, f.member) for f in forms}
        self.by_opcode = {}
        for f in forms:
            self.by_opcode.setdefault(f.opcode, []).append(f)
        self.sweep = [(f, a, mod, rm, sib) for f in self.forms if self.has_mod_rm(f)
                      for a in (2, 4) for mod in range(3) for rm in range(8)
                      for sib in (range(256) if a == 4 and rm == 4 else (None,))]
        self.sweep_at = self.sweep_start = rnd.randrange(len(self.sweep)) if self.sweep else 0
        self.edges = [(f, edge) for f in self.forms for edge in self.edges_of(f)]
        self.edge = {}          # the choices the case being made has fixed

    KINDS = ('sweep', 'form', 'form', 'sequence')

    def numbered(self, seed, n):
        """Case n from seed, of the kind n picks (a fourth of them the sweep's,
        each the next encoding), made alone: the same case whatever ran before."""
        self.rnd = random.Random('%d-%d' % (seed, n))
        kind = self.KINDS[n % 4]
        if kind == 'sweep':
            self.sweep_at = self.sweep_start + n // 4
            return kind, self.swept()
        return kind, self.single() if kind == 'form' else self.sequence()

    def edges_of(self, form):
        """Each edge of a form, as the choices that fix it: both operand sizes
        where 66h changes it; a memory operand, a register, and the same
        register on both sides; each value of the flags a condition reads,
        and of the carry adc, sbb and cmc read; a jump forward past the code
        and back by its most negative displacement; a string's pointers at
        the segment's start and at each of its last three bytes."""
        edges = [{}]

        def each(choices):
            edges[:] = [dict(e, **c) for e in edges for c in choices]
        if self.sized(form) and 0x66 in self.prefix_bytes:
            each([{'osz': 2}, {'osz': 4}])
        if self.has_mod_rm(form):
            operands = ['memory']
            if 'm' not in form.kinds:
                operands.append('register')
                if any(k in ('r', 'r8') for k in form.kinds):
                    operands.append('same register')
            each([{'operand': o} for o in operands])
        reads = []
        if form.handler in ('jcc', 'jcc8', 'setcc'):
            reads = [bit for bit in (CF, PF, ZF, SF, OF) if CONDITION_READS[form.opcode & 15] & bit]
        elif form.mnemonic in ('adc', 'sbb') or form.handler == 'cmc':
            reads = [CF]
        if reads:
            each([{'flags': (sum(reads), sum(bit for n, bit in enumerate(reads) if values >> n & 1))}
                  for values in range(1 << len(reads))])
        if form.handler in ('jcc', 'jcc8', 'jmp_short', 'jmp', 'call'):
            each([{'jump': 'forward'}, {'jump': 'back'}])
        if form.handler in ('stos', 'movs', 'scas'):
            each([{'at': at} for at in (0, 0xfffd, 0xfffe, 0xffff)])
        return edges

    def at_edge(self, seed, k):
        """Edge case k from seed: its form, with the choices of one of its
        edges fixed and the rest made as for a case of one form."""
        self.rnd = random.Random('%d-edge-%d' % (seed, k))
        form, self.edge = self.edges[k]
        try:
            state = self.new_state()
            if 'flags' in self.edge:
                mask, values = self.edge['flags']
                state.flags = state.flags & ~mask | values
            i = self.instance(form, state)
            return self.assemble([i], state, single=True)
        finally:
            self.edge = {}

    def knows(self, opcode, member=-1):
        return (opcode, member) in self.known_opcodes

    @staticmethod
    def has_mod_rm(form):
        kinds = form.kinds
        return any(k.startswith('rm') or k in ('m', 'sreg') for k in kinds) or form.member >= 0 and kinds != []

    # ----- Operands ---------------------------------------------------------

    def memory_operand(self, state, address_size, mod=None, rm=None, sib=None, size=2, segment=None,
                       sequence=False):
        """The ModR/M's mod and r/m (and SIB, displacement) of a memory operand; its registers are solved
        so that it lands at an edge of the segment, or beyond it, or anywhere."""
        rnd = self.rnd
        if sequence and segment == 'cs':
            mod, rm = 0, (6 if address_size == 2 else 5)
        mod = rnd.randrange(3) if mod is None else mod
        rm = rnd.randrange(8) if rm is None else rm
        tail = bytearray()
        parts = []
        displacement = 0
        default = 'ds'
        only_displacement = False
        if address_size == 2:
            if mod == 0 and rm == 6:
                only_displacement = True
                displacement = edge(rnd, 2)
                tail += displacement.to_bytes(2, 'little')
            else:
                parts = [(r, 1) for r in A16_MODES[rm]]
                if EBP in A16_MODES[rm]:
                    default = 'ss'
            mask = 0xffff
        else:
            mask = 0xffffffff
            if rm == 4:
                sib = rnd.randrange(256) if sib is None else sib
                tail.append(sib)
                scale, index, base = 1 << (sib >> 6), (sib >> 3) & 7, sib & 7
                if index != 4:
                    parts.append((index, scale))
                if base == 5 and mod == 0:
                    displacement = edge(rnd, 4)
                    tail += displacement.to_bytes(4, 'little')
                    only_displacement = not parts
                else:
                    parts.append((base, 1))
                    if base in (ESP, EBP):
                        default = 'ss'
            elif rm == 5 and mod == 0:
                only_displacement = True
                displacement = edge(rnd, 4)
                tail += displacement.to_bytes(4, 'little')
            else:
                parts.append((rm, 1))
                if rm == EBP:
                    default = 'ss'
        # A displacement of a byte, or of the address's size.
        if mod == 1:
            displacement = edge(rnd, 1)
            tail += bytes([displacement])
            displacement = signed(displacement, 1)
        elif mod == 2:
            displacement = edge(rnd, address_size)
            tail += displacement.to_bytes(address_size, 'little')
        operand = Operand(parts, displacement, mask, segment or default, size, only_displacement)
        # Where it lands: an edge, beyond, a scratch window of the code segment (for CS), anywhere.
        if operand.segment == 'cs':
            # Within a window (never over the code, which the 386 would run changed), or past FFFFh.
            low, high = rnd.choice(self.windows)
            target = rnd.choice((low, high - size, rnd.randrange(low, high - size + 1),
                                 0xffff, 0x10000 - size + 1, 0x10000))
        else:
            target = rnd.choice((0, 1, 0xfffe, 0xffff, 0xfffd, 0xfffc, 0x10000 - size, 0x10000 - size + 1,
                                 rnd.randrange(0x10000), rnd.randrange(0x10000), rnd.randrange(0x10000),
                                 0x10000, 0xfffffffe, rnd.getrandbits(32)))
        if only_displacement:
            value = target & mask
            width = 2 if address_size == 2 else 4
            tail[len(tail) - width:] = value.to_bytes(width, 'little')
            operand.displacement = value
            return bytes([mod << 6 | rm]), tail, operand
        operand.target = target
        return bytes([mod << 6 | rm]), tail, operand

    def solve(self, state, operand, target):
        if not operand.parts:
            return
        for r, factor in operand.parts[:-1]:
            state.registers[r] = edge(self.rnd, 4) if self.rnd.random() < 0.5 else self.rnd.randrange(0x10000)
        last, factor = operand.parts[-1]
        factor = sum(f for r, f in operand.parts if r == last)
        rest = operand.displacement + sum(state.registers[r] * f for r, f in operand.parts if r != last)
        want = (target - rest) & 0xffffffff
        if factor % 2 == 0:
            want -= want % factor
            value = want // factor
        else:
            value = want * pow(factor, -1, 1 << 32)
        value &= 0xffffffff
        if operand.mask == 0xffff:
            value = (state.registers[last] & 0xffff0000) | (value & 0xffff)
        state.registers[last] = value

    def prefix_order(self, operand_size, address_size, segment=None, rep=None):
        """The prefixes in a random order: 67 66 (the compiler's), 66 67, with a segment's and rep's."""
        prefixes = []
        if address_size == 4:
            prefixes.append(0x67)
        if operand_size == 4:
            prefixes.insert(self.rnd.randrange(len(prefixes) + 1) if prefixes else 0, 0x66)
        if prefixes == [0x66, 0x67] and self.rnd.random() < 0.5:
            prefixes.reverse()
        for extra in (segment, rep):
            if extra is not None:
                prefixes.insert(self.rnd.randrange(len(prefixes) + 1), extra)
        return prefixes

    def segment_prefix(self, memory=True):
        choices = [p for p in (0x26, 0x2e, 0x36, 0x3e) if p in self.prefix_bytes]
        if not memory or not choices or self.rnd.random() < 0.6:
            return None, None
        p = self.rnd.choice(choices)
        return p, {0x26: 'es', 0x2e: 'cs', 0x36: 'ss', 0x3e: 'ds'}[p]

    @staticmethod
    def sized(form):
        return 'opsize' in form.words       # every form 66h changes (tools/build/interpreter-forms)

    def sizes(self, form):
        operand_size = 4 if self.sized(form) and 0x66 in self.prefix_bytes and self.rnd.random() < 0.5 else 2
        operand_size = self.edge.get('osz', operand_size)
        a16 = 'a16' in form.words
        address_size = 4 if not a16 and 0x67 in self.prefix_bytes and self.rnd.random() < 0.5 else 2
        return operand_size, address_size

    # ----- One instruction of a form -----------------------------------------

    def instance(self, form, state, sequence=False, sweep=None):
        rnd = self.rnd
        h = form.handler
        kinds = form.kinds
        osz, asz = self.sizes(form)
        opcode = bytes([0x0f, form.opcode & 0xff]) if form.opcode > 0xff else bytes([form.opcode])

        def size_of(kind):
            if kind in ('rm8', 'r8', 'al', 'ib', 'zr8'):
                return 1
            if kind in ('rm16', 'sreg', 'iw'):
                return 2
            return osz

        defined = flags_of(form)
        i = Instr([], bytearray(), form.name)
        i.effects = lambda s: defined
        if h in ('jcc', 'jcc8', 'setcc'):
            i.reads = CONDITION_READS[form.opcode & 15]
        elif form.mnemonic in ('adc', 'sbb') or h == 'cmc':
            i.reads = CF
        elif h == 'pushf':
            i.reads = ARITHMETIC

        if self.has_mod_rm(form):
            reg = form.member if form.member >= 0 else rnd.randrange(8)
            mod_rm_kinds = [k for k in kinds if k.startswith('rm') or k == 'm']
            rm_size = size_of(mod_rm_kinds[0]) if mod_rm_kinds else osz
            if sweep:
                _, asz, mod, rm, sib = sweep
                memory = True
            else:
                mod = rm = sib = None
                memory = 'm' in kinds or rnd.random() < 0.65
                memory = self.edge.get('operand', 'memory' if memory else 'register') == 'memory'
            if h in ('mov_to_sreg', 'call_rm', 'jmp_rm') and sequence:
                memory = False
            segment_byte, segment = self.segment_prefix(memory)
            # bt's bit number moves its operand where the address alone does not
            # tell; in a sequence no later rewrite keeps it out of the
            # interpreter's own code in CS.
            if segment == 'cs' and sequence and h == 'bt_r':
                segment_byte, segment = None, None
            if memory:
                modrm, tail, operand = self.memory_operand(state, asz, mod, rm, sib, rm_size, segment, sequence)
                modrm = bytes([modrm[0] | reg << 3])
                i.operand = operand
            else:
                asz = 2
                rm = rnd.randrange(8)
                if 'operand' in self.edge:
                    rm = reg if self.edge['operand'] == 'same register' else rnd.choice(
                        [r for r in range(8) if r != reg])
                modrm, tail, operand = bytes([0xc0 | reg << 3 | rm]), b'', None
            i.prefixes = self.prefix_order(osz, asz, segment_byte)
            i.body = bytearray(opcode + modrm + tail)
            reg_kinds = [k for k in kinds if k in ('r', 'r8')]
            if reg_kinds:
                i.soft.append(('reg', reg, edge(rnd, size_of(reg_kinds[0])), size_of(reg_kinds[0])))
            value = edge(rnd, rm_size)
            if operand:
                i.soft.append(('mem', operand, value, rm_size))
            else:
                i.soft.append(('reg', rm, value, rm_size))
            # Immediates.
            last = kinds[-1] if kinds else ''
            if last in ('ib', 'ibs'):
                count = rnd.randrange(256) if h in ('shift', 'bt') else edge(rnd, 1)
                i.body.append(count)
            elif last == 'iv':
                i.body += edge(rnd, osz).to_bytes(osz, 'little')
            self.mod_rm_form(form, i, state, reg, rm if not memory else None, operand, osz, rm_size, sequence)
            return i

        i.prefixes = self.prefix_order(osz, 2)
        i.body = bytearray(opcode)
        r = form.opcode & 7
        o = form.operands
        if o in ('zr8,ib', 'al,ib'):
            i.body.append(edge(rnd, 1))
        elif o in ('zr,iv', 'ax,iv', 'iv'):
            i.body += edge(rnd, osz).to_bytes(osz, 'little')
        elif o == 'ibs':
            i.body.append(edge(rnd, 1))
        if o == 'zr' and h != 'push_reg' and h != 'pop_reg' or o in ('al,ib', 'ax,iv'):
            i.soft.append(('reg', r if o == 'zr' else EAX, edge(rnd, osz), 1 if o == 'al,ib' else osz))
        if 'moffs' in o:
            segment_byte, segment = self.segment_prefix()
            width = 4 if 0x67 in self.prefix_bytes and rnd.random() < 0.5 else 2
            i.prefixes = self.prefix_order(osz, width, segment_byte)
            size = 1 if 'al' in o else osz
            operand = Operand([], 0, 0xffff if width == 2 else 0xffffffff, segment or 'ds', size, True)
            if operand.segment == 'cs':
                low, high = rnd.choice(self.windows)
                place = rnd.randrange(low, high - size + 1)
            else:
                place = rnd.choice((0, 0xfffe, 0xffff, 0x10000 - size, rnd.randrange(0x10000), 0x10000,
                                    rnd.getrandbits(32))) & operand.mask
            operand.displacement = place
            i.body += place.to_bytes(width, 'little')
            i.operand = operand
            if o.startswith('moffs'):
                i.soft.append(('reg', EAX, edge(rnd, size), size))
            else:
                i.soft.append(('mem', operand, edge(rnd, size), size))
            return i
        self.other_form(form, i, state, osz, sequence)
        return i

    def mod_rm_form(self, form, i, state, reg, rm, operand, osz, rm_size, sequence):
        rnd = self.rnd
        h = form.handler
        if h == 'shift':
            rotate = form.member in (0, 1)
            bits = 8 * rm_size
            if form.opcode in (0xd2, 0xd3):
                count = rnd.choice((0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 255, rnd.randrange(256)))
                i.soft.append(('reg', ECX, count, 1))
                fixed = None
            else:
                fixed = 1 if form.opcode in (0xd0, 0xd1) else i.body[-1]

            def effects(s, fixed=fixed):
                count = fixed if fixed is not None else (s.get(ECX, 1) if s else None)
                if count is None:
                    return (0, OF | AF | CF) if not rotate else (0, OF)
                count &= 31
                if count == 0:
                    return 0, 0
                if rotate:
                    return CF | (OF if count == 1 else 0), 0 if count == 1 else OF
                defined = SF | ZF | PF | (CF if count < bits else 0) | (OF if count == 1 else 0)
                return defined, ARITHMETIC & ~defined
            i.effects = effects
        elif h == 'div':
            self.division(form, i, state, reg, rm, operand, rm_size)
        elif h == 'mov_to_sreg':
            value = rnd.choice(DATA_SEGMENTS)
            if operand:
                i.soft.append(('mem', operand, value, 2))
            else:
                i.needs.append(('reg', rm, value, 2))
        elif h in ('call_rm', 'jmp_rm'):
            target = i.flow = self.target_for(sequence)
            if operand:
                i.soft.append(('mem', operand, target, osz))
            else:
                i.needs.append(('reg', rm, target, osz))
            i.falls_through = h == 'call_rm'
        elif h == 'bt_r':
            offset = rnd.choice((0, 1, 15, 16, 31, 32, 33, 63, -1, -8, -16, -17, -32, -33, -64, 0x7fff, -0x8000,
                                 0x7fffffff, -0x80000000, edge(rnd, 4)))
            i.soft.append(('reg', reg, offset & 0xffffffff, osz))
        elif h == 'pop_rm':
            i.soft.append(('stack', [(edge(rnd, osz), osz)]))

    def division(self, form, i, state, reg, rm, operand, size):
        """By zero, overflowing, or a quotient that fits, a third each."""
        rnd = self.rnd
        bits = 8 * size
        signed_division = form.member == 7
        kind = rnd.randrange(3)
        if kind == 0:
            divisor = 0
        else:
            divisor = edge(rnd, size) or 1
        if kind == 2:
            if signed_division:
                d = signed(divisor, size)
                q = rnd.randrange(-(1 << (bits - 1)), 1 << (bits - 1))
                r = rnd.randrange(abs(d)) * (1 if rnd.random() < 0.5 else -1)
                if q * d < 0 and r > 0 or q * d > 0 and r < 0:
                    r = -r
                dividend = (q * d + r) & ((1 << (2 * bits)) - 1)
            else:
                q = rnd.randrange(1 << bits)
                dividend = q * divisor + rnd.randrange(divisor)
        else:
            dividend = rnd.getrandbits(2 * bits)
            if kind == 1 and signed_division and rnd.random() < 0.3:
                divisor = (1 << bits) - 1                       # -1 into the most negative
                dividend = 1 << (2 * bits - 1) if rnd.random() < 0.5 else (1 << (bits - 1)) & 0xffffffffffffffff
        if size == 1:
            i.soft.append(('reg', EAX, dividend & 0xffff, 2))
        else:
            i.soft.append(('reg', EAX, dividend & ((1 << bits) - 1), size))
            i.soft.append(('reg', EDX, dividend >> bits, size))
        if operand:
            i.soft.append(('mem', operand, divisor, size))
        else:
            i.soft.append(('reg', rm, divisor, size))

    def target_for(self, sequence):
        rnd = self.rnd
        choice = rnd.random()
        if sequence and choice < 0.7:
            return Target(ahead=rnd.randrange(1, 4))
        if choice < 0.85:
            return Target(exit=rnd.choice((0, 3)))
        return Target(absolute=rnd.choice((0, 0xffff, 0xfffe, rnd.randrange(0x10000), 0x10000,
                                           rnd.getrandbits(32))))

    def other_form(self, form, i, state, osz, sequence):
        rnd = self.rnd
        h = form.handler
        if h in ('jcc', 'jcc8', 'jmp_short', 'jmp', 'call'):
            width = 1 if h in ('jcc8', 'jmp_short') else osz
            i.patch = (len(i.body), width, 'rel')
            i.body += bytes(width)
            i.target = i.flow = self.target_for(sequence)
            jump = self.edge.get('jump')
            if jump == 'forward':
                i.target = i.flow = Target(exit=3)     # taken or not, it ends elsewhere
            elif jump == 'back':
                i.displacement = 1 << (8 * width - 1)     # the most negative
                i.flow = Target(absolute=-1)
            elif not sequence and rnd.random() < 0.3:
                # A displacement at its edge, wherever it leads (off the code).
                i.displacement = rnd.choice((0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000,
                                             0xffffffff, 0x10000, 0xfff0)) & ((1 << (8 * width)) - 1)
                i.flow = Target(absolute=-1)
            i.falls_through = h not in ('jmp_short', 'jmp')
        elif h in ('ret', 'ret_imm', 'lret'):
            target = i.flow = self.target_for(sequence)
            values = [(target, osz)]
            if h == 'lret':
                values.append((CODE_SEGMENT, osz))
            i.needs.append(('stack', values))
            if form.operands == 'iw':
                i.body += rnd.choice((0, 2, 4, 0xfffe, 0xffff, 0x8000, edge(rnd, 2))).to_bytes(2, 'little')
            i.falls_through = False
        elif h == 'int':
            i.body.append(0x21)
            i.needs.append(('reg', 4, rnd.choice(DOS_FUNCTIONS), 1))
        elif h == 'pop_sreg':
            i.needs.append(('stack', [(rnd.choice(DATA_SEGMENTS) | (rnd.getrandbits(16) << 16 if osz == 4 else 0),
                                       osz)]))
        elif h == 'popf':
            # The 386 has no flags above bit 15 in real mode, where the emulator has more; never TF (as at entry).
            value = rnd.getrandbits(16) & ~TF
            i.needs.append(('stack', [(value, osz)]))
            i.effects = lambda s: (ARITHMETIC, 0)
        elif h in ('pop_reg', 'popa'):
            i.soft.append(('stack', [(edge(rnd, osz), osz) for _ in range(8 if h == 'popa' else 1)]))
        elif h == 'leave':
            i.soft.append(('reg', EBP, rnd.choice((0, 2, 0xfffe, 0xfffc, edge(rnd, 4))), 4))
        elif h in ('stos', 'movs', 'scas'):
            self.string(form, i, state, osz, sequence)

    def string(self, form, i, state, osz, sequence):
        rnd = self.rnd
        h = form.handler
        size = 1 if form.mnemonic.endswith('b') else osz
        rep = None
        if rnd.random() < 0.6:
            rep = 0xf2 if h == 'scas' and 0xf2 in self.prefix_bytes and rnd.random() < 0.5 else 0xf3
        segment_byte, segment = (None, None)
        if h == 'movs':
            segment_byte, segment = self.segment_prefix()
            if segment == 'cs' and sequence:
                segment_byte = segment = None
        # A byte's string form takes 66h and moves a byte all the same: as often
        # as not it comes with one, to show the interpreter keeps to the byte.
        ignored = size == 1 and 0x66 in self.prefix_bytes and rnd.random() < 0.5
        i.prefixes = self.prefix_order(4 if ignored else osz, 2, segment_byte, rep)
        count = rnd.choice((0, 1, 2, 3, 5, 8, rnd.randrange(17)))
        if 'at' in self.edge:
            count = rnd.choice((1, 2, 3, 5))    # at least the one that meets the edge
        if rep:
            i.needs.append(('reg', ECX, count, 2))
            if h == 'scas':
                # No repetition at a count of 0 leaves the flags as they were, still
                # undefined where they were; only a case's own count says.
                defined = flags_of(form)
                i.effects = lambda s: defined if s is not None and s.get(ECX, 2) else (0, 0)
        where = lambda: rnd.choice((0, 1, 0xfffc, 0xfffd, 0xfffe, 0xffff, rnd.randrange(0x10000)))
        di = self.edge.get('at', where())
        if 'at' in self.edge and segment != 'cs':
            si = di
        elif segment == 'cs':
            low, high = rnd.choice(self.windows)
            si = rnd.randrange(low, max(low + 1, high - 17 * size))
        elif h == 'movs' and rnd.random() < 0.5:
            # Overlapping: the same segment, a few bytes apart either way.
            si = (di + rnd.choice((-4, -2, -1, 1, 2, 4)) * rnd.choice((1, size))) & 0xffff
        else:
            si = where()
        i.soft.append(('reg', EDI, di, 2))
        i.soft.append(('reg', ESI, si, 2))
        i.soft.append(('same segments', h == 'movs' and segment is None and rnd.random() < 0.7))
        if h == 'scas':
            i.soft.append(('reg', EAX, edge(self.rnd, 4), 4))

    # ----- Cases --------------------------------------------------------------

    def new_state(self):
        return State(self.rnd, self.windows)

    def single(self, form=None, sweep=None):
        form = form or self.rnd.choice(self.forms)
        state = self.new_state()
        i = self.instance(form, state, sweep=sweep)
        return self.assemble([i], state, single=True)

    def swept(self):
        entry = self.sweep[self.sweep_at % len(self.sweep)]
        self.sweep_at += 1
        return self.single(entry[0], entry)

    def sequence(self, length=None):
        rnd = self.rnd
        state = self.new_state()
        length = length or rnd.randrange(2, 12)
        groups = []
        for _ in range(length):
            form = rnd.choice(self.forms)
            i = self.instance(form, state, sequence=True)
            groups.append(self.set_up(i) + [i])
        # Targets `ahead` count the instructions after the one that jumps, each with its set-up, where
        # they land.
        for n, group in enumerate(groups):
            flow = group[-1].flow
            if flow is not None and flow.ahead:
                k = n + flow.ahead
                flow.to = groups[k][0] if k < len(groups) else None
                if flow.to is None:
                    flow.ahead, flow.exit = 0, 0
        instructions = [i for group in groups for i in group]
        return self.assemble(instructions, state, single=False)

    def set_up(self, i):
        """The instructions before i in a sequence that give it what it needs."""
        setup = []
        for need in i.needs:
            if need[0] == 'reg':
                _, r, value, size = need
                if size == 1 and self.knows(0xb0 + r):
                    setup.append(Instr([], bytearray([0xb0 + r, value & 0xff]), 'set-up'))
                elif self.knows(0xb8 + r):
                    width = 4 if size == 4 else 2
                    one = Instr([0x66] if width == 4 else [], bytearray([0xb8 + r]), 'set-up')
                    self.put_value(one, value, width)
                    setup.append(one)
            else:
                for value, size in reversed(need[1]):
                    if self.knows(0x68):
                        one = Instr([0x66] if size == 4 else [], bytearray([0x68]), 'set-up')
                        self.put_value(one, value, size)
                        setup.append(one)
        return setup

    @staticmethod
    def put_value(i, value, width):
        if isinstance(value, Target):
            i.patch = (len(i.body), width, 'abs')
            i.target = value
            value = 0
        i.body += (value & ((1 << (8 * width)) - 1)).to_bytes(width, 'little')

    def assemble(self, instructions, state, single):
        """The code, its targets resolved, the entry state, and the flags compared at each place it may end."""
        if single:
            i = instructions[0]
            self.apply(i.soft + i.needs, state)
            # CS's operand where the registers could not put it: DS's instead, the
            # interpreter's own code being in CS.
            if i.operand and i.operand.segment == 'cs':
                place = state.address(i.operand)
                # bt's bit number moves its operand where the address alone
                # does not tell, into the interpreter's own code as likely as not.
                moved = i.form.startswith('fa3 ')
                if moved or place + i.operand.size <= 0x10000 and not any(
                        a <= place and place + i.operand.size <= b for a, b in self.windows):
                    i.prefixes = [0x3e if p == 0x2e else p for p in i.prefixes]
                    i.operand.segment = 'ds'
                    self.apply([n for n in i.soft if n[0] == 'mem'], state)
        # The flags left undefined along the way; a reader of one gets a cmp al, ib (3C) before it,
        # where the jumps to it land too.
        undefined, reached, arriving, ends = 0, True, {}, 0
        entry_masks = {}
        for i in instructions:
            incoming = arriving.pop(id(i), None)
            if not reached:
                undefined = incoming or 0
            elif incoming is not None:
                undefined |= incoming
            entry_masks[id(i)] = undefined
            if i.reads & undefined and self.knows(0x3c):
                i.fixup = Instr([], bytearray([0x3c, self.rnd.getrandbits(8)]), 'cmp al, ib')
                undefined = 0
            defined, undefines = i.effects(state if single else None)
            after = (undefined & ~defined) | undefines
            if i.flow is not None:
                if i.flow.to is not None:
                    arriving[id(i.flow.to)] = arriving.get(id(i.flow.to), 0) | after
                else:
                    ends |= after
            undefined, reached = (after, True) if i.falls_through else (0, False)
        if reached:
            ends |= undefined
        for more in arriving.values():
            ends |= more
        # Places, then targets.
        label, at = {}, CODE_START
        for i in instructions:
            label[id(i)] = at
            if i.fixup:
                at += i.fixup.length()
            i.at = at
            at += i.length()
        code_end = at

        def resolve(target):
            if target.to is not None:
                return label[id(target.to)]
            if target.exit is not None:
                return code_end + target.exit
            if target.absolute is not None and CODE_START <= target.absolute & 0xffff < code_end:
                return code_end + 3
            return target.absolute

        code = bytearray()
        for i in instructions:
            body = bytearray(i.body)
            if i.patch:
                offset, width, kind = i.patch
                if kind == 'rel':
                    following = i.at + i.length()
                    value = i.displacement if i.displacement is not None else resolve(i.target) - following
                    # Off the code, a jump lands past its end, never inside an instruction.
                    off_code = i.displacement is not None or i.target.to is None
                    if off_code and CODE_START <= (following + signed(value, width)) & 0xffff < code_end:
                        value = code_end + 3 - following
                else:
                    value = resolve(i.target)
                body[offset:offset + width] = (value & ((1 << (8 * width)) - 1)).to_bytes(width, 'little')
            if i.fixup:
                code += bytes(i.fixup.prefixes) + i.fixup.body
            code += bytes(i.prefixes) + body
        if single:
            i = instructions[0]
            for need in i.needs + i.soft:
                if need[0] in ('reg', 'mem') and isinstance(need[2], Target):
                    self.apply([(need[0], need[1], resolve(need[2]), need[3])], state)
                elif need[0] == 'stack' and any(isinstance(v, Target) for v, _ in need[1]):
                    self.apply([('stack', [(resolve(v) if isinstance(v, Target) else v, s) for v, s in need[1]])],
                               state)
        masks = {label[id(i)]: ARITHMETIC & ~entry_masks[id(i)] | SYSTEM for i in instructions}
        for i in instructions:
            if i.fixup:
                masks[i.at] = ARITHMETIC | SYSTEM
        end_mask = ARITHMETIC & ~ends | SYSTEM
        for place in (code_end, code_end + 3):
            masks[place] = end_mask
        state.memory_seed = self.rnd.getrandbits(32)
        memory = memory_of(state.memory_seed, state.patches)
        forms = [f for i in instructions for f in ([i.fixup.form] if i.fixup else []) + [i.form]]
        case = Case(bytes(code), list(state.registers), state.flags, state.segments['es'], state.segments['ss'],
                    state.segments['ds'], memory, masks, end_mask, forms)
        case.patches = state.patches
        case.memory_seed = state.memory_seed
        return case

    def apply(self, needs, state):
        """A single case's entry state: registers first, then the memory operand's registers solved, then
        what lies in memory and on the stack."""
        for need in needs:
            if need[0] == 'reg' and not isinstance(need[2], Target):
                state.set(need[1], need[2], need[3])
            elif need[0] == 'same segments' and need[1]:
                state.segments['es'] = state.segments['ds']
        for need in needs:
            if need[0] == 'mem' and need[1].target is not None:
                self.solve(state, need[1], need[1].target)
                need[1].target = None
        for need in needs:
            kind = need[0]
            if kind == 'mem':
                _, operand, value, size = need
                if isinstance(value, Target):
                    continue
                place = state.address(operand)
                if operand.segment == 'cs' and not any(a <= place and place + size <= b for a, b in self.windows):
                    continue
                if place + size <= 0x10000:
                    state.put(state.segments[operand.segment], place, value, size)
            elif kind == 'stack':
                sp = state.registers[ESP] & 0xffff
                for value, size in need[1]:
                    if not isinstance(value, Target):
                        state.put(state.segments['ss'], sp, value, size)
                    sp = (sp + size) & 0xffff


def memory_of(seed, patches):
    filler = random.Random(seed)
    memory = {segment: bytearray(filler.randbytes(0x10000)) for segment in (CODE_SEGMENT,) + DATA_SEGMENTS}
    for segment, offset, data in patches:
        memory[segment][offset:offset + len(data)] = data
    return memory


def flags_of(form):
    """(defined, undefined) after the form, as the 386 leaves them; '-' none changed."""
    if form.flags == '-':
        return 0, 0
    if form.flags == 'shift':
        return 0, 0
    defined = 0
    for letter in form.flags:
        defined |= LETTERS.get(letter, 0)
    if form.handler in ('bt', 'bt_r'):
        return CF, OF | SF | AF | PF
    if form.handler in ('mul', 'imul'):
        return OF | CF, SF | ZF | AF | PF
    if form.flags == 'oszpc':
        return defined, AF
    return defined, 0
