/* Moves, the compiler's commonest forms the short way. */


#ifndef SMALL_INTERPRETER
/* The compiler's commonest move, of one 16- or 32-bit register to
   another, the short way, from SOURCE's slot to DESTINATION's: CX or AX,
   the slots of the ModR/M byte's reg and r/m fields. */
        .macro  mov_reg source, destination
        lodsb
        reg_field_slot cl, cx           /* CX = the reg field's slot */
        register_slot ax                /* AX = the r/m field's */
        movw    %\source, %bx
        movw    %\destination, %di
        movw    regs(%bx), %ax
        movw    %ax, regs(%di)
        cmpb    $2, osz
        je      9f
        movw    regs + 2(%bx), %ax
        movw    %ax, regs + 2(%di)
9:      jmp     next
        .endm

h_mov_rm_r8:                            /* 88 */
        movb    $1, osz
        cmpb    $0xc0, (%si)            /* two byte registers, the short way */
        jb      .Lmov_rm_r_operand
        call    register_pair
        movb    regs(%bx), %al
        movb    %al, regs(%di)
        jmp     next
#endif
h_mov_rm_r:                             /* 89; 88 in the small interpreter */
#ifndef SMALL_INTERPRETER
        cmpb    $0xc0, (%si)
        jb      2f
        mov_reg cx, ax
2:      call    short_memory
        jc      .Lmov_rm_r_operand
        movw    (%bx), %ax
        movw    %ax, %es:(%di)
        cmpb    $2, osz
        je      3f
        movw    2(%bx), %ax
        movw    %ax, %es:2(%di)
3:      jmp     next
.Lmov_rm_r_operand:
#endif
        call    byte_if_even
        call    modrm
        call    rd
        call    store
        jmp     next
#ifndef SMALL_INTERPRETER
h_mov_r_rm8:                            /* 8A */
        movb    $1, osz
        cmpb    $0xc0, (%si)
        jb      .Lmov_r_rm_operand
        call    register_pair
        movb    regs(%di), %al
        movb    %al, regs(%bx)
        jmp     next
#endif
h_mov_r_rm:                             /* 8B; 8A in the small interpreter */
#ifndef SMALL_INTERPRETER
        cmpb    $0xc0, (%si)
        jb      2f
        mov_reg ax, cx
2:      call    short_memory            /* the compiler's load of a local */
        jc      .Lmov_r_rm_operand
        movw    %es:(%di), %ax
        movw    %ax, (%bx)
        cmpb    $2, osz
        je      3f
        movw    %es:2(%di), %ax
        movw    %ax, 2(%bx)
3:      jmp     next
.Lmov_r_rm_operand:
#endif
        call    byte_if_even
        call    modrm
        call    load
        call    wr
        jmp     next
#ifndef SMALL_INTERPRETER
h_xchg:                                 /* 86, 87 */
        call    byte_if_even
        call    modrm
        call    load
        pushw   %dx
        pushw   %ax
        call    rd
        call    store
        popw    %ax
        popw    %dx
        call    wr
        jmp     next
h_xchg_ax:                              /* 91-97 */
        movb    opcode, %bl
        call    reg_slot
        movw    (%bx), %ax
        xchgw   %ax, regs + EAX
        movw    %ax, (%bx)
        cmpb    $4, osz
        jne     1f
        movw    2(%bx), %ax
        xchgw   %ax, regs + EAX + 2
        movw    %ax, 2(%bx)
1:      jmp     next
#endif
h_mov_r_imm:                            /* B0-BF */
        movb    opcode, %bl
        testb   $8, %bl
#ifndef SMALL_INTERPRETER
        jz      2f                      /* a word or dword, the short way */
        register_slot bx
        lodsw
        movw    %ax, regs(%bx)
        cmpb    $2, osz
        je      3f
        lodsw
        movw    %ax, regs + 2(%bx)
3:      jmp     next
2:
#else
        jnz     1f
#endif
        movb    $1, osz
1:      call    reg_slot
        call    imm
        call    wr
        jmp     next
h_mov_rm_imm:                           /* C6/0, C7/0 */
        call    byte_if_even
        call    modrm
        call    imm
        call    store
        jmp     next
