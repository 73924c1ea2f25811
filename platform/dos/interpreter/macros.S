/* The rules the parts share, each written once. */

/* An operand of BYTES (2 or 4) at offset REG (DI unless named, without
   its %) lies within the segment when it starts at 10000h - BYTES or
   below; an access beyond the segment's end ends the program, as it
   faults on a 386. */
        .macro  past_segment_end bytes, label, reg=di
        cmpw    $(0x10000 - \bytes), %\reg
        ja      \label
        .endm
        .macro  within_segment bytes, label, reg=di
        cmpw    $(0x10000 - \bytes), %\reg
        jbe     \label
        .endm

/* Register slots: a register's offset in regs is its number times four.
   WORD = the slot of the reg field of the ModR/M byte in AL, LOW being
   WORD's low byte. */
        .macro  reg_field_slot low, word
        movb    %al, %\low
        andw    $0x38, %\word
        shrw    %\word
        .endm
/* WORD = the slot of register number WORD & 7 (the r/m field's, or the
   number in an opcode's low bits). */
        .macro  register_slot word
        andw    $7, %\word
        shlw    %\word
        shlw    %\word
        .endm
/* At a byte's size the slots from 16 up stand for AH, CH, DH and BH,
   each the second byte of AL's, CL's, DL's and BL's: SLOT (compared and
   changed as `cmpSIZE`, `subSIZE`) made so, else on to LABEL. */
        .macro  high_byte_slot size, slot, label
        cmp\size $16, %\slot
        jb      \label
        sub\size $15, %\slot
        .endm

/* ES:DI = the top of the guest's stack, SS:SP. */
        .macro  guest_stack_top
        movw    sregs + S_SS, %es
        movw    regs + ESP, %di
        .endm

/* The flags word in register FLAGS split into the guest's two parts
   (state.S): the arithmetic flags, with IF and bit 1 set, into aflags,
   made in register ARITHMETIC; the system flags and DF into sflags, made
   in register SYSTEM.  Either may be FLAGS itself, or both one other
   register; FLAGS is kept unless one of them is it. */
        .macro  split_flags flags, arithmetic, system
        .ifc    \flags, \arithmetic
        movw    %\flags, %\system
        .else
        movw    %\flags, %\arithmetic
        .endif
        andw    $F_ARITHMETIC, %\arithmetic
        orw     $F_IF_AND_BIT_1, %\arithmetic
        movw    %\arithmetic, aflags
        .ifnc   \flags, \arithmetic
        .ifnc   \flags, \system
        movw    %\flags, %\system
        .endif
        .endif
        andw    $F_SYSTEM, %\system
        movw    %\system, sflags
        .endm
