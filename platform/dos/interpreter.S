/*
 * An interpreter of the compiler's 80386 code for the 8086, 8088, 80186
 * and 80286: the start-up code (crt0.S) enters it on those processors, and
 * it runs the program from its first call with the 80386's real-mode
 * semantics, 32-bit registers, operand- and address-size prefixes and all.
 *
 * Written in 8086 instructions only (the assembler refuses anything else).
 * The linker puts it above the program's stack (dos.ld), in the program's
 * one segment, so CS = DS = the guest's CS and the guest's code is fetched
 * through DS:SI, SI being the guest's IP.  Guest memory operands are reached
 * through ES:DI, and so are its registers (ES = DS, DI = the register's
 * slot), so one load and one store serve both.  The interpreter has its
 * own stack; the program's stack is guest memory.
 *
 * Flags: the 8086 computes them itself.  A 16-bit operation runs as the
 * same 8086 instruction; a 32-bit one as two, low half then high half, and
 * the flags are put together (CF, OF, SF from the high half, AF and PF from
 * the low, ZF from both).  The arithmetic flags are kept as an 8086 flags
 * word (aflags) that always says IF = 1, TF = 0, DF = 0, so that a
 * conditional jump is the 8086's own after `popf`; the guest's IF, DF, IOPL
 * and NT are kept apart (sflags).
 *
 * The table of instruction forms at the end is the one list of what it
 * knows: the dispatch tables are made from it, and each image keeps it
 * (tools/interpreter-forms prints it), from which tools/check-forms
 * refuses an image with any other form and the differential test
 * (tests/interpreter_test.cpp) makes its cases.
 */
        .arch   i8086
        .code16
        .altmacro

/* Offsets of the guest's registers in `regs`, in the processor's order. */
#define EAX 0
#define ECX 4
#define EDX 8
#define EBX 12
#define ESP 16
#define EBP 20
#define ESI 24
#define EDI 28
#define ZERO 32                 /* a dword that stays 0 */
/* Offsets of the segment registers in `sregs`. */
#define S_ES 0
#define S_CS 2
#define S_SS 4
#define S_DS 6
/* The prefixes an instruction has, in one byte (pfx), 0 without any. */
#define P_ASZ 0x01              /* 67h */
#define P_SEGMENT 0x08          /* a segment override, its offset in sregs in bits 1-2 */
#define P_REP 0x10              /* F3h; P_REPNE, F2h: one or the other */
#define P_REPNE 0x20

        .section .interpreter_bss, "aw", @nobits
        .balign 4
state:
regs:           .skip 36
sregs:          .skip 8
aflags:         .skip 2
sflags:         .skip 2
pfx:            .skip 1         /* the prefixes but 66h, P_... */
osz:            .skip 1         /* operand size: 1, 2 or 4 bytes */
opcode:         .skip 1         /* after osz, so that one word holds both */
regf:           .skip 1         /* the ModR/M byte's reg field */
nofault:        .skip 1         /* 1 while lea decodes */
insn_ip:        .skip 2
ea_hi:          .skip 2
saved_sp:       .skip 2
resume_ip:      .skip 2
nested_sp:      .skip 2         /* the native stack while a handler runs nested */
handler_23:     .skip 2         /* the guest's INT 23h and 24h handlers */
handler_24:     .skip 2
#ifndef SMALL_INTERPRETER
int0_vector:    .skip 4         /* INT 0's, read at a divide error */
patched:        .skip 4         /* the divide's bytes the jump replaces */
divide_at:      .skip 2         /* where they are, 0 without a jump in place */
#endif
num:            .skip 8         /* multiply and divide */
den:            .skip 4
signs:          .skip 2
stack_floor:    .skip 2         /* the program's stack's bottom, while SS is its segment */
#ifdef COUNT_INSTRUCTIONS
count:          .skip 4
lowest_sp:      .skip 2
#endif
        .balign 2
state_end:
        .skip   320
stack_top:

        .section .interpreter, "ax"

/* ----- Entry and the main loop ------------------------------------------ */

/* From crt0.S: SI = the guest's first IP, SP = its SP, CS = DS = ES = SS. */
        .globl  interpreter_start
interpreter_start:
        movw    %sp, %dx
        movw    $stack_top, %sp
        movw    $state, %di
        movw    $state_end - state, %cx
        xorb    %al, %al
        rep     stosb
        movw    %dx, regs + ESP
        movw    $__stack_bottom, stack_floor
#ifdef COUNT_INSTRUCTIONS
        movw    %dx, lowest_sp
#endif
        movw    %cs, %ax
        movw    %ax, sregs + S_ES
        movw    %ax, sregs + S_CS
        movw    %ax, sregs + S_SS
        movw    %ax, sregs + S_DS
        movw    $0x0202, aflags
        movw    $0x0200, sflags

next:   movw    %si, insn_ip
#ifdef COUNT_INSTRUCTIONS
        addw    $1, count
        adcw    $0, count + 2
#endif
        movw    $0x0200, pfx            /* pfx = none, osz = 2 */
fetch:  lodsb
        movb    %al, opcode
        movb    %al, %bl
        xorb    %bh, %bh
#ifdef SMALL_INTERPRETER
        movb    optable(%bx), %bl
dispatch:
        testb   $0x80, %bl
        jnz     1f
        shlw    %bx
        jmp     *handlers(%bx)
        /* A group: the ModR/M byte's reg field picks the member. */
1:      andb    $0x7f, %bl
        movb    $3, %cl
        shlw    %cl, %bx
        movb    (%si), %al
        andb    $0x38, %al
        shrb    %cl, %al
        xorb    %ah, %ah
        addw    %ax, %bx
        movb    grptable(%bx), %bl
        xorb    %bh, %bh
        shlw    %bx
        jmp     *handlers(%bx)
#else
        /* A table of handlers' addresses, one word an opcode: the small
           interpreter has a byte an opcode and a table of handlers
           instead, about 400 bytes less and slower. */
        shlw    %bx
        jmp     *optable(%bx)
        /* A group, from its entry in optable (BX = its members' table):
           the ModR/M byte's reg field picks the member. */
group:  movb    (%si), %al
        andw    $0x38, %ax
        shrb    %al
        shrb    %al
        addw    %ax, %bx
        jmp     *(%bx)
#endif

#ifdef SMALL_INTERPRETER
h_opsize:
        movb    $4, osz
        jmp     fetch
h_adsize:
        orb     $P_ASZ, pfx
        jmp     fetch
#else
        /* The opcode after a prefix, fetched and dispatched in line. */
        .macro  fetch_after_prefix
        lodsb
        movb    %al, opcode
        movb    %al, %bl
        xorb    %bh, %bh
        shlw    %bx
        jmp     *optable(%bx)
        .endm
h_opsize:
        movb    $4, osz
        fetch_after_prefix
h_adsize:
        lodsb
        cmpb    $0x66, %al              /* the compiler's 67h 66h in one step */
        jne     1f
        orb     $P_ASZ, pfx
        movb    $4, osz
        fetch_after_prefix
1:      orb     $P_ASZ, pfx
        movb    %al, opcode
        movb    %al, %bl
        xorb    %bh, %bh
        shlw    %bx
        jmp     *optable(%bx)
#endif
h_segment:
        movb    opcode, %al
        movb    $2, %cl
        shrb    %cl, %al
        andb    $6, %al
        orb     $P_SEGMENT, %al
        andb    $~(P_SEGMENT | 6), pfx  /* the last one counts */
        orb     %al, pfx
        jmp     fetch
h_rep:
        andb    $~P_REPNE, pfx
        orb     $P_REP, pfx
        jmp     fetch
#ifndef SMALL_INTERPRETER
h_repne:
        andb    $~P_REP, pfx
        orb     $P_REPNE, pfx
        jmp     fetch
#endif
h_0f:   lodsb
        movb    %al, opcode
#ifndef SMALL_INTERPRETER
        cmpb    $0x0b, %al
        je      h_ud2
#endif
        subb    $0x80, %al
        cmpb    $0x40, %al
        jae     h_bad
        movb    %al, %bl
        xorb    %bh, %bh
#ifdef SMALL_INTERPRETER
        movb    optable_0f(%bx), %bl
        jmp     dispatch
#else
        shlw    %bx
        jmp     *optable_0f(%bx)
#endif

/* ----- Ending the program ----------------------------------------------- */

h_bad:  movw    $msg_unknown, %dx
        jmp     fail
#ifndef SMALL_INTERPRETER
h_ud2:  movw    $msg_trap, %dx          /* 0F 0B: the compiler's trap */
        jmp     fail
#endif
fault_address:
        movw    $msg_address, %dx
fail:   pushw   %cs
        popw    %ds
        movb    $0x09, %ah
        int     $0x21
        movw    insn_ip, %si
        movb    $4, %cl
1:      lodsb                           /* the instruction's first bytes */
        call    print_hex
        decb    %cl
        jnz     1b
        movw    $msg_at, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    insn_ip, %ax
        xchgb   %al, %ah
        call    print_hex
        xchgb   %al, %ah
        call    print_hex
        movw    $msg_end, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4cff, %ax
        int     $0x21

/* Prints AL as two hex digits. */
print_hex:
        pushw   %ax
        pushw   %cx
        movb    $4, %cl
        pushw   %ax
        shrb    %cl, %al
        call    1f
        popw    %ax
        call    1f
        popw    %cx
        popw    %ax
        ret
1:      andb    $0x0f, %al
        addb    $0x30, %al
        cmpb    $0x39, %al
        jbe     2f
        addb    $7, %al
2:      movb    %al, %dl
        movb    $0x02, %ah
        int     $0x21
        ret

#ifdef COUNT_INSTRUCTIONS
/* Before the program ends: "interpreted instructions: N" and "lowest
   stack pointer: N" on standard output, for tools/interpreter-figures. */
print_count:
        pushw   %ax
        movw    $msg_count, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    count, %ax
        movw    count + 2, %dx
        call    print_decimal
        movw    $msg_lowest, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    lowest_sp, %ax
        xorw    %dx, %dx
        call    print_decimal
        popw    %ax
        ret
/* DX:AX in decimal, and a line end. */
print_decimal:
        movw    $10, %bx
        xorw    %cx, %cx
1:      movw    %ax, %di                /* DX:AX /= 10, the digit pushed */
        movw    %dx, %ax
        xorw    %dx, %dx
        divw    %bx
        xchgw   %ax, %di
        divw    %bx
        pushw   %dx
        incw    %cx
        movw    %di, %dx
        movw    %dx, %bp
        orw     %ax, %bp
        jnz     1b
2:      popw    %dx
        addb    $0x30, %dl
        movb    $0x02, %ah
        int     $0x21
        loop    2b
        movw    $msg_end, %dx
        movb    $0x09, %ah
        int     $0x21
        ret
msg_count:      .ascii  "interpreted instructions: $"
msg_lowest:     .ascii  "lowest stack pointer: $"
#endif
msg_unknown:    .ascii  "Instruction unknown to the interpreter: $"
msg_address:    .ascii  "Memory access beyond the 64 KB segment: $"
#ifndef SMALL_INTERPRETER
msg_trap:       .ascii  "Trap instruction: $"
#endif
msg_stack:      .ascii  "Stack overflow: $"
msg_at:         .ascii  " at $"
msg_end:        .ascii  "\r\n$"

