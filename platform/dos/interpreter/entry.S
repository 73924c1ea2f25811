/* Entry, the main loop, dispatch and the prefixes. */


/* From crt0.S: SI = the guest's first IP, SP = its SP, CS = DS = ES = SS. */
        .globl  interpreter_start
interpreter_start:
        movw    %sp, %dx
        movw    $stack_top, %sp
        movw    $state, %di
        movw    $state_end - state, %cx
        xorb    %al, %al
        rep     stosb
        movw    %dx, regs + ESP
        movw    $__stack_bottom, stack_floor
#ifdef COUNT_INSTRUCTIONS
        movw    %dx, lowest_sp
#endif
        movw    %cs, %ax
        movw    %ax, sregs + S_ES
        movw    %ax, sregs + S_CS
        movw    %ax, sregs + S_SS
        movw    %ax, sregs + S_DS
        movw    $F_IF_AND_BIT_1, aflags
        movw    $F_IF, sflags           /* the guest starts with IF set, as DOS starts it */

next:   movw    %si, insn_ip
#ifdef COUNT_INSTRUCTIONS
        addw    $1, count
        adcw    $0, count + 2
#endif
        movw    $0x0200, pfx            /* pfx = none, osz = 2 */
fetch:  lodsb
        movb    %al, opcode
        movb    %al, %bl
        xorb    %bh, %bh
#ifdef SMALL_INTERPRETER
        movb    optable(%bx), %bl
dispatch:
        testb   $0x80, %bl
        jnz     1f
        shlw    %bx
        jmp     *handlers(%bx)
        /* A group: the ModR/M byte's reg field picks the member. */
1:      andb    $0x7f, %bl
        movb    $3, %cl
        shlw    %cl, %bx
        movb    (%si), %al
        reg_field_number al             /* the member */
        xorb    %ah, %ah
        addw    %ax, %bx
        movb    grptable(%bx), %bl
        xorb    %bh, %bh
        shlw    %bx
        jmp     *handlers(%bx)
#else
        /* A table of handlers' addresses, one word an opcode: the small
           interpreter has a byte an opcode and a table of handlers
           instead, about 400 bytes less and slower.  A one-byte
           opcode's handler starts with AL = the opcode and BX = the
           opcode times two, here and after a prefix (h_push_reg,
           h_pop_reg and jcc8_taken take the register or BH = 0 from
           it). */
        shlw    %bx
        jmp     *optable(%bx)
        /* A group, from its entry in optable (BX = its members' table):
           the ModR/M byte's reg field picks the member. */
group:  movb    (%si), %al
        andw    $REG_FIELD, %ax         /* AX = the reg field times two */
        shrb    %al
        shrb    %al
        addw    %ax, %bx
        jmp     *(%bx)
#endif

#ifdef SMALL_INTERPRETER
h_opsize:
        movb    $4, osz
        jmp     fetch
h_adsize:
        orb     $P_ASZ, pfx
        jmp     fetch
#else
        /* The opcode after a prefix, fetched and dispatched in line. */
        .macro  fetch_after_prefix
        lodsb
        movb    %al, opcode
        movb    %al, %bl
        xorb    %bh, %bh
        shlw    %bx
        jmp     *optable(%bx)
        .endm
h_opsize:
        movb    $4, osz
        fetch_after_prefix
h_adsize:
        lodsb
        cmpb    $0x66, %al              /* the compiler's 67h 66h in one step */
        jne     1f
        orb     $P_ASZ, pfx
        movb    $4, osz
        fetch_after_prefix
1:      orb     $P_ASZ, pfx
        movb    %al, opcode
        movb    %al, %bl
        xorb    %bh, %bh
        shlw    %bx
        jmp     *optable(%bx)
#endif
h_segment:
        movb    opcode, %al
        movb    $2, %cl
        shrb    %cl, %al
        andb    $6, %al
        orb     $P_SEGMENT, %al
        andb    $~(P_SEGMENT | 6), pfx  /* the last one counts */
        orb     %al, pfx
        jmp     fetch
h_rep:
        andb    $~P_REPNE, pfx
        orb     $P_REP, pfx
        jmp     fetch
#ifndef SMALL_INTERPRETER
h_repne:
        andb    $~P_REP, pfx
        orb     $P_REPNE, pfx
        jmp     fetch
#endif
h_0f:   lodsb
        movb    %al, opcode
#ifndef SMALL_INTERPRETER
        cmpb    $0x0b, %al
        je      h_ud2
#endif
        subb    $0x80, %al
        cmpb    $0x40, %al
        jae     h_bad
        movb    %al, %bl
        xorb    %bh, %bh
#ifdef SMALL_INTERPRETER
        movb    optable_0f(%bx), %bl
        jmp     dispatch
#else
        shlw    %bx
        jmp     *optable_0f(%bx)
#endif
