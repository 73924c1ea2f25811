/* Multiply and divide. */


/* num (64 bits) = the product of the dwords num and den, unsigned. */
multiply:
        movw    num, %ax
        mulw    den
        pushw   %ax
        pushw   %dx
        movw    num + 2, %ax
        mulw    den + 2
        movw    %ax, %bx
        movw    %dx, %cx
        movw    num, %ax
        mulw    den + 2
        movw    %ax, %di
        movw    %dx, %bp
        movw    num + 2, %ax
        mulw    den
        addw    %ax, %di
        adcw    %dx, %bp
        adcw    $0, %cx
        popw    %ax                     /* high word of the low product */
        addw    %ax, %di
        adcw    %bp, %bx
        adcw    $0, %cx
        popw    num
        movw    %di, num + 2
        movw    %bx, num + 4
        movw    %cx, num + 6
        ret
/* The same, signed: the high half less each factor whose partner is negative. */
multiply_signed:
        movw    num, %ax
        movw    num + 2, %dx
        pushw   %dx
        pushw   %ax
        call    multiply
        popw    %ax
        popw    %dx
        testb   $0x80, den + 3
        jz      1f
        subw    %ax, num + 4
        sbbw    %dx, num + 6
1:      testb   $0x80, %dh
        jz      2f
        movw    den, %ax
        subw    %ax, num + 4
        movw    den + 2, %ax
        sbbw    %ax, num + 6
2:      ret
/* CF = OF = whether num's high half is other than DX:AX. */
overflow_unless:
        andw    $F_NOT_OF_CF, aflags
        cmpw    num + 4, %ax
        jne     1f
        cmpw    num + 6, %dx
        je      2f
1:      orw     $F_OF | F_CF, aflags
2:      ret

/* 0F AF, 69, 6B: reg = r/m * (reg, imm16/32, imm8), truncated. */
h_imul: call    modrm
        pushw   %bx
        call    load
        pushw   %ax
        pushw   %dx
        movb    opcode, %al
        cmpb    $0x6b, %al
        je      1f
        cmpb    $0x69, %al
        je      2f
        call    rd
        jmp     3f
1:      call    imm8s
        jmp     3f
2:      call    imm
3:      popw    %cx
        popw    %bx
        cmpb    $4, osz
        je      4f
        imulw   %bx                     /* 16 bits: the 8086's own */
        pushfw
        popw    aflags
        popw    %bx
        call    wr
        jmp     next
4:      movw    %ax, den
        movw    %dx, den + 2
        movw    %bx, num
        movw    %cx, num + 2
        call    multiply_signed
        movw    num + 2, %ax
        cwd
        movw    %dx, %ax
        call    overflow_unless
        movw    num, %ax
        movw    num + 2, %dx
        popw    %bx
        call    wr
        jmp     next

/* F7/4 mul, F7/5 imul: (E)DX:(E)AX = (E)AX * r/m; F6/4, F6/5: AX = AL *
   r/m8, the 8086's own. */
h_mul:  call    byte_if_even
        call    modrm
        call    load
        cmpb    $4, osz
        je      2f
        cmpb    $1, osz
        je      6f
        movw    %ax, %bx
        movw    regs + EAX, %ax
        cmpb    $5, regf
        je      1f
        mulw    %bx
        jmp     3f
1:      imulw   %bx
3:      pushfw
        popw    aflags
        movw    %ax, regs + EAX
        movw    %dx, regs + EDX
        jmp     next
6:      movb    %al, %bl
        movb    regs + EAX, %al
        cmpb    $5, regf
        je      7f
        mulb    %bl
        jmp     8f
7:      imulb   %bl
8:      pushfw
        popw    aflags
        movw    %ax, regs + EAX
        jmp     next
2:      movw    %ax, den
        movw    %dx, den + 2
        movw    regs + EAX, %ax
        movw    %ax, num
        movw    regs + EAX + 2, %ax
        movw    %ax, num + 2
        cmpb    $5, regf
        je      4f
        call    multiply
        xorw    %ax, %ax
        xorw    %dx, %dx
        jmp     5f
4:      call    multiply_signed
        movw    num + 2, %ax
        cwd
        movw    %dx, %ax
5:      call    overflow_unless
        movw    num, %ax
        movw    %ax, regs + EAX
        movw    num + 2, %ax
        movw    %ax, regs + EAX + 2
        movw    num + 4, %ax
        movw    %ax, regs + EDX
        movw    num + 6, %ax
        movw    %ax, regs + EDX + 2
        jmp     next

/* F7/6 div, F7/7 idiv: (E)DX:(E)AX / r/m; quotient in (E)AX, remainder in
   (E)DX; F6/6, F6/7: AX / r/m8, quotient in AL, remainder in AH.  A zero
   divisor or a quotient too large is a divide error. */
h_div:  call    byte_if_even
        call    modrm
        movw    %si, resume_ip
        call    load                    /* the divisor */
        cmpb    $1, osz
        je      divide8
        xorw    %bx, %bx                /* num = the dividend, 64 bits */
        movw    regs + EAX, %cx
        movw    regs + EDX, %bp
        xorw    %di, %di
        cmpb    $4, osz
        jne     2f
      movw    regs + EAX + 2, %bp
        movw    regs + EDX + 2, %bx
        movw    regs + EDX, %di