/* ----- Operands --------------------------------------------------------- */

/* BX = address of register BL (0-7) at the operand size. */
reg_slot:
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
        cmpb    $1, osz
        jne     1f
        cmpw    $16, %bx
        jb      1f
        subw    $15, %bx                /* AH, CH, DH, BH */
1:      addw    $regs, %bx
        ret

/* Decodes a ModR/M byte and what follows it: BX = the register its reg
   field names, ES:DI = the operand its r/m part names (a register or guest
   memory), regf = the reg field, ea_hi = the effective address's upper
   half.  An address above FFFFh ends the program, as it faults on a 386. */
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
        movb    %al, %bl                /* reg_slot of the reg field, in line */
        andw    $0x38, %bx
        shrw    %bx
        movb    %bl, %cl
        shrb    %cl
        shrb    %cl
        movb    %cl, regf
        cmpb    $1, osz
        jne     2f
        cmpb    $16, %bl
        jb      2f
        subb    $15, %bl                /* AH, CH, DH, BH */
2:      addw    $regs, %bx
        cmpb    $0xc0, %al
        jb      1f
        movw    %ax, %di                /* and of the r/m field */
        andw    $7, %di
        shlw    %di
        shlw    %di
        cmpb    $1, osz
        jne     3f
        cmpw    $16, %di
        jb      3f
        subw    $15, %di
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
        jz      3f
        cmpb    $0x40, %al
        je      4f
        lodsw
        addw    %ax, %di
        jmp     ea_done
4:      lodsb
        cbw
        addw    %ax, %di
        jmp     ea_done
3:      andb    $7, %ah
        cmpb    $6, %ah
        jne     ea_done
        lodsw                           /* [disp16] */
        movw    %ax, %di
        movw    $S_DS, %bp
        jmp     ea_done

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
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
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
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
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
        cmpw    $0xfffc, %di
        ja      fault_address
        movw    %es:(%di), %ax
        movw    %es:2(%di), %dx
        ret
1:      cmpw    $0xfffe, %di
        ja      fault_address
        movw    %es:(%di), %ax
        xorw    %dx, %dx
        ret
2:      movb    %es:(%di), %al
        xorb    %ah, %ah
        xorw    %dx, %dx
        ret

/* The operand at ES:DI = DX:AX. */
store:  cmpb    $2, osz
        jb      2f
        je      1f
        cmpw    $0xfffc, %di
        ja      fault_address
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        ret
1:      cmpw    $0xfffe, %di
        ja      fault_address
        movw    %ax, %es:(%di)
        ret
2:      movb    %al, %es:(%di)
        ret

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
        movb    %al, %bl
        andw    $0x38, %bx
        shrw    %bx
        andw    $7, %ax
        shlw    %ax
        shlw    %ax
        movw    %ax, %di
        cmpb    $1, osz
        jne     1f
        cmpb    $16, %bl
        jb      2f
        subb    $15, %bl                /* AH, CH, DH, BH */
2:      cmpw    $16, %di
        jb      1f
        subw    $15, %di
1:      ret
#endif

/* An operand size of one byte when the opcode's low bit is clear. */
byte_if_even:
        testb   $1, opcode
        jnz     1f
        movb    $1, osz
1:      ret

/* ----- Arithmetic and logic --------------------------------------------- */

/* aflags = the flags of a 32-bit result from those of its halves: BX
   (high half) and CX (low half). */
        .macro  combine_halves
        movw    %bx, %bp
        andw    %cx, %bp
        andw    $0x0040, %bp            /* ZF: both halves zero */
        andw    $0x0014, %cx            /* AF, PF: the low half's */
        andw    $0xffab, %bx            /* CF, SF, OF: the high half's */
        orw     %cx, %bx
        orw     %bp, %bx
        movw    %bx, aflags
        .endm

/* 00-3D: the eight operations in their six forms. */
h_alu:  movb    opcode, %al
        movb    %al, %cl
        shrb    %cl                     /* the operation */
        shrb    %cl
        shrb    %cl
        andb    $7, %cl
#ifndef SMALL_INTERPRETER
        /* Two registers, the short way. */
        testb   $4, %al                 /* else an accumulator form */
        jnz     1f
        cmpb    $0xc0, (%si)
        jb      1f
/* AL = the opcode, CL = the operation, a ModR/M byte of mode 3 at SI. */
alu_pair:
        testb   $1, %al                 /* byte_if_even, in line */
        jnz     5f
        movb    $1, osz
        call    register_pair
        jmp     6f
5:      lodsb                           /* register_pair at 16 or 32 bits */
        movb    %al, %bl
        andw    $0x38, %bx
        shrw    %bx
        andw    $7, %ax
        shlw    %ax
        shlw    %ax
        movw    %ax, %di
6:
        cmpb    $6, %cl                 /* xor of a register with itself, */
        jne     3f                      /* the compiler's zeroing */
        cmpw    %bx, %di
        jne     3f
        movw    $0x0246, aflags         /* IF, ZF, PF */
        xorw    %ax, %ax
        movb    %al, regs(%di)
        cmpb    $1, osz
        je      4f
        movw    %ax, regs(%di)
        cmpb    $2, osz
        je      4f
        movw    %ax, regs + 2(%di)
4:      jmp     next
3:      testb   $2, opcode
        jz      2f
        xchgw   %bx, %di                /* reg = reg op r/m */
2:      movw    regs + 2(%bx), %bp
        movw    regs(%bx), %bx
        jmp     alu_registers
1:
#endif
        call    byte_if_even
        andb    $7, %al
        cmpb    $4, %al
        jae     2f
        pushw   %ax
        pushw   %cx
        call    modrm
        popw    %cx
        popw    %ax
        testb   $2, %al
        jnz     1f
        call    rd                      /* r/m = r/m op reg */
        jmp     alu_src
1:      pushw   %bx                     /* reg = reg op r/m */
        call    load
        popw    %di
        pushw   %ds
        popw    %es
        jmp     alu_src
2:      call    imm                     /* accumulator = accumulator op imm */
        movw    $regs, %di
        pushw   %ds
        popw    %es
alu_src:
        movw    %ax, %bx
        movw    %dx, %bp
alu_next:
        call    alu
        jmp     next

/* 80, 81, 83: r/m = r/m op immediate. */
h_grp1:
#ifndef SMALL_INTERPRETER
        /* A register, the short way. */
        cmpb    $0xc0, (%si)
        jb      5f
        lodsb
        movb    %al, %cl
        shrb    %cl
        shrb    %cl
        shrb    %cl
        andb    $7, %cl                 /* the operation */
        andw    $7, %ax
        shlw    %ax
        shlw    %ax
        movw    %ax, %di
        testb   $1, opcode
        jnz     4f
        movb    $1, osz                 /* 80: a byte register */
        cmpw    $16, %di
        jb      2f
        subw    $15, %di                /* AH, CH, DH, BH */
        jmp     2f
4:      cmpb    $0x83, opcode
        je      2f
        call    imm
        jmp     3f
2:      call    imm8s                   /* at a byte, the byte is all */
3:      movw    %ax, %bx
        movw    %dx, %bp
        jmp     alu_registers
        /* A short operand (short_operand), the short way. */
5:      movb    (%si), %cl
        shrb    %cl
        shrb    %cl
        shrb    %cl
        andb    $7, %cl                 /* the operation */
        call    byte_if_even
        call    short_memory
        jc      1f
        cmpb    $0x83, opcode
        je      6f
        call    imm
        jmp     7f
6:      call    imm8s
7:      movw    %ax, %bx
        movw    %dx, %bp
        call    alu
        jmp     next
/* Operation CL on the register at DI (an offset in regs) and BP:BX. */
alu_registers:
        addw    $regs, %di
        movw    (%di), %ax
        movw    2(%di), %dx
        xorb    %ch, %ch
        cmpb    $2, osz
        jne     7f
        shlw    %cx                     /* 16 bits: the 8086's own operation */
        shlw    %cx
        addw    $alu16, %cx
        call    *%cx
        pushfw
        popw    aflags
        cmpw    $alu16 + 4 * 7, %cx     /* stored but for cmp and test */
        jae     9f
        movw    %ax, (%di)
9:      jmp     next
7:      jb      8f
        pushw   %cx                     /* 32 bits: the halves' flags put together */
        shlw    %cx
        shlw    %cx
        shlw    %cx
        addw    $alu32, %cx
        call    *%cx
        pushfw
        popw    %bx
        combine_halves
        popw    %cx
        cmpb    $7, %cl
        jae     9b
        movw    %ax, (%di)
        movw    %dx, 2(%di)
        jmp     next
8:      shlw    %cx                     /* a byte: the 8086's own operation */
        shlw    %cx
        addw    $alu8, %cx
        call    *%cx
        pushfw
        popw    aflags
        cmpw    $alu8 + 4 * 7, %cx
        jae     9b
        movb    %al, (%di)
        jmp     next
1:
#endif
        call    byte_if_even
        call    modrm
        cmpb    $0x83, opcode
        je      1f
        call    imm
        jmp     2f
1:      call    imm8s
2:      movb    regf, %cl
        jmp     alu_src

/* 84, 85, A8, A9, F6/0, F7/0: the flags of AND. */
h_test:
#ifndef SMALL_INTERPRETER
        movb    opcode, %al             /* two registers, the short way */
        cmpb    $0xa8, %al
        jae     4f
        cmpb    $0xc0, (%si)
        jb      4f
        movb    $8, %cl
        jmp     alu_pair
4:
#endif
        call    byte_if_even
        movb    opcode, %al
        cmpb    $0xa8, %al
        jae     1f
        call    modrm
        call    rd
        jmp     3f
1:      cmpb    $0xf6, %al
        jae     2f
        call    imm
        movw    $regs, %di
        pushw   %ds
        popw    %es
        jmp     3f
2:      call    modrm
        call    imm
3:      movb    $8, %cl
        jmp     alu_src


/* Operation CL (0-7: add or adc sbb and sub xor cmp; 8: test) on the
   operand at ES:DI and BP:BX, the result stored but for cmp and test.
   alu_values: with the operand's value already in DX:AX. */
alu:    pushw   %cx
        call    load
        popw    %cx
alu_values:
        xorb    %ch, %ch
        pushw   %cx
        cmpb    $4, osz
        je      2f
        shlw    %cx
        shlw    %cx
        addw    $alu16, %cx
        cmpb    $1, osz
        jne     1f
        addw    $alu8 - alu16, %cx
1:      call    *%cx
        pushfw
        popw    aflags
        jmp     3f
2:      shlw    %cx
        shlw    %cx
        shlw    %cx
        addw    $alu32, %cx
        call    *%cx                    /* CX = the low half's flags */
        pushfw
        popw    %bx
#ifdef SMALL_INTERPRETER
        call    combine
#else
        combine_halves
#endif
3:      popw    %cx
        cmpb    $7, %cl
        jae     4f
        call    store
4:      ret

combine:
        combine_halves
        ret

