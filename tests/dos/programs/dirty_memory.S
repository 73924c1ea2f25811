/*
 * DIRTY.COM: fills the memory DOS gave it, beyond its own PSP and code,
 * with FFh and ends.  The next program DOS loads there finds garbage in
 * what it has not written yet, its stack among it, as on a machine where
 * other programs ran before; a fresh emulator would give it zeros.
 */
        .code16
        .text
        .globl _start
_start:
        cld
        movw    $0xffff, %ax
        movw    %cs, %dx
        addw    $0x20, %dx          /* past the PSP and this code */
        movw    0x02, %bx           /* the block's end, from the PSP */
1:      movw    %bx, %cx
        subw    %dx, %cx            /* paragraphs left */
        jbe     3f
        cmpw    $0x0800, %cx
        jbe     2f
        movw    $0x0800, %cx        /* at most 32 KB at a time */
2:      movw    %dx, %es
        addw    %cx, %dx
        shlw    %cx                 /* paragraphs to words, in 8086 shifts */
        shlw    %cx
        shlw    %cx
        xorw    %di, %di
        rep     stosw
        jmp     1b
        /* The stack was filled too: nothing is taken from it. */
3:      movw    $0x4c00, %ax
        int     $0x21
