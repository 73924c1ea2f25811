/* Arithmetic and logic. */


/* aflags = the flags of a 32-bit result from those of its halves: BX
   (high half) and CX (low half). */
        .macro  combine_halves
        movw    %bx, %bp
        andw    %cx, %bp
        andw    $F_ZF, %bp              /* ZF: both halves zero */
        andw    $F_AF | F_PF, %cx       /* AF, PF: the low half's */
        andw    $~(F_ZF | F_AF | F_PF), %bx     /* CF, SF, OF: the high half's */
        orw     %cx, %bx
        orw     %bp, %bx
        movw    %bx, aflags
        .endm

/* 00-3D: the eight operations in their six forms. */
h_alu:  movb    opcode, %al
        reg_field_number cl             /* the operation */
#ifndef SMALL_INTERPRETER
        /* Two registers, the short way. */
        testb   $4, %al                 /* else an accumulator form */
        jnz     .Lalu_operand
        cmpb    $0xc0, (%si)
        jb      .Lalu_operand
/* AL = the opcode, CL = the operation, a ModR/M byte of mode 3 at SI. */
alu_pair:
        testb   $1, %al                 /* byte_if_even, in line */
        jnz     5f
        movb    $1, osz
        call    register_pair
        jmp     6f
5:      lodsb                           /* register_pair at 16 or 32 bits */
        reg_field_slot bl, bx
        register_slot ax
        movw    %ax, %di
6:
        cmpb    $6, %cl                 /* xor of a register with itself, */
        jne     3f                      /* the compiler's zeroing */
        cmpw    %bx, %di
        jne     3f
        movw    $F_IF_AND_BIT_1 | F_ZF | F_PF, aflags
        xorw    %ax, %ax
        movb    %al, regs(%di)
        cmpb    $1, osz
        je      4f
        movw    %ax, regs(%di)
        cmpb    $2, osz
        je      4f
        movw    %ax, regs + 2(%di)
4:      jmp     next
3:      testb   $2, opcode
        jz      2f
        xchgw   %bx, %di                /* reg = reg op r/m */
2:      movw    regs + 2(%bx), %bp
        movw    regs(%bx), %bx
        jmp     alu_registers
.Lalu_operand:
#endif
        call    byte_if_even
        andb    $7, %al
        cmpb    $4, %al
        jae     2f
        pushw   %ax
        pushw   %cx
        call    modrm
        popw    %cx
        popw    %ax
        testb   $2, %al
        jnz     1f
        call    rd                      /* r/m = r/m op reg */
        jmp     alu_src
1:      pushw   %bx                     /* reg = reg op r/m */
        call    load
        popw    %di
        pushw   %ds
        popw    %es
        jmp     alu_src
2:      call    imm                     /* accumulator = accumulator op imm */
        movw    $regs, %di
        pushw   %ds
        popw    %es
alu_src:
        movw    %ax, %bx
        movw    %dx, %bp
        call    alu
        jmp     next

/* 80, 81, 83: r/m = r/m op immediate. */
h_grp1:
#ifndef SMALL_INTERPRETER
        /* A register, the short way. */
        cmpb    $0xc0, (%si)
        jb      5f
        lodsb
        reg_field_number cl             /* the operation */
        register_slot ax
        movw    %ax, %di
        testb   $1, opcode
        jnz     4f
        movb    $1, osz                 /* 80: a byte register */
        high_byte_slot w, di, 2f        /* AH, CH, DH, BH */
        jmp     2f
4:      cmpb    $0x83, opcode
        je      2f
        call    imm
        jmp     3f
2:      call    imm8s                   /* at a byte, the byte is all */
3:      movw    %ax, %bx
        movw    %dx, %bp
        jmp     alu_registers
        /* A short operand (short_operand), the short way. */
5:      movb    (%si), %cl
        reg_field_number cl, cl         /* the operation */
        call    byte_if_even
        call    short_memory
        jc      .Limmediate_operand
        cmpb    $0x83, opcode
        je      6f
        call    imm
        jmp     7f
6:      call    imm8s
7:      movw    %ax, %bx
        movw    %dx, %bp
        call    alu
        jmp     next
