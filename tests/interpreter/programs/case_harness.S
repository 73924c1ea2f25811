/*
 * Runs one case of the interpreter's differential test (see
 * interpreter_case.h): the case's registers and flags
 * loaded, DS = ES = SS = the case area's segment, interrupts off, then
 * the instruction in case_slot, which jumps back to after_case or
 * after_taken.  Everything the instruction can change is stored before
 * the harness touches a flag.  void run_case(), the compiler's convention.
 */
        .code16
        .text
        .globl  run_case
run_case:
        pushal
        movl    %esp, saved_esp
        movw    $case_area, %bx
        shrw    $4, %bx
        movw    %cs, %ax
        addw    %ax, %bx
        movw    %bx, area_segment
        cli
        pushl   case_registers + 32     /* the flags */
        popfl
        movw    %bx, %es
        movw    %bx, %ss
        movl    case_registers + 0, %eax
        movl    case_registers + 4, %ecx
        movl    case_registers + 8, %edx
        movl    case_registers + 20, %ebp
        movl    case_registers + 24, %esi
        movl    case_registers + 28, %edi
        movw    %bx, %ds
        movl    %cs:case_registers + 12, %ebx
        movl    %cs:case_registers + 16, %esp
        jmp     case_slot

        .globl  after_taken, after_case
after_taken:
        movb    $1, %cs:result_taken
after_case:
        movl    %eax, %cs:result_registers + 0
        movl    %ecx, %cs:result_registers + 4
        movl    %edx, %cs:result_registers + 8
        movl    %ebx, %cs:result_registers + 12
        movl    %esp, %cs:result_registers + 16
        movl    %ebp, %cs:result_registers + 20
        movl    %esi, %cs:result_registers + 24
        movl    %edi, %cs:result_registers + 28
        movw    %es, %cs:result_segments + 0
        movw    %ss, %cs:result_segments + 2
        movw    %ds, %cs:result_segments + 4
        movw    %cs, %ax
        movw    %ax, %ss
        movl    %cs:saved_esp, %esp
        pushfl
        popl    %cs:result_registers + 32
        movw    %ax, %ds
        movw    %ax, %es
        cld
        sti
        popal
        retl

/* void copy_bytes(void* to, const void* from, uint16_t count): one rep
   movsb, which the interpreter runs as one instruction. */
        .globl  copy_bytes
copy_bytes:
        pushl   %esi
        pushl   %edi
        movw    12(%esp), %di
        movw    16(%esp), %si
        movw    20(%esp), %cx
        rep     movsb
        popl    %edi
        popl    %esi
        retl

        .data
        .globl  case_slot
case_slot:      .skip   32

        .bss
        .balign 16
        .globl  case_area, case_registers, result_registers, result_segments, result_taken, area_segment
case_area:      .skip   128
case_registers: .skip   36
result_registers: .skip 36
result_segments: .skip  6
result_taken:   .skip   1
                .skip   1
area_segment:   .skip   2
                .balign 4
saved_esp:      .skip   4
