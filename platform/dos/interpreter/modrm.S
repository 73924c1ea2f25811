/* ModR/M decoding: what the two decoders share.  Each interpreter has
   its own `modrm` (modrm_full.S, modrm_small.S; interpreter.S picks),
   giving the same: REG_SLOT = the register the reg field names, at the
   operand size; ES:OPERAND = the operand the r/m part names, a register
   or guest memory; regf = the reg field; ea_hi = the effective address's
   upper half.  An address above FFFFh ends the program, as it faults on a
   386, unless nofault says the caller checks the address it uses itself
   (lea, and bt, whose bit number moves it). */


/* REG_SLOT = the address of register BL (0-7) at the operand size. */
reg_slot:
        register_slot bx
        cmpb    $1, osz
        jne     .Lreg_slot_address
        high_byte_slot w, bx, .Lreg_slot_address   /* AH, CH, DH, BH */
.Lreg_slot_address:
        addw    $regs, REG_SLOT
        ret

/* 32-bit addressing by the r/m field in MODRM_BYTE: EA_LO = 0, AL = the
   r/m field; on to SIB at r/m 4, to BASE at any but 5, to ea_disp32 for
   [disp32] (mode 0); else ([ebp + disp]) on from here. */
        .macro  ea32_rm sib, base
        xorw    EA_LO, EA_LO
        movb    MODRM_BYTE, %al
        andb    $7, %al
        cmpb    $4, %al
        je      \sib
        cmpb    $5, %al
        jne     \base
        testb   $0xc0, MODRM_BYTE
        jz      ea_disp32               /* [disp32] */
        .endm

/* The SIB byte at GUEST_IP, after a ModR/M byte whose r/m is 4:
   EA_HI:EA_LO = the index times the scale, plus the base (add_base); on
   to NO_BASE without one (base 5 at mode 0, a disp32 instead). */
        .macro  sib_address no_base
        lodsb
        pushw   %ax
        reg_field_slot bl, bx           /* the index's slot */
        xorw    EA_HI, EA_HI
        cmpb    $ESP, %bl
        je      .Lsib_base\@            /* index 4: none */
        movw    regs(%bx), EA_LO
        movw    regs + 2(%bx), EA_HI
        andb    $0xc0, %al
.Lsib_scale\@:
        jz      .Lsib_base\@
        shlw    EA_LO
        rclw    EA_HI
        subb    $0x40, %al
        jmp     .Lsib_scale\@
.Lsib_base\@:
        popw    %ax
        andb    $7, %al
        cmpb    $5, %al
        jne     .Lsib_add_base\@
        testb   $0xc0, MODRM_BYTE
        jz      \no_base
.Lsib_add_base\@:
        call    add_base
        .endm

/* EA_HI:EA_LO += the displacement that the mode in MODRM_BYTE calls for:
   from AT, by the mode; from AT32, a disp32.  DONE, where the address is
   complete: ea_hi = its upper half, which must be 0 unless nofault. */
        .macro  displacement at, at32, done
\at:
        movb    MODRM_BYTE, %al
        andb    $0xc0, %al
        jz      \done
        cmpb    $0x40, %al
        jne     \at32
        lodsb
        cbw
        cwd
        addw    %ax, EA_LO
        adcw    %dx, EA_HI
        jmp     \done
\at32:
        lodsw
        addw    %ax, EA_LO
        lodsw
        adcw    %ax, EA_HI
\done:
        movw    EA_HI, ea_hi
        jcxz    .Lwithin_segment\@
        cmpb    $0, nofault
        jne     .Lwithin_segment\@
        jmp     fault_address
.Lwithin_segment\@:
        .endm

/* A memory operand begun: REG_SLOT kept on the stack for ea_done, DS
   the default segment, EA_HI = 0; on to ea32 with 67h. */
        .macro  ea_begin
        pushw   REG_SLOT
        movw    $S_DS, EA_SEGMENT
        xorw    EA_HI, EA_HI
        testb   $P_ASZ, pfx
        jnz     ea32
        .endm

/* 16-bit addressing: EA_LO = the sum of the two registers of the r/m
   field in AL (ea16_regs), and SS the default segment where one is BP. */
        .macro  ea16_pair
        movb    %al, %bl
        andw    $7, %bx
        shlw    %bx
        movw    ea16_regs(%bx), %dx
        movb    %dl, %bl
        movb    $0, %bh
        movw    regs(%bx), EA_LO
        movb    %dh, %bl
        addw    regs(%bx), EA_LO
        cmpb    $EBP, %dl
        jne     .Lea16_pair_done\@
        movw    $S_SS, EA_SEGMENT
.Lea16_pair_done\@:
        .endm

/* EA_LO += a 16-bit address's displacement, at mode 1 (AL = 40h) a
   disp8, else (mode 2) a disp16; on to ea_done. */
        .macro  ea16_displacement
        cmpb    $0x40, %al
        je      .Lea16_disp8\@
        lodsw
        addw    %ax, EA_LO
        jmp     ea_done
.Lea16_disp8\@:
        lodsb
        cbw
        addw    %ax, EA_LO
        jmp     ea_done
        .endm

/* EA_HI:EA_LO += register AL (0-7); ESP and EBP make SS the default
   segment. */
add_base:
        pushw   %bx
        movb    %al, %bl
        register_slot bx
        addw    regs(%bx), EA_LO
        adcw    regs + 2(%bx), EA_HI
        cmpb    $4, %al
        je      .Ladd_base_stack
        cmpb    $5, %al
        jne     .Ladd_base_done
.Ladd_base_stack:
        movw    $S_SS, EA_SEGMENT
.Ladd_base_done:
        popw    %bx
        ret

/* The two registers of each 16-bit r/m, as offsets in regs. */
ea16_regs:
        .byte   EBX, ESI, EBX, EDI, EBP, ESI, EBP, EDI
        .byte   ESI, ZERO, EDI, ZERO, EBP, ZERO, EBX, ZERO
