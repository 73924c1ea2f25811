/* The small interpreter's ModR/M decoder (modrm.S says what it gives):
   every form the one way, in the fewest bytes. */


modrm:  lodsb
        movb    %al, MODRM_BYTE
        reg_field_number bl
        movb    %bl, regf
        call    reg_slot
        cmpb    $0xc0, %al
        jb      .Lmemory
        pushw   REG_SLOT                /* a register: the r/m field's */
        movb    %al, %bl
        call    reg_slot
        movw    %bx, OPERAND
        popw    REG_SLOT
        pushw   %ds
        popw    %es
        ret
.Lmemory:
        ea_begin
        /* 16-bit addressing: two registers (or one and ZERO) and a
           displacement, or at mode 0 and r/m 6 [disp16] alone. */
        ea16_pair
        andb    $0xc0, %al
        jz      .Lea16_mode0
        ea16_displacement
.Lea16_mode0:
        andb    $7, MODRM_BYTE
        cmpb    $6, MODRM_BYTE
        jne     ea_done
        lodsw                           /* [disp16] */
        movw    %ax, EA_LO
        movw    $S_DS, EA_SEGMENT
        jmp     ea_done

        /* 32-bit addressing: base + index * scale + displacement. */
ea32:   ea32_rm .Lsib, .Lbase
.Lbase: call    add_base
        jmp     ea_disp
.Lsib:  sib_address ea_disp32
        displacement ea_disp, ea_disp32, ea_done
        movb    pfx, %bl                /* ES = the override's segment, else the default */
        testb   $P_SEGMENT, %bl
        jnz     .Lsegment
        movw    EA_SEGMENT, %bx
.Lsegment:
        andw    $6, %bx
        movw    sregs(%bx), %es
        popw    REG_SLOT
        ret