/* Operation CL on the register at DI (an offset in regs) and BP:BX. */
alu_registers:
        addw    $regs, %di
        movw    (%di), %ax
        movw    2(%di), %dx
        xorb    %ch, %ch
        cmpb    $2, osz
        jne     7f
        shlw    %cx                     /* 16 bits: the 8086's own operation */
        shlw    %cx
        addw    $alu16, %cx
        call    *%cx
        pushfw
        popw    aflags
        cmpw    $alu16 + 4 * 7, %cx     /* stored but for cmp and test */
        jae     9f
        movw    %ax, (%di)
9:      jmp     next
7:      jb      8f
        pushw   %cx                     /* 32 bits: the halves' flags put together */
        shlw    %cx
        shlw    %cx
        shlw    %cx
        addw    $alu32, %cx
        call    *%cx
        pushfw
        popw    %bx
        combine_halves
        popw    %cx
        cmpb    $7, %cl
        jae     9b
        movw    %ax, (%di)
        movw    %dx, 2(%di)
        jmp     next
8:      shlw    %cx                     /* a byte: the 8086's own operation */
        shlw    %cx
        addw    $alu8, %cx
        call    *%cx
        pushfw
        popw    aflags
        cmpw    $alu8 + 4 * 7, %cx
        jae     9b
        movb    %al, (%di)
        jmp     next
.Limmediate_operand:
#endif
        call    byte_if_even
        call    modrm
        cmpb    $0x83, opcode
        je      1f
        call    imm
        jmp     2f
1:      call    imm8s
2:      movb    regf, %cl
        jmp     alu_src

/* 84, 85, A8, A9, F6/0, F7/0: the flags of AND. */
h_test:
#ifndef SMALL_INTERPRETER
        movb    opcode, %al             /* two registers, the short way */
        cmpb    $0xa8, %al
        jae     4f
        cmpb    $0xc0, (%si)
        jb      4f
        movb    $8, %cl
        jmp     alu_pair
4:
#endif
        call    byte_if_even
        movb    opcode, %al
        cmpb    $0xa8, %al
        jae     1f
        call    modrm
        call    rd
        jmp     3f
1:      cmpb    $0xf6, %al
        jae     2f
        call    imm
        movw    $regs, %di
        pushw   %ds
        popw    %es
        jmp     3f
2:      call    modrm
        call    imm
3:      movb    $8, %cl
        jmp     alu_src


/* Operation CL (0-7: add or adc sbb and sub xor cmp; 8: test) on the
   operand at ES:DI and BP:BX, the result stored but for cmp and test.
   alu_values: with the operand's value already in DX:AX. */
alu:    pushw   %cx
        call    load
        popw    %cx
alu_values:
        xorb    %ch, %ch
        pushw   %cx
        cmpb    $4, osz
        je      2f
        shlw    %cx
        shlw    %cx
        addw    $alu16, %cx
        cmpb    $1, osz
        jne     1f
        addw    $alu8 - alu16, %cx
1:      call    *%cx
        pushfw
        popw    aflags
        jmp     3f
2:      shlw    %cx
        shlw    %cx
        shlw    %cx
        addw    $alu32, %cx
        call    *%cx                    /* CX = the low half's flags */
        pushfw
        popw    %bx
#ifdef SMALL_INTERPRETER
        call    combine
#else
        combine_halves
#endif
3:      popw    %cx
        cmpb    $7, %cl
        jae     4f
        call    store
4:      ret

combine:
        combine_halves
        ret

/* The guest's 16-bit registers, DS, ES and the flags in AX (IF set) into
   the processor's own, for a call that leaves the interpreter. */
        .macro  load_guest_registers
        orw     $F_IF_AND_BIT_1, %ax
        pushw   %ax
        pushw   sregs + S_DS
        movw    sregs + S_ES, %es
        movw    regs + EBX, %bx
        movw    regs + ECX, %cx
        movw    regs + EDX, %dx
        movw    regs + EBP, %bp
        movw    regs + ESI, %si
        movw    regs + EDI, %di
        movw    regs + EAX, %ax
        popw    %ds
        popfw
        .endm

/* The operations, one stub each, 4 bytes at 8 and 16 bits, 8 at 32:
   DX:AX op BP:BX, the flags the 8086's (at 32 bits CX = the low half's).
   Only adc and sbb read a flag: their stubs load the guest's first. */
        .macro  alu8_op lo
        \lo     %bl, %al
        ret
        nop
        .endm
        .macro  alu16_op lo
        \lo     %bx, %ax
        ret
        nop
        .endm
        .macro  alu32_op lo, hi
        \lo     %bx, %ax
        pushfw
        popw    %cx
        \hi     %bp, %dx
        ret
        nop
        .endm
        .macro  with_carry target, bytes
        .byte   0xeb, \target - .Lcarry\@    /* jmp short */