2:      /* BX:DI:BP:CX = the dividend, DX:AX the divisor */
        movw    %cx, num
        movw    %bp, num + 2
        movw    %di, num + 4
        movw    %bx, num + 6
        movw    $0, signs
        cmpb    $7, regf
        jne     5f
        cmpb    $4, osz
        je      3f
        cwd                             /* 16 bits: sign-extend both */
        movw    num + 2, %bx
        shlw    %bx
        sbbw    %bx, %bx
        movw    %bx, num + 4
        movw    %bx, num + 6
3:      testb   $0x80, num + 7
        jz      4f
        movb    $1, signs               /* negative dividend */
        notw    num
        notw    num + 2
        notw    num + 4
        notw    num + 6
        addw    $1, num
        adcw    $0, num + 2
        adcw    $0, num + 4
        adcw    $0, num + 6
4:      testb   $0x80, %dh
        jz      5f
        movb    $1, signs + 1           /* negative divisor */
        notw    %ax
        notw    %dx
        addw    $1, %ax
        adcw    $0, %dx
5:      movw    %ax, den
        movw    %dx, den + 2
        call    divide
        jc      divide_error
        /* The quotient's range: 2^16 or 2^32 unsigned, and for idiv up to
           2^(n-1) - 1, or 2^(n-1) negative. */
        movw    num, %ax
        movw    num + 2, %dx
        movb    signs, %cl
        xorb    signs + 1, %cl
        cmpb    $7, regf
        je      6f
        cmpb    $4, osz
        je      9f
        testw   %dx, %dx
        jnz     divide_error
        jmp     9f
6:      movw    %dx, %bx                /* BX = the bits that must be clear */
        cmpb    $4, osz
        je      7f
        testw   %dx, %dx
        jnz     divide_error
        movw    %ax, %bx
7:      testb   $0x80, %bh
        jz      8f
        testb   %cl, %cl
        jz      divide_error            /* 2^(n-1) and up, positive */
        andb    $0x7f, %bh              /* negative: 2^(n-1) itself only */
        cmpb    $4, osz
        je      71f
        testw   %bx, %bx
        jnz     divide_error
        jmp     8f
71:     testw   %bx, %bx
        jnz     divide_error
        testw   %ax, %ax
        jnz     divide_error
8:      testb   %cl, %cl
        jz      81f
        notw    %ax
        notw    %dx
        addw    $1, %ax
        adcw    $0, %dx
81:     cmpb    $0, signs               /* the remainder's sign: the dividend's */
        je      9f
        notw    num + 4
        notw    num + 6
        addw    $1, num + 4
        adcw    $0, num + 6
9:      movw    $regs + EAX, %bx
        call    wr
        movw    num + 4, %ax
        movw    num + 6, %dx
        movw    $regs + EDX, %bx
        call    wr
        movw    resume_ip, %si
        jmp     next

/* AX / AL: the errors found first, so that the 8086's own divide never
   faults (it would push the address after the divide, and the
   interpreter's at that); idiv on magnitudes, as the 8086 refuses a
   quotient of -128 that the 386 gives.  CL = the quotient's sign, CH the
   dividend's. */
divide8:
        movb    %al, %bl
        testb   %bl, %bl
        jz      divide_error
        movw    regs + EAX, %ax
        cmpb    $7, regf
        je      1f
        cmpb    %bl, %ah
        jae     divide_error
        divb    %bl
        jmp     7f
1:      xorb    %cl, %cl
        movb    %ah, %ch
        testw   %ax, %ax
        jns     2f
        negw    %ax
        incb    %cl
2:      testb   %bl, %bl
        jns     3f
        negb    %bl
        xorb    $1, %cl
3:      xorw    %dx, %dx
        xorb    %bh, %bh
        divw    %bx
        cmpw    $0x80, %ax
        ja      divide_error
        jb      4f
        testb   %cl, %cl                /* 128: negative only */
        jz      divide_error
4:      testb   %cl, %cl
        jz      5f
        negb    %al
5:      testb   %ch, %ch
        jns     6f
        negb    %dl
6:      movb    %dl, %ah
7:      movw    %ax, regs + EAX
        movw    resume_ip, %si
        jmp     next

/* num = num / den (quotient in the low half, remainder in the high),
   unsigned; CF = 1 if den = 0 or the quotient needs more than 32 bits. */
divide: movw    den, %bx
        movw    den + 2, %cx
        movw    %bx, %ax
        orw     %cx, %ax
        jz      9f
        movw    num + 6, %ax
        cmpw    %cx, %ax
        ja      9f
        jb      1f
        movw    num + 4, %ax
        cmpw    %bx, %ax
        jae     9f
1:      jcxz    5f
        movw    num, %si
        movw    num + 2, %di
        movw    num + 4, %ax
        movw    num + 6, %dx
        movw    $32, %bp
2:      shlw    %si
        rclw    %di
        rclw    %ax
        rclw    %dx
        jc      3f
        cmpw    %cx, %dx
        jb      4f
        ja      3f
        cmpw    %bx, %ax
        jb      4f
3:      subw    %bx, %ax
        sbbw    %cx, %dx
        orw     $1, %si
4:      decw    %bp
        jnz     2b
        movw    %si, num
        movw    %di, num + 2
        movw    %ax, num + 4
        movw    %dx, num + 6
        clc
        ret
        /* A 16-bit divisor: two of the 8086's own divides. */
5:      movw    num + 4, %dx
        movw    num + 2, %ax
        divw    %bx
        movw    %ax, num + 2
        movw    num, %ax
        divw    %bx
        movw    %ax, num
        movw    %dx, num + 4
        movw    $0, num + 6
        clc
        ret
9:      stc
        ret
