/*
 * INT 23h while a created file is open (dos_unclosed_files.cpp): removes it,
 * then returns with RETF and carry set, which tells DOS 2 and later to
 * end the program as Ctrl-C would have.  DOS calls it on the program's
 * own stack, with the program's registers.
 */
        .code16
        .text
        .globl  dos_break_handler
dos_break_handler:
        pushw   %cs
        popw    %ds
        pushw   %cs
        popw    %es
        cld
        movzwl  %sp, %esp       /* the compiler's code addresses through ESP */
        calll   dos_remove_unclosed_files
        stc
        lretw
