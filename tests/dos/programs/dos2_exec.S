/*
 * DOS2EXEC.COM: stays resident and makes EXEC (INT 21h function 4Bh)
 * return as DOS 2.x does, with every register but CS:IP, AX and the
 * flags destroyed, SS:SP included (left on a stack of its own), so that
 * the tests can run the launcher, native and interpreted, against it.
 * DOS 2.x reuses that stack on the next call; a caller that makes one
 * still on it is ended here with exit code 99.
 */
        .code16
        .arch   i8086
        .text
        .globl  _start
_start:
        jmp     install

old_vector:     .word   0, 0
return_ip:      .word   0
return_cs:      .word   0
dropped:        .word   0

handler:
        pushw   %ax
        pushw   %bx
        movw    %ss, %ax
        movw    %cs, %bx
        cmpw    %bx, %ax
        jne     3f
        cmpw    $stack_top, %sp
        ja      3f
        cmpw    $stack_bottom, %sp
        jb      3f
        popw    %bx
        popw    %ax
        movw    $0x4c63, %ax            /* still on the stack EXEC left */
        ljmp    *%cs:old_vector
3:      popw    %bx
        popw    %ax
2:      cmpb    $0x4b, %ah
        je      1f
        ljmp    *%cs:old_vector
1:      pushf
        lcall   *%cs:old_vector         /* DOS's EXEC; its flags kept from here */
        popw    %cs:return_ip
        popw    %cs:return_cs
        popw    %cs:dropped             /* the caller's flags */
        movw    $0xdead, %bx
        movw    %bx, %cx
        movw    %bx, %dx
        movw    %bx, %si
        movw    %bx, %di
        movw    %bx, %bp
        movw    %bx, %ds
        movw    %bx, %es
        movw    %cs, %bx
        cli
        movw    %bx, %ss
        movw    $stack_top, %sp
        sti
        movw    $0xdead, %bx
        ljmp    *%cs:return_ip

        .balign 2
stack_bottom:
        .skip   256
stack_top:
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
