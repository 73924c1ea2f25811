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
 * conditional jump is the 8086's own after `popf`; the guest's TF, IF, DF,
 * IOPL and NT are kept apart (sflags), as its popf sets them and its pushf
 * gives them back.  Only DF acts: the interpreter takes interrupts whatever
 * the guest's IF and never single-steps on its TF.
 *
 * The table of instruction forms at the end is the one list of what it
 * knows: the dispatch tables are made from it, and each image keeps it
 * (tools/build/interpreter-forms prints it), from which tools/build/check-forms
 * refuses an image with any other form and the differential tests
 * (tests/interpreter/interpreter_test.cpp and the forms campaign) make their
 * cases.
 */
        .arch   i8086
        .code16
        .altmacro


#include "registers.S"
#include "state.S"
#include "macros.S"
#include "entry.S"
#include "faults.S"
/* The ModR/M decoder, one for each interpreter from the parts they share:
   the small one's in the fewest bytes, the full one's with the compiler's
   commonest forms first and a fast path for them. */
#include "modrm.S"
#ifdef SMALL_INTERPRETER
#include "modrm_small.S"
#else
#include "modrm_full.S"
#endif
#include "operands.S"
#include "alu.S"
#include "moves.S"
#include "stack.S"
#include "control.S"
#include "dos_bridge.S"
/* The small interpreter (the launcher's) has none of these. */
#ifndef SMALL_INTERPRETER
#include "divide_error.S"
#endif
#include "strings_flags.S"
#ifndef SMALL_INTERPRETER
#include "shifts.S"
#include "multiply_divide.S"
#endif
#include "forms.S"
