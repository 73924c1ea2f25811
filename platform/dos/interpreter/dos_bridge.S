/* Interrupts: INT through DOS and the BIOS, and the INT 23h/24h trampolines. */


h_int:  lodsb                           /* CD */
/* The guest's registers and flags into the processor's own, SI (where
   the guest goes on) kept in resume_ip and SP in saved_sp. */
        .macro  enter_guest_registers
        movw    %si, resume_ip
        movw    aflags, %ax
        andw    $F_ARITHMETIC, %ax
        movw    sflags, %bx
        andw    $F_DF, %bx
        orw     %bx, %ax
        load_guest_registers
        movw    %sp, %cs:saved_sp
        .endm

/* Runs INT AL with the guest's 16-bit registers, segment registers and
   flags, then goes on at SI.  DOS 2.x returns from EXEC with SS:SP and
   every other register but CS:IP destroyed, so SS:SP is restored through
   CS first. */
#ifdef COUNT_INSTRUCTIONS
        cmpb    $0x21, %al
        jne     1f
        cmpb    $0x4c, regs + EAX + 1
        jne     1f
        call    print_count
1:
#endif
#ifndef SMALL_INTERPRETER
        /* The guest's own INT 23h or 24h handler: DOS gets a trampoline
           that runs it on the interpreter (function 25h changes nothing
           else). */
        cmpb    $0x21, %al
        jne     3f
        cmpb    $0x25, regs + EAX + 1
        jne     3f
        movw    sregs + S_DS, %bx
        movw    %cs, %cx
        cmpw    %cx, %bx
        jne     3f
        movb    regs + EAX, %bl
        movw    $trampoline_23, %dx
        movw    $handler_23, %di
        cmpb    $0x23, %bl
        je      2f
        movw    $trampoline_24, %dx
        movw    $handler_24, %di
        cmpb    $0x24, %bl
        jne     3f
2:      movw    regs + EDX, %cx
        movw    %cx, (%di)
        movw    regs + EAX, %ax
        int     $0x21
        jmp     next
3:
#endif
        movb    %al, int_instruction + 1
        enter_guest_registers
        jmp     int_instruction         /* past what the 8088 prefetched */
int_instruction:
        int     $0x21
after_int:
        movw    %ax, %cs:regs + EAX
        movw    %cs, %ax
        cli
        movw    %ax, %ss
        movw    %cs:saved_sp, %sp
        sti
        pushfw
        pushw   %ds
        movw    %ax, %ds
        popw    sregs + S_DS
        movw    %es, sregs + S_ES
        movw    %bx, regs + EBX
        movw    %cx, regs + ECX
        movw    %dx, regs + EDX
        movw    %bp, regs + EBP
        movw    %si, regs + ESI
        movw    %di, regs + EDI
        /* aflags from the flags the INT returned, whose TF, IF and DF
           are the interpreter's (sflags keeps the guest's): those
           cleared, IF set as aflags has it, the rest the INT's. */
        popw    %ax
        andw    $~(F_TF | F_IF | F_DF), %ax
        orw     $F_IF, %ax
        movw    %ax, aflags
        cld
        movw    resume_ip, %si
        jmp     next

#ifndef SMALL_INTERPRETER
/* DOS calls the guest's INT 23h or 24h handler here, as an interrupt,
   with the registers it had: the handler runs on the interpreter, on the
   guest's stack below where it was, from a frame whose return address is
   nested_sentinel; its far return there comes back to nested_exit, which
   returns to DOS as the handler did. */
trampoline_23:
        pushw   %bx
        movw    $handler_23, %bx
        jmp     trampoline_common
trampoline_24:
        pushw   %bx
        movw    $handler_24, %bx
trampoline_common:      pushw   %cs:saved_sp            /* what a nested INT overwrites */
        pushw   %cs:resume_ip
        pushw   %cs:insn_ip
        pushw   %cs:regs + ESP
        pushw   %cs:sflags
        pushw   %ds
        pushw   %cs
        popw    %ds
        popw    sregs + S_DS
        movw    %es, sregs + S_ES
        movw    %ax, regs + EAX
        movw    %cx, regs + ECX
        movw    %dx, regs + EDX
        movw    %bp, regs + EBP
        movw    %si, regs + ESI
        movw    %di, regs + EDI
        movw    %sp, %bp
        movw    10(%bp), %ax            /* BX as DOS gave it */
        movw    %ax, regs + EBX
        movw    (%bx), %si              /* the guest's handler */
        movw    16(%bp), %ax            /* the flags of DOS's INT */
        split_flags ax, dx, dx
        movb    $2, osz
        xorw    %dx, %dx
        call    push_value              /* the guest's frame: flags, CS, IP */
        movw    %cs, %ax
        call    push_value
        movw    $nested_sentinel, %ax
        call    push_value
        pushw   divide_at               /* a divide error's jump, taken out */
        pushw   patched
        pushw   patched + 2
        call    divide_unpatch
        movw    $0, divide_at
        movw    %sp, nested_sp
        cld
        sti                             /* the interpreter runs with IF set */
        jmp     next
nested_sentinel:
/* The handler's far return to nested_sentinel: a RETF to DOS with its CF. */
nested_exit:
        movw    nested_sp, %sp
        popw    patched + 2
        popw    patched
        popw    divide_at
        call    divide_patch            /* and put back */
        popw    sflags
        popw    regs + ESP
        popw    insn_ip
        popw    resume_ip
        popw    saved_sp
        popw    %bx
        movw    aflags, %ax
        andw    $F_ARITHMETIC, %ax
        load_guest_registers
        lretw

/* CB, CA: a far return, within the program's segment or to the frame of
   a handler DOS called; the IP checked first, as a 386 checks it. */
h_lret: xorw    %cx, %cx
        cmpb    $0xca, opcode
        jne     1f
        lodsw
        movw    %ax, %cx
1:      pushw   %cx
        call    pop_value
        orw     %dx, %dx                /* a 32-bit IP beyond FFFFh */
        jnz     3f
        pushw   %ax
        call    pop_value
        popw    %bx
        popw    %cx
        addw    %cx, regs + ESP
        movw    %cs, %dx
        cmpw    %dx, %ax
        jne     2f
        cmpw    $nested_sentinel, %bx
        je      nested_exit
        movw    %bx, %si
        jmp     next
2:      jmp     h_bad                   /* out of the program's segment */
3:      jmp     beyond_cs
#endif
