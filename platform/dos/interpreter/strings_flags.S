/* The processor flags and the string instructions. */


h_cli:  andb    $~HIGH_BYTE(F_IF), sflags + 1   /* FA */
        jmp     next
h_sti:  orb     $HIGH_BYTE(F_IF), sflags + 1    /* FB */
        jmp     next
h_cld:  andb    $~HIGH_BYTE(F_DF), sflags + 1   /* FC */
        jmp     next
h_std:  orb     $HIGH_BYTE(F_DF), sflags + 1    /* FD */
        jmp     next
h_nop:  jmp     next                    /* 90 */
h_clc:  andb    $F_NOT_CF, aflags       /* F8 */
        jmp     next
h_stc:  orb     $F_CF, aflags           /* F9 */
        jmp     next
h_cmc:  xorb    $F_CF, aflags           /* F5 */
        jmp     next


/* CX = the count (1, or CX with rep); DF set as the guest's. */
string_start:
        movw    $1, %cx
        testb   $P_REP | P_REPNE, pfx
        jz      1f
        movw    regs + ECX, %cx
1:      movw    regs + EDI, %di
        movw    sregs + S_ES, %es
        testb   $HIGH_BYTE(F_DF), sflags + 1
        jz      2f
        std
2:      ret
string_end:
        cld
        movw    %di, regs + EDI
        testb   $P_REP | P_REPNE, pfx
        jz      1f
        movw    %cx, regs + ECX
1:      jmp     next
/* A word or dword beyond the segment's end ends the program, as it
   faults on a 386. */
string_beyond:
        cld
        jmp     fault_address

/* CX = the repetitions of a 16-bit word string that come before its
   word at offset FFFFh, which the 386 faults at (CX itself when none
   does); decided once, for the whole run.  From offset AX (SI or DI),
   moving by 2, down with DF, only an odd one meets FFFFh: upwards after
   (FFFFh - AX) / 2 words, downwards after (AX + 1) / 2, mod 8000h. */
words_before_end:
        testb   $1, %al
        jz      2f
        incw    %ax
        testb   $HIGH_BYTE(F_DF), %cs:sflags + 1
        jnz     1f
        negw    %ax                     /* -(AX + 1) = FFFFh - AX */
1:      shrw    %ax
        cmpw    %cx, %ax
        jae     2f
        movw    %ax, %cx
2:      ret

h_stos: call    byte_if_even            /* AA, AB */
        call    string_start
        movw    regs + EAX, %ax
        movw    regs + EAX + 2, %dx
        cmpb    $2, osz
        ja      2f
        je      1f
        rep     stosb
        jmp     string_end
1:      testw   $1, %di                 /* a word at FFFFh ahead */
        jnz     6f
        rep     stosw
        jmp     string_end
6:      movw    %cx, %dx
        pushw   %ax
        movw    %di, %ax
        call    words_before_end
        popw    %ax
        cmpw    %dx, %cx                /* fewer: the run ends at FFFFh */
        rep     stosw
        jb      string_beyond
        jmp     string_end
2:      movw    $4, %bx
        testb   $HIGH_BYTE(F_DF), sflags + 1
        jz      3f
        negw    %bx
3:      jcxz    5f
4:      past_segment_end 4, string_beyond
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        addw    %bx, %di
        loop    4b
5:      jmp     string_end

h_movs: call    byte_if_even            /* A4, A5 */
        call    string_start
        movb    pfx, %bl
        testb   $P_SEGMENT, %bl
        jnz     1f
        movb    $S_DS, %bl
1:      andw    $6, %bx
        pushw   %si
        movw    regs + ESI, %si
        pushw   sregs(%bx)
        cmpb    $2, osz
        popw    %ds
        ja      3f
        je      2f
        rep     movsb
        jmp     5f
2:      movw    %si, %ax                /* a word at FFFFh ahead */
        orw     %di, %ax
        testb   $1, %al
        jnz     6f
        rep     movsw
        jmp     5f
6:      movw    %cx, %dx
        movw    %si, %ax
        call    words_before_end
        movw    %di, %ax
        call    words_before_end
        cmpw    %dx, %cx                /* fewer: the run ends at FFFFh */
        rep     movsw
        jb      string_beyond
        jmp     5f
3:      movw    $4, %bx                 /* a dword read whole before it is */
        testb   $HIGH_BYTE(F_DF), %cs:sflags + 1        /* written: the two may overlap */
        jz      4f
        negw    %bx
4:      jcxz    5f
41:     past_segment_end 4, string_beyond, si
        past_segment_end 4, string_beyond
        movw    (%si), %ax
        movw    2(%si), %dx
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        addw    %bx, %si
        addw    %bx, %di
        loop    41b
5:      pushw   %cs
        popw    %ds
        movw    %si, regs + ESI
        popw    %si
        jmp     string_end

#ifndef SMALL_INTERPRETER
/* AE: the 8086's own scasb, once, or with F3h (P_REP) while equal, with
   F2h (P_REPNE) while not, under the guest's flags and direction; the
   flags are the last comparison's, or stay as they were for a count of
   0.  String helpers find a byte or a string's end with one. */
h_scas: call    string_start
        movb    regs + EAX, %al
        movw    sflags, %dx
        andw    $F_DF, %dx
        orw     aflags, %dx
        movb    pfx, %ah
        andb    $P_REP | P_REPNE, %ah
        cmpb    $P_REP, %ah
        pushw   %dx
        ja      2f
        je      1f
        popfw
        scasb
        jmp     3f
1:      popfw
        repe    scasb
        jmp     3f
2:      popfw
        repne   scasb
3:      pushfw
        popw    %dx
        andb    $~HIGH_BYTE(F_DF), %dh  /* the direction is kept apart */
        movw    %dx, aflags
        jmp     string_end

#endif
