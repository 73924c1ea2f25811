/* The divide error, raised as a 386 raises it. */

/* A divide error, as a 386 faults: INT 0 through its vector, the frame
   holding the divide's own address.  Meanwhile the divide's first three
   bytes are a jump to divide_return, so that a handler that returns to
   it comes back here, where they are put back and the divide runs again,
   as on a 386. */
divide_error:
        movw    insn_ip, %si
        movw    %si, divide_at
        movw    (%si), %ax
        movw    %ax, patched
        movb    2(%si), %al
        movb    %al, patched + 2
        call    divide_patch
        xorw    %ax, %ax
        movw    %ax, %es
        movw    %es:0, %ax
        movw    %ax, int0_vector
        movw    %es:2, %ax
        movw    %ax, int0_vector + 2
        enter_guest_registers
        pushfw                          /* the frame: flags, CS, the divide */
        cli
        pushw   %cs
        pushw   %cs:insn_ip
        ljmp    *%cs:int0_vector
divide_return:
        pushfw
        pushw   %ax
        pushw   %bx
        pushw   %ds
        pushw   %cs
        popw    %ds
        call    divide_unpatch
        movw    $0, divide_at
        popw    %ds
        popw    %bx
        popw    %ax
        popfw
        jmp     after_int
/* The jump in the divide's place (at divide_at, if any), and the
   divide's bytes put back: a handler of the guest's that DOS calls while
   INT 0's runs sees the program's own code.  DS = CS; AX and BX change. */
divide_patch:
        movw    divide_at, %bx
        testw   %bx, %bx
        jz      1f
        movb    $0xe9, (%bx)
        movw    $divide_return - 3, %ax
        subw    %bx, %ax
        movw    %ax, 1(%bx)
1:      ret
divide_unpatch:
        movw    divide_at, %bx
        testw   %bx, %bx
        jz      1f
        movw    patched, %ax
        movw    %ax, (%bx)
        movb    patched + 2, %al
        movb    %al, 2(%bx)
1:      ret
