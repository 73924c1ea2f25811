/* Operands: ModR/M and SIB decoding, loads, stores and immediates. */


/* BX = address of register BL (0-7) at the operand size. */
reg_slot:
        register_slot bx
        cmpb    $1, osz
        jne     1f
        high_byte_slot w, bx, 1f        /* AH, CH, DH, BH */
1:      addw    $regs, %bx
        ret

/* Decodes a ModR/M byte and what follows it: BX = the register its reg
   field names, ES:DI = the operand its r/m part names (a register or guest
   memory), regf = the reg field, ea_hi = the effective address's upper
   half.  An address above FFFFh ends the program, as it faults on a 386,
   unless nofault says the caller checks the address it uses itself (lea,
   and bt, whose bit number moves it). */
modrm:  lodsb
        movb    %al, %ah
#ifdef SMALL_INTERPRETER
        movb    %al, %bl
        movb    $3, %cl
        shrb    %cl, %bl
        andb    $7, %bl
        movb    %bl, regf
        pushw   %ax
        call    reg_slot
        popw    %ax
        cmpb    $0xc0, %al
        jb      1f
        pushw   %bx
        movb    %al, %bl
        call    reg_slot
        movw    %bx, %di
        popw    %bx
#else
        reg_field_slot bl, bx           /* reg_slot of the reg field, in line */
        movb    %bl, %cl
        shrb    %cl
        shrb    %cl
        movb    %cl, regf
        cmpb    $1, osz
        jne     2f
        high_byte_slot b, bl, 2f        /* AH, CH, DH, BH */
2:      addw    $regs, %bx
        cmpb    $0xc0, %al
        jb      1f
        movw    %ax, %di                /* and of the r/m field */
        register_slot di
        cmpb    $1, osz
        jne     3f
        high_byte_slot w, di, 3f
3:      addw    $regs, %di
#endif
        pushw   %ds
        popw    %es
        ret
1:      pushw   %bx
        movw    $S_DS, %bp
        xorw    %cx, %cx
        testb   $P_ASZ, pfx
        jnz     ea32
        /* 16-bit addressing: two registers (or one and ZERO) and a displacement. */
#ifndef SMALL_INTERPRETER
        movb    %al, %bl                /* [disp16] first, the compiler's globals */
        andb    $0xc7, %bl
        cmpb    $6, %bl
        jne     6f
        lodsw
        movw    %ax, %di
        jmp     ea_done
6:
#endif
        movb    %al, %bl
        andw    $7, %bx
        shlw    %bx
        movw    ea16_regs(%bx), %dx
        movb    %dl, %bl
        movb    $0, %bh
        movw    regs(%bx), %di
        movb    %dh, %bl
        addw    regs(%bx), %di
        cmpb    $EBP, %dl
        jne     2f
        movw    $S_SS, %bp
2:      andb    $0xc0, %al
#ifdef SMALL_INTERPRETER
        jz      3f
#else
        jz      ea_done                 /* mod 0: [disp16] went first */
#endif
        cmpb    $0x40, %al
        je      4f
        lodsw
        addw    %ax, %di
        jmp     ea_done
4:      lodsb
        cbw
        addw    %ax, %di
        jmp     ea_done
#ifdef SMALL_INTERPRETER
3:      andb    $7, %ah
        cmpb    $6, %ah
        jne     ea_done
        lodsw                           /* [disp16] */
        movw    %ax, %di
        movw    $S_DS, %bp
        jmp     ea_done
#endif

        /* 32-bit addressing: CX:DI = base + index * scale + displacement.
           The compiler's frame operands, [ebp + disp] and [esp + disp]
           (SIB 24h), go the short way (not in the small interpreter). */
ea32:
#ifndef SMALL_INTERPRETER
        movb    %ah, %al                /* [ebp + disp8] first, the commonest */
        andb    $0xc7, %al
        cmpb    $0x45, %al
        jne     1f
        lodsb
        cbw
        cwd
        movw    regs + EBP, %di
        movw    regs + EBP + 2, %cx
        addw    %ax, %di
        adcw    %dx, %cx
        movw    $S_SS, %bp
        jmp     ea_done