/* The guest's 16-bit registers, DS, ES and the flags in AX (IF set) into
   the processor's own, for a call that leaves the interpreter. */
        .macro  load_guest_registers
        orw     $0x0202, %ax
        pushw   %ax
        pushw   sregs + S_DS
        movw    sregs + S_ES, %es
        movw    regs + EBX, %bx
        movw    regs + ECX, %cx
        movw    regs + EDX, %dx
        movw    regs + EBP, %bp
        movw    regs + ESI, %si
        movw    regs + EDI, %di
        movw    regs + EAX, %ax
        popw    %ds
        popfw
        .endm

/* The operations, one stub each, 4 bytes at 8 and 16 bits, 8 at 32:
   DX:AX op BP:BX, the flags the 8086's (at 32 bits CX = the low half's).
   Only adc and sbb read a flag: their stubs load the guest's first. */
        .macro  alu8_op lo
        \lo     %bl, %al
        ret
        nop
        .endm
        .macro  alu16_op lo
        \lo     %bx, %ax
        ret
        nop
        .endm
        .macro  alu32_op lo, hi
        \lo     %bx, %ax
        pushfw
        popw    %cx
        \hi     %bp, %dx
        ret
        nop
        .endm
        .macro  with_carry target, bytes
        .byte   0xeb, \target - .Lcarry\@    /* jmp short */
.Lcarry\@:
        .rept   \bytes - 2
        nop
        .endr
        .endm
adcb_carry:
        pushw   aflags
        popfw
        adcb    %bl, %al
        ret
sbbb_carry:
        pushw   aflags
        popfw
        sbbb    %bl, %al
        ret
adcw_carry:
        pushw   aflags
        popfw
        adcw    %bx, %ax
        ret
sbbw_carry:
        pushw   aflags
        popfw
        sbbw    %bx, %ax
        ret
alu8:   alu8_op addb
        alu8_op orb
        with_carry adcb_carry, 4
        with_carry sbbb_carry, 4
        alu8_op andb
        alu8_op subb
        alu8_op xorb
        alu8_op subb
        alu8_op andb
alu16:  alu16_op addw
        alu16_op orw
        with_carry adcw_carry, 4
        with_carry sbbw_carry, 4
        alu16_op andw
        alu16_op subw
        alu16_op xorw
        alu16_op subw
        alu16_op andw
alu32:  alu32_op addw, adcw
        alu32_op orw, orw
        with_carry adc32_carry, 8
        with_carry sbb32_carry, 8
        alu32_op andw, andw
        alu32_op subw, sbbw
        alu32_op xorw, xorw
        alu32_op subw, sbbw
        alu32_op andw, andw
        .if     alu16 - alu8 != 36 || alu32 - alu16 != 36 || . - alu32 != 72
        .error  "ALU stubs are not 4 and 8 bytes long"
        .endif
adc32_carry:
        pushw   aflags
        popfw
        alu32_op adcw, adcw
sbb32_carry:
        pushw   aflags
        popfw
        alu32_op sbbw, sbbw

/* 40-4F, FE/0-1, FF/0-1: inc and dec, CF kept. */
h_incdec_reg:
#ifndef SMALL_INTERPRETER
        movb    opcode, %bl             /* the short way, CF kept */
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
        movw    $1, %ax
        cmpb    $4, osz
        je      4f
        testb   $8, opcode              /* 16 bits: the 8086's own */
        pushw   aflags                  /* the guest's CF, for after the test */
        jnz     2f
        popfw
        incw    regs(%bx)
        jmp     3f
2:      popfw
        decw    regs(%bx)
3:      pushfw
        popw    aflags
        jmp     next
4:      testb   $8, opcode              /* 32 bits: low half, then high */
        jnz     5f
        addw    %ax, regs(%bx)
        pushfw
        popw    %cx
        adcw    $0, regs + 2(%bx)
        jmp     6f
5:      subw    %ax, regs(%bx)
        pushfw
        popw    %cx
        sbbw    $0, regs + 2(%bx)
6:      pushfw
        popw    %bx
        movw    aflags, %ax
        combine_halves
        andw    $1, %ax                 /* CF as it was */
        andb    $0xfe, aflags
        orw     %ax, aflags
        jmp     next
#else
        movb    opcode, %al
        call    reg_operand
        jmp     1f
#endif
h_incdec:
        call    byte_if_even
        call    modrm
1:      movb    $0, %cl                 /* add */
        movb    opcode, %al
        cmpb    $0x48, %al
        jb      2f
        cmpb    $0x50, %al
        jb      3f
        testb   $1, regf
        jz      2f
3:      movb    $5, %cl                 /* sub */
2:      movw    $1, %bx
        xorw    %bp, %bp
        pushw   aflags
        call    alu
        popw    %ax
        andw    $1, %ax
        andw    $0xfffe, aflags
        orw     %ax, aflags
        jmp     next

#ifndef SMALL_INTERPRETER
/* F6/2, F7/2: not.  F6/3, F7/3: neg. */
h_not:  call    byte_if_even
        call    modrm
        call    load
        notw    %ax
        notw    %dx
        call    store
        jmp     next
h_neg:  call    byte_if_even
        call    modrm
        call    load
        movw    %ax, %bx
        movw    %dx, %bp
        xorw    %ax, %ax
        xorw    %dx, %dx
        movb    $5, %cl
        call    alu_values
        jmp     next

#endif

/* ----- Moves ------------------------------------------------------------ */

#ifndef SMALL_INTERPRETER
/* The compiler's commonest move, of one 16- or 32-bit register to
   another, the short way, from SOURCE's slot to DESTINATION's: CX or AX,
   the slots of the ModR/M byte's reg and r/m fields. */
        .macro  mov_reg source, destination
        lodsb
        movb    %al, %cl
        andw    $0x38, %cx
        shrw    %cx                     /* CX = the reg field's slot */
        andw    $7, %ax
        shlw    %ax
        shlw    %ax                     /* AX = the r/m field's */
        movw    %\source, %bx
        movw    %\destination, %di
        movw    regs(%bx), %ax
        movw    %ax, regs(%di)
        cmpb    $2, osz
        je      9f
        movw    regs + 2(%bx), %ax
        movw    %ax, regs + 2(%di)
9:      jmp     next
        .endm

/* The compiler's commonest memory operands, at 16 or 32 bits: with 67h
   and no other prefix but 66h, a base register and a displacement of
   none, 8 or 32 bits, [esp ...] by its SIB byte 24h; with no prefix but
   66h, a global, [disp16].  CF clear, BX = the reg field's register (its
   address in regs), DX:DI = the operand's address, BP = its segment's
   offset in sregs (SS for ESP and EBP, else DS); else CF set and nothing
   read. */
short_operand:
        movb    (%si), %al
        andb    $0xc7, %al
        cmpb    $P_ASZ, pfx
        je      0f
        cmpb    $0, pfx
        jne     9f
        cmpb    $6, %al                 /* [disp16] */
        jne     9f
        lodsb
        movb    %al, %bl
        andw    $0x38, %bx
        shrw    %bx
        addw    $regs, %bx
        lodsw
        xchgw   %ax, %di
        xorw    %dx, %dx
        movw    $S_DS, %bp
        clc
        ret
0:      cmpb    $0x44, %al              /* [esp + disp8] first, the commonest */
        jne     7f
        cmpb    $0x24, 1(%si)
        jne     9f
1:      movw    $regs + ESP, %di        /* [esp ...]: SIB 24h */
        movw    $S_SS, %bp
        lodsb
        incw    %si
        jmp     3f
7:      cmpb    $0xc0, %al
        jae     9f                      /* a register */
        movb    %al, %bl
        andw    $7, %bx
        cmpb    $4, %bl
        jne     8f
        cmpb    $0x24, 1(%si)           /* [esp] and [esp + disp32] */
        je      1b
        jmp     9f
8:      cmpb    $5, %bl
        jne     10f
        cmpb    $5, %al                 /* [disp32]: not here */
        je      9f
        movw    $S_SS, %bp              /* [ebp ...] */
        jmp     11f
10:     movw    $S_DS, %bp              /* another base register */
11:     shlw    %bx
        shlw    %bx
        leaw    regs(%bx), %di
        lodsb
3:      movb    %al, %bl
        andw    $0x38, %bx
        shrw    %bx
        addw    $regs, %bx
        testb   $0xc0, %al
        jz      5f                      /* no displacement */
        js      4f
        lodsb                           /* disp8 */
        cbw
        cwd
        jmp     6f
4:      lodsw                           /* disp32 */
        xchgw   %ax, %dx
        lodsw
        xchgw   %ax, %dx
        jmp     6f
5:      xorw    %ax, %ax
        cwd
6:      addw    (%di), %ax
        adcw    2(%di), %dx
        movw    %ax, %di
        clc
        ret
9:      stc
        ret

/* A short operand (short_operand) at ES:DI, checked as load and store
   check theirs. */
short_memory:
        call    short_operand
        jc      1f
        movw    %ds:sregs(%bp), %es
        testw   %dx, %dx
        jnz     2f
        cmpw    $0xfffc, %di
        jbe     3f
        cmpb    $2, osz
        ja      2f                      /* a dword beyond the end */
        jb      3f                      /* a byte fits anywhere */
        cmpw    $0xfffe, %di
        ja      2f
3:      clc
1:      ret
2:      jmp     fault_address
#endif
#ifndef SMALL_INTERPRETER
h_mov_rm_r8:                            /* 88 */
        movb    $1, osz
        cmpb    $0xc0, (%si)            /* two byte registers, the short way */
        jb      1f
        call    register_pair
        movb    regs(%bx), %al
        movb    %al, regs(%di)
        jmp     next
#endif
h_mov_rm_r:                             /* 89; 88 in the small interpreter */
#ifndef SMALL_INTERPRETER
        cmpb    $0xc0, (%si)
        jb      2f
        mov_reg cx, ax
2:      call    short_memory
        jc      1f
        movw    (%bx), %ax
        movw    %ax, %es:(%di)
        cmpb    $2, osz
        je      3f
        movw    2(%bx), %ax
        movw    %ax, %es:2(%di)
3:      jmp     next
1:
#endif
        call    byte_if_even
        call    modrm
        call    rd
        call    store
        jmp     next
#ifndef SMALL_INTERPRETER
h_mov_r_rm8:                            /* 8A */
        movb    $1, osz
        cmpb    $0xc0, (%si)
        jb      1f
        call    register_pair
        movb    regs(%di), %al
        movb    %al, regs(%bx)
        jmp     next
#endif
h_mov_r_rm:                             /* 8B; 8A in the small interpreter */
#ifndef SMALL_INTERPRETER
        cmpb    $0xc0, (%si)
        jb      2f
        mov_reg ax, cx
2:      call    short_memory            /* the compiler's load of a local */
        jc      1f
        movw    %es:(%di), %ax
        movw    %ax, (%bx)
        cmpb    $2, osz
        je      3f
        movw    %es:2(%di), %ax
        movw    %ax, 2(%bx)
3:      jmp     next
1:
#endif
        call    byte_if_even
        call    modrm
        call    load
        call    wr
        jmp     next
