; IO.SYS for MS-DOS 2.0 on an IBM PC compatible (ROM BIOS only), NASM -f obj.
; Linked BIOS - SYSINIT - SYSIMES with the release's LINK.EXE. 8086 only.
        cpu     8086
        extern  SYSINIT, CURRENT_DOS_LOCATION, FINAL_DOS_LOCATION
        extern  DEVICE_LIST, MEMORY_SIZE, DEFAULT_DRIVE, BUFFERS, FILES
        global  RE_INIT

BIOSSEG equ     70h
DOSLOAD equ     1000h           ; where MSDOS.SYS is read before SYSINIT moves it

segment CODE public class=CODE align=16
..start:
INIT:   jmp     HWINIT

; ---------------------------------------------------------------- headers
CONDEV: dw      AUXDEV,BIOSSEG
        dw      8003h
        dw      STRATEGY,CON_INT
        db      "CON     "
AUXDEV: dw      PRNDEV,BIOSSEG
        dw      8000h
        dw      STRATEGY,AUX_INT
        db      "AUX     "
PRNDEV: dw      COM1DEV,BIOSSEG
        dw      8000h
        dw      STRATEGY,PRN_INT
        db      "PRN     "
; The same two ports by their IBM names, as a program or a batch names them
COM1DEV: dw     LPT1DEV,BIOSSEG
        dw      8000h
        dw      STRATEGY,AUX_INT
        db      "COM1    "
LPT1DEV: dw     TIMDEV,BIOSSEG
        dw      8000h
        dw      STRATEGY,PRN_INT
        db      "LPT1    "
TIMDEV: dw      DSKDEV,BIOSSEG
        dw      8008h
        dw      STRATEGY,TIM_INT
        db      "CLOCK   "
DSKDEV: dw      -1,-1
        dw      2000h           ; block, non-IBM format (BUILD BPB reads the boot sector)
        dw      STRATEGY,DSK_INT
NUNITS  db      2
        db      7 dup (0)

; ---------------------------------------------------------------- dispatch
DSKTBL: dw      DSK_INIT,MEDIAC,GET_BPB,CMDERR,DSK_RED,BUS_EXIT,EXIT,EXIT
        dw      DSK_WRT,DSK_WRT,EXIT,EXIT,CMDERR
CONTBL: dw      EXIT,EXIT,EXIT,CMDERR,CON_READ,CON_RDND,EXIT,CON_FLSH
        dw      CON_WRIT,CON_WRIT,EXIT,EXIT,CMDERR
AUXTBL: dw      EXIT,EXIT,EXIT,CMDERR,AUX_READ,AUX_RDND,EXIT,EXIT
        dw      AUX_WRIT,AUX_WRIT,EXIT,EXIT,CMDERR
TIMTBL: dw      EXIT,EXIT,EXIT,CMDERR,TIM_RED,BUS_EXIT,EXIT,EXIT
        dw      TIM_WRT,TIM_WRT,EXIT,EXIT,CMDERR
PRNTBL: dw      EXIT,EXIT,EXIT,CMDERR,EXIT,BUS_EXIT,EXIT,EXIT
        dw      PRN_WRT,PRN_WRT,PRN_STA,EXIT,CMDERR

PTRSAV  dd      0

STRATEGY:
        mov     [cs:PTRSAV],bx
        mov     [cs:PTRSAV+2],es
        retf

CON_INT: push   si
        mov     si,CONTBL
        jmp     short ENTRY
AUX_INT: push   si
        mov     si,AUXTBL
        jmp     short ENTRY
PRN_INT: push   si
        mov     si,PRNTBL
        jmp     short ENTRY
TIM_INT: push   si
        mov     si,TIMTBL
        jmp     short ENTRY
DSK_INT: push   si
        mov     si,DSKTBL
