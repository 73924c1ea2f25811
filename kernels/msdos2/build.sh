#!/bin/bash
# MS-DOS 2.0 from Microsoft's source release (v2.0/bin: MSDOS.SYS, COMMAND.COM, SYSINIT.OBJ, SYSIMES.OBJ, LINK.EXE,
# in release/) with this folder's IBM PC IO.SYS (io/iosys.asm) and boot sector (io/boot.asm).
# Output in $OUT (default ./msdos2-build): MSDOS2.IMG (360 KB, boots to C>), MSDOS2-C.IMG.gz (32 cyl x 16 h x 63 s,
# one FAT12 primary partition at LBA 63, mkfs.fat -F 12); the intermediate files in $OUT/work.
set -euo pipefail
D=$(cd "$(dirname "$0")" && pwd)   # read only
OUT=$(mkdir -p "${OUT:-msdos2-build}" && cd "${OUT:-msdos2-build}" && pwd)
mkdir -p "$OUT/work"
BIN=$D/release
X=$OUT/work
# 1. IO.SYS = our BIOS + SYSINIT + SYSIMES, linked by the release's LINK.EXE in DOSBox
nasm -f obj -o "$X/IOBIOS.OBJ" "$D/io/iosys.asm"
nasm -f bin -o "$X/BOOT.BIN" "$D/io/boot.asm"
cp "$BIN/LINK.EXE" "$BIN/SYSINIT.OBJ" "$BIN/SYSIMES.OBJ" "$X/"
rm -f "$X/IO.EXE" "$X/IO.MAP"
printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n' > "$X/dosbox.conf"
SDL_VIDEODRIVER=dummy timeout 120 dosbox -conf "$X/dosbox.conf" -c "mount c $X" -c "c:" \
    -c "link IOBIOS+SYSINIT+SYSIMES,IO,IO/M; > LINK.OUT" -c exit >/dev/null 2>&1
tr -d '\r' < "$X/LINK.OUT"
[ -s "$X/IO.EXE" ]
# EXE2BIN's job (the image at base segment 0070h, the 3 segment fix-ups applied) in Python:
python3 "$D/io/exe2bin.py" "$X/IO.EXE" "$X/IO.SYS" 70
# 2. the boot diskette
B=$OUT/MSDOS2.IMG
rm -f "$B"
mformat -C -f 360 -v MSDOS2 -i "$B" ::
python3 - "$B" "$X/BOOT.BIN" <<'PY'
import sys
img, code = sys.argv[1], open(sys.argv[2], 'rb').read()
f = open(img, 'r+b'); b = bytearray(f.read(512))
b[0:3] = code[0:3]; b[62:512] = code[62:512]
f.seek(0); f.write(b); f.close()
PY
mcopy -i "$B" "$X/IO.SYS" ::IO.SYS
# MSDOS.SYS with the OEM patch of DOSPATCH.TXT for an IBM PC keyboard (DOS2_UNPATCHED=1 keeps the release's bytes):
# editing-key lead-in 1Bh -> 00h and the Z-19 letters -> IBM scan codes (F6 F1 DEL F2 F4 F3 - F5 <- INS INS F7 F7),
# and the buffered-input cancel key Ctrl-X (18h) -> Esc (1Bh), as on IBM's version.
python3 - "$BIN/MSDOS.SYS" "$X/MSDOS.SYS" "${DOS2_UNPATCHED:-0}" <<'PY'
import sys
d = bytearray(open(sys.argv[1], 'rb').read())
if sys.argv[3] != '1':
    assert d[0x32EB:0x32F9] == b'\x1bZSVTWUEJDPQRR' and d[0x345A:0x345C] == b'\x3c\x18'
    d[0x32EB:0x32F9] = bytes([0, 0x40, 0x3B, 0x53, 0x3C, 0x3E, 0x3D, 0x3D, 0x3F, 0x4B, 0x52, 0x52, 0x41, 0x41])
    d[0x345B] = 0x1B
open(sys.argv[2], 'wb').write(d)
PY
mcopy -i "$B" "$X/MSDOS.SYS" ::MSDOS.SYS
mcopy -i "$B" "$BIN/COMMAND.COM" ::COMMAND.COM
mattrib -i "$B" +h +s ::IO.SYS ::MSDOS.SYS
# The shell from C, so that drive A may hold another diskette; FILES=20, as COMMAND.COM 2.02 keeps a handle
# for each true IF that redirects with >>.
printf 'SHELL=C:\\COMMAND.COM C:\\ /P\r\nFILES=20\r\n' > "$X/CONFIG.SYS"
printf 'C:\r\nAUTOEXEC\r\n' > "$X/AUTOEXEC.BAT"
mcopy -i "$B" "$X/CONFIG.SYS" ::CONFIG.SYS
mcopy -i "$B" "$X/AUTOEXEC.BAT" ::AUTOEXEC.BAT
mshowfat -i "$B" ::IO.SYS ::MSDOS.SYS        # the boot sector and IO.SYS read them as contiguous files
# 3. the hard disk: MBR with one primary FAT12 partition (type 01), mkfs.fat -F 12 at LBA 63
H=$X/hd.img
CYL=32; HEADS=16; SPT=63
TOTAL=$((CYL*HEADS*SPT)); PSTART=63; PSIZE=$((TOTAL-PSTART))
rm -f "$H"; truncate -s $((TOTAL*512)) "$H"
python3 - "$H" $PSTART $PSIZE $CYL $HEADS $SPT <<'PY'
import sys, struct
img, ps, pn, cyl, heads, spt = sys.argv[1], *map(int, sys.argv[2:])
def chs(l):
    c, r = divmod(l, heads * spt); h, s = divmod(r, spt)
    return bytes([h, ((s + 1) | ((c >> 8) << 6)) & 0xFF, c & 0xFF])
e = bytes([0x80]) + chs(ps) + bytes([0x01]) + chs(ps + pn - 1) + struct.pack('<II', ps, pn)
f = open(img, 'r+b'); f.seek(446); f.write(e + bytes(48) + b'\x55\xaa'); f.close()
PY
mkfs.fat -F 12 -s 8 -S 512 -r 512 -M 0xF8 -h $PSTART -g $HEADS/$SPT --offset=$PSTART -n DOS2HD "$H" $((PSIZE/2)) >/dev/null
fsck.fat -n "$H" >/dev/null 2>&1 || true
C="$H@@$((PSTART*512))"
mcopy -i "$C" "$BIN/COMMAND.COM" ::COMMAND.COM
for f in CHKDSK.COM DEBUG.COM SYS.COM; do
    mcopy -i "$C" "$BIN/$f" ::$f
done
printf 'PROMPT $P$G\r\n' > "$X/AUTOEXEC.C"
mcopy -i "$C" "$X/AUTOEXEC.C" ::AUTOEXEC.BAT
minfo -i "$C" :: | grep -E "sectors per cluster|big size|fat len|dir_len|hidden" || true
mdir -a -i "$B" ::; mdir -a -i "$C" ::
gzip -9 -n -c "$H" > "$OUT/MSDOS2-C.IMG.gz"
echo "images: $B $OUT/MSDOS2-C.IMG.gz"
