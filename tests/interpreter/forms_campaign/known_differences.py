"""Where the interpreter is known to differ from the 386, until it is
mended: a case whose 386 run meets one of these and whose ends differ is
counted under its name, not failed or kept.  Each entry goes as its fix
lands; an entry that no case differs under any more says so at the end of
a run."""


class Known:
    def __init__(self, name, met):
        self.name = name
        self.met = met      # (Instruction, emulator) -> bool, before the instruction runs


# None known: the last two (a 32-bit jump, call or return to an IP above
# FFFFh; a 16-bit movsw or stosw at FFFFh) went with their fixes, and a
# case that differs now fails.
KNOWN_DIFFERENCES = []