ENTRY:  push    ax
        push    cx
        push    dx
        push    di
        push    bp
        push    ds
        push    es
        push    bx
        lds     bx,[cs:PTRSAV]
        mov     al,[bx+1]       ; unit
        mov     ah,[bx+13]      ; media
        mov     cx,[bx+18]      ; count
        mov     dx,[bx+20]      ; start
        xchg    di,ax
        mov     al,[bx+2]       ; command
        xor     ah,ah
        cmp     al,12
        ja      CMDERR
        add     si,ax
        add     si,ax
        xchg    ax,di
        les     di,[bx+14]      ; transfer address
        push    cs
        pop     ds
        jmp     [si]

BUS_EXIT:
        mov     ah,00000011b
        jmp     short EXIT1
CMDERR: mov     al,3
ERR_EXIT:
        mov     ah,10000001b
        jmp     short EXIT1
EXIT:   mov     ah,00000001b
EXIT1:  lds     bx,[cs:PTRSAV]
        mov     [bx+3],ax
        pop     bx
        pop     es
        pop     ds
        pop     bp
        pop     di
        pop     dx
        pop     cx
        pop     ax
        pop     si
RE_INIT:
        retf

; ---------------------------------------------------------------- console
BRKFLG  db      0               ; set by INT 1Bh (Ctrl-Break)
PENDCH  db      0               ; second byte of an extended key
PENDF   db      0

INT1B:  mov     byte [cs:BRKFLG],1
        iret

; ZF=1 none; else AL = char (not removed)
CISTAT: cmp     byte [BRKFLG],0
        je      .c1
        mov     al,3
        or      al,al
        ret
.c1:    cmp     byte [PENDF],0
        je      .c2
        mov     al,[PENDCH]
        or      sp,sp           ; ZF=0
        ret
.c2:    mov     ah,1
        int     16h
        jz      .none
        or      ax,ax
        jnz     .have
        mov     ah,0            ; a 0000 entry (Ctrl-Break): drop it
        int     16h
        jmp     short .c2
.have:  or      sp,sp
        ret
.none:  ret

CINP:   cmp     byte [BRKFLG],0
        je      .i1
        mov     byte [BRKFLG],0
        mov     al,3
        ret
.i1:    cmp     byte [PENDF],0
        je      .i2
        mov     byte [PENDF],0
        mov     al,[PENDCH]
        ret
.i2:    mov     ah,1            ; wait, but see a Ctrl-Break while waiting
        int     16h
        jnz     .i3
        cmp     byte [BRKFLG],0
        jne     CINP
        jmp     short .i2
.i3:    mov     ah,0
        int     16h
        or      ax,ax
        jz      CINP
        or      al,al
        jnz     .i4
        mov     [PENDCH],ah
        mov     byte [PENDF],1
.i4:    ret

CON_READ:
        jcxz    .done
.l:     call    CINP
        stosb
        loop    .l
.done:  jmp     EXIT

CON_RDND:
        call    CISTAT
        jz      .busy
        lds     bx,[cs:PTRSAV]
        mov     [bx+13],al
        jmp     EXIT
.busy:  jmp     BUS_EXIT

CON_FLSH:
        mov     byte [PENDF],0
        mov     byte [BRKFLG],0
.f:     mov     ah,1
        int     16h
        jz      .e
        mov     ah,0
        int     16h
        jmp     short .f
.e:     jmp     EXIT

CON_WRIT:
        jcxz    .done
        mov     si,di
.l:     mov     al,[es:si]
        inc     si
        push    si
        push    cx
        mov     ah,0Eh
        mov     bx,7
        int     10h
        pop     cx
        pop     si
        loop    .l
.done:  jmp     EXIT

; ---------------------------------------------------------------- AUX (COM1)
AUX_READ:
        jcxz    .done
.l:     mov     ah,2
        xor     dx,dx
        int     14h
        stosb
        loop    .l
.done:  jmp     EXIT
AUX_RDND:
        mov     ah,3
        xor     dx,dx
        int     14h
        test    ah,1
        jz      .busy
        jmp     BUS_EXIT        ; no look-ahead on the UART: report busy
.busy:  jmp     BUS_EXIT
AUX_WRIT:
        jcxz    .done
        mov     si,di
