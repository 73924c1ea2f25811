/*
 * QEXIT.COM: ends the emulated PC the FreeDOS runs boot, once DOS has
 * written its buffers to the disks (function 0Dh), by writing to QEMU's
 * exit port F4h.  The byte written is the exit code given on the command
 * line's first digit (0 when none), so that QEMU ends with 2n+1.
 */
        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        movb    $0x0d, %ah
        int     $0x21
        xorb    %al, %al
        movb    0x80, %cl               /* the tail's length */
        movw    $0x81, %si
1:      testb   %cl, %cl
        jz      2f
        decb    %cl
        lodsb
        subb    $'0', %al
        cmpb    $9, %al
        ja      1b
        jmp     3f
2:      xorb    %al, %al
3:      outb    %al, $0xf4
        /* Not under QEMU: end as a program does. */
        movw    $0x4c00, %ax
        int     $0x21
