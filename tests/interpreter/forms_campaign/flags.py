"""The flags, and the parts of the flags word that the interpreter keeps
apart (state.S): aflags the arithmetic flags, with IF and bit 1 set;
sflags the system flags, TF, IF, IOPL and NT, and DF, as the guest's popf
sets them and its pushf gives them back.  Of these only DF acts: the
interpreter never single-steps on TF."""
CF, BIT_1, PF, AF, ZF, SF, OF = 0x0001, 0x0002, 0x0004, 0x0010, 0x0040, 0x0080, 0x0800
TF, IF, DF, IOPL, NT = 0x0100, 0x0200, 0x0400, 0x3000, 0x4000
ARITHMETIC = OF | SF | ZF | AF | PF | CF
IF_AND_BIT_1 = IF | BIT_1
SYSTEM = NT | IOPL | DF | IF | TF
