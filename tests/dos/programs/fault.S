/*
 * FAULT.COM: makes one DOS call of the program under test fail, so that
 * the real programs meet the errors DOS can give them.
 *
 *     FAULT ss n ee     the n-th call of service ss (hex, AH) fails with
 *                       error ee (decimal): carry set, AX = ee
 *     FAULT ss n C      at the n-th call of service ss, Ctrl-C: INT 23h
 *                       as DOS calls it, and the program ends when the
 *                       handler asks for that (RETF with carry set)
 *     FAULT 0 0 0       no call fails
 *
 * The first run stays resident and hooks INT 21h; later runs hand their
 * settings to the resident copy.  Counted are the calls of the next
 * program the shell starts, not the shell's own nor those of programs
 * that program starts in turn (a command interpreter for a listing).
 * Once the n-th call has failed, nothing more fails.
 */
        .code16
        .text
        .globl _start
_start:
        jmp     main

/* ----- Resident part ---------------------------------------------------- */

MAGIC_ASK = 0x5446          /* BX on the settings call */
MAGIC_ANSWER = 0x4b4f       /* BX coming back from a resident copy */
SETTINGS_CALL = 0xfa

old_vector:     .word 0, 0
service:        .byte 0
state:          .byte 0     /* 0: off, 1: until the loader ends, 2: counting */
count:          .word 0
error:          .word 0
loader_psp:     .word 0
shell_psp:      .word 0
ctrl_c:         .byte 0     /* 1: Ctrl-C instead of an error */
saved_sp:       .word 0

handler:
        cmpb    $SETTINGS_CALL, %ah
        jne     1f
        cmpw    $MAGIC_ASK, %bx
        jne     chain
        /* DS:SI: service, count, error, loader's PSP, shell's PSP */
        pushw   %ax
        movb    (%si), %al
        movb    %al, %cs:service
        movw    1(%si), %ax
        movw    %ax, %cs:count
        movw    3(%si), %ax
        movw    %ax, %cs:error
        movw    5(%si), %ax
        movw    %ax, %cs:loader_psp
        movw    7(%si), %ax
        movw    %ax, %cs:shell_psp
        movb    9(%si), %al
        movb    %al, %cs:ctrl_c
        movb    $1, %cs:state
        cmpw    $0, %cs:count
        jne     2f
        movb    $0, %cs:state
2:      popw    %ax
        movw    $MAGIC_ANSWER, %bx
        iret

1:      cmpb    $0, %cs:state
        je      chain
        cmpb    $1, %cs:state
        jne     counting
        /* Waiting for the loader to end (4Ch, or 31h when it stays). */
        cmpb    $0x4c, %ah
        je      3f
        cmpb    $0x31, %ah
        jne     chain
3:      call    current_psp_is_loader
        jne     chain
        movb    $2, %cs:state
        jmp     chain

counting:
        cmpb    %cs:service, %ah
        jne     chain
        call    caller_is_under_test
        jne     chain
        decw    %cs:count
        jnz     chain
        movb    $0, %cs:state
        cmpb    $0, %cs:ctrl_c
        jne     break_in
        /* Fail it: carry set in the caller's flags, the error in AX. */
        pushw   %bp
        movw    %sp, %bp
        orw     $1, 6(%bp)
        popw    %bp
        movw    %cs:error, %ax
        iret

chain:
        ljmp    *%cs:old_vector

/* As DOS on finding Ctrl-C: INT 23h on the caller's stack with its
   registers.  RETF with carry set (SP two bytes up) ends the program;
   anything else goes on with the call. */
break_in:
        movw    %sp, %cs:saved_sp
        int     $0x23
        jnc     go_on
        cmpw    %sp, %cs:saved_sp
        je      chain
        addw    $2, %sp
        movw    $0x4c00, %ax
        jmp     chain
go_on:
        cmpw    %sp, %cs:saved_sp
        je      chain
        addw    $2, %sp
        jmp     chain

/* The current PSP in BX (62h, through DOS itself); other registers kept. */
current_psp:
        pushw   %ax
        movb    $0x62, %ah
        pushfw
        lcall   *%cs:old_vector
        popw    %ax
        ret

/* ZF set when the current program is the loader. */
current_psp_is_loader:
        pushw   %bx
        call    current_psp
        cmpw    %cs:loader_psp, %bx
        popw    %bx
        ret

/* ZF set when the shell started the current program (and it is not the
   shell itself). */
caller_is_under_test:
        pushw   %bx
        pushw   %es
        call    current_psp
        cmpw    %cs:shell_psp, %bx
        je      4f
        movw    %bx, %es
        movw    %es:0x16, %bx
        cmpw    %cs:shell_psp, %bx
        jmp     5f
4:      cmpw    $0, %bx         /* clears ZF: the shell's PSP is never 0 */
5:      popw    %es
        popw    %bx
        ret

resident_end:

/* ----- Loader ----------------------------------------------------------- */

settings:       .byte 0
                .word 0, 0, 0, 0
                .byte 0

usage:  .ascii  "usage: FAULT service(hex) n error\r\n$"

/* Skips blanks at SI, then reads a number in base CX into AX. */
number:
        xorw    %ax, %ax
6:      cmpb    $' ', (%si)
        jne     7f
        incw    %si
        jmp     6b
7:      movb    (%si), %bl
        cmpb    $'0', %bl
        jb      9f
        cmpb    $'9', %bl
        jbe     8f
        orb     $0x20, %bl
        cmpb    $'a', %bl
        jb      9f
        cmpb    $'f', %bl
        ja      9f
        subb    $'a' - 10 - '0', %bl
8:      subb    $'0', %bl
        xorb    %bh, %bh
        cmpw    %cx, %bx
        jae     9f
        mulw    %cx
        addw    %bx, %ax
        incw    %si
        jmp     7b
9:      ret

main:
        movw    $0x81, %si
        movw    $16, %cx
        call    number
        movb    %al, settings
        movw    $10, %cx
        call    number
        movw    %ax, settings + 1
        call    number
        movw    %ax, settings + 3
        movb    (%si), %al
        orb     $0x20, %al
        cmpb    $'c', %al
        jne     12f
        movb    $1, settings + 9
        incw    %si
12:     cmpb    $'\r', (%si)
        je      10f
        movw    $usage, %dx
        movb    $9, %ah
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21
10:     movw    %cs, settings + 5
        movw    %cs:0x16, %ax
        movw    %ax, settings + 7

        /* A resident copy takes the settings. */
        movb    $SETTINGS_CALL, %ah
        movw    $MAGIC_ASK, %bx
        movw    $settings, %si
        int     $0x21
        cmpw    $MAGIC_ANSWER, %bx
        jne     11f
        movw    $0x4c00, %ax
        int     $0x21

        /* Otherwise this one stays: hook INT 21h, take the settings, and
           keep the PSP and the resident part. */
11:     movw    $0x3521, %ax
        int     $0x21
        movw    %bx, old_vector
        movw    %es, old_vector + 2
        movw    $0x2521, %ax
        movw    $handler, %dx
        int     $0x21
        movb    $SETTINGS_CALL, %ah
        movw    $MAGIC_ASK, %bx
        movw    $settings, %si
        int     $0x21
        movw    $resident_end + 15, %dx
        shrw    $4, %dx
        movw    $0x3100, %ax
        int     $0x21
