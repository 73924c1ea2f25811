"""Whether the interpreter's run of a case ended as the 386's did, and what
differs.  Both end where the code is left: every register, the flags
defined there, ES, SS and DS, and the data (both data segments, the code
segment's scratch windows) must agree.  At a divide error the frame on
the interpreter's stack holds the divide's address and the flags (its own
IF, never the guest's: only the arithmetic flags and DF are compared
there).  Where the 386 faults at an access beyond a segment and the
interpreter ends the program with its message, or the 386 refuses an
instruction and the interpreter says it knows none, they agree when it is
the same instruction; two runs that do not end agree."""
from flags import ARITHMETIC, DF
from machines import CODE_SEGMENT

NAMES = ('eax', 'ecx', 'edx', 'ebx', 'esp', 'ebp', 'esi', 'edi')


def differences(case, native, interpreted):
    found = []
    if native.outcome == interpreted.outcome == 'hung':    # each counts its own steps
        return found
    if native.outcome != interpreted.outcome or native.ip != interpreted.ip:
        found.append('386 %s at %04x, interpreter %s at %04x%s' % (
            native.outcome, native.ip, interpreted.outcome, interpreted.ip,
            ' (%s)' % interpreted.said.strip() if interpreted.said else ''))
        return found
    if native.outcome not in ('end', 'divide error'):
        return found
    for name, a, b in zip(NAMES, native.registers, interpreted.registers):
        if a != b:
            found.append('%s %08x/%08x' % (name, a, b))
    mask = case.masks.get(native.ip, case.other_mask)
    if native.outcome == 'divide error':
        mask &= ARITHMETIC | DF
    if (native.flags ^ interpreted.flags) & mask:
        found.append('flags %04x/%04x (compared %04x)' % (native.flags & 0xffff, interpreted.flags & 0xffff, mask))
    for name, a, b in zip(('es', 'ss', 'ds'), native.segments, interpreted.segments):
        if a != b:
            found.append('%s %04x/%04x' % (name, a, b))
    for segment in native.memory:
        a, b = native.memory[segment], interpreted.memory[segment]
        if a == b:
            continue
        places = [n for n in range(len(a)) if a[n] != b[n]]
        where = 'the code segment\'s scratch bytes' if segment == CODE_SEGMENT else 'segment %04x' % segment
        first = places[0]
        found.append('%s: %d byte(s) differ, first at %s%04x: %02x/%02x' % (
            where, len(places), '+' if segment == CODE_SEGMENT else '', first, a[first], b[first]))
    return found
