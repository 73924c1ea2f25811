/* The table of instruction forms, and the dispatch tables made from it. */

/* ----- The table of instruction forms ------------------------------------

   form OPCODE, MEMBER, HANDLER, "OPERANDS", "FLAGS", "MNEMONIC"

   OPCODE is the opcode byte, or 0x0fXX after the 0Fh escape; MEMBER is
   the ModR/M reg field of a group opcode (or of one whose reg field names
   a segment register: those it admits), or - .  OPERANDS is the kinds
   of the operands, comma-separated, if it has any, then the words of
   these that apply, space-separated ("-" for neither, "prefix" for a
   prefix):
     a16     16-bit addressing only: every other form takes the
             address-size prefix (67h), as every form takes segment
             overrides and the operand-size prefix (66h);
     rep     it takes rep (F3h, and F2h where the interpreter knows it);
     opsize  66h changes it though none of its operands is of the
             operand size: what a push, a pop or a return moves, the
             registers of leave, cbw and cwd, a string's element, the IP
             a short jump moves (which then no longer wraps at 64 KB).
   The kinds of the operand size are rm, r, m, ax, zr, iv, ibs and rel
   (rm8, rm16, iw and the rest have their own): tools/build/interpreter-
   forms says opsize of each form with one, so that the readers ask that
   word alone.  A form that so says opsize runs at 16 and 32 bits in the
   differential tests;
   every other form only as it is, 66h changing nothing of it (the byte
   forms, stosb and movsb among them; the campaign gives the byte string
   forms a 66h all the same, to show that it changes nothing).  FLAGS
   (the flags the 386 defines after it, "-" none, "shift" as for shifts)
   and MNEMONIC, with OPERANDS, tell the differential tests what to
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
        jcc_form jcc8, \op, %(\op - 0x70)
        .endif
        .ifc    \name, jcc
        jcc_form jcc, \op, %(\op - 0x0f80)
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
        /* A conditional jump's entry of its own (control.S). */
        .macro  jcc_form kind, op, k
        .set    .Lform_\op, .L\kind\()_\k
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
        .ifndef .Lidx_\name
        handler \name
        .endif
        form_entry %(\op), \member, \name
        /* The forms as assembled, for tools/build/interpreter-forms; not loaded. */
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
        /* Index 0, the small interpreter's entry for an opcode it does not
           know; every other handler is listed by the first form naming it. */
        handler bad
        handler jcc
#ifdef SMALL_INTERPRETER
        .set    .Lidx_jcc8, .Lidx_jcc
#else
        .set    .Lidx_jcc8, h_jcc8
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
        /* ES, CS, SS and DS; no FS or GS, and no move to CS. */
        form 0x8c, 0, mov_from_sreg, "rm16,sreg", "-", "mov"
        form 0x8c, 1, mov_from_sreg, "rm16,sreg", "-", "mov"
        form 0x8c, 2, mov_from_sreg, "rm16,sreg", "-", "mov"
        form 0x8c, 3, mov_from_sreg, "rm16,sreg", "-", "mov"
        form 0x8e, 0, mov_to_sreg, "sreg,rm16", "-", "mov"
        form 0x8e, 2, mov_to_sreg, "sreg,rm16", "-", "mov"
        form 0x8e, 3, mov_to_sreg, "sreg,rm16", "-", "mov"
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
        form 0x06, -, push_sreg, "opsize", "-", "push es"
        form 0x0e, -, push_sreg, "opsize", "-", "push cs"
        form 0x16, -, push_sreg, "opsize", "-", "push ss"
        form 0x1e, -, push_sreg, "opsize", "-", "push ds"
        form 0x07, -, pop_sreg, "opsize", "-", "pop es"
        form 0x17, -, pop_sreg, "opsize", "-", "pop ss"
        form 0x1f, -, pop_sreg, "opsize", "-", "pop ds"
        form 0x60, -, pusha, "opsize", "-", "pusha"
        form 0x61, -, popa, "opsize", "-", "popa"
        form 0x9c, -, pushf, "opsize", "-", "pushf"
        form 0x9d, -, popf, "opsize", "-", "popf"
        /* Jumps, calls and returns */
        form 0x70, -, jcc8, "rel8 opsize", "-", "jo"
        form 0x71, -, jcc8, "rel8 opsize", "-", "jno"
        form 0x72, -, jcc8, "rel8 opsize", "-", "jb"
        form 0x73, -, jcc8, "rel8 opsize", "-", "jae"
        form 0x74, -, jcc8, "rel8 opsize", "-", "je"
        form 0x75, -, jcc8, "rel8 opsize", "-", "jne"
        form 0x76, -, jcc8, "rel8 opsize", "-", "jbe"
        form 0x77, -, jcc8, "rel8 opsize", "-", "ja"
        form 0x78, -, jcc8, "rel8 opsize", "-", "js"
        form 0x79, -, jcc8, "rel8 opsize", "-", "jns"
        form 0x7a, -, jcc8, "rel8 opsize", "-", "jp"
        form 0x7b, -, jcc8, "rel8 opsize", "-", "jnp"
        form 0x7c, -, jcc8, "rel8 opsize", "-", "jl"
        form 0x7d, -, jcc8, "rel8 opsize", "-", "jge"
        form 0x7e, -, jcc8, "rel8 opsize", "-", "jle"
        form 0x7f, -, jcc8, "rel8 opsize", "-", "jg"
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
        form 0xeb, -, jmp_short, "rel8 opsize", "-", "jmp"
        form 0xe9, -, jmp, "rel", "-", "jmp"
        form 0xe8, -, call, "rel", "-", "call"
        form 0xff, 2, call_rm, "rm", "-", "call"
        form 0xff, 4, jmp_rm, "rm", "-", "jmp"
        form 0xc3, -, ret, "opsize", "-", "ret"
#ifdef SMALL_INTERPRETER
        .set    .Lidx_ret_imm, .Lidx_ret        /* C3's handler takes C2 too */
#endif
        form 0xc2, -, ret_imm, "iw opsize", "-", "ret"
        form 0xc9, -, leave, "opsize", "-", "leave"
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
        form 0xab, -, stos, "a16 rep opsize", "-", "stos"
        form 0xa4, -, movs, "a16 rep", "-", "movsb"
        form 0xa5, -, movs, "a16 rep opsize", "-", "movs"

        /* Left out of the small interpreter (-DSMALL_INTERPRETER), for a
           program that needs none of them; with lret go the trampolines
           for the guest's own INT 23h and 24h handlers, which end with
           one. */
#ifndef SMALL_INTERPRETER
        form 0xf2, -, repne, "prefix", "-", "repne"
        form 0xae, -, scas, "a16 rep", "oszapc", "scasb"
        form 0xcb, -, lret, "opsize", "-", "lret"
        form 0xca, -, lret, "iw opsize", "-", "lret"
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
        form 0x98, -, cbw, "opsize", "-", "cbw"
        form 0x99, -, cwd, "opsize", "-", "cwd"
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
