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
/* 70-7F and 0F 80-8F: an entry for each condition, where the table sends
   its opcode: the guest's flags loaded for the 8086's own jcc to TAKEN,
   else a jump to FAILS.  The two sit among the entries, so that the
   short jumps of all of them reach. */
        .macro  jcc_entry kind, k, taken, fails
.L\kind\()_\k:
        pushw   aflags
        popfw
        .byte   0x70 + \k, \taken - (.L\kind\()_\k + 7)
        .byte   0xeb, \fails - (.L\kind\()_\k + 9)
        .endm
h_jcc8:
        .irp    k, 0, 1, 2, 3, 4, 5, 6, 7
        jcc_entry jcc8, \k, jcc8_taken, jcc8_fails
        .endr
/* Taken: IP moves by the rel8.  At 16 bits it wraps at 64 KB; at 32 bits
   (a form the compiler never gives) past FFFFh or below 0 is beyond CS's
   limit.  BH is 0 here, BX being the opcode times two. */
jcc8_taken:
        lodsb
        cbw
        addw    %ax, %si
        adcb    %bh, %ah                /* 0 unless it went past either end */
        jnz     jump8_wrapped
        jmp     next
jcc8_fails:
        incw    %si
        jmp     next
        .irp    k, 8, 9, 10, 11, 12, 13, 14, 15
        jcc_entry jcc8, \k, jcc8_taken, jcc8_fails
        .endr
        .if     .Ljcc8_1 - .Ljcc8_0 != 9 || .Ljcc8_15 - .Ljcc8_14 != 9
        .error  "jcc8 entries are not 9 bytes long"
        .endif
h_jmp_short:                            /* EB: as a taken 70-7F */
        lodsb
        cbw
        addw    %ax, %si
        adcb    $0, %ah
        jnz     jump8_wrapped
        jmp     next
jump8_wrapped:
        cmpb    $4, osz
        je      beyond_cs
        jmp     next

h_jcc:                                  /* 0F 80-8F */
        .irp    k, 0, 1, 2, 3, 4, 5, 6, 7
        jcc_entry jcc, \k, jcc_taken, jcc_fails
        .endr
/* Taken, and E9: IP moves by the rel16 or rel32. */
h_jmp:
jcc_taken:
        lodsw
        cmpb    $4, osz
        je      jump32
        addw    %ax, %si
        jmp     next
jcc_fails:
        movb    osz, %al                /* the rel16's or rel32's bytes passed */
        cbw
        addw    %ax, %si
        jmp     next
        .irp    k, 8, 9, 10, 11, 12, 13, 14, 15
        jcc_entry jcc, \k, jcc_taken, jcc_fails
        .endr
        .if     .Ljcc_1 - .Ljcc_0 != 9 || .Ljcc_15 - .Ljcc_14 != 9
        .error  "jcc entries are not 9 bytes long"
        .endif
jump32:                                 /* AX = the rel32's low half, SI at its high half */
        xchgw   %ax, %dx
        lodsw
        addw    %si, %dx
        adcw    $0, %ax                 /* the target's high half: 0 within CS */
        jnz     beyond_cs
        movw    %dx, %si
        jmp     next
#else
h_jcc:                                  /* 0F 80-8F, 70-7F */
        movb    opcode, %al
        call    condition
        pushw   %ax
        cmpb    $0x80, opcode
        jae     1f
        call    imm8s
        jmp     2f
1:      call    imm
2:      popw    %cx
        testb   %cl, %cl
        jnz     jump_by
        jmp     next
h_jmp_short:                            /* EB */
        call    imm8s
        jmp     jump_by
h_jmp:  call    imm                     /* E9 */
/* IP += DX:AX, a 32-bit target checked first. */
jump_by:
        call    target_check
        addw    %ax, %si
        jmp     next
#endif
h_setcc:                                /* 0F 90-9F */
        movb    $1, osz
        call    modrm
        movb    opcode, %al
        call    condition
        call    store
        jmp     next
/* A jump, call or return to an IP beyond FFFFh, which only a 32-bit one
   can name, ends the program as an access beyond the segment does: the
   386 faults there, at CS's limit.  The 386 checks the target before it
   pushes a call's return address, and only a jump that is taken. */
beyond_cs:
        jmp     fault_address

/* At 32 bits a jump or call to SI + DX:AX beyond FFFFh ends the program;
   DX is 0 after it then. */
target_check:
        cmpb    $4, osz
        jne     1f
        movw    %si, %cx
        addw    %ax, %cx
        adcw    $0, %dx
        jnz     beyond_cs
1:      ret

h_call:                                 /* E8 */
#ifndef SMALL_INTERPRETER
        cmpb    $4, osz                 /* the compiler's 32-bit call, in line */
        jne     1f
        lodsw                           /* rel32 */
        xchgw   %ax, %dx
        lodsw
        xchgw   %ax, %si                /* AX = the return address */
        addw    %ax, %dx                /* DX = the target's low half, */
        adcw    $0, %si                 /* SI its high half: 0 within CS */
        jnz     beyond_cs
        xchgw   %dx, %si                /* DX:AX pushed, then on to the target */
        movw    $next, %bp
        jmp     push_dword
1:
#endif
        call    imm
        call    target_check
        xchgw   %ax, %si                /* AX = the return address, */
        addw    %ax, %si                /* SI = the target; DX is 0 */
        call    push_value
        jmp     next
h_call_rm:                              /* FF/2 */
        call    modrm
        call    load
        orw     %dx, %dx                /* a 32-bit IP beyond FFFFh */
        jnz     beyond_cs
        xchgw   %ax, %si                /* AX = the return address, DX 0 */
        call    push_value
        jmp     next
h_jmp_rm:                               /* FF/4 */
        call    modrm
        call    load
        orw     %dx, %dx
        jnz     beyond_cs
        movw    %ax, %si
        jmp     next
h_ret:                                  /* C3 */
#ifndef SMALL_INTERPRETER
        cmpb    $4, osz                 /* the compiler's 32-bit return, the short way */
        jne     1f
        call    pop_dword
        orw     %dx, %dx                /* a 32-bit IP beyond FFFFh */
        jnz     beyond_cs
        movw    %ax, %si
        jmp     next
1:      call    pop_value               /* DX 0 at 16 bits */
        movw    %ax, %si
        jmp     next
h_ret_imm:                              /* C2 */
        lodsw
        xchgw   %ax, %cx
#else
        xorw    %cx, %cx                /* C3, C2 */
        cmpb    $0xc2, opcode
        jne     1f
        lodsw
        movw    %ax, %cx
1:
#endif
        pushw   %cx
        call    pop_value
        orw     %dx, %dx
        jnz     beyond_cs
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
