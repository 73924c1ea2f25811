/* The full interpreter's ModR/M decoder (modrm.S says what it gives),
   the compiler's commonest forms tried first, and its short paths for
   the handlers of the commonest instructions. */


modrm:  lodsb
        movb    %al, MODRM_BYTE
        reg_field_slot bl, bx           /* reg_slot of the reg field, in line */
        movb    %bl, %cl
        shrb    %cl
        shrb    %cl
        movb    %cl, regf               /* the slot over four */
        cmpb    $1, osz
        jne     .Lreg_address
        high_byte_slot b, bl, .Lreg_address     /* AH, CH, DH, BH */
.Lreg_address:
        addw    $regs, REG_SLOT
        cmpb    $0xc0, %al
        jb      .Lmemory
        movw    %ax, OPERAND            /* and of the r/m field */
        register_slot di
        cmpb    $1, osz
        jne     .Lrm_address
        high_byte_slot w, di, .Lrm_address
.Lrm_address:
        addw    $regs, OPERAND
        pushw   %ds
        popw    %es
        ret
.Lmemory:
        ea_begin
        /* 16-bit addressing: two registers (or one and ZERO) and a
           displacement, or [disp16] alone. */
        movb    %al, %bl                /* [disp16] first, the compiler's globals */
        andb    $MOD_AND_RM, %bl
        cmpb    $6, %bl
        jne     .Lea16_registers
        lodsw
        movw    %ax, EA_LO
        jmp     ea_done
.Lea16_registers:
        ea16_pair
        andb    $0xc0, %al
        jz      ea_done                 /* mode 0: [disp16] went first */
        ea16_displacement

        /* 32-bit addressing: base + index * scale + displacement.  The
           compiler's frame operands, [ebp + disp] and [esp + disp] (SIB
           24h), go the short way. */
ea32:   movb    MODRM_BYTE, %al         /* [ebp + disp8] first, the commonest */
        andb    $MOD_AND_RM, %al
        cmpb    $0x45, %al
        jne     .Lea32_general
        lodsb
        cbw
        cwd
        movw    regs + EBP, EA_LO
        movw    regs + EBP + 2, EA_HI
        addw    %ax, EA_LO
        adcw    %dx, EA_HI
        movw    $S_SS, EA_SEGMENT
        jmp     ea_done
.Lea32_general:
        ea32_rm .Lsib, .Lbase
        movw    regs + EBP, EA_LO       /* [ebp + disp32] */
        movw    regs + EBP + 2, EA_HI
        movw    $S_SS, EA_SEGMENT
        jmp     ea_disp
.Lbase: movb    %al, %bl                /* a base register but ESP and EBP: DS */
        register_slot bx
        movw    regs(%bx), EA_LO
        movw    regs + 2(%bx), EA_HI
        jmp     ea_disp
.Lsib:  cmpb    $0x24, (GUEST_IP)       /* [esp + disp]: SIB 24h */
        jne     .Lsib_byte
        testb   $0xc0, MODRM_BYTE
        jz      .Lsib_byte
        incw    GUEST_IP
        movw    regs + ESP, EA_LO
        movw    regs + ESP + 2, EA_HI
        movw    $S_SS, EA_SEGMENT
        jmp     ea_disp
.Lsib_byte:
        sib_address ea_disp32
        displacement ea_disp, ea_disp32, ea_done
        testb   $P_SEGMENT, pfx         /* ES = the default segment, else the override's */
        jnz     .Lsegment_override
        movw    %ds:sregs(EA_SEGMENT), %es
        popw    REG_SLOT
        ret
.Lsegment_override:
        movb    pfx, %bl
        andw    $6, %bx
        movw    sregs(%bx), %es
        popw    REG_SLOT
        ret

/* The two registers of a ModR/M byte at GUEST_IP of mode 3, at the
   operand size, as offsets in regs: BX, the reg field's; DI, the r/m
   field's. */
register_pair:
        lodsb
        reg_field_slot bl, bx
        register_slot ax
        movw    %ax, %di
        cmpb    $1, osz
        jne     .Lpair_done
        high_byte_slot b, bl, .Lpair_rm /* AH, CH, DH, BH */
.Lpair_rm:
        high_byte_slot w, di, .Lpair_done
