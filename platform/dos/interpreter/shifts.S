/* Shifts, rotates and bit tests. */


/* C0, C1, D0-D3 /0 rol, /1 ror, /4 shl, /5 shr, /7 sar.  The count is
   taken modulo 32 as on a 386; a count of 0 changes nothing, flags
   included, but reads the operand, which may be beyond the segment. */
h_shift:
        cmpw    $0xd102, osz            /* a 16-bit register shifted by 1 (D1, */
        jne     9f                      /* osz = 2): the 8086's own shift */
        movb    (%si), %al
        cmpb    $0xc0, %al
        jb      9f
        andb    $REG_FIELD, %al
        cmpb    $(4 << 3), %al
        jb      9f                      /* rol and ror the long way */
        lodsb
        movb    %al, %bl
        register_slot bx
        andb    $REG_FIELD, %al
        cmpb    $(5 << 3), %al          /* shr; shl below, sar above */
        je      2f
        ja      3f
        shlw    regs(%bx)
        jmp     4f
2:      shrw    regs(%bx)
        jmp     4f
3:      sarw    regs(%bx)
4:      pushfw
        popw    aflags
        jmp     next
9:
        call    byte_if_even
        call    modrm
        movb    opcode, %al
        movb    $1, %cl
        cmpb    $0xd0, %al
        jae     1f
        lodsb
        movb    %al, %cl
        jmp     2f
1:      cmpb    $0xd2, %al
        jb      2f
        movb    regs + ECX, %cl
2:      pushw   %cx
        call    load
        popw    %cx
        andb    $31, %cl
        jnz     3f
        jmp     next
3:      movb    regf, %bl
        cmpb    $2, %bl
        jb      rotate
        cmpb    $4, osz
        je      shift32
        cmpb    $2, osz
        je      5f
        cmpb    $4, %bl                 /* a byte */
        jne     4f
        shlb    %cl, %al
        jmp     8f
4:      cmpb    $5, %bl
        jne     41f
        shrb    %cl, %al
        jmp     8f
41:     sarb    %cl, %al
        jmp     8f
5:      cmpb    $4, %bl                 /* a word */
        jne     6f
        shlw    %cl, %ax
        jmp     8f
6:      cmpb    $5, %bl
        jne     7f
        shrw    %cl, %ax
        jmp     8f
7:      sarw    %cl, %ax
8:      pushfw
        popw    aflags
        call    store
        jmp     next
        /* A dword, one bit at a time: BX = the flags of the last step's
           second instruction (CF), BP = those that give OF. */
shift32:
        xorb    %ch, %ch
        cmpb    $4, %bl
        jne     2f
1:      shlw    %ax
        rclw    %dx
        loop    1b
        pushfw
        popw    %bx
        movw    %bx, %bp
        jmp     shift_flags
2:      cmpb    $5, %bl
        jne     4f
3:      shrw    %dx
        pushfw
        popw    %bp
        rcrw    %ax
        loop    3b
        jmp     5f
4:      sarw    %dx
        pushfw
        popw    %bp
        rcrw    %ax
        loop    4b
5:      pushfw
        popw    %bx
shift_flags:
        andw    $F_CF, %bx
        andw    $F_OF, %bp
        orw     %bp, %bx
        pushw   %bx
        pushw   %ax
        pushw   %dx
        call    szp32
        popw    %dx
        popw    %ax
        popw    %bx
        orw     %bx, aflags
        call    store
        jmp     next

/* A rotate changes CF and OF only.  A byte or a word: the 8086's own
   under the guest's flags, which rotates the same count (1 to 31) to the
   same CF as the 386; OF is defined for a count of 1 only, where the two
   agree too. */
rotate: cmpb    $4, osz
        je      rotate32
        cmpb    $2, osz
        je      2f
        testb   %bl, %bl
        jnz     1f
        pushw   aflags
        popfw
        rolb    %cl, %al
        jmp     5f
