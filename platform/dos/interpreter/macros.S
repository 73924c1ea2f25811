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

/* The ModR/M byte: mode in bits 6-7, reg in 3-5, r/m in 0-2 (a SIB
   byte's scale, index and base lie the same way, and so does the
   operation in opcodes 00-3F).  REG_FIELD masks the reg field in place;
   MOD_AND_RM masks it out, for a test of mode and r/m together. */
#define REG_FIELD 0x38
#define MOD_AND_RM 0xc7

/* Register slots: a register's offset in regs is its number times four.
   WORD = the slot of the reg field of the ModR/M byte in AL, LOW being
   WORD's low byte. */
        .macro  reg_field_slot low, word
        movb    %al, %\low
        andw    $REG_FIELD, %\word
        shrw    %\word
        .endm
/* LOW (a byte register) = the reg field of the byte in FROM, 0-7: AL
   unless named, and LOW itself may be named. */
        .macro  reg_field_number low, from=al
        .ifnc   \from, \low
        movb    %\from, %\low
        .endif
        shrb    %\low
        shrb    %\low
        shrb    %\low
        andb    $7, %\low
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
