/*
 * Start-up code for the DOS programs.
 *
 * The image is tiny-model: CS = DS = ES = SS = the PSP, code at 100h.  It is
 * entered the same way from an .EXE (the MZ header points CS:IP and SS:SP
 * back at the PSP) and from a plain .COM image.
 *
 * The compiler's 16-bit code uses 32-bit registers, so an 80386 is needed.
 * Everything up to the processor check is plain 8086 code, so that an older
 * machine gets a message instead of a crash.
 */
        .code16
        .section .startup, "ax"
        .globl  _start
_start:
        pushfw                          /* the flags as DOS left them */
        /* 8086/8088: flags bits 12-15 cannot be cleared. */
        pushfw
        popw    %ax
        andw    $0x0fff, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xf000, %ax
        cmpw    $0xf000, %ax
        je      .Lold_cpu
        /* 80286 in real mode: flags bits 12-15 cannot be set. */
        movw    $0xf000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        testw   $0xf000, %ax
        jz      .Lold_cpu
        /* Undo the test's IOPL, NT and IF: protected-mode code that the
           BIOS or a driver runs for us would trip over NT. */
        popfw

        /* From here on 386 code.  Clear the upper halves the compiler's
           addressing relies on; DOS leaves them as it found them. */
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        xorl    %ebp, %ebp
        cld

        /* Zero the BSS. */
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep     stosb

        /* Keep only the PSP, image, BSS and stack; give the rest back. */
        movw    $__program_paragraphs, %bx
        movb    $0x4a, %ah
        int     $0x21

        calll   dos_command_words       /* argc in EAX */
        pushl   dos_argv
        pushl   %eax
        calll   main
        pushl   %eax
        calll   dos_exit                /* does not return */

.Lold_cpu:
        popfw
        movw    %cs, %ax
        movw    %ax, %ds
        movw    $.Lold_cpu_message, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21

.Lold_cpu_message:
        .ascii  "This program needs an 80386 or later processor.\r\n$"
