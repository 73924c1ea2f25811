/* Operands: loads and stores of the operand the decoder (modrm.S)
   found, and immediates. */


/* DX:AX = the operand at ES:DI, zero-extended. */
load:   cmpb    $2, osz
        jb      2f
        je      1f
        past_segment_end 4, 3f
        movw    %es:(%di), %ax
        movw    %es:2(%di), %dx
        ret
1:      past_segment_end 2, 3f
        movw    %es:(%di), %ax
        xorw    %dx, %dx
        ret
2:      movb    %es:(%di), %al
        xorb    %ah, %ah
        xorw    %dx, %dx
        ret
3:      jmp     fault_address           /* within a short jump: the checks' own jumps not taken */

/* The operand at ES:DI = DX:AX. */
store:  cmpb    $2, osz
        jb      2f
        je      1f
        past_segment_end 4, 3f
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        ret
1:      past_segment_end 2, 3f
        movw    %ax, %es:(%di)
        ret
2:      movb    %al, %es:(%di)
        ret
3:      jmp     fault_address

/* DX:AX = the register at BX, zero-extended. */
rd:     movw    (%bx), %ax
        movw    2(%bx), %dx
        cmpb    $4, osz
        je      1f
        xorw    %dx, %dx
        cmpb    $2, osz
        je      1f
        xorb    %ah, %ah
1:      ret

/* The register at BX = DX:AX. */
wr:     cmpb    $2, osz
        jb      1f
        movw    %ax, (%bx)
        je      2f
        movw    %dx, 2(%bx)
2:      ret
1:      movb    %al, (%bx)
        ret

/* DX:AX = an immediate of the operand size; imm8s: a sign-extended byte. */
imm:    cmpb    $2, osz
        jb      2f
        lodsw
        je      1f
        movw    %ax, %dx
        lodsw
        xchgw   %ax, %dx
        ret
1:      xorw    %dx, %dx
        ret
2:      lodsb
        xorb    %ah, %ah
        xorw    %dx, %dx
        ret
imm8s:  lodsb
        cbw
        cwd
        ret

/* ES:DI = the guest's register AL (0-7). */
reg_operand:
        movb    %al, %bl
        call    reg_slot
        movw    %bx, %di
        pushw   %ds
        popw    %es
        ret

/* An operand size of one byte when the opcode's low bit is clear. */
byte_if_even:
        testb   $1, opcode
        jnz     1f
        movb    $1, osz
1:      ret