.l:     mov     al,[es:si]
        inc     si
        mov     ah,1
        xor     dx,dx
        int     14h
        loop    .l
.done:  jmp     EXIT

; ---------------------------------------------------------------- PRN (LPT1)
PRN_WRT:
        jcxz    .done
        mov     si,di
.l:     mov     al,[es:si]
        inc     si
        mov     ah,0
        xor     dx,dx
        int     17h
        test    ah,29h
        jnz     .err
        loop    .l
.done:  jmp     EXIT
.err:   mov     al,10
        test    ah,20h
        jz      .e2
        mov     al,9
.e2:    lds     bx,[cs:PTRSAV]
        sub     [bx+18],cx
        jmp     ERR_EXIT
PRN_STA:
        mov     ah,2
        xor     dx,dx
        int     17h
        test    ah,80h
        jnz     .ok
        jmp     BUS_EXIT
.ok:    jmp     EXIT

; ---------------------------------------------------------------- CLOCK
DAYS    dw      0
; 6 bytes: days(w) minutes hours hundredths seconds
TIM_RED:
        mov     ah,0
        int     1Ah             ; CX:DX ticks, AL midnight flag
        or      al,al
        jz      .nomid
        inc     word [DAYS]
.nomid: ; hundredths = ticks*5*65536/59659
        mov     ax,dx
        mov     bx,cx
        mov     cx,5
        mul     cx              ; DX:AX = low*5
        push    ax
        push    dx
        mov     ax,bx
        mul     cx              ; AX = high*5 (small)
        pop     dx
        add     dx,ax           ; DX = high word of ticks*5
        pop     bx              ; BX = low word of ticks*5
        mov     cx,59659
        mov     ax,dx           ; dividend DX(=0):AX(high) ; quotient 0
        xor     dx,dx
        div     cx              ; AX=q1 (0), DX=r1
        mov     ax,bx
        div     cx              ; AX=q2, DX=r2
        push    ax
        xor     ax,ax
        div     cx              ; AX=q3
        pop     dx              ; DX:AX = hundredths of the day
        mov     cx,6000
        div     cx              ; AX=minutes of day, DX=hundredths within minute
        push    dx
        xor     dx,dx
        mov     cx,60
        div     cx              ; AX=hours DX=minutes
        mov     ch,al           ; hours
        mov     cl,dl           ; minutes
        pop     ax
        mov     dl,100
        div     dl              ; AL=seconds AH=hundredths
        mov     dh,al
        mov     dl,ah
        mov     ax,[DAYS]
        stosw
        mov     al,cl
        stosb
        mov     al,ch
        stosb
        mov     al,dl
        stosb
        mov     al,dh
        stosb
        jmp     EXIT
TIM_WRT:
        mov     ax,[es:di]
        mov     [DAYS],ax
        ; hundredths = ((h*60+m)*60+s)*100+hs ; ticks = hs5*59659>>16 where hs5 = hund/5
        mov     al,[es:di+3]    ; hours
        mov     ah,0
        mov     cx,60
        mul     cx
        mov     bl,[es:di+2]
        mov     bh,0
        add     ax,bx           ; minutes of day (<1440)
        mov     cx,6000
        mul     cx              ; DX:AX hundredths
        mov     bl,[es:di+5]    ; seconds
        mov     bh,0
        push    ax
        push    dx
        mov     ax,100
        mul     bx
        mov     bl,[es:di+4]
        add     ax,bx
        pop     dx
        pop     bx
        add     ax,bx
        adc     dx,0            ; DX:AX total hundredths
        mov     cx,5
        mov     bx,ax
        mov     ax,dx
        xor     dx,dx
        div     cx              ; AX = high of hs/5
        xchg    ax,bx           ; BX = high, DX = rem, AX = low
        div     cx              ; AX = low of hs/5
        mov     cx,59659
        mul     cx              ; DX = high word of low*59659
        push    dx
        mov     ax,bx
        mul     cx              ; DX:AX = high*59659
        pop     bx
        add     ax,bx
        adc     dx,0
        mov     cx,dx
        mov     dx,ax
        mov     ah,1
        int     1Ah
        jmp     EXIT