.Lcarry\@:
        .rept   \bytes - 2
        nop
        .endr
        .endm
adcb_carry:
        pushw   aflags
        popfw
        adcb    %bl, %al
        ret
sbbb_carry:
        pushw   aflags
        popfw
        sbbb    %bl, %al
        ret
adcw_carry:
        pushw   aflags
        popfw
        adcw    %bx, %ax
        ret
sbbw_carry:
        pushw   aflags
        popfw
        sbbw    %bx, %ax
        ret
alu8:   alu8_op addb
        alu8_op orb
        with_carry adcb_carry, 4
        with_carry sbbb_carry, 4
        alu8_op andb
        alu8_op subb
        alu8_op xorb
        alu8_op subb
        alu8_op andb
alu16:  alu16_op addw
        alu16_op orw
        with_carry adcw_carry, 4
        with_carry sbbw_carry, 4
        alu16_op andw
        alu16_op subw
        alu16_op xorw
        alu16_op subw
        alu16_op andw
alu32:  alu32_op addw, adcw
        alu32_op orw, orw
        with_carry adc32_carry, 8
        with_carry sbb32_carry, 8
        alu32_op andw, andw
        alu32_op subw, sbbw
        alu32_op xorw, xorw
        alu32_op subw, sbbw
        alu32_op andw, andw
        .if     alu16 - alu8 != 36 || alu32 - alu16 != 36 || . - alu32 != 72
        .error  "ALU stubs are not 4 and 8 bytes long"
        .endif
adc32_carry:
        pushw   aflags
        popfw
        alu32_op adcw, adcw
sbb32_carry:
        pushw   aflags
        popfw
        alu32_op sbbw, sbbw

/* 40-4F, FE/0-1, FF/0-1: inc and dec, CF kept. */
h_incdec_reg:
#ifndef SMALL_INTERPRETER
        movb    opcode, %bl             /* the short way, CF kept */
        register_slot bx
        movw    $1, %ax
        cmpb    $4, osz
        je      4f
        testb   $8, opcode              /* 16 bits: the 8086's own */
        pushw   aflags                  /* the guest's CF, for after the test */
        jnz     2f
        popfw
        incw    regs(%bx)
        jmp     3f
2:      popfw
        decw    regs(%bx)
3:      pushfw
        popw    aflags
        jmp     next
4:      testb   $8, opcode              /* 32 bits: low half, then high */
        jnz     5f
        addw    %ax, regs(%bx)
        pushfw
        popw    %cx
        adcw    $0, regs + 2(%bx)
        jmp     6f
5:      subw    %ax, regs(%bx)
        pushfw
        popw    %cx
        sbbw    $0, regs + 2(%bx)
6:      pushfw
        popw    %bx
        movw    aflags, %ax
        combine_halves
        andw    $F_CF, %ax              /* CF as it was */
        andb    $F_NOT_CF, aflags
        orw     %ax, aflags
        jmp     next
#else
        movb    opcode, %al
        call    reg_operand
        jmp     .Lincdec_operation
#endif
h_incdec:
        call    byte_if_even
        call    modrm
.Lincdec_operation:      movb    $0, %cl                 /* add */
        movb    opcode, %al
        cmpb    $0x48, %al
        jb      2f
        cmpb    $0x50, %al
        jb      3f
        testb   $1, regf
        jz      2f
3:      movb    $5, %cl                 /* sub */
2:      movw    $1, %bx
        xorw    %bp, %bp
        pushw   aflags
        call    alu
        popw    %ax
        andw    $F_CF, %ax
        andw    $F_NOT_CF, aflags
        orw     %ax, aflags
        jmp     next

#ifndef SMALL_INTERPRETER
/* F6/2, F7/2: not.  F6/3, F7/3: neg. */
h_not:  call    byte_if_even
        call    modrm
        call    load
        notw    %ax
        notw    %dx
        call    store
        jmp     next
h_neg:  call    byte_if_even
        call    modrm
        call    load
        movw    %ax, %bx
        movw    %dx, %bp
        xorw    %ax, %ax
        xorw    %dx, %dx
        movb    $5, %cl
        call    alu_values
        jmp     next

#endif