h_mov_moffs:                            /* A0-A3 */
        call    byte_if_even
        lodsw
        movw    %ax, %di
        testb   $P_ASZ, pfx
        jz      1f
        lodsw
        testw   %ax, %ax
        jz      1f
        jmp     fault_address
1:      movb    pfx, %bl
        testb   $P_SEGMENT, %bl
        jnz     2f
        movb    $S_DS, %bl
2:      andw    $6, %bx
        movw    sregs(%bx), %es
        movw    $regs, %bx
        testb   $2, opcode
        jnz     3f
        call    load
        call    wr
        jmp     next
3:      call    rd
        call    store
        jmp     next
h_mov_from_sreg:                        /* 8C */
        movb    $2, osz
        call    modrm
        movb    regf, %bl
        andw    $3, %bx
        shlw    %bx
        movw    sregs(%bx), %ax
        call    store
        jmp     next
h_mov_to_sreg:                          /* 8E */
        movb    $2, osz
        call    modrm
        call    load
        movb    regf, %bl
        andw    $3, %bx
        shlw    %bx
        jmp     set_sreg
h_lea:                                  /* 8D */
#ifndef SMALL_INTERPRETER
        call    short_operand           /* a local's or a global's address */
        jc      1f
        movw    %di, %ax
        call    wr
        jmp     next
1:
#endif
        movb    $1, nofault
        call    modrm
        movb    $0, nofault
        movw    %di, %ax
        movw    ea_hi, %dx
        call    wr
        jmp     next
h_movx:                                 /* 0F B6, B7, BE, BF */
#ifndef SMALL_INTERPRETER
        movb    opcode, %cl
        cmpb    $0xc0, (%si)            /* from a register, the short way */
        jb      5f
        lodsb
        reg_field_slot bl, bx           /* BX = the reg field's slot */
        register_slot ax
        xchgw   %ax, %di                /* DI = the r/m field's */
        testb   $1, %cl
        jz      1f
        movw    regs(%di), %ax          /* a word */
        jmp     3f
1:      high_byte_slot w, di, 2f        /* a byte: AH, CH, DH, BH */
2:      movb    regs(%di), %al
7:      cbw                             /* AL, or AX: extended as the opcode says */
        testb   $8, %cl
        jnz     3f
        xorb    %ah, %ah
3:      cwd
        testb   $8, %cl
        jnz     4f
        xorw    %dx, %dx
4:      movw    %ax, regs(%bx)
        cmpb    $2, osz
        je      6f
        movw    %dx, regs + 2(%bx)
6:      jmp     next
        /* From a short operand (short_operand), the short way. */
5:      call    short_operand
        jc      12f
        subw    $regs, %bx
        movw    %ds:sregs(%bp), %es
        testw   %dx, %dx
        jnz     10f
        testb   $1, %cl
        jz      11f
        past_segment_end 2, 10f
        movw    %es:(%di), %ax
        jmp     3b
11:     movb    %es:(%di), %al
        jmp     7b
10:     jmp     fault_address
12:
#endif
        movb    osz, %al
        pushw   %ax
        movb    $1, %al
        testb   $1, opcode
        jz      1f
        movb    $2, %al
1:      movb    %al, osz
        call    modrm
        call    load
        testb   $8, opcode
        jz      3f
        cmpb    $1, osz
        jne     2f
        cbw
2:      cwd
3:      popw    %cx
        movb    %cl, osz
        movb    regf, %bl
        call    reg_slot
        call    wr
        jmp     next
#ifndef SMALL_INTERPRETER
h_cbw:  cmpb    $4, osz                 /* 98 */
        je      1f
        movb    regs + EAX, %al
        cbw
        movw    %ax, regs + EAX
        jmp     next
1:      movw    regs + EAX, %ax
        cwd
        movw    %dx, regs + EAX + 2
        jmp     next
h_cwd:  movw    regs + EAX, %ax         /* 99 */
        cmpb    $4, osz
        jne     1f
        movw    regs + EAX + 2, %ax
        cwd
        movw    %dx, regs + EDX + 2
1:      cwd
        movw    %dx, regs + EDX
        jmp     next

#endif
