/*
 * Start-up code for the DOS programs.
 *
 * The image is tiny-model: CS = DS = ES = SS = the PSP, code at 100h.  It is
 * entered the same way from an .EXE (the MZ header points CS:IP and SS:SP
 * back at the PSP) and from a plain .COM image.
 *
 * The compiler's 16-bit code uses 32-bit registers, so it runs natively on
 * an 80386 or later.  Everything up to the processor check is plain 8086
 * code; on an 8086, 8088, 80186 or 80286 (or with the flag byte below set)
 * the same code runs on the interpreter (interpreter/), which the linker
 * put behind the image: it is moved above the stack, where the program's
 * memory ends on a 386, and entered at the program's first call.
 */
        .code16
        .arch   i8086                   /* up to the processor check's end */
        .section .startup, "ax"
        .globl  _start
_start:
        jmp     .Lcheck
        /* Byte 2 of the image: nonzero runs the program on the interpreter
           whatever the processor (the tests' copies set it). */
        .globl  dos_interpreter_forced
dos_interpreter_forced:
        .byte   0

.Lold_cpu:
        popfw
        /* The native set-up further down, in 8086 code, and the interpreter
           kept too. */
        .globl  dos_start_interpreted
dos_start_interpreted:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        /* Interrupts meanwhile push onto the top of memory, clear of the
           interpreter's old place and its new one. */
        cli
        movw    %ax, %ss
        movw    $__memory_top, %sp
        sti
        /* The interpreter was loaded at the image's end, over the BSS and
           maybe the stack; move it to its place above the stack, from the
           top down since the two may overlap. */
        movw    $__interpreter_bytes, %cx
        movw    $__image_end - 1, %si
        addw    %cx, %si
        movw    $__interpreter_start - 1, %di
        addw    %cx, %di
        std
        rep     movsb
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep     stosb
        movw    $__interpreted_paragraphs, %bx
        movb    $0x4a, %ah
        int     $0x21
        movw    $__interpreter_start, %sp   /* the program's stack, below it */
        movw    $dos_program_code, %si  /* the guest's IP; its SP is ours */
        jmp     interpreter_start

.Lcheck:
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
        cmpb    $0, %cs:dos_interpreter_forced
        jne     dos_start_interpreted
        .arch   generic32               /* the rest: 386 code */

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

        /* The interpreter starts the program here, with the set-up above
           done by the 8086 code above.  From here to the end of .text the
           code must be of forms the interpreter knows
           (tools/build/check-forms). */
        .globl  dos_program_code
dos_program_code:
        calll   dos_command_words       /* argc in EAX */
        movl    dos_argv, %edx          /* arguments in EAX, EDX, ECX */
        calll   main
        calll   dos_exit                /* its code in EAX; does not return */