#ifndef SMALL_INTERPRETER
h_xchg:                                 /* 86, 87 */
        call    byte_if_even
        call    modrm
        call    load
        pushw   %dx
        pushw   %ax
        call    rd
        call    store
        popw    %ax
        popw    %dx
        call    wr
        jmp     next
h_xchg_ax:                              /* 91-97 */
        movb    opcode, %bl
        call    reg_slot
        movw    (%bx), %ax
        xchgw   %ax, regs + EAX
        movw    %ax, (%bx)
        cmpb    $4, osz
        jne     1f
        movw    2(%bx), %ax
        xchgw   %ax, regs + EAX + 2
        movw    %ax, 2(%bx)
1:      jmp     next
#endif
h_mov_r_imm:                            /* B0-BF */
        movb    opcode, %bl
        testb   $8, %bl
#ifndef SMALL_INTERPRETER
        jz      2f                      /* a word or dword, the short way */
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
        lodsw
        movw    %ax, regs(%bx)
        cmpb    $2, osz
        je      3f
        lodsw
        movw    %ax, regs + 2(%bx)
3:      jmp     next
2:
#else
        jnz     1f
#endif
        movb    $1, osz
1:      call    reg_slot
        call    imm
        call    wr
        jmp     next
h_mov_rm_imm:                           /* C6/0, C7/0 */
        call    byte_if_even
        call    modrm
        call    imm
        call    store
        jmp     next
h_mov_moffs:                            /* A0-A3 */
        call    byte_if_even
        lodsw
        movw    %ax, %di
        testb   $P_ASZ, pfx
        jz      1f
        lodsw
        testw   %ax, %ax
        jz      1f
        jmp     fault_address
1:      movb    pfx, %bl
        testb   $P_SEGMENT, %bl
        jnz     2f
        movb    $S_DS, %bl
2:      andw    $6, %bx
        movw    sregs(%bx), %es
        movw    $regs, %bx
        testb   $2, opcode
        jnz     3f
        call    load
        call    wr
        jmp     next
3:      call    rd
        call    store
        jmp     next
h_mov_from_sreg:                        /* 8C */
        movb    $2, osz
        call    modrm
        movb    regf, %bl
        andw    $3, %bx
        shlw    %bx
        movw    sregs(%bx), %ax
        call    store
        jmp     next
h_mov_to_sreg:                          /* 8E */
        movb    $2, osz
        call    modrm
        call    load
        movb    regf, %bl
        andw    $3, %bx
        shlw    %bx
        jmp     set_sreg
h_lea:                                  /* 8D */
#ifndef SMALL_INTERPRETER
        call    short_operand           /* a local's or a global's address */
        jc      1f
        movw    %di, %ax
        call    wr
        jmp     next
1:
#endif
        movb    $1, nofault
        call    modrm
        movb    $0, nofault
        movw    %di, %ax
        movw    ea_hi, %dx
        call    wr
        jmp     next
h_movx:                                 /* 0F B6, B7, BE, BF */
#ifndef SMALL_INTERPRETER
        movb    opcode, %cl
        cmpb    $0xc0, (%si)            /* from a register, the short way */
        jb      5f
        lodsb
        movb    %al, %bl
        andw    $0x38, %bx
        shrw    %bx                     /* BX = the reg field's slot */
        andw    $7, %ax
        shlw    %ax
        shlw    %ax
        xchgw   %ax, %di                /* DI = the r/m field's */
        testb   $1, %cl
        jz      1f
        movw    regs(%di), %ax          /* a word */
        jmp     3f
1:      cmpw    $16, %di                /* a byte: AH, CH, DH, BH */
        jb      2f
        subw    $15, %di
2:      movb    regs(%di), %al
7:      cbw                             /* AL, or AX: extended as the opcode says */
        testb   $8, %cl
        jnz     3f
        xorb    %ah, %ah
3:      cwd
        testb   $8, %cl
        jnz     4f
        xorw    %dx, %dx
4:      movw    %ax, regs(%bx)
        cmpb    $2, osz
        je      6f
        movw    %dx, regs + 2(%bx)
6:      jmp     next
        /* From a short operand (short_operand), the short way. */
5:      call    short_operand
        jc      12f
        subw    $regs, %bx
        movw    %ds:sregs(%bp), %es
        testw   %dx, %dx
        jnz     10f
        testb   $1, %cl
        jz      11f
        cmpw    $0xfffe, %di
        ja      10f
        movw    %es:(%di), %ax
        jmp     3b
11:     movb    %es:(%di), %al
        jmp     7b
10:     jmp     fault_address
12:
#endif
        movb    osz, %al
        pushw   %ax
        movb    $1, %al
        testb   $1, opcode
        jz      1f
        movb    $2, %al
1:      movb    %al, osz
        call    modrm
        call    load
        testb   $8, opcode
        jz      3f
        cmpb    $1, osz
        jne     2f
        cbw
2:      cwd
3:      popw    %cx
        movb    %cl, osz
        movb    regf, %bl
        call    reg_slot
        call    wr
        jmp     next
#ifndef SMALL_INTERPRETER
h_cbw:  cmpb    $4, osz                 /* 98 */
        je      1f
        movb    regs + EAX, %al
        cbw
        movw    %ax, regs + EAX
        jmp     next
1:      movw    regs + EAX, %ax
        cwd
        movw    %dx, regs + EAX + 2
        jmp     next
h_cwd:  movw    regs + EAX, %ax         /* 99 */
        cmpb    $4, osz
        jne     1f
        movw    regs + EAX + 2, %ax
        cwd
        movw    %dx, regs + EDX + 2
1:      cwd
        movw    %dx, regs + EDX
        jmp     next

#endif

/* ----- The stack -------------------------------------------------------- */

/* Pushes DX:AX (2 or 4 bytes) onto the guest's stack at SS:SP; a push or
   pop past the segment's end ends the program, as it faults on a 386, and
   so does a push below the program's stack, whatever lies there. */
push_value:
        movw    sregs + S_SS, %es
        movw    regs + ESP, %di
        cmpb    $4, osz
        je      1f
        decw    %di
        decw    %di
        cmpw    $0xfffe, %di
        ja      stack_fault
        movw    %ax, %es:(%di)
        jmp     2f
1:      subw    $4, %di
        cmpw    $0xfffc, %di
        ja      stack_fault
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
2:      cmpw    stack_floor, %di
        jb      stack_overflow
        movw    %di, regs + ESP
#ifdef COUNT_INSTRUCTIONS
        cmpw    lowest_sp, %di
        jae     3f
        movw    %di, lowest_sp
3:
#endif
        ret
stack_fault:
        jmp     fault_address
stack_overflow:
        movw    $msg_stack, %dx
        jmp     fail

/* DX:AX = a value popped off the guest's stack. */
pop_value:
        movw    sregs + S_SS, %es
        movw    regs + ESP, %di
        xorw    %dx, %dx
        cmpb    $4, osz
        jne     1f
        cmpw    $0xfffc, %di
        ja      stack_fault
        movw    %es:2(%di), %dx
        movw    %es:(%di), %ax
        addw    $4, %di
        jmp     2f
1:      cmpw    $0xfffe, %di
        ja      stack_fault
        movw    %es:(%di), %ax
        addw    $2, %di
2:      movw    %di, regs + ESP
        ret

h_push_reg:                             /* 50-57 */
        movb    opcode, %bl
#ifdef SMALL_INTERPRETER
        call    reg_slot
        call    rd
#else
        andw    $7, %bx                 /* push_value takes the low half at 16 bits */
        shlw    %bx
        shlw    %bx
        movw    regs(%bx), %ax
        movw    regs + 2(%bx), %dx
        cmpb    $4, osz                 /* the compiler's 32-bit push, in line */
        jne     1f
/* DX:AX pushed at 32 bits as push_value does, then the next instruction. */
push_dword:
        movw    sregs + S_SS, %es
        movw    regs + ESP, %di
        subw    $4, %di
        jc      5f
6:      cmpw    stack_floor, %di
        jb      2f
        movw    %ax, %es:(%di)
        movw    %dx, %es:2(%di)
        movw    %di, regs + ESP
#ifdef COUNT_INSTRUCTIONS
        cmpw    lowest_sp, %di
        jae     4f
        movw    %di, lowest_sp
4:
#endif
        jmp     next
2:      jmp     stack_overflow
5:      cmpw    $0xfffc, %di            /* as push_value: SP 0 wraps to FFFCh */
        jbe     6b
3:      jmp     stack_fault
1:
#endif
        call    push_value
        jmp     next
h_pop_reg:                              /* 58-5F */
#ifdef SMALL_INTERPRETER
        call    pop_value
        movb    opcode, %bl
        call    reg_slot
        call    wr
#else
        cmpb    $4, osz                 /* the compiler's 32-bit pop, in line */
        jne     1f
        movw    sregs + S_SS, %es
        movw    regs + ESP, %di
        cmpw    $0xfffc, %di
        ja      3b
        movb    opcode, %bl
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
        movw    %es:(%di), %ax
        movw    %es:2(%di), %dx
        addw    $4, regs + ESP          /* before the register: pop %esp */
        movw    %ax, regs(%bx)
        movw    %dx, regs + 2(%bx)
        jmp     next
1:      call    pop_value
        movb    opcode, %bl
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
        movw    %ax, regs(%bx)
#endif
        jmp     next
h_push_imm:                             /* 68, 6A */
        cmpb    $0x6a, opcode
        je      1f
        call    imm
        jmp     2f
1:      call    imm8s
2:      call    push_value
        jmp     next
h_push_rm:                              /* FF/6 */
        call    modrm
        call    load
        call    push_value
        jmp     next
h_pop_rm:                               /* 8F/0: the address after the pop */
        call    pop_value
        pushw   %ax
        pushw   %dx
        call    modrm
        popw    %dx
        popw    %ax
        call    store
        jmp     next
sreg_of_opcode:                         /* BX = offset in sregs of 06-1F's */
        movb    opcode, %bl
        movb    $2, %cl
        shrb    %cl, %bl
        andw    $6, %bx
        ret
h_push_sreg:                            /* 06, 0E, 16, 1E */
        call    sreg_of_opcode
        movw    sregs(%bx), %ax
        xorw    %dx, %dx
        call    push_value
        jmp     next
h_pop_sreg:                             /* 07, 17, 1F */
        call    pop_value
        call    sreg_of_opcode
/* Segment register BX (an offset in sregs) = AX; the stack's floor holds
   only while SS is the program's segment. */
set_sreg:
        movw    %ax, sregs(%bx)
        cmpb    $S_SS, %bl
        jne     2f
        movw    $0, stack_floor
        movw    %cs, %cx
        cmpw    %cx, %ax
        jne     2f
        movw    $__stack_bottom, stack_floor
2:      jmp     next
h_pusha:                                /* 60 */
        movw    regs + ESP, %cx
        movw    $regs, %bx
1:      call    rd
        cmpw    $regs + ESP, %bx
        jne     2f
        movw    %cx, %ax                /* SP as it was */
2:      pushw   %bx
        pushw   %cx
        call    push_value
        popw    %cx
        popw    %bx
        addw    $4, %bx
        cmpw    $regs + 32, %bx
        jne     1b
        jmp     next
