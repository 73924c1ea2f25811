/*
 * Code for the test of tools/build/check-forms, never linked or run:
 * moves of the segment registers, those the interpreter knows (ES, CS,
 * SS, DS; none to CS) and those it does not (FS, GS, to CS).
 */
        .code16
        .text
        .globl  dos_program_code
dos_program_code:
        movw    %ax, %es
        movw    %ss, %ax
        movw    %ax, %fs
        movw    %gs, %ax
        .byte   0x8e, 0xc8              /* movw %ax, %cs */
