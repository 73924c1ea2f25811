/* The rules the parts share, each written once. */

/* An operand of BYTES (2 or 4) at offset DI lies within the segment when
   it starts at 10000h - BYTES or below; an access beyond the segment's end
   ends the program, as it faults on a 386. */
        .macro  past_segment_end bytes, label
        cmpw    $(0x10000 - \bytes), %di
        ja      \label
        .endm
        .macro  within_segment bytes, label
        cmpw    $(0x10000 - \bytes), %di
        jbe     \label
        .endm
