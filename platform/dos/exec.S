/*
 * uint16_t dos_exec(const char *program, const void *parameter_block)
 *
 * INT 21h function 4B00h.  DOS 2.x returns from it with every register
 * but CS:IP destroyed, SS:SP included, so the stack pointer is kept where
 * CS reaches it and everything else on the stack.  Returns 0, or the DOS
 * error code.  Called with the compiler's convention: 32-bit arguments and
 * return address.
 */
        .code16
        .text
        .globl  dos_exec
dos_exec:
        pushal
        pushw   %ds
        pushw   %es
        movw    %sp, %bp
        movw    40(%bp), %dx            /* program: 36 bytes saved + return */
        movw    44(%bp), %bx            /* parameter_block */
        movl    %esp, saved_esp
        movw    $0x4b00, %ax
        int     $0x21
        movw    %cs, %bx
        cli
        movw    %bx, %ss
        movl    %cs:saved_esp, %esp
        sti
        jc      1f
        xorw    %ax, %ax
1:      movw    %ax, %cs:exec_result
        popw    %es
        popw    %ds
        popal
        movzwl  exec_result, %eax
        retl

        .bss
        .balign 4
saved_esp:      .skip 4
exec_result:    .skip 2