; ---------------------------------------------------------------- disks
; per unit: BIOS drive, sectors/track, heads, hidden sectors (dword)
UDRV    db      0,1,80h
USPT    dw      9,9,17
UHEADS  dw      2,2,4
UHIDLO  dw      0,0,0
UHIDHI  dw      0,0,0
UTRIES  equ     5
; BPB: bytes/sec, sec/clus, reserved, FATs, root entries, sectors, media, FAT sectors
BPB360  dw      512
        db      2
        dw      1
        db      2
        dw      112,720
        db      0FDh
        dw      2
BPBA    times 13 db 0
BPBB    times 13 db 0
BPBC    times 13 db 0
BPBARR  dw      BPBA,BPBB,BPBC
BPBLST  dw      BPBA,BPBB,BPBC
; media byte table for disks without a BPB in the boot sector (FAT ID at offset 0 of sector 1)
;              FF(320)        FE(160)        FD(360)       FC(180)
OLDTAB  dw      512
        db      2
        dw      1
        db      2
        dw      112,640
        db      0FFh
        dw      1
        dw      8,2
        dw      512
        db      1
        dw      1
        db      2
        dw      64,320
        db      0FEh
        dw      1
        dw      8,1
        dw      512
        db      2
        dw      1
        db      2
        dw      112,720
        db      0FDh
        dw      2
        dw      9,2
        dw      512
        db      1
        dw      1
        db      2
        dw      64,360
        db      0FCh
        dw      2
        dw      9,1

CURUNIT db      0
SECBUF  times 512 db 0

DSK_INIT:
        lds     bx,[cs:PTRSAV]
        mov     al,[cs:NUNITS]
        mov     [bx+13],al
        mov     word [bx+14],RESEND
        mov     [bx+16],cs
        mov     word [bx+18],BPBARR
        mov     [bx+20],cs
        jmp     EXIT

MEDIAC: lds     bx,[cs:PTRSAV]
        mov     byte [bx+14],1  ; not changed (hard disk)
        cmp     al,2
        jae     .ok
        mov     byte [bx+14],0  ; diskette: don't know
.ok:    jmp     EXIT

; GET_BPB: read the unit's boot sector into SECBUF, take its BPB
GET_BPB:
        mov     [CURUNIT],al
        push    cs
        pop     es
        mov     di,SECBUF
        xor     dx,dx
        mov     cx,1
        call    RWSECT_RD
        jc      .err
        mov     bl,[CURUNIT]
        xor     bh,bh
        shl     bx,1
        mov     si,[BPBLST+bx]
        cmp     word [SECBUF+11],512
        jne     .old
        cmp     byte [SECBUF+13],0
        je      .old
        cmp     byte [SECBUF+16],0
        je      .old
        ; copy 13 bytes
        push    si
        mov     di,si
        mov     si,SECBUF+11
        mov     cx,13
        rep     movsb
        pop     si
        cmp     byte [CURUNIT],2
        jae     .ret
        mov     ax,[SECBUF+24]
        mov     [USPT+bx],ax
        mov     ax,[SECBUF+26]
        mov     [UHEADS+bx],ax
        jmp     short .ret
.old:   ; no BPB: FAT ID byte of logical sector 1
        cmp     byte [CURUNIT],2
        jae     .bad
        push    si
        push    bx
        mov     word [USPT+bx],8        ; sector 1 is at head 0 sector 2 for all of them
        mov     word [UHEADS+bx],1
        push    cs
        pop     es
        mov     di,SECBUF
        mov     dx,1
        mov     cx,1
        call    RWSECT_RD
        pop     bx
        pop     di
        jc      .err
        mov     al,[SECBUF]
        mov     si,OLDTAB
        mov     cx,4
.o1:    cmp     al,[si+10]
        je      .o2
        add     si,17
        loop    .o1
.bad:   mov     al,7
        jmp     ERR_EXIT
