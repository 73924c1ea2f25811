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
/* The flags word's parts: aflags holds the arithmetic flags, with IF
   and the always-set bit 1 on, so that popf of it is safe; sflags the
   guest's system flags, DF among them. */
#define F_NOT_CF 0xfffe
#define F_ARITHMETIC 0x08d5     /* OF, SF, ZF, AF, PF, CF */
#define F_IF_AND_BIT_1 0x0202
#define F_DF 0x0400
#define F_SYSTEM 0x7700         /* NT, IOPL, DF, IF */
#define F_NOT_OF_CF 0xf7fe      /* everything but OF and CF */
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
