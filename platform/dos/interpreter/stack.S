/* The guest's stack, and the segment registers. */


#ifndef SMALL_INTERPRETER
push_then_next:
        call    push_value
        jmp     next
#endif
h_push_reg:                             /* 50-57 */
#ifdef SMALL_INTERPRETER
        movb    opcode, %bl
        call    reg_slot
        call    rd
        call    push_value
        jmp     next
#else
        andw    $14, %bx                /* BX = the opcode times two: */
        shlw    %bx                     /* its register's slot */
        movw    regs(%bx), %ax          /* push_value takes the low half at 16 bits */
        movw    regs + 2(%bx), %dx
        cmpb    $4, osz
        jne     push_then_next
        movw    $next, %bp              /* the compiler's 32-bit push, in line */
#endif
/* The one 32-bit push, which push_value and the short ways (the
   compiler's push of a register, its call) share: DX:AX onto the guest's
   stack at SS:SP - 4, then on to BP.  Checked, then stored: a push past
   the segment's end ends the program, as it faults on a 386 (SP 1 to 3;
   SP 0 wraps to FFFCh), and so does a push below the program's stack,
   whatever lies there. */
push_dword:
        guest_stack_top
        subw    $4, %di
        jc      2f
1:      cmpw    stack_floor, %di
        jb      stack_overflow
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        movw    %di, regs + ESP
#ifdef COUNT_INSTRUCTIONS
        call    count_stack
#endif
        jmp     *%bp
2:      within_segment 4, 1b
stack_fault:
        jmp     fault_address
stack_overflow:
        movw    $msg_stack, %dx
        jmp     fail

/* DX:AX (2 or 4 bytes) pushed onto the guest's stack at SS:SP, by the
   same rules; at 32 bits by push_dword, which comes back through BP (BP
   not kept). */
push_value:
        cmpb    $4, osz
        jne     1f
        popw    %bp
        jmp     push_dword
1:      guest_stack_top
        decw    %di
        decw    %di
        past_segment_end 2, stack_fault
        cmpw    stack_floor, %di
        jb      stack_overflow
        movw    %ax, %es:(%di)
        movw    %di, regs + ESP
#ifdef COUNT_INSTRUCTIONS
count_stack:
        cmpw    lowest_sp, %di
        jae     3f
        movw    %di, lowest_sp
3:
#endif
        ret

/* The one 32-bit pop, which pop_value and the short ways (the compiler's
   pop of a register, its return) share: DX:AX = the dword at SS:SP, SP
   moved past it.  Checked, then read: past the segment's end it ends the
   program, as it faults on a 386; SP FFFCh wraps to 0. */
pop_dword:
        guest_stack_top
        past_segment_end 4, stack_fault
        movw    %es:(%di), %ax
        movw    %es:2(%di), %dx
        addw    $4, regs + ESP
        ret

/* DX:AX = a value of 2 or 4 bytes popped off the guest's stack, DX 0 at
   2, by the same rules; at 32 bits by pop_dword.  BX kept. */
pop_value:
        cmpb    $4, osz
        je      pop_dword
        guest_stack_top
        past_segment_end 2, stack_fault
        movw    %es:(%di), %ax
        xorw    %dx, %dx
        addw    $2, regs + ESP
        ret

h_pop_reg:                              /* 58-5F */
#ifdef SMALL_INTERPRETER
        call    pop_value
        movb    opcode, %bl
        call    reg_slot
        call    wr
#else
        cmpb    $4, osz                 /* the compiler's 32-bit pop, the short way */
        jne     1f
        call    pop_dword               /* BX kept: the opcode times two, */
        andw    $14, %bx                /* its register's slot, stored after */
        shlw    %bx                     /* SP moves (pop %esp) */
        movw    %ax, regs(%bx)
        movw    %dx, regs + 2(%bx)
        jmp     next
1:      call    pop_value
        andw    $14, %bx
        shlw    %bx
        movw    %ax, regs(%bx)
#endif
        jmp     next
h_push_imm:                             /* 68, 6A */
        cmpb    $0x6a, opcode
        je      1f
        call    imm
        jmp     2f
1:      call    imm8s
2:      call    push_value
        jmp     next
h_push_rm:                              /* FF/6 */
        call    modrm
        call    load
        call    push_value
        jmp     next
h_pop_rm:                               /* 8F/0: the address after the pop */
        call    pop_value
        pushw   %ax
        pushw   %dx
        call    modrm
        popw    %dx
        popw    %ax
        call    store
        jmp     next
sreg_of_opcode:                         /* BX = offset in sregs of 06-1F's */
        movb    opcode, %bl
        movb    $2, %cl
        shrb    %cl, %bl
        andw    $6, %bx
        ret
h_push_sreg:                            /* 06, 0E, 16, 1E */
        call    sreg_of_opcode
        movw    sregs(%bx), %ax
        xorw    %dx, %dx
        call    push_value
        jmp     next
h_pop_sreg:                             /* 07, 17, 1F */
        call    pop_value
        call    sreg_of_opcode
/* Segment register BX (an offset in sregs) = AX; the stack's floor holds
   only while SS is the program's segment. */
set_sreg:
        movw    %ax, sregs(%bx)
        cmpb    $S_SS, %bl
        jne     2f
        movw    $0, stack_floor
        movw    %cs, %cx
        cmpw    %cx, %ax
        jne     2f
        movw    $__stack_bottom, stack_floor
2:      jmp     next
h_pusha:                                /* 60 */
        movw    regs + ESP, %cx
        movw    $regs, %bx
1:      call    rd
        cmpw    $regs + ESP, %bx
        jne     2f
        movw    %cx, %ax                /* SP as it was */
2:      pushw   %bx
        pushw   %cx
        call    push_value
        popw    %cx
        popw    %bx
        addw    $4, %bx
        cmpw    $regs + 32, %bx
        jne     1b
        jmp     next
h_popa:                                 /* 61 */
        movw    $regs + EDI, %bx
1:      pushw   %bx
        call    pop_value
        popw    %bx
        cmpw    $regs + ESP, %bx
        je      2f
        call    wr
2:      subw    $4, %bx
        cmpw    $regs - 4, %bx
        jne     1b
        jmp     next
h_pushf:                                /* 9C */
        movw    aflags, %ax
        andw    $F_ARITHMETIC, %ax
        orw     sflags, %ax
        orb     $F_BIT_1, %al
        xorw    %dx, %dx
        call    push_value
        jmp     next
h_popf:                                 /* 9D */
        call    pop_value
        split_flags ax, ax, bx
        jmp     next