1:
#endif
        xorw    %di, %di
        movb    %ah, %al
        andb    $7, %al
        cmpb    $4, %al
        je      2f
        cmpb    $5, %al
        jne     1f
        testb   $0xc0, %ah
        jz      ea_disp32               /* [disp32] */
#ifndef SMALL_INTERPRETER
        movw    regs + EBP, %di
        movw    regs + EBP + 2, %cx
        movw    $S_SS, %bp
        jmp     ea_disp
#endif
1:
#ifdef SMALL_INTERPRETER
        call    add_base
#else
        movb    %al, %bl                /* a base register but ESP and EBP: DS */
        register_slot bx
        movw    regs(%bx), %di
        movw    regs + 2(%bx), %cx
#endif
        jmp     ea_disp
2:
#ifndef SMALL_INTERPRETER
        cmpb    $0x24, (%si)
        jne     3f
        testb   $0xc0, %ah
        jz      3f
        incw    %si
        movw    regs + ESP, %di
        movw    regs + ESP + 2, %cx
        movw    $S_SS, %bp
        jmp     ea_disp
#endif
3:      lodsb                           /* the SIB byte */
        pushw   %ax
        movb    %al, %bl
        movb    $3, %cl
        shrb    %cl, %bl
        andw    $7, %bx
        xorw    %cx, %cx
        cmpb    $4, %bl
        je      4f                      /* no index */
        shlw    %bx
        shlw    %bx
        movw    regs(%bx), %di
        movw    regs + 2(%bx), %cx
        andb    $0xc0, %al
31:     jz      4f
        shlw    %di
        rclw    %cx
        subb    $0x40, %al
        jmp     31b
4:      popw    %ax
        andb    $7, %al
        cmpb    $5, %al
        jne     5f
        testb   $0xc0, %ah
        jz      ea_disp32               /* no base: disp32 */
5:      call    add_base
ea_disp:
        movb    %ah, %al
        andb    $0xc0, %al
        jz      ea_done
        cmpb    $0x40, %al
        jne     ea_disp32
        lodsb
        cbw
        cwd
        addw    %ax, %di
        adcw    %dx, %cx
        jmp     ea_done
ea_disp32:
        lodsw
        addw    %ax, %di
        lodsw
        adcw    %ax, %cx
ea_done:
        movw    %cx, ea_hi
        jcxz    1f
        cmpb    $0, nofault
        jne     1f
        jmp     fault_address
#ifdef SMALL_INTERPRETER
1:      movb    pfx, %bl
        testb   $P_SEGMENT, %bl
        jnz     2f
        movw    %bp, %bx
2:      andw    $6, %bx
        movw    sregs(%bx), %es
        popw    %bx
        ret
#else
1:      testb   $P_SEGMENT, pfx
        jnz     2f
        movw    %ds:sregs(%bp), %es
        popw    %bx
        ret
2:      movb    pfx, %bl
        andw    $6, %bx
        movw    sregs(%bx), %es
        popw    %bx
        ret
#endif

/* CX:DI += register AL (0-7); ESP and EBP make SS the default segment. */
add_base:
        pushw   %bx
        movb    %al, %bl
        register_slot bx
        addw    regs(%bx), %di
        adcw    regs + 2(%bx), %cx
        cmpb    $4, %al
        je      1f
        cmpb    $5, %al
        jne     2f
1:      movw    $S_SS, %bp
2:      popw    %bx
        ret

/* The two registers of each 16-bit r/m, as offsets in regs. */
ea16_regs:
        .byte   EBX, ESI, EBX, EDI, EBP, ESI, EBP, EDI
        .byte   ESI, ZERO, EDI, ZERO, EBP, ZERO, EBX, ZERO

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

#ifndef SMALL_INTERPRETER
/* The two registers of a ModR/M byte at SI of mode 3, at the operand
   size, as offsets in regs: BX, the reg field's; DI, the r/m field's. */
register_pair:
        lodsb
        reg_field_slot bl, bx
        register_slot ax
        movw    %ax, %di
        cmpb    $1, osz
        jne     1f
        high_byte_slot b, bl, 2f        /* AH, CH, DH, BH */
2:      high_byte_slot w, di, 1f
1:      ret
#endif

/* An operand size of one byte when the opcode's low bit is clear. */
byte_if_even:
        testb   $1, opcode
        jnz     1f
        movb    $1, osz
1:      ret