h_popa:                                 /* 61 */
        movw    $regs + EDI, %bx
1:      pushw   %bx
        call    pop_value
        popw    %bx
        cmpw    $regs + ESP, %bx
        je      2f
        call    wr
2:      subw    $4, %bx
        cmpw    $regs - 4, %bx
        jne     1b
        jmp     next
h_pushf:                                /* 9C */
        movw    aflags, %ax
        andw    $0x08d5, %ax
        orw     sflags, %ax
        orb     $2, %al
        xorw    %dx, %dx
        call    push_value
        jmp     next
h_popf:                                 /* 9D */
        call    pop_value
        movw    %ax, %bx
        andw    $0x08d5, %ax
        orw     $0x0202, %ax
        movw    %ax, aflags
        andw    $0x7700, %bx
        movw    %bx, sflags
        jmp     next

/* ----- Jumps, calls and returns ------------------------------------------ */

/* AL = 1 when condition AL (0-15, as in 70-7F) holds, else 0. */
condition:
        andw    $15, %ax
        shlw    %ax
        shlw    %ax
        addw    $conditions, %ax
        movw    %ax, %bx
        pushw   aflags
        popfw
        jmp     *%bx
        /* For each condition: j<cc> to `holds`, else jmp to `fails`. */
conditions:
        .set    k, 0
        .rept   16
        .byte   0x70 + k, 62 - 4 * k, 0xeb, 63 - 4 * k
        .set    k, k + 1
        .endr
holds:  movb    $1, %al
        ret
fails:  movb    $0, %al
        ret
        .if     holds - conditions != 64 || fails - holds != 3
        .error  "condition stubs misplaced"
        .endif

#ifndef SMALL_INTERPRETER
/* 70-7F: an entry for each condition, where the table sends its opcode:
   the guest's flags loaded for the 8086's own jcc to jcc8_taken, else a
   jump to jcc8_fails.  The two sit among the entries, so that the short
   jumps of all of them reach. */
        .macro  jcc8_entry k
.Ljcc8_\k:
        pushw   aflags
        popfw
        .byte   0x70 + \k, jcc8_taken - (.Ljcc8_\k + 7)
        .byte   0xeb, jcc8_fails - (.Ljcc8_\k + 9)
        .endm
h_jcc8:
        .irp    k, 0, 1, 2, 3, 4, 5, 6, 7
        jcc8_entry \k
        .endr
jcc8_taken:
        lodsb
        cbw
        addw    %ax, %si
        jmp     next
jcc8_fails:
        incw    %si
        jmp     next
        .irp    k, 8, 9, 10, 11, 12, 13, 14, 15
        jcc8_entry \k
        .endr
        .if     .Ljcc8_1 - .Ljcc8_0 != 9 || .Ljcc8_15 - .Ljcc8_14 != 9
        .error  "jcc8 entries are not 9 bytes long"
        .endif
#endif

h_jcc:                                  /* 0F 80-8F; 70-7F too in the small interpreter */
        movb    opcode, %al
        call    condition
#ifdef SMALL_INTERPRETER
        pushw   %ax
        cmpb    $0x80, opcode
        jae     1f
        call    imm8s
        jmp     2f
1:      call    imm
2:      popw    %cx
#else
        pushw   %ax                     /* rel16 or rel32 */
        call    imm
        popw    %cx
#endif
        testb   %cl, %cl
        jz      3f
        addw    %ax, %si
3:      jmp     next
h_setcc:                                /* 0F 90-9F */
        movb    $1, osz
        call    modrm
        movb    opcode, %al
        call    condition
        call    store
        jmp     next
h_jmp_short:                            /* EB */
        call    imm8s
        addw    %ax, %si
        jmp     next
h_jmp:  call    imm                     /* E9 */
        addw    %ax, %si
        jmp     next
h_call:                                 /* E8 */
#ifndef SMALL_INTERPRETER
        cmpb    $4, osz                 /* the compiler's 32-bit call, in line */
        jne     1f
        lodsw                           /* rel32: its low half is the IP's */
        incw    %si
        incw    %si
        xchgw   %ax, %si                /* the return address pushed, */
        addw    %ax, %si                /* the IP moved on first */
        xorw    %dx, %dx
        jmp     push_dword
1:
#endif
        call    imm
        pushw   %ax
        movw    %si, %ax
        xorw    %dx, %dx
        call    push_value
        popw    %ax
        addw    %ax, %si
        jmp     next
h_call_rm:                              /* FF/2 */
        call    modrm
        call    load
        pushw   %ax
        movw    %si, %ax
        xorw    %dx, %dx
        call    push_value
        popw    %si
        jmp     next
h_jmp_rm:                               /* FF/4 */
        call    modrm
        call    load
        movw    %ax, %si
        jmp     next
h_ret:                                  /* C3, C2 */
#ifndef SMALL_INTERPRETER
        cmpb    $0xc3, opcode
        jne     2f
        cmpb    $4, osz                 /* the compiler's 32-bit return, in line */
        jne     3f
        movw    sregs + S_SS, %es
        movw    regs + ESP, %di
        cmpw    $0xfffc, %di
        ja      4f
        movw    %es:(%di), %si
        addw    $4, regs + ESP
        jmp     next
4:      jmp     stack_fault
3:      call    pop_value
        movw    %ax, %si
        jmp     next
2:
#endif
        xorw    %cx, %cx
        cmpb    $0xc2, opcode
        jne     1f
        lodsw
        movw    %ax, %cx
1:      pushw   %cx
        call    pop_value
        movw    %ax, %si
        popw    %cx
        addw    %cx, regs + ESP
        jmp     next
h_leave:                                /* C9 */
        movw    regs + EBP, %ax
        movw    %ax, regs + ESP
        call    pop_value
        movw    $regs + EBP, %bx
        call    wr
        jmp     next

/* ----- Interrupts ------------------------------------------------------- */

h_int:  lodsb                           /* CD */
/* The guest's registers and flags into the processor's own, SI (where
   the guest goes on) kept in resume_ip and SP in saved_sp. */
        .macro  enter_guest_registers
        movw    %si, resume_ip
        movw    aflags, %ax
        andw    $0x08d5, %ax
        movw    sflags, %bx
        andw    $0x0400, %bx            /* DF */
        orw     %bx, %ax
        load_guest_registers
        movw    %sp, %cs:saved_sp
        .endm

/* Runs INT AL with the guest's 16-bit registers, segment registers and
   flags, then goes on at SI.  DOS 2.x returns from EXEC with SS:SP and
   every other register but CS:IP destroyed, so SS:SP is restored through
   CS first. */
do_int:
#ifdef COUNT_INSTRUCTIONS
        cmpb    $0x21, %al
        jne     1f
        cmpb    $0x4c, regs + EAX + 1
        jne     1f
        call    print_count
1:
#endif
#ifndef SMALL_INTERPRETER
        /* The guest's own INT 23h or 24h handler: DOS gets a trampoline
           that runs it on the interpreter (function 25h changes nothing
           else). */
        cmpb    $0x21, %al
        jne     3f
        cmpb    $0x25, regs + EAX + 1
        jne     3f
        movw    sregs + S_DS, %bx
        movw    %cs, %cx
        cmpw    %cx, %bx
        jne     3f
        movb    regs + EAX, %bl
        movw    $trampoline_23, %dx
        movw    $handler_23, %di
        cmpb    $0x23, %bl
        je      2f
        movw    $trampoline_24, %dx
        movw    $handler_24, %di
        cmpb    $0x24, %bl
        jne     3f
2:      movw    regs + EDX, %cx
        movw    %cx, (%di)
        movw    regs + EAX, %ax
        int     $0x21
        jmp     next
3:
#endif
        movb    %al, int_instruction + 1
        enter_guest_registers
        jmp     int_instruction         /* past what the 8088 prefetched */
int_instruction:
        int     $0x21
after_int:
        movw    %ax, %cs:regs + EAX
        movw    %cs, %ax
        cli
        movw    %ax, %ss
        movw    %cs:saved_sp, %sp
        sti
        pushfw
        pushw   %ds
        movw    %ax, %ds
        popw    sregs + S_DS
        movw    %es, sregs + S_ES
        movw    %bx, regs + EBX
        movw    %cx, regs + ECX
        movw    %dx, regs + EDX
        movw    %bp, regs + EBP
        movw    %si, regs + ESI
        movw    %di, regs + EDI
        popw    %ax
        andw    $0xf8ff, %ax            /* TF, IF, DF: the interpreter's */
        orw     $0x0200, %ax
        movw    %ax, aflags
        cld
        movw    resume_ip, %si
        jmp     next

#ifndef SMALL_INTERPRETER
/* DOS calls the guest's INT 23h or 24h handler here, as an interrupt,
   with the registers it had: the handler runs on the interpreter, on the
   guest's stack below where it was, from a frame whose return address is
   nested_sentinel; its far return there comes back to nested_exit, which
   returns to DOS as the handler did. */
trampoline_23:
        pushw   %bx
        movw    $handler_23, %bx
        jmp     1f
trampoline_24:
        pushw   %bx
        movw    $handler_24, %bx
1:      pushw   %cs:saved_sp            /* what a nested INT overwrites */
        pushw   %cs:resume_ip
        pushw   %cs:insn_ip
        pushw   %cs:regs + ESP
        pushw   %cs:sflags
        pushw   %ds
        pushw   %cs
        popw    %ds
        popw    sregs + S_DS
        movw    %es, sregs + S_ES
        movw    %ax, regs + EAX
        movw    %cx, regs + ECX
        movw    %dx, regs + EDX
        movw    %bp, regs + EBP
        movw    %si, regs + ESI
        movw    %di, regs + EDI
        movw    %sp, %bp
        movw    10(%bp), %ax            /* BX as DOS gave it */
        movw    %ax, regs + EBX
        movw    (%bx), %si              /* the guest's handler */
        movw    16(%bp), %ax            /* the flags of DOS's INT */
        movw    %ax, %dx
        andw    $0x08d5, %dx
        orw     $0x0202, %dx
        movw    %dx, aflags
        movw    %ax, %dx
        andw    $0x7700, %dx
        movw    %dx, sflags
        movb    $2, osz
        xorw    %dx, %dx
        call    push_value              /* the guest's frame: flags, CS, IP */
        movw    %cs, %ax
        call    push_value
        movw    $nested_sentinel, %ax
        call    push_value
        pushw   divide_at               /* a divide error's jump, taken out */
        pushw   patched
        pushw   patched + 2
        call    divide_unpatch
        movw    $0, divide_at
        movw    %sp, nested_sp
        cld
        sti                             /* the interpreter runs with IF set */
        jmp     next
nested_sentinel:
/* The handler's far return to nested_sentinel: a RETF to DOS with its CF. */
nested_exit:
        movw    nested_sp, %sp
        popw    patched + 2
        popw    patched
        popw    divide_at
        call    divide_patch            /* and put back */
        popw    sflags
        popw    regs + ESP
        popw    insn_ip
        popw    resume_ip
        popw    saved_sp
        popw    %bx
        movw    aflags, %ax
        andw    $0x08d5, %ax
        load_guest_registers
        lretw

