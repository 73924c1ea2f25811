/* Jumps, calls and returns. */


/* AL = 1 when condition AL (0-15, as in 70-7F) holds, else 0. */
condition:
        andw    $15, %ax
        shlw    %ax
        shlw    %ax
        addw    $conditions, %ax
        movw    %ax, %bx
        pushw   aflags
        popfw
        jmp     *%bx
        /* For each condition: j<cc> to `holds`, else jmp to `fails`. */
conditions:
        .set    k, 0
        .rept   16
        .byte   0x70 + k, 62 - 4 * k, 0xeb, 63 - 4 * k
        .set    k, k + 1
        .endr
holds:  movb    $1, %al
        ret
fails:  movb    $0, %al
        ret
        .if     holds - conditions != 64 || fails - holds != 3
        .error  "condition stubs misplaced"
        .endif

#ifndef SMALL_INTERPRETER
/* 70-7F: an entry for each condition, where the table sends its opcode:
   the guest's flags loaded for the 8086's own jcc to jcc8_taken, else a
   jump to jcc8_fails.  The two sit among the entries, so that the short
   jumps of all of them reach. */
        .macro  jcc8_entry k
.Ljcc8_\k:
        pushw   aflags
        popfw
        .byte   0x70 + \k, jcc8_taken - (.Ljcc8_\k + 7)
        .byte   0xeb, jcc8_fails - (.Ljcc8_\k + 9)
        .endm
h_jcc8:
        .irp    k, 0, 1, 2, 3, 4, 5, 6, 7
        jcc8_entry \k
        .endr
jcc8_taken:
        lodsb
        cbw
        addw    %ax, %si
        jmp     next
jcc8_fails:
        incw    %si
        jmp     next
        .irp    k, 8, 9, 10, 11, 12, 13, 14, 15
        jcc8_entry \k
        .endr
        .if     .Ljcc8_1 - .Ljcc8_0 != 9 || .Ljcc8_15 - .Ljcc8_14 != 9
        .error  "jcc8 entries are not 9 bytes long"
        .endif
#endif

h_jcc:                                  /* 0F 80-8F; 70-7F too in the small interpreter */
        movb    opcode, %al
        call    condition
#ifdef SMALL_INTERPRETER
        pushw   %ax
        cmpb    $0x80, opcode
        jae     1f
        call    imm8s
        jmp     2f
1:      call    imm
2:      popw    %cx
#else
        pushw   %ax                     /* rel16 or rel32 */
        call    imm
        popw    %cx
#endif
        testb   %cl, %cl
        jz      3f
        addw    %ax, %si
3:      jmp     next
h_setcc:                                /* 0F 90-9F */
        movb    $1, osz
        call    modrm
        movb    opcode, %al
        call    condition
        call    store
        jmp     next
h_jmp_short:                            /* EB */
        call    imm8s
        addw    %ax, %si
        jmp     next
h_jmp:  call    imm                     /* E9 */
        addw    %ax, %si
        jmp     next
h_call:                                 /* E8 */
#ifndef SMALL_INTERPRETER
        cmpb    $4, osz                 /* the compiler's 32-bit call, in line */
        jne     1f
        lodsw                           /* rel32: its low half is the IP's */
        incw    %si
        incw    %si
        xchgw   %ax, %si                /* the return address pushed, */
        addw    %ax, %si                /* the IP moved on first */
        xorw    %dx, %dx
        jmp     push_dword
1:
#endif
        call    imm
        pushw   %ax
        movw    %si, %ax
        xorw    %dx, %dx
        call    push_value
        popw    %ax
        addw    %ax, %si
        jmp     next
h_call_rm:                              /* FF/2 */
        call    modrm
        call    load
        pushw   %ax
        movw    %si, %ax
        xorw    %dx, %dx
        call    push_value
        popw    %si
        jmp     next
h_jmp_rm:                               /* FF/4 */
        call    modrm
        call    load
        movw    %ax, %si
        jmp     next
h_ret:                                  /* C3, C2 */
#ifndef SMALL_INTERPRETER
        cmpb    $0xc3, opcode
        jne     2f
        cmpb    $4, osz                 /* the compiler's 32-bit return, in line */
        jne     3f
        guest_stack_top
        past_segment_end 4, 4f
        movw    %es:(%di), %si
        addw    $4, regs + ESP
        jmp     next
4:      jmp     stack_fault
3:      call    pop_value
        movw    %ax, %si
        jmp     next
2:
#endif
        xorw    %cx, %cx
        cmpb    $0xc2, opcode
        jne     1f
        lodsw
        movw    %ax, %cx
1:      pushw   %cx
        call    pop_value
        movw    %ax, %si
        popw    %cx
        addw    %cx, regs + ESP
        jmp     next
h_leave:                                /* C9 */
        movw    regs + EBP, %ax
        movw    %ax, regs + ESP
        call    pop_value
        movw    $regs + EBP, %bx
        call    wr
        jmp     next
