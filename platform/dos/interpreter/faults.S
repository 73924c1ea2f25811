/* Ending the program: the messages for what the interpreter refuses. */


h_bad:  movw    $msg_unknown, %dx
        jmp     fail
#ifndef SMALL_INTERPRETER
h_ud2:  movw    $msg_trap, %dx          /* 0F 0B: the compiler's trap */
        jmp     fail
#endif
fault_address:
        movw    $msg_address, %dx
fail:   pushw   %cs
        popw    %ds
        movb    $0x09, %ah
        int     $0x21
        movw    insn_ip, %si
        movb    $4, %cl
1:      lodsb                           /* the instruction's first bytes */
        call    print_hex
        decb    %cl
        jnz     1b
        movw    $msg_at, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    insn_ip, %ax
        xchgb   %al, %ah
        call    print_hex
        xchgb   %al, %ah
        call    print_hex
        movw    $msg_end, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4cff, %ax
        int     $0x21

/* Prints AL as two hex digits. */
print_hex:
        pushw   %ax
        pushw   %cx
        movb    $4, %cl
        pushw   %ax
        shrb    %cl, %al
        call    1f
        popw    %ax
        call    1f
        popw    %cx
        popw    %ax
        ret
1:      andb    $0x0f, %al
        addb    $0x30, %al
        cmpb    $0x39, %al
        jbe     2f
        addb    $7, %al
2:      movb    %al, %dl
        movb    $0x02, %ah
        int     $0x21
        ret

#ifdef COUNT_INSTRUCTIONS
/* Before the program ends: "interpreted instructions: N" and "lowest
   stack pointer: N" on standard output, for tools/interpreter-figures. */
print_count:
        pushw   %ax
        movw    $msg_count, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    count, %ax
        movw    count + 2, %dx
        call    print_decimal
        movw    $msg_lowest, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    lowest_sp, %ax
        xorw    %dx, %dx
        call    print_decimal
        popw    %ax
        ret
/* DX:AX in decimal, and a line end. */
print_decimal:
        movw    $10, %bx
        xorw    %cx, %cx
1:      movw    %ax, %di                /* DX:AX /= 10, the digit pushed */
        movw    %dx, %ax
        xorw    %dx, %dx
        divw    %bx
        xchgw   %ax, %di
        divw    %bx
        pushw   %dx
        incw    %cx
        movw    %di, %dx
        movw    %dx, %bp
        orw     %ax, %bp
        jnz     1b
2:      popw    %dx
        addb    $0x30, %dl
        movb    $0x02, %ah
        int     $0x21
        loop    2b
        movw    $msg_end, %dx
        movb    $0x09, %ah
        int     $0x21
        ret
msg_count:      .ascii  "interpreted instructions: $"
msg_lowest:     .ascii  "lowest stack pointer: $"
#endif
msg_unknown:    .ascii  "Instruction unknown to the interpreter: $"
msg_address:    .ascii  "Memory access beyond the 64 KB segment: $"
#ifndef SMALL_INTERPRETER
msg_trap:       .ascii  "Trap instruction: $"
#endif
msg_stack:      .ascii  "Stack overflow: $"
msg_at:         .ascii  " at $"
msg_end:        .ascii  "\r\n$"