/* CB, CA: a far return, within the program's segment or to the frame of
   a handler DOS called. */
h_lret: xorw    %cx, %cx
        cmpb    $0xca, opcode
        jne     1f
        lodsw
        movw    %ax, %cx
1:      pushw   %cx
        call    pop_value
        pushw   %ax
        call    pop_value
        popw    %bx
        popw    %cx
        addw    %cx, regs + ESP
        movw    %cs, %dx
        cmpw    %dx, %ax
        jne     2f
        cmpw    $nested_sentinel, %bx
        je      nested_exit
        movw    %bx, %si
        jmp     next
2:      jmp     h_bad                   /* out of the program's segment */
#endif

#ifndef SMALL_INTERPRETER
/* A divide error, as a 386 faults: INT 0 through its vector, the frame
   holding the divide's own address.  Meanwhile the divide's first three
   bytes are a jump to divide_return, so that a handler that returns to
   it comes back here, where they are put back and the divide runs again,
   as on a 386. */
divide_error:
        movw    insn_ip, %si
        movw    %si, divide_at
        movw    (%si), %ax
        movw    %ax, patched
        movb    2(%si), %al
        movb    %al, patched + 2
        call    divide_patch
        xorw    %ax, %ax
        movw    %ax, %es
        movw    %es:0, %ax
        movw    %ax, int0_vector
        movw    %es:2, %ax
        movw    %ax, int0_vector + 2
        enter_guest_registers
        pushfw                          /* the frame: flags, CS, the divide */
        cli
        pushw   %cs
        pushw   %cs:insn_ip
        ljmp    *%cs:int0_vector
divide_return:
        pushfw
        pushw   %ax
        pushw   %bx
        pushw   %ds
        pushw   %cs
        popw    %ds
        call    divide_unpatch
        movw    $0, divide_at
        popw    %ds
        popw    %bx
        popw    %ax
        popfw
        jmp     after_int
/* The jump in the divide's place (at divide_at, if any), and the
   divide's bytes put back: a handler of the guest's that DOS calls while
   INT 0's runs sees the program's own code.  DS = CS; AX and BX change. */
divide_patch:
        movw    divide_at, %bx
        testw   %bx, %bx
        jz      1f
        movb    $0xe9, (%bx)
        movw    $divide_return - 3, %ax
        subw    %bx, %ax
        movw    %ax, 1(%bx)
1:      ret
divide_unpatch:
        movw    divide_at, %bx
        testw   %bx, %bx
        jz      1f
        movw    patched, %ax
        movw    %ax, (%bx)
        movb    patched + 2, %al
        movb    %al, 2(%bx)
1:      ret

#endif

/* ----- Processor flags -------------------------------------------------- */

h_cli:  andb    $0xfd, sflags + 1       /* FA */
        jmp     next
h_sti:  orb     $0x02, sflags + 1       /* FB */
        jmp     next
h_cld:  andb    $0xfb, sflags + 1       /* FC */
        jmp     next
h_std:  orb     $0x04, sflags + 1       /* FD */
        jmp     next
h_nop:  jmp     next                    /* 90 */
h_clc:  andb    $0xfe, aflags           /* F8 */
        jmp     next
h_stc:  orb     $0x01, aflags           /* F9 */
        jmp     next
h_cmc:  xorb    $0x01, aflags           /* F5 */
        jmp     next

/* ----- Strings ---------------------------------------------------------- */

/* CX = the count (1, or CX with rep); DF set as the guest's. */
string_start:
        movw    $1, %cx
        testb   $P_REP | P_REPNE, pfx
        jz      1f
        movw    regs + ECX, %cx
1:      movw    regs + EDI, %di
        movw    sregs + S_ES, %es
        testb   $0x04, sflags + 1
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

h_stos: call    byte_if_even            /* AA, AB */
        call    string_start
        movw    regs + EAX, %ax
        movw    regs + EAX + 2, %dx
        cmpb    $2, osz
        ja      2f
        je      1f
        rep     stosb
        jmp     string_end
1:      rep     stosw
        jmp     string_end
2:      movw    $4, %bx
        testb   $0x04, sflags + 1
        jz      3f
        negw    %bx
3:      jcxz    5f
4:      movw    %ax, %es:(%di)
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
2:      rep     movsw
        jmp     5f
3:      shlw    %cx                     /* two words a dword */
        testb   $0x04, %cs:sflags + 1
        jz      4f
        incw    %si                     /* downwards: high word first */
        incw    %si
        incw    %di
        incw    %di
        rep     movsw
        decw    %si
        decw    %di
        decw    %si
        decw    %di
        jmp     5f
4:      rep     movsw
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
        andw    $0x0400, %dx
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
        andb    $0xfb, %dh              /* the direction is kept apart */
        movw    %dx, aflags
        jmp     string_end

/* ----- Shifts ----------------------------------------------------------- */

/* C0, C1, D0-D3 /0 rol, /1 ror, /4 shl, /5 shr, /7 sar.  The count is
   taken modulo 32 as on a 386; a count of 0 changes nothing, flags
   included. */
h_shift:
#ifndef SMALL_INTERPRETER
        cmpw    $0xd102, osz            /* a 16-bit register shifted by 1 (D1, */
        jne     9f                      /* osz = 2): the 8086's own shift */
        movb    (%si), %al
        cmpb    $0xc0, %al
        jb      9f
        andb    $0x38, %al
        cmpb    $0x20, %al
        jb      9f                      /* rol and ror the long way */
        lodsb
        movb    %al, %bl
        andw    $7, %bx
        shlw    %bx
        shlw    %bx
        andb    $0x38, %al
        cmpb    $0x28, %al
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
#endif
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
2:      andb    $31, %cl
        jnz     3f
        jmp     next
3:      pushw   %cx
        call    load
        popw    %cx
        movb    regf, %bl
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
        andw    $0x0001, %bx
        andw    $0x0800, %bp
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
6:      andw    $0xf7fe, aflags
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
        andb    $0xfe, aflags
        testw   %ax, %bx
        jz      3f
        orb     $1, aflags
3:      jmp     next

/* 0F A3: the same, the bit's number in the register; of a register
   modulo its size, in memory a bit string: the number's upper bits,
   signed, pick the word or dword from the operand's address on. */
h_bt_r: movb    (%si), %al              /* the ModR/M byte: r/m in memory? */
        pushw   %ax
        call    modrm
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

/* ----- Multiply and divide ---------------------------------------------- */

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
        andw    $0xf7fe, aflags
        cmpw    num + 4, %ax
        jne     1f
        cmpw    num + 6, %dx
        je      2f
1:      orw     $0x0801, aflags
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

#endif

/* ----- The table of instruction forms ------------------------------------

   form OPCODE, MEMBER, HANDLER, "OPERANDS", "FLAGS", "MNEMONIC"

   OPCODE is the opcode byte, or 0x0fXX after the 0Fh escape; MEMBER is
   the ModR/M reg field of a group opcode, or - .  Every form takes the
   operand-size (66h) and address-size (67h) prefixes and segment
   overrides unless OPERANDS says a16 (16-bit addressing only); only the
   string forms take rep (F3h, and F2h where the interpreter knows it).
   OPERANDS and FLAGS (the flags the 386 defines after it, "-" none,
   "shift" as for shifts) and MNEMONIC tell the differential test what to
   generate and compare; the interpreter only uses the first three. */

        .section .interpreter, "ax"
#ifdef SMALL_INTERPRETER
        .set    nhandlers, 0
        .macro  handler name
        .set    .Lidx_\name, nhandlers
        .set    nhandlers, nhandlers + 1
        .word   h_\name
        .endm
#else
        /* An entry is the handler's address. */
        .macro  handler name
        .set    .Lidx_\name, h_\name
        .endm
#endif
        .set    ngroups, 0
        .macro  form_entry op, member, name
        .ifc    \member, -
        .set    .Lform_\op, .Lidx_\name
#ifndef SMALL_INTERPRETER
        .ifc    \name, jcc8
        jcc8_form \op, %(\op - 0x70)
        .endif
#endif
        .else
        .ifndef .Lgroup_\op
        .set    .Lgroup_\op, ngroups
        .set    ngroups, ngroups + 1
        group_form \op, %(.Lgroup_\op)
        .endif
        group_member %(.Lgroup_\op), \member, \name
        .endif
        .endm
        .macro  jcc8_form op, k
        .set    .Lform_\op, .Ljcc8_\k
        .endm
        .macro  group_form op, group
#ifdef SMALL_INTERPRETER
        .set    .Lform_\op, 0x80 | \group
#else
        .set    .Lform_\op, .Lgrp_\group
#endif
        .endm
        .macro  group_member group, member, name
        .set    .Lmember_\group\()_\member, .Lidx_\name
        .endm
        .macro  form op, member, name, operands, flags, mnemonic
        form_entry %(\op), \member, \name
        /* The forms as assembled, for tools/interpreter-forms; not loaded. */
        .pushsection .interpreter_forms, ""
        .ascii  "\op\t\member\t\name\t"
        .ascii  \operands
        .byte   9
        .ascii  \flags
        .byte   9
        .ascii  \mnemonic
        .byte   10
        .popsection
        .endm

handlers:
        handler bad
        handler opsize
        handler adsize
        handler segment
        handler rep
        handler 0f
        handler alu
        handler grp1
        handler test
        handler incdec_reg
        handler incdec
        handler mov_rm_r
        handler mov_r_rm
#ifndef SMALL_INTERPRETER
        handler mov_rm_r8
        handler mov_r_rm8
#endif
        handler mov_r_imm
        handler mov_rm_imm
        handler mov_moffs
        handler mov_from_sreg
        handler mov_to_sreg
        handler lea
        handler movx
        handler push_reg
        handler pop_reg
        handler push_imm
        handler push_rm
        handler pop_rm
        handler push_sreg
        handler pop_sreg
        handler pusha
        handler popa
        handler pushf
        handler popf
        handler jcc
#ifdef SMALL_INTERPRETER
        .set    .Lidx_jcc8, .Lidx_jcc
#else
        .set    .Lidx_jcc8, h_jcc8
#endif
        handler setcc
        handler jmp_short
        handler jmp
        handler call
        handler call_rm
        handler jmp_rm
        handler ret
        handler leave
        handler int
        handler cli
        handler sti
        handler cld
        handler std
        handler nop
        handler clc
        handler stc
        handler cmc

        handler stos
        handler movs
#ifndef SMALL_INTERPRETER
        handler repne
        handler scas
        handler xchg
        handler xchg_ax
        handler bt
        handler bt_r
        handler ud2
        handler lret
        handler not
        handler neg
        handler cbw
        handler cwd
        handler shift
        handler imul
        handler mul
        handler div
