/* The guest's stack, and the segment registers. */


/* Pushes DX:AX (2 or 4 bytes) onto the guest's stack at SS:SP; a push or
   pop past the segment's end ends the program, as it faults on a 386, and
   so does a push below the program's stack, whatever lies there. */
push_value:
        guest_stack_top
        cmpb    $4, osz
        je      1f
        decw    %di
        decw    %di
        past_segment_end 2, stack_fault
        cmpw    stack_floor, %di
        jb      stack_overflow
        jmp     2f
1:      subw    $4, %di
        past_segment_end 4, stack_fault
        cmpw    stack_floor, %di
        jb      stack_overflow
        movw    %dx, %es:2(%di)
2:      movw    %ax, %es:(%di)          /* checked, then stored, as push_dword */
        movw    %di, regs + ESP
#ifdef COUNT_INSTRUCTIONS
        cmpw    lowest_sp, %di
        jae     3f
        movw    %di, lowest_sp
3:
#endif
        ret
stack_fault:
        jmp     fault_address
stack_overflow:
        movw    $msg_stack, %dx
        jmp     fail

/* DX:AX = a value popped off the guest's stack. */
pop_value:
        guest_stack_top
        xorw    %dx, %dx
        cmpb    $4, osz
        jne     1f
        past_segment_end 4, stack_fault
        movw    %es:2(%di), %dx
        movw    %es:(%di), %ax
        addw    $4, %di
        jmp     2f
1:      past_segment_end 2, stack_fault
        movw    %es:(%di), %ax
        addw    $2, %di
2:      movw    %di, regs + ESP
        ret

h_push_reg:                             /* 50-57 */
        movb    opcode, %bl
#ifdef SMALL_INTERPRETER
        call    reg_slot
        call    rd
#else
        register_slot bx                /* push_value takes the low half at 16 bits */
        movw    regs(%bx), %ax
        movw    regs + 2(%bx), %dx
        cmpb    $4, osz                 /* the compiler's 32-bit push, in line */
        jne     1f
/* DX:AX pushed at 32 bits as push_value does, then the next instruction. */
push_dword:
        guest_stack_top
        subw    $4, %di
        jc      5f
6:      cmpw    stack_floor, %di
        jb      2f
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        movw    %di, regs + ESP
#ifdef COUNT_INSTRUCTIONS
        cmpw    lowest_sp, %di
        jae     4f
        movw    %di, lowest_sp
4:
#endif
        jmp     next
2:      jmp     stack_overflow
5:      within_segment 4, 6b       /* as push_value: SP 0 wraps to FFFCh */
/* stack_fault within a short jump of push_dword and h_pop_reg. */
stack_fault_near:
        jmp     stack_fault
1:
#endif
        call    push_value
        jmp     next
h_pop_reg:                              /* 58-5F */
#ifdef SMALL_INTERPRETER
        call    pop_value
        movb    opcode, %bl
        call    reg_slot
        call    wr
#else
        cmpb    $4, osz                 /* the compiler's 32-bit pop, in line */
        jne     1f
        guest_stack_top
        past_segment_end 4, stack_fault_near
        movb    opcode, %bl
        register_slot bx
        movw    %es:(%di), %ax
        movw    %es:2(%di), %dx
        addw    $4, regs + ESP          /* before the register: pop %esp */
        movw    %ax, regs(%bx)
        movw    %dx, regs + 2(%bx)
        jmp     next
1:      call    pop_value
        movb    opcode, %bl
        register_slot bx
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
        orb     $2, %al
        xorw    %dx, %dx
        call    push_value
        jmp     next
h_popf:                                 /* 9D */
        call    pop_value
        movw    %ax, %bx
        andw    $F_ARITHMETIC, %ax
        orw     $F_IF_AND_BIT_1, %ax
        movw    %ax, aflags
        andw    $F_SYSTEM, %bx
        movw    %bx, sflags
        jmp     next