1:      pushw   aflags
        popfw
        rorb    %cl, %al
        jmp     5f
2:      testb   %bl, %bl
        jnz     3f
        pushw   aflags
        popfw
        rolw    %cl, %ax
        jmp     5f
3:      pushw   aflags
        popfw
        rorw    %cl, %ax
5:      pushfw
        popw    aflags
        call    store
        jmp     next
        /* A dword, one bit at a time; then CF = the bit last moved round,
           OF = the top bit XOR CF (rol) or XOR the next bit (ror), in BL
           and BH. */
rotate32:
        xorb    %ch, %ch
        testb   %bl, %bl
        jnz     3f
1:      shlw    %ax
        rclw    %dx
        adcw    $0, %ax
        loop    1b
        movb    %al, %bl
        andb    $1, %bl
        movb    %dh, %bh
        rolb    %bh
        andb    $1, %bh
        xorb    %bl, %bh
        jmp     6f
3:      shrw    %dx
        rcrw    %ax
        jnc     4f
        orb     $0x80, %dh
4:      loop    3b
        movb    %dh, %bl
        rolb    %bl
        andb    $1, %bl
        movb    %dh, %bh
        shlb    %bh
        xorb    %dh, %bh
        rolb    %bh
        andb    $1, %bh
6:      andw    $F_NOT_OF_CF, aflags
        orb     %bl, aflags
        movb    $3, %cl
        shlb    %cl, %bh
        orb     %bh, aflags + 1
        call    store
        jmp     next

/* 0F BA /4: CF = the bit of r/m that the byte after names, modulo the
   operand's size; ZF stays. */
h_bt:   call    modrm
        call    load
        pushw   %ax
        lodsb
        movb    %al, %cl
        popw    %ax
/* CF = bit CL, modulo the operand's size, of DX:AX. */
bt_bit: movw    %ax, %bx
        andb    $31, %cl
        cmpb    $4, osz
        je      1f
        andb    $15, %cl
1:      cmpb    $16, %cl
        jb      2f
        movw    %dx, %bx
        andb    $15, %cl
2:      movw    $1, %ax
        shlw    %cl, %ax
        andb    $F_NOT_CF, aflags
        testw   %ax, %bx
        jz      3f
        orb     $F_CF, aflags
3:      jmp     next

/* 0F A3: the same, the bit's number in the register; of a register
   modulo its size, in memory a bit string: the number's upper bits,
   signed, pick the word or dword from the operand's address on, and only
   that word's or dword's address must be within the segment. */
h_bt_r: movb    (%si), %al              /* the ModR/M byte: r/m in memory? */
        pushw   %ax
        movb    $1, nofault
        call    modrm
        movb    $0, nofault
        call    rd                      /* DX:AX = the bit's number */
        popw    %cx
        cmpb    $0xc0, %cl
        jae     5f
        pushw   %ax
        cmpb    $4, osz
        je      1f
        cwd                             /* a word's number, signed */
1:      movb    $3, %cl
2:      sarw    %dx                     /* DX:AX = the byte's offset */
        rcrw    %ax
        decb    %cl
        jnz     2b
        andb    $0xfe, %al              /* of the word, */
        cmpb    $4, osz
        jne     3f
        andb    $0xfc, %al              /* of the dword */
3:      addw    %ax, %di
        adcw    ea_hi, %dx
        testb   $P_ASZ, pfx             /* 32-bit addresses: within the segment */
        je      4f
        testw   %dx, %dx
        jnz     fault_address
4:      popw    %ax
5:      movb    %al, %cl
        pushw   %cx
        call    load
        popw    %cx
        jmp     bt_bit

/* aflags = SF, ZF and PF of DX:AX, CF = OF = 0. */
szp32:  orw     %ax, %ax
        pushfw
        popw    %cx
        orw     %dx, %dx
        pushfw
        popw    %bx
        jmp     combine
