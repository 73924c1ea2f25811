/*
 * BRKMAKE.COM: stays resident and, when the first create of a disk file
 * (INT 21h function 3Ch, or 5Bh, create new) returns, puts a Ctrl-C (03h,
 * scan code 2Eh) into the BIOS keyboard buffer, as though it had been
 * typed at that moment: with BREAK ON, DOS finds it at the creator's next
 * call of a function above 0Ch, whatever that call is.  Devices (a
 * batch's "> COM1") are passed over.
 */
        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        jmp     install

old_vector:     .word   0, 0
armed:          .byte   1

handler:
        cmpb    $0x3c, %ah
        je      1f
        cmpb    $0x5b, %ah
        je      1f
        ljmp    *%cs:old_vector
1:      pushf
        lcall   *%cs:old_vector
        jc      3f                      /* failed: DOS's flags and AX as they are */
        cmpb    $0, %cs:armed
        je      3f
        pushw   %ax
        pushw   %bx
        pushw   %dx
        pushw   %si
        pushw   %ds
        movw    %ax, %bx
        movw    $0x4400, %ax            /* the handle's device word */
        pushf
        lcall   *%cs:old_vector
        jc      2f
        testb   $0x80, %dl
        jnz     2f
        movb    $0, %cs:armed
        movw    $0x40, %ax
        movw    %ax, %ds
        cli
        movw    0x1c, %si               /* the tail: where the next key goes */
        movw    %si, %bx
        addw    $2, %bx
        cmpw    0x82, %bx               /* the buffer's end */
        jb      4f
        movw    0x80, %bx
4:      cmpw    0x1a, %bx               /* full */
        je      5f
        movw    $0x2e03, (%si)
        movw    %bx, 0x1c
5:      sti
2:      popw    %ds
        popw    %si
        popw    %dx
        popw    %bx
        popw    %ax
        clc
3:      sti                             /* as the caller had it */
        lret    $2                      /* the caller's flags dropped, DOS's kept */
resident_end:

install:
        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, old_vector
        movw    %es, old_vector + 2
        movw    $0x2521, %ax
        movw    $handler, %dx
        int     $0x21
        movw    $0x3100, %ax
        movw    $(resident_end - _start + 0x100 + 15) / 16, %dx
        int     $0x21