.o2:    push    di
        mov     cx,13
        rep     movsb
        lodsw
        mov     [USPT+bx],ax
        lodsw
        mov     [UHEADS+bx],ax
        pop     si
.ret:   lds     bx,[cs:PTRSAV]
        mov     al,[cs:si+10]
        mov     [bx+13],al
        mov     [bx+18],si
        mov     [bx+20],cs
        jmp     EXIT
.err:   jmp     ERR_EXIT

DSK_RED:
        mov     [CURUNIT],al
        call    RWSECT_RD
        jmp     short DSK_DONE
DSK_WRT:
        mov     [CURUNIT],al
        call    RWSECT_WR
DSK_DONE:
        jc      .err
        jmp     EXIT
.err:   push    ax
        lds     bx,[cs:PTRSAV]
        sub     [bx+18],cx      ; sectors done
        pop     ax
        jmp     ERR_EXIT

; RWSECT: unit [CURUNIT], DX first sector, CX count, ES:DI buffer
; CF=1 on error, AL = DOS error code, CX = sectors not done
RWOP    db      2
RWSECT_RD:
        mov     byte [cs:RWOP],2
        jmp     short RWSECT
RWSECT_WR:
        mov     byte [cs:RWOP],3
RWSECT: jcxz    .ok
.next:  push    cx
        push    dx
        push    di
        push    es
        call    ONESEC
        pop     es
        pop     di
        pop     dx
        pop     cx
        jc      .fail
        inc     dx
        add     di,512
        jnc     .same
        mov     ax,es
        add     ax,1000h
        mov     es,ax
.same:  loop    .next
.ok:    clc
        ret
.fail:  stc
        ret

; one sector DX of unit CURUNIT at ES:DI; uses SECBUF when the buffer crosses 64K
ONESEC: mov     bl,[cs:CURUNIT]
        xor     bh,bh
        shl     bx,1
        mov     ax,dx
        xor     dx,dx
        add     ax,[cs:UHIDLO+bx]
        adc     dx,[cs:UHIDHI+bx]       ; DX:AX = LBA
        mov     cx,[cs:USPT+bx]
        push    ax
        mov     ax,dx
        xor     dx,dx
        div     cx
        mov     si,ax           ; high quotient
        pop     ax
        div     cx              ; AX low quotient, DX = sector-1
        inc     dx
        push    dx              ; sector
        mov     dx,si
        mov     cx,[cs:UHEADS+bx]
        push    ax
        mov     ax,dx
        xor     dx,dx
        div     cx
        pop     ax
        div     cx              ; AX = cylinder, DX = head
        mov     dh,dl           ; head
        mov     ch,al           ; cyl low
        mov     cl,6
        shl     ah,cl
        pop     si              ; sector
        mov     cx,si
        or      cl,ah
        mov     ch,al
        shr     bx,1
        mov     dl,[cs:UDRV+bx]
        ; buffer crossing a 64K boundary?
        mov     ax,es
        push    cx
        mov     cl,4
        shl     ax,cl
        pop     cx
        add     ax,di           ; low 16 bits of linear address
        cmp     ax,0FE00h
        jbe     .direct
        ; bounce
        push    es
        push    di
        cmp     byte [cs:RWOP],3
        jne     .rb
        push    ds
        push    si
        push    cx
        push    es
        pop     ds
        mov     si,di
        push    cs
        pop     es
        mov     di,SECBUF
        mov     cx,256
        rep     movsw
        pop     cx
        pop     si
        pop     ds
.rb:    push    cs
        pop     es
        mov     bx,SECBUF
        call    BIOSIO
        pop     di
        pop     es
        jc      .ret
        cmp     byte [cs:RWOP],2
        jne     .okb
        push    ds
        push    cs
        pop     ds
        mov     si,SECBUF
        mov     cx,256
        rep     movsw
        pop     ds
.okb:   clc
.ret:   ret
.direct:
        mov     bx,di
        ; fall into BIOSIO

