/*
 * For DIVAGAIN.EXE: a divide that faults, and an INT 0 handler of 8086
 * code that notes the address the processor pushed, gives the divisor a
 * value and returns, so that the divide runs again.  DOS calls the
 * handler directly, on any processor, so it is 8086 code; the divide is
 * program code, which the interpreter runs on an older processor.
 */
        .code16
        .text

/* uint16_t divide_again(): 1000 / CX, CX = 0 until the handler sets it. */
        .globl  divide_again
divide_again:
        movw    $1000, %ax
        xorw    %dx, %dx
        xorw    %cx, %cx
        .globl  divide_instruction
divide_instruction:
        divw    %cx
        movzwl  %ax, %eax
        retl

        /* Never interpreted: it lies among the constants, out of the code
           the build checks for the interpreter's forms. */
        .section .rodata.handler, "a"
        .arch   i8086
        .globl  divide_handler
divide_handler:
        pushw   %bp
        movw    %sp, %bp
        pushw   %ax
        movw    2(%bp), %ax             /* the frame's IP */
        movw    %ax, %cs:divide_frame_ip
        incw    %cs:divide_faults
        popw    %ax
        popw    %bp
        movw    $4, %cx
        iret

        .data
        .balign 2
        .globl  divide_frame_ip, divide_faults
divide_frame_ip:        .word   0
divide_faults:          .word   0
