/*
 * Tiny-model DOS image: one 64 KB segment starting at the PSP, code at
 * 100h.  The output file is an MZ executable with no relocations whose
 * initial CS and SS are FFF0h: the loader adds the load segment (PSP + 10h),
 * which puts both back on the PSP.  Without its first 32 bytes the same file
 * is a valid .COM image.
 *
 * The interpreter for processors older than the 80386 (interpreter/) is
 * linked to run above the program's stack but stored behind the image, where the BSS
 * and the stack later lie: on a 386 it costs nothing once the start-up code
 * has zeroed the BSS and given back the memory beyond the stack; on an
 * older processor the start-up code moves it up first.  DOS is asked for
 * room for both at load time.
 */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_BYTES = 2048;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5a4d)                               /* "MZ" */
        SHORT(__file_bytes % 512)                   /* bytes in last page */
        SHORT((__file_bytes + 511) / 512)           /* 512-byte pages */
        SHORT(0)                                    /* relocations */
        SHORT(2)                                    /* header paragraphs */
        SHORT(__extra_paragraphs)                   /* minimum allocation */
        SHORT(__extra_paragraphs)                   /* maximum allocation */
        SHORT(0xfff0)                               /* SS, load-relative */
        SHORT(__memory_top)                         /* SP: clear of the interpreter */
        SHORT(0)                                    /* checksum */
        SHORT(0x100)                                /* IP */
        SHORT(0xfff0)                               /* CS, load-relative */
        SHORT(0x1c)                                 /* relocation table */
        SHORT(0)                                    /* overlay */
        . = 32;
    }

    .text 0x100 : AT(32)
    {
        *(.startup)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* No static constructors: nothing here would run them. */
    .init_array : { *(.init_array* .ctors*) }
    __image_end = .;

    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    __stack_bottom = .;
    . += STACK_BYTES;
    __stack_top = .;

    /* On the interpreter the program's stack is only its own frames (the
       interpreter takes interrupts and DOS calls on its own stack); a
       program whose deepest chain is known to be shallow may keep less of
       it there (ld --defsym=INTERPRETED_STACK_BYTES=...). */
    PROVIDE(INTERPRETED_STACK_BYTES = STACK_BYTES);
    .interpreter (__stack_bottom + INTERPRETED_STACK_BYTES) : AT(__image_end - 0x100 + 32)
    {
        __interpreter_start = .;
        *(.interpreter)
    }
    __interpreter_bytes = SIZEOF(.interpreter);
    .interpreter_bss (NOLOAD) : { *(.interpreter_bss) }
    . = ALIGN(MAX(., __stack_top), 16);
    __memory_top = .;

    __file_bytes = 32 + __image_end - 0x100 + __interpreter_bytes;
    __program_paragraphs = (__stack_top + 15) / 16;
    __interpreted_paragraphs = __memory_top / 16;
    __extra_paragraphs = (__memory_top - __image_end - __interpreter_bytes + 15) / 16;

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.dtors*) *(.fini_array*) }
}

ASSERT(__memory_top < 0x10000, "program and interpreter do not fit one 64 KB segment")
ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported")