.Lpair_done:
        ret

/* A fast path beside modrm for the compiler's commonest memory operands,
   at 16 or 32 bits: with 67h and no other prefix but 66h, a base register
   and a displacement of none, 8 or 32 bits, [esp ...] by its SIB byte
   24h; with no prefix but 66h, a global, [disp16].  Most of the guest's
   loads and stores are these; the handlers of mov, movzx, movsx, lea and
   80-83 take them here and make the access in line, without modrm's
   general work (the saves, regf, the segment looked up) or load and
   store.  Without it the installer's run from five diskettes takes 8%
   more 8086 cycles (tools/clock-model).  CF clear, REG_SLOT = the reg
   field's register, DX:DI = the operand's address, EA_SEGMENT = its
   segment's offset in sregs; else CF set and nothing read. */
short_operand:
        movb    (GUEST_IP), %al
        andb    $MOD_AND_RM, %al
        cmpb    $P_ASZ, pfx
        je      .Lshort_ea32
        cmpb    $0, pfx
        jne     .Lshort_none
        cmpb    $6, %al                 /* [disp16] */
        jne     .Lshort_none
        lodsb
        reg_field_slot bl, bx
        addw    $regs, REG_SLOT
        lodsw
        xchgw   %ax, %di
        xorw    %dx, %dx
        movw    $S_DS, EA_SEGMENT
        clc
        ret
.Lshort_ea32:
        cmpb    $0x44, %al              /* [esp + disp8] first, the commonest */
        jne     .Lshort_base
        cmpb    $0x24, 1(GUEST_IP)
        jne     .Lshort_none
.Lshort_esp:
        movw    $regs + ESP, %di        /* [esp ...]: SIB 24h */
        movw    $S_SS, EA_SEGMENT
        lodsb
        incw    GUEST_IP
        jmp     .Lshort_reg
.Lshort_base:
        cmpb    $0xc0, %al
        jae     .Lshort_none            /* a register */
        movb    %al, %bl
        andw    $7, %bx
        cmpb    $4, %bl
        jne     .Lshort_not_esp
        cmpb    $0x24, 1(GUEST_IP)      /* [esp] and [esp + disp32] */
        je      .Lshort_esp
        jmp     .Lshort_none
.Lshort_not_esp:
        cmpb    $5, %bl
        jne     .Lshort_ds
        cmpb    $5, %al                 /* [disp32]: not here */
        je      .Lshort_none
        movw    $S_SS, EA_SEGMENT       /* [ebp ...] */
        jmp     .Lshort_base_slot
.Lshort_ds:
        movw    $S_DS, EA_SEGMENT       /* another base register */
.Lshort_base_slot:
        shlw    %bx
        shlw    %bx
        leaw    regs(%bx), %di
        lodsb
.Lshort_reg:
        reg_field_slot bl, bx
        addw    $regs, REG_SLOT
        testb   $0xc0, %al
        jz      .Lshort_disp0
        js      .Lshort_disp32
        lodsb                           /* disp8 */
        cbw
        cwd
        jmp     .Lshort_add
.Lshort_disp32:
        lodsw
        xchgw   %ax, %dx
        lodsw
        xchgw   %ax, %dx
        jmp     .Lshort_add
.Lshort_disp0:
        xorw    %ax, %ax
        cwd
.Lshort_add:
        addw    (%di), %ax              /* the base register's value */
        adcw    2(%di), %dx
        movw    %ax, %di
        clc
        ret
.Lshort_none:
        stc
        ret

/* A short operand (short_operand) at ES:DI, checked as load and store
   check theirs. */
short_memory:
        call    short_operand
        jc      .Lshort_memory_done
        movw    %ds:sregs(EA_SEGMENT), %es
        testw   %dx, %dx
        jnz     .Lshort_memory_beyond
        within_segment 4, .Lshort_memory_fits
        cmpb    $2, osz
        ja      .Lshort_memory_beyond   /* a dword beyond the end */
        jb      .Lshort_memory_fits     /* a byte fits anywhere */
        past_segment_end 2, .Lshort_memory_beyond
.Lshort_memory_fits:
        clc
.Lshort_memory_done:
        ret
.Lshort_memory_beyond:
        jmp     fault_address