; INT 13h with retries: CX/DX set, ES:BX buffer, RWOP = 2 or 3
BIOSIO: mov     si,UTRIES
.try:   mov     ah,[cs:RWOP]
        mov     al,1
        push    si
        int     13h
        pop     si
        jnc     .ok
        push    ax
        mov     ah,0
        int     13h
        pop     ax
        cmp     ah,80h          ; time out: drive not ready, no retries
        je      .err
        cmp     ah,3            ; write protect
        je      .err
        dec     si
        jnz     .try
.err:   mov     al,ah
        mov     si,ERRMAP
.m:     cmp     byte [cs:si],0FFh
        je      .gen
        cmp     al,[cs:si]
        je      .f
        add     si,2
        jmp     short .m
.f:     mov     al,[cs:si+1]
        stc
        ret
.gen:   mov     al,12
        stc
        ret
.ok:    clc
        ret
ERRMAP  db      03h,0, 80h,2, 10h,4, 04h,8, 02h,8, 40h,6, 01h,3, 06h,2, 0AAh,2, 20h,12, 0FFh

RESEND:
; ================================================================ init (overlaid by MSDOS)
BOOTDRV db      0
NFLOP   db      2
MSG1    db      13,10,"IO.SYS: cannot load MSDOS.SYS",13,10,0

HWINIT: cli
        xor     ax,ax
        mov     ss,ax
        mov     sp,7C00h
        sti
        cld
        push    cs
        pop     ds
        push    cs
        pop     es
        mov     [BOOTDRV],dl
        ; INT 1Bh
        push    ds
        xor     ax,ax
        mov     ds,ax
        mov     word [1Bh*4],INT1B
        mov     word [1Bh*4+2],BIOSSEG
        pop     ds
        call    RTCDAY
        ; default BPBs for the diskettes
        mov     si,BPB360
        mov     di,BPBA
        mov     cx,13
        rep     movsb
        mov     si,BPB360
        mov     di,BPBB
        mov     cx,13
        rep     movsb
        ; hard disk?
        mov     ah,8
        mov     dl,80h
        int     13h
        push    cs
        pop     es
        jc      .nohd
        or      dl,dl
        jz      .nohd
        mov     al,cl
        and     ax,3Fh
        mov     [USPT+4],ax
        mov     al,dh
        xor     ah,ah
        inc     ax
        mov     [UHEADS+4],ax
        ; read MBR
        mov     byte [CURUNIT],2
        xor     dx,dx
        mov     cx,1
        mov     di,SECBUF
        call    RWSECT_RD
        jc      .nohd
        cmp     word [SECBUF+510],0AA55h
        jne     .nohd
        mov     si,SECBUF+446
        mov     cx,4
.p:     cmp     byte [si+4],1           ; FAT12
        je      .found
        add     si,16
        loop    .p
        jmp     short .nohd
.found: mov     ax,[si+8]
        mov     [UHIDLO+4],ax
        mov     ax,[si+10]
        mov     [UHIDHI+4],ax
        xor     dx,dx
        mov     cx,1
        mov     di,SECBUF
        call    RWSECT_RD
        jc      .nohd
        cmp     word [SECBUF+11],512
        jne     .nohd
        mov     si,SECBUF+11
        mov     di,BPBC
        mov     cx,13
        rep     movsb
        mov     byte [NUNITS],3
.nohd:
        ; load MSDOS.SYS from the boot diskette, using the boot sector's BPB at 0:7C00
        mov     byte [CURUNIT],0
        cmp     byte [BOOTDRV],0
        je      .b0
        mov     byte [CURUNIT],1
.b0:    push    ds
        xor     ax,ax
        mov     ds,ax
        mov     si,7C00h+11
        mov     ax,[si+13]      ; sec/track
        mov     bx,[si+15]      ; heads
        pop     ds
        push    bx
        mov     bl,[CURUNIT]
        xor     bh,bh
        shl     bx,1
        mov     [USPT+bx],ax
        pop     ax
        mov     [UHEADS+bx],ax
        push    ds
        xor     ax,ax
        mov     ds,ax
        mov     al,[7C00h+16]   ; FATs
        xor     ah,ah
        mul     word [7C00h+22] ; FAT sectors
        add     ax,[7C00h+14]   ; reserved
        mov     bx,ax           ; root start
        mov     ax,[7C00h+17]   ; root entries
        mov     cl,4
        shr     ax,cl           ; root sectors
        mov     bp,ax
        mov     cl,[7C00h+13]   ; sec/clus
        xor     ch,ch
        pop     ds
        mov     [SPC],cx
        mov     [ROOT],bx
        add     bx,bp
        mov     [DATA],bx
        mov     dx,[ROOT]