#endif

        /* Prefixes */
        form 0x66, -, opsize, "prefix", "-", "data32"
        form 0x67, -, adsize, "prefix", "-", "addr32"
        form 0x26, -, segment, "prefix", "-", "es"
        form 0x2e, -, segment, "prefix", "-", "cs"
        form 0x36, -, segment, "prefix", "-", "ss"
        form 0x3e, -, segment, "prefix", "-", "ds"
        form 0xf3, -, rep, "prefix", "-", "rep"
        form 0x0f, -, 0f, "prefix", "-", "0f"
        /* Arithmetic and logic */
        form 0x00, -, alu, "rm8,r8", "oszapc", "add"
        form 0x01, -, alu, "rm,r", "oszapc", "add"
        form 0x02, -, alu, "r8,rm8", "oszapc", "add"
        form 0x03, -, alu, "r,rm", "oszapc", "add"
        form 0x04, -, alu, "al,ib", "oszapc", "add"
        form 0x05, -, alu, "ax,iv", "oszapc", "add"
        form 0x08, -, alu, "rm8,r8", "oszpc", "or"
        form 0x09, -, alu, "rm,r", "oszpc", "or"
        form 0x0a, -, alu, "r8,rm8", "oszpc", "or"
        form 0x0b, -, alu, "r,rm", "oszpc", "or"
        form 0x0c, -, alu, "al,ib", "oszpc", "or"
        form 0x0d, -, alu, "ax,iv", "oszpc", "or"
        form 0x10, -, alu, "rm8,r8", "oszapc", "adc"
        form 0x11, -, alu, "rm,r", "oszapc", "adc"
        form 0x12, -, alu, "r8,rm8", "oszapc", "adc"
        form 0x13, -, alu, "r,rm", "oszapc", "adc"
        form 0x14, -, alu, "al,ib", "oszapc", "adc"
        form 0x15, -, alu, "ax,iv", "oszapc", "adc"
        form 0x18, -, alu, "rm8,r8", "oszapc", "sbb"
        form 0x19, -, alu, "rm,r", "oszapc", "sbb"
        form 0x1a, -, alu, "r8,rm8", "oszapc", "sbb"
        form 0x1b, -, alu, "r,rm", "oszapc", "sbb"
        form 0x1c, -, alu, "al,ib", "oszapc", "sbb"
        form 0x1d, -, alu, "ax,iv", "oszapc", "sbb"
        form 0x20, -, alu, "rm8,r8", "oszpc", "and"
        form 0x21, -, alu, "rm,r", "oszpc", "and"
        form 0x22, -, alu, "r8,rm8", "oszpc", "and"
        form 0x23, -, alu, "r,rm", "oszpc", "and"
        form 0x24, -, alu, "al,ib", "oszpc", "and"
        form 0x25, -, alu, "ax,iv", "oszpc", "and"
        form 0x28, -, alu, "rm8,r8", "oszapc", "sub"
        form 0x29, -, alu, "rm,r", "oszapc", "sub"
        form 0x2a, -, alu, "r8,rm8", "oszapc", "sub"
        form 0x2b, -, alu, "r,rm", "oszapc", "sub"
        form 0x2c, -, alu, "al,ib", "oszapc", "sub"
        form 0x2d, -, alu, "ax,iv", "oszapc", "sub"
        form 0x30, -, alu, "rm8,r8", "oszpc", "xor"
        form 0x31, -, alu, "rm,r", "oszpc", "xor"
        form 0x32, -, alu, "r8,rm8", "oszpc", "xor"
        form 0x33, -, alu, "r,rm", "oszpc", "xor"
        form 0x34, -, alu, "al,ib", "oszpc", "xor"
        form 0x35, -, alu, "ax,iv", "oszpc", "xor"
        form 0x38, -, alu, "rm8,r8", "oszapc", "cmp"
        form 0x39, -, alu, "rm,r", "oszapc", "cmp"
        form 0x3a, -, alu, "r8,rm8", "oszapc", "cmp"
        form 0x3b, -, alu, "r,rm", "oszapc", "cmp"
        form 0x3c, -, alu, "al,ib", "oszapc", "cmp"
        form 0x3d, -, alu, "ax,iv", "oszapc", "cmp"
        form 0x80, 0, grp1, "rm8,ib", "oszapc", "add"
        form 0x80, 1, grp1, "rm8,ib", "oszpc", "or"
        form 0x80, 2, grp1, "rm8,ib", "oszapc", "adc"
        form 0x80, 3, grp1, "rm8,ib", "oszapc", "sbb"
        form 0x80, 4, grp1, "rm8,ib", "oszpc", "and"
        form 0x80, 5, grp1, "rm8,ib", "oszapc", "sub"
        form 0x80, 6, grp1, "rm8,ib", "oszpc", "xor"
        form 0x80, 7, grp1, "rm8,ib", "oszapc", "cmp"
        form 0x81, 0, grp1, "rm,iv", "oszapc", "add"
        form 0x81, 1, grp1, "rm,iv", "oszpc", "or"
        form 0x81, 2, grp1, "rm,iv", "oszapc", "adc"
        form 0x81, 3, grp1, "rm,iv", "oszapc", "sbb"
        form 0x81, 4, grp1, "rm,iv", "oszpc", "and"
        form 0x81, 5, grp1, "rm,iv", "oszapc", "sub"
        form 0x81, 6, grp1, "rm,iv", "oszpc", "xor"
        form 0x81, 7, grp1, "rm,iv", "oszapc", "cmp"
        form 0x83, 0, grp1, "rm,ibs", "oszapc", "add"
        form 0x83, 1, grp1, "rm,ibs", "oszpc", "or"
        form 0x83, 2, grp1, "rm,ibs", "oszapc", "adc"
        form 0x83, 3, grp1, "rm,ibs", "oszapc", "sbb"
        form 0x83, 4, grp1, "rm,ibs", "oszpc", "and"
        form 0x83, 5, grp1, "rm,ibs", "oszapc", "sub"
        form 0x83, 6, grp1, "rm,ibs", "oszpc", "xor"
        form 0x83, 7, grp1, "rm,ibs", "oszapc", "cmp"
        form 0x84, -, test, "rm8,r8", "oszpc", "test"
        form 0x85, -, test, "rm,r", "oszpc", "test"
        form 0xa8, -, test, "al,ib", "oszpc", "test"
        form 0xa9, -, test, "ax,iv", "oszpc", "test"
        form 0xf6, 0, test, "rm8,ib", "oszpc", "test"
        form 0xf7, 0, test, "rm,iv", "oszpc", "test"
        form 0x40, -, incdec_reg, "zr", "oszap", "inc"
        form 0x41, -, incdec_reg, "zr", "oszap", "inc"
        form 0x42, -, incdec_reg, "zr", "oszap", "inc"
        form 0x43, -, incdec_reg, "zr", "oszap", "inc"
        form 0x44, -, incdec_reg, "zr", "oszap", "inc"
        form 0x45, -, incdec_reg, "zr", "oszap", "inc"
        form 0x46, -, incdec_reg, "zr", "oszap", "inc"
        form 0x47, -, incdec_reg, "zr", "oszap", "inc"
        form 0x48, -, incdec_reg, "zr", "oszap", "dec"
        form 0x49, -, incdec_reg, "zr", "oszap", "dec"
        form 0x4a, -, incdec_reg, "zr", "oszap", "dec"
        form 0x4b, -, incdec_reg, "zr", "oszap", "dec"
        form 0x4c, -, incdec_reg, "zr", "oszap", "dec"
        form 0x4d, -, incdec_reg, "zr", "oszap", "dec"
        form 0x4e, -, incdec_reg, "zr", "oszap", "dec"
        form 0x4f, -, incdec_reg, "zr", "oszap", "dec"
        form 0xfe, 0, incdec, "rm8", "oszap", "inc"
        form 0xfe, 1, incdec, "rm8", "oszap", "dec"
        form 0xff, 0, incdec, "rm", "oszap", "inc"
        form 0xff, 1, incdec, "rm", "oszap", "dec"
        /* Moves */
#ifdef SMALL_INTERPRETER
        form 0x88, -, mov_rm_r, "rm8,r8", "-", "mov"
#else
        form 0x88, -, mov_rm_r8, "rm8,r8", "-", "mov"
#endif
        form 0x89, -, mov_rm_r, "rm,r", "-", "mov"
#ifdef SMALL_INTERPRETER
        form 0x8a, -, mov_r_rm, "r8,rm8", "-", "mov"
#else
        form 0x8a, -, mov_r_rm8, "r8,rm8", "-", "mov"
