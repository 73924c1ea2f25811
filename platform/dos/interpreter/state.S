/* The guest's registers and the interpreter's state, with their named offsets. */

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
/* The flags, each by its bits in the flags word.  HIGH_BYTE(F) is a
   flag of the word's high byte (TF to NT) as that byte holds it. */
#define F_CF 0x0001
#define F_BIT_1 0x0002          /* always set */
#define F_PF 0x0004
#define F_AF 0x0010
#define F_ZF 0x0040
#define F_SF 0x0080
#define F_TF 0x0100
#define F_IF 0x0200
#define F_DF 0x0400
#define F_OF 0x0800
#define F_IOPL 0x3000
#define F_NT 0x4000
#define HIGH_BYTE(f) ((f) >> 8)
/* The flags word's parts (split_flags): aflags holds the arithmetic
   flags, with IF and bit 1 set and TF and DF clear, so that popf of it is
   safe; sflags the system flags, TF, IF, IOPL and NT, and DF, as the
   guest's popf sets them and its pushf gives them back.  Of these only
   DF acts: the interpreter takes interrupts whatever the guest's IF
   says, and never single-steps on its TF. */
#define F_ARITHMETIC (F_OF | F_SF | F_ZF | F_AF | F_PF | F_CF)     /* 08D5h */
#define F_IF_AND_BIT_1 (F_IF | F_BIT_1)                         /* 0202h */
#define F_SYSTEM (F_NT | F_IOPL | F_DF | F_IF | F_TF)           /* 7700h */
#define F_NOT_CF (~F_CF)                /* everything but CF, a byte's or a word's */
#define F_NOT_OF_CF (~(F_OF | F_CF))    /* everything but OF and CF */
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
nofault:        .skip 1         /* 1 while lea or bt's bit string decodes */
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