.rd:    push    dx
        mov     cx,1
        mov     di,SECBUF
        push    cs
        pop     es
        call    RWSECT_RD
        pop     dx
        jc      .fail
        mov     si,SECBUF
.ent:   push    si
        mov     di,DOSNAM
        mov     cx,11
        repe    cmpsb
        pop     si
        je      .got
        add     si,32
        cmp     si,SECBUF+512
        jb      .ent
        inc     dx
        dec     bp
        jnz     .rd
.fail:  mov     si,MSG1
.pm:    lodsb
        or      al,al
        jz      .halt
        mov     ah,0Eh
        mov     bx,7
        int     10h
        jmp     short .pm
.halt:  hlt
        jmp     short .halt
.got:   mov     ax,[si+26]      ; first cluster
        sub     ax,2
        mul     word [SPC]
        add     ax,[DATA]
        mov     dx,ax
        mov     ax,[si+28]
        mov     cx,[si+30]
        add     ax,511
        adc     cx,0
        mov     cl,9
        shr     ax,cl
        mov     cx,ax
        mov     ax,DOSLOAD
        mov     es,ax
        xor     di,di
        call    RWSECT_RD
        jc      .fail
        ; hand over to SYSINIT
        int     12h
        mov     cl,6
        shl     ax,cl
        mov     bx,ax
        mov     ax,seg SYSINIT
        mov     ds,ax
        mov     word [CURRENT_DOS_LOCATION],DOSLOAD
        mov     [MEMORY_SIZE],bx
        mov     word [DEVICE_LIST],CONDEV
        mov     word [DEVICE_LIST+2],BIOSSEG
        mov     ax,RESEND+15
        mov     cl,4
        shr     ax,cl
        add     ax,BIOSSEG
        mov     [FINAL_DOS_LOCATION],ax
        jmp     far SYSINIT

; days since 1-1-1980 from the AT real-time clock (INT 1Ah AH=04h), if there is one
BCD2B:  mov     ah,al
        and     al,0Fh
        shr     ah,1
        shr     ah,1
        shr     ah,1
        shr     ah,1
        aad
        ret
CUMDAY  dw      0,31,59,90,120,151,181,212,243,273,304,334
RTCDAY: mov     ah,4
        stc
        int     1Ah
        jc      .no
        or      dx,dx
        jz      .no
        push    dx
        mov     al,ch
        call    BCD2B
        mov     bl,100
        mul     bl
        push    ax
        mov     al,cl
        call    BCD2B
        xor     ah,ah
        pop     bx
        add     ax,bx           ; year
        sub     ax,1980
        jb      .no1
        mov     si,ax           ; y
        mov     bx,365
        mul     bx
        mov     bx,si
        add     bx,3
        shr     bx,1
        shr     bx,1
        add     ax,bx
        mov     di,ax           ; days to 1 Jan
        pop     dx
        push    dx
        mov     al,dh
        call    BCD2B           ; month
        xor     ah,ah
        dec     ax
        mov     bx,ax
        shl     bx,1
        add     di,[CUMDAY+bx]
        cmp     al,2
        jb      .nl
        test    si,3
        jnz     .nl
        inc     di
.nl:    pop     dx
        mov     al,dl
        call    BCD2B
        xor     ah,ah
        dec     ax
        add     di,ax
        mov     [DAYS],di
        ret
.no1:   pop     dx
.no:    ret

SPC     dw      0
ROOT    dw      0
DATA    dw      0
DOSNAM  db      "MSDOS   SYS"