#endif
        form 0x8b, -, mov_r_rm, "r,rm", "-", "mov"
        form 0x8c, -, mov_from_sreg, "rm16,sreg", "-", "mov"
        form 0x8e, -, mov_to_sreg, "sreg,rm16", "-", "mov"
        form 0x8d, -, lea, "r,m", "-", "lea"
        form 0xa0, -, mov_moffs, "al,moffs", "-", "mov"
        form 0xa1, -, mov_moffs, "ax,moffs", "-", "mov"
        form 0xa2, -, mov_moffs, "moffs,al", "-", "mov"
        form 0xa3, -, mov_moffs, "moffs,ax", "-", "mov"
        form 0xb0, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb1, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb2, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb3, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb4, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb5, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb6, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb7, -, mov_r_imm, "zr8,ib", "-", "mov"
        form 0xb8, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xb9, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xba, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xbb, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xbc, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xbd, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xbe, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xbf, -, mov_r_imm, "zr,iv", "-", "mov"
        form 0xc6, 0, mov_rm_imm, "rm8,ib", "-", "mov"
        form 0xc7, 0, mov_rm_imm, "rm,iv", "-", "mov"
        form 0x0fb6, -, movx, "r,rm8", "-", "movzb"
        form 0x0fb7, -, movx, "r,rm16", "-", "movzw"
        form 0x0fbe, -, movx, "r,rm8", "-", "movsb"
        form 0x0fbf, -, movx, "r,rm16", "-", "movsw"
        /* The stack */
        form 0x50, -, push_reg, "zr", "-", "push"
        form 0x51, -, push_reg, "zr", "-", "push"
        form 0x52, -, push_reg, "zr", "-", "push"
        form 0x53, -, push_reg, "zr", "-", "push"
        form 0x54, -, push_reg, "zr", "-", "push"
        form 0x55, -, push_reg, "zr", "-", "push"
        form 0x56, -, push_reg, "zr", "-", "push"
        form 0x57, -, push_reg, "zr", "-", "push"
        form 0x58, -, pop_reg, "zr", "-", "pop"
        form 0x59, -, pop_reg, "zr", "-", "pop"
        form 0x5a, -, pop_reg, "zr", "-", "pop"
        form 0x5b, -, pop_reg, "zr", "-", "pop"
        form 0x5c, -, pop_reg, "zr", "-", "pop"
        form 0x5d, -, pop_reg, "zr", "-", "pop"
        form 0x5e, -, pop_reg, "zr", "-", "pop"
        form 0x5f, -, pop_reg, "zr", "-", "pop"
        form 0x68, -, push_imm, "iv", "-", "push"
        form 0x6a, -, push_imm, "ibs", "-", "push"
        form 0xff, 6, push_rm, "rm", "-", "push"
        form 0x8f, 0, pop_rm, "rm", "-", "pop"
        form 0x06, -, push_sreg, "-", "-", "push es"
        form 0x0e, -, push_sreg, "-", "-", "push cs"
        form 0x16, -, push_sreg, "-", "-", "push ss"
        form 0x1e, -, push_sreg, "-", "-", "push ds"
        form 0x07, -, pop_sreg, "-", "-", "pop es"
        form 0x17, -, pop_sreg, "-", "-", "pop ss"
        form 0x1f, -, pop_sreg, "-", "-", "pop ds"
        form 0x60, -, pusha, "-", "-", "pusha"
        form 0x61, -, popa, "-", "-", "popa"
        form 0x9c, -, pushf, "-", "-", "pushf"
        form 0x9d, -, popf, "-", "-", "popf"
        /* Jumps, calls and returns */
        form 0x70, -, jcc8, "rel8", "-", "jo"
        form 0x71, -, jcc8, "rel8", "-", "jno"
        form 0x72, -, jcc8, "rel8", "-", "jb"
        form 0x73, -, jcc8, "rel8", "-", "jae"
        form 0x74, -, jcc8, "rel8", "-", "je"
        form 0x75, -, jcc8, "rel8", "-", "jne"
        form 0x76, -, jcc8, "rel8", "-", "jbe"
        form 0x77, -, jcc8, "rel8", "-", "ja"
        form 0x78, -, jcc8, "rel8", "-", "js"
        form 0x79, -, jcc8, "rel8", "-", "jns"
        form 0x7a, -, jcc8, "rel8", "-", "jp"
        form 0x7b, -, jcc8, "rel8", "-", "jnp"
        form 0x7c, -, jcc8, "rel8", "-", "jl"
        form 0x7d, -, jcc8, "rel8", "-", "jge"
        form 0x7e, -, jcc8, "rel8", "-", "jle"
        form 0x7f, -, jcc8, "rel8", "-", "jg"
        form 0x0f80, -, jcc, "rel", "-", "jo"
        form 0x0f81, -, jcc, "rel", "-", "jno"
        form 0x0f82, -, jcc, "rel", "-", "jb"
        form 0x0f83, -, jcc, "rel", "-", "jae"
        form 0x0f84, -, jcc, "rel", "-", "je"
        form 0x0f85, -, jcc, "rel", "-", "jne"
        form 0x0f86, -, jcc, "rel", "-", "jbe"
        form 0x0f87, -, jcc, "rel", "-", "ja"
        form 0x0f88, -, jcc, "rel", "-", "js"
        form 0x0f89, -, jcc, "rel", "-", "jns"
        form 0x0f8a, -, jcc, "rel", "-", "jp"
        form 0x0f8b, -, jcc, "rel", "-", "jnp"
        form 0x0f8c, -, jcc, "rel", "-", "jl"
        form 0x0f8d, -, jcc, "rel", "-", "jge"
        form 0x0f8e, -, jcc, "rel", "-", "jle"
        form 0x0f8f, -, jcc, "rel", "-", "jg"
        form 0x0f90, -, setcc, "rm8", "-", "seto"
        form 0x0f91, -, setcc, "rm8", "-", "setno"
        form 0x0f92, -, setcc, "rm8", "-", "setb"
        form 0x0f93, -, setcc, "rm8", "-", "setae"
        form 0x0f94, -, setcc, "rm8", "-", "sete"
        form 0x0f95, -, setcc, "rm8", "-", "setne"
        form 0x0f96, -, setcc, "rm8", "-", "setbe"
        form 0x0f97, -, setcc, "rm8", "-", "seta"
        form 0x0f98, -, setcc, "rm8", "-", "sets"
        form 0x0f99, -, setcc, "rm8", "-", "setns"
        form 0x0f9a, -, setcc, "rm8", "-", "setp"
        form 0x0f9b, -, setcc, "rm8", "-", "setnp"
        form 0x0f9c, -, setcc, "rm8", "-", "setl"
        form 0x0f9d, -, setcc, "rm8", "-", "setge"
        form 0x0f9e, -, setcc, "rm8", "-", "setle"
        form 0x0f9f, -, setcc, "rm8", "-", "setg"
        form 0xeb, -, jmp_short, "rel8", "-", "jmp"
        form 0xe9, -, jmp, "rel", "-", "jmp"
        form 0xe8, -, call, "rel", "-", "call"
        form 0xff, 2, call_rm, "rm", "-", "call"
        form 0xff, 4, jmp_rm, "rm", "-", "jmp"
        form 0xc3, -, ret, "-", "-", "ret"
        form 0xc2, -, ret, "iw", "-", "ret"
        form 0xc9, -, leave, "-", "-", "leave"
        form 0xcd, -, int, "ib", "-", "int"
        /* Processor flags */
        form 0xfa, -, cli, "-", "-", "cli"
        form 0xfb, -, sti, "-", "-", "sti"
        form 0xfc, -, cld, "-", "-", "cld"
        form 0xfd, -, std, "-", "-", "std"
        form 0x90, -, nop, "-", "-", "nop"
        form 0xf8, -, clc, "-", "c", "clc"
        form 0xf9, -, stc, "-", "c", "stc"
        form 0xf5, -, cmc, "-", "c", "cmc"
        /* Strings */
        form 0xaa, -, stos, "a16 rep", "-", "stosb"
        form 0xab, -, stos, "a16 rep", "-", "stos"
        form 0xa4, -, movs, "a16 rep", "-", "movsb"
        form 0xa5, -, movs, "a16 rep", "-", "movs"

        /* Left out of the small interpreter (-DSMALL_INTERPRETER), for a
           program that needs none of them; with lret go the trampolines
           for the guest's own INT 23h and 24h handlers, which end with
           one. */
#ifndef SMALL_INTERPRETER
        form 0xf2, -, repne, "prefix", "-", "repne"
        form 0xae, -, scas, "a16 rep", "oszapc", "scasb"
        form 0xcb, -, lret, "-", "-", "lret"
        form 0xca, -, lret, "iw", "-", "lret"
        form 0xf6, 2, not, "rm8", "-", "not"
        form 0xf7, 2, not, "rm", "-", "not"
        form 0xf6, 3, neg, "rm8", "oszapc", "neg"
        form 0xf7, 3, neg, "rm", "oszapc", "neg"
        form 0xc0, 4, shift, "rm8,ib", "shift", "shl"
        form 0xc0, 5, shift, "rm8,ib", "shift", "shr"
        form 0xc0, 7, shift, "rm8,ib", "shift", "sar"
        form 0xc1, 4, shift, "rm,ib", "shift", "shl"
        form 0xc1, 5, shift, "rm,ib", "shift", "shr"
        form 0xc1, 7, shift, "rm,ib", "shift", "sar"
        form 0xd0, 4, shift, "rm8,1", "shift", "shl"
        form 0xd0, 5, shift, "rm8,1", "shift", "shr"
        form 0xd0, 7, shift, "rm8,1", "shift", "sar"
        form 0xd1, 4, shift, "rm,1", "shift", "shl"
        form 0xd1, 5, shift, "rm,1", "shift", "shr"
        form 0xd1, 7, shift, "rm,1", "shift", "sar"
        form 0xd2, 4, shift, "rm8,cl", "shift", "shl"
        form 0xd2, 5, shift, "rm8,cl", "shift", "shr"
        form 0xd2, 7, shift, "rm8,cl", "shift", "sar"
        form 0xd3, 4, shift, "rm,cl", "shift", "shl"
        form 0xd3, 5, shift, "rm,cl", "shift", "shr"
        form 0xd3, 7, shift, "rm,cl", "shift", "sar"
        form 0xc0, 0, shift, "rm8,ib", "shift", "rol"
        form 0xc0, 1, shift, "rm8,ib", "shift", "ror"
        form 0xc1, 0, shift, "rm,ib", "shift", "rol"
        form 0xc1, 1, shift, "rm,ib", "shift", "ror"
        form 0xd0, 0, shift, "rm8,1", "shift", "rol"
        form 0xd0, 1, shift, "rm8,1", "shift", "ror"
        form 0xd1, 0, shift, "rm,1", "shift", "rol"
        form 0xd1, 1, shift, "rm,1", "shift", "ror"
        form 0xd2, 0, shift, "rm8,cl", "shift", "rol"
        form 0xd2, 1, shift, "rm8,cl", "shift", "ror"
        form 0xd3, 0, shift, "rm,cl", "shift", "rol"
        form 0xd3, 1, shift, "rm,cl", "shift", "ror"
        form 0x0fba, 4, bt, "rm,ib", "zc", "bt"
        form 0x0fa3, -, bt_r, "rm,r", "zc", "bt"
        form 0x0faf, -, imul, "r,rm", "oc", "imul"
        form 0x69, -, imul, "r,rm,iv", "oc", "imul"
        form 0x6b, -, imul, "r,rm,ibs", "oc", "imul"
        form 0xf7, 4, mul, "rm", "oc", "mul"
        form 0xf7, 5, mul, "rm", "oc", "imul"
        form 0xf7, 6, div, "rm", "-", "div"
        form 0xf7, 7, div, "rm", "-", "idiv"
        form 0xf6, 4, mul, "rm8", "oc", "mul"
        form 0xf6, 5, mul, "rm8", "oc", "imul"
        form 0xf6, 6, div, "rm8", "-", "div"
        form 0xf6, 7, div, "rm8", "-", "idiv"
        form 0x86, -, xchg, "rm8,r8", "-", "xchg"
        form 0x87, -, xchg, "rm,r", "-", "xchg"
        form 0x91, -, xchg_ax, "zr", "-", "xchg"
        form 0x92, -, xchg_ax, "zr", "-", "xchg"
        form 0x93, -, xchg_ax, "zr", "-", "xchg"
        form 0x94, -, xchg_ax, "zr", "-", "xchg"
        form 0x95, -, xchg_ax, "zr", "-", "xchg"
        form 0x96, -, xchg_ax, "zr", "-", "xchg"
        form 0x97, -, xchg_ax, "zr", "-", "xchg"
        form 0x0f0b, -, ud2, "-", "-", "ud2"
        form 0x98, -, cbw, "-", "-", "cbw"
        form 0x99, -, cwd, "-", "-", "cwd"
#endif

        /* The dispatch tables, made from the forms above. */
#ifdef SMALL_INTERPRETER
        .macro  table_entry name
        .ifdef  \name
        .byte   \name
        .else
        .byte   .Lidx_bad
        .endif
        .endm
#else
        .macro  table_entry name
        .ifdef  \name
        .word   \name
        .else
        .word   h_bad
        .endif
        .endm
        /* Each group's entry in optable: BX = its members' handlers. */
        .macro  group_entry g
.Lgrp_\g:
        movw    $grptable + 16 * \g, %bx
        jmp     group
        .endm
        .set    g, 0
        .rept   ngroups
        group_entry %g
        .set    g, g + 1
        .endr
#endif
        .macro  op_entry n
        table_entry .Lform_\n
        .endm
        .macro  member_entry group, member
        table_entry .Lmember_\group\()_\member
        .endm
optable:
        .set    i, 0
        .rept   256
        op_entry %i
        .set    i, i + 1
        .endr
optable_0f:                             /* 0F 80 to 0F BF */
        .set    i, 0x0f80
        .rept   64
        op_entry %i
        .set    i, i + 1
        .endr
grptable:
        .set    g, 0
        .rept   ngroups
        .set    m, 0
        .rept   8
        member_entry %g, %m
        .set    m, m + 1
        .endr
        .set    g, g + 1
        .endr
