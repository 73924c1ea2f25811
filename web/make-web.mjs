#!/usr/bin/env node
// Writes the "Try it in a browser" page's folder: `node web/make-web.mjs
// DISKETTES OUT` (what `make web` runs).  DISKETTES holds the five images
// that tools/make-diskettes wrote (DISK1.IMG ... DEMO.IMG); OUT gets the
// page, its script, v86 and SeaBIOS, the images gzipped, a bootable drive C
// for each DOS of web/systems.json that reads diskettes of that size, the
// licences, and manifest.json, which tells the page what is there.  OUT is
// static files only: any HTTP server serves it as it is.
//
// web/systems.json has a line for each DOS the page offers, in the order
// the page lists them:
//   id           what ?dos= names it by
//   name         what the page calls it
//   drive_c      its bootable hard disk in the project (gzipped or not;
//                its first partition's files are what mtools reads), or
//                {"sys_from": DISKETTE, "typed": [COMMANDS]}: an empty
//                16 MB disk that the DOS booted from DISKETTE makes
//                bootable by COMMANDS typed at its prompt
//   boot_diskette  (optional) a diskette the PC starts from instead,
//                which the visitor swaps for Disk 1
//   reads        the diskette sizes in KB it reads: a DOS that reads no
//                diskettes of the images' size is left out
//   stale_ms     how long after DOS last read drive A it still takes a
//                changed diskette for the old one: the page holds keys
//                back that long after a change
//   licence      the licence's text, shipped in licences/
//   about        what licences/index.html says of it and of its source
// A drive C without AUTOEXEC.BAT gets one that sets PROMPT $P$G (and
// spares MS-DOS's question for the date and time).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const DISKETTES = ["DISK1.IMG", "DISK2.IMG", "DISK3.IMG", "DISK4.IMG", "DEMO.IMG"];
const LABELS = { "DISK1.IMG": "Disk 1", "DISK2.IMG": "Disk 2", "DISK3.IMG": "Disk 3", "DISK4.IMG": "Disk 4",
    "DEMO.IMG": "Demo Data" };
const SEABIOS = "/usr/share/seabios";
const V86 = path.join(ROOT, "node_modules/v86");
// What each DOS's drive C gets besides its own files: the prompt a
// visitor knows, and no question for the date and time at boot.
const AUTOEXEC = "@ECHO OFF\r\nPROMPT $P$G\r\n";
// The hard disk made for a DOS that brings only a boot diskette: 32
// cylinders of 16 heads and 63 sectors, v86's geometry for its size; one
// FAT16 partition from sector 63.
const HEADS = 16, SECTORS = 63, CYLINDERS = 32;
const MTOOLS_ENV = { ...process.env, MTOOLS_NO_VFAT: "1", MTOOLSRC: "/dev/null" };
const SBIN_ENV = { ...process.env, PATH: `${process.env.PATH}:/usr/sbin:/sbin` };

const me = "make-web";
function fail(message) {
    console.error(`${me}: ${message}`);
    process.exit(1);
}

const [diskettesDir, out] = process.argv.slice(2);
if (!diskettesDir || !out)
    fail("usage: make-web.mjs DISKETTES OUT");
if (!fs.existsSync(path.join(V86, "build/libv86.mjs")))
    fail(`no v86 in ${V86}: run npm ci in ${ROOT}`);
for (const file of ["bios.bin", "vgabios-stdvga.bin"])
    if (!fs.existsSync(path.join(SEABIOS, file)))
        fail(`no ${SEABIOS}/${file}: apt-get install seabios`);

// ----- The diskettes --------------------------------------------------------

let format = 0;
for (const name of DISKETTES) {
    const file = path.join(diskettesDir, name);
    if (!fs.existsSync(file))
        fail(`no ${file}: the folder must hold the five images tools/make-diskettes writes`);
    const kilobytes = fs.statSync(file).size / 1024;
    if (kilobytes !== 360 && kilobytes !== 1200)
        fail(`${file} is ${kilobytes} KB, not a 360 KB or 1.2 MB diskette`);
    if (format && kilobytes !== format)
        fail(`${file} is ${kilobytes} KB, the other images ${format} KB`);
    format = kilobytes;
}

const systems = JSON.parse(fs.readFileSync(path.join(ROOT, "web/systems.json"), "utf8"));

fs.rmSync(out, { recursive: true, force: true });
for (const dir of ["v86", "bios", "diskettes", "dos", "licences"])
    fs.mkdirSync(path.join(out, dir), { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "make-web-"));
process.on("exit", () => fs.rmSync(work, { recursive: true, force: true }));

const gzip = (data) => zlib.gzipSync(data, { level: 9 });
const copy = (from, to) => fs.copyFileSync(from, path.join(out, to));

for (const name of DISKETTES)
    fs.writeFileSync(path.join(out, "diskettes", `${name}.gz`), gzip(fs.readFileSync(path.join(diskettesDir, name))));

// ----- Drive C for each DOS -------------------------------------------------

// The byte offset of the first partition, from the master boot record.
function partitionOffset(disk) {
    const mbr = Buffer.alloc(512);
    const fd = fs.openSync(disk, "r");
    fs.readSync(fd, mbr, 0, 512, 0);
    fs.closeSync(fd);
    return mbr.readUInt32LE(446 + 8) * 512;
}

// An empty hard disk, partitioned and formatted as FreeDOS wants it under
// v86: the hidden sectors and geometry in the boot sector, and the
// partition's end CHS, those of v86's drive (with mkfs.fat's defaults the
// drive was read-only to FreeDOS).
function emptyDisk(disk) {
    const sectors = CYLINDERS * HEADS * SECTORS;
    fs.writeFileSync(disk, Buffer.alloc(0));
    fs.truncateSync(disk, sectors * 512);
    execFileSync("sfdisk", ["-q", disk], { input: "start=63, type=04, bootable\n", env: SBIN_ENV });
    execFileSync("mkfs.fat", ["-F", "16", "--offset=63", "-h", "63", "-g", `${HEADS}/${SECTORS}`, disk,
        String(Math.floor((sectors - 63) / 2))], { env: SBIN_ENV, stdio: "ignore" });
    const last = sectors - 1;
    const cylinder = Math.floor(last / (HEADS * SECTORS)), head = Math.floor(last / SECTORS) % HEADS;
    const sector = last % SECTORS + 1;
    const fd = fs.openSync(disk, "r+");
    fs.writeSync(fd, Buffer.from([head, sector | ((cylinder >> 8) << 6), cylinder & 0xff]), 0, 3, 446 + 5);
    fs.closeSync(fd);
}

// Boots `diskette` in v86 with `disk` as drive C and types each command
// at DOS's prompt, waiting for the prompt again after it.
async function typeOnDos(diskette, disk, commands) {
    const { V86: Emulator } = await import(path.join(V86, "build/libv86.mjs"));
    const buffer = (file) => new Uint8Array(fs.readFileSync(file)).buffer;
    const hda = buffer(disk);
    const emulator = new Emulator({
        wasm_path: path.join(V86, "build/v86.wasm"),
        bios: { buffer: buffer(path.join(SEABIOS, "bios.bin")) },
        vga_bios: { buffer: buffer(path.join(SEABIOS, "vgabios-stdvga.bin")) },
        fda: { buffer: buffer(diskette) },
        hda: { buffer: hda },
        boot_order: 0x321, memory_size: 16 << 20, autostart: true, disable_speaker: true,
        disable_mouse: true,
    });
    await new Promise((resolve) => emulator.add_listener("emulator-ready", resolve));
    const screen = () => emulator.screen_adapter.get_text_screen().map((row) => row.trimEnd());
    const lastLine = () => screen().filter((row) => row !== "").pop() || "";
    const until = async (what, test) => {
        const end = Date.now() + 60000;
        while (!test()) {
            if (Date.now() > end)
                throw new Error(`${what}; the screen:\n${screen().join("\n")}`);
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    };
    const prompt = /^[A-Z]:\\?>$/;
    await until("no DOS prompt", () => prompt.test(lastLine()));
    // One character at a time, each once the BIOS has put the last one into
    // its keyboard buffer (its tail at 0040:001C): sent without a pause,
    // characters were lost.
    const tail = () => emulator.read_memory(0x41c, 2).join();
    for (const command of commands) {
        for (const ch of command + "\n") {
            const before = tail();
            emulator.keyboard_send_text(ch);
            for (let waited = 0; tail() === before && waited < 500; waited += 5)
                await new Promise((resolve) => setTimeout(resolve, 5));
            await new Promise((resolve) => setTimeout(resolve, 10));
        }
        await until(`no prompt after "${command}"`, () => prompt.test(lastLine()) &&
            screen().some((row) => prompt.test(row.slice(0, -command.length)) && row.endsWith(command)));
    }
    await emulator.stop();
    await emulator.destroy();
    fs.writeFileSync(disk, new Uint8Array(hda));
}

const offered = [];
for (const system of systems) {
    if (!system.reads.includes(format)) {
        console.log(`  WEB  ${system.name} left out: it reads no ${format} KB diskettes`);
        continue;
    }
    const disk = path.join(work, `${system.id}-C.IMG`);
    if (typeof system.drive_c === "string") {
        const image = fs.readFileSync(path.join(ROOT, system.drive_c));
        fs.writeFileSync(disk, system.drive_c.endsWith(".gz") ? zlib.gunzipSync(image) : image);
    } else {
        emptyDisk(disk);
        await typeOnDos(path.join(ROOT, system.drive_c.sys_from), disk, system.drive_c.typed);
    }
    const existing = execFileSync("mdir", ["-b", "-i", `${disk}@@${partitionOffset(disk)}`, "::"],
        { env: MTOOLS_ENV, encoding: "utf8" });
    if (!/AUTOEXEC\.BAT/i.test(existing)) {
        const autoexec = path.join(work, "AUTOEXEC.BAT");
        fs.writeFileSync(autoexec, AUTOEXEC);
        execFileSync("mcopy", ["-i", `${disk}@@${partitionOffset(disk)}`, autoexec, "::AUTOEXEC.BAT"],
            { env: MTOOLS_ENV });
    }
    const entry = { id: system.id, name: system.name, drive_c: `dos/${system.id}-C.IMG.gz`,
        stale_ms: system.stale_ms };
    fs.writeFileSync(path.join(out, entry.drive_c), gzip(fs.readFileSync(disk)));
    if (system.boot_diskette) {
        entry.boot_diskette = `dos/${system.id}-A.IMG.gz`;
        fs.writeFileSync(path.join(out, entry.boot_diskette), gzip(fs.readFileSync(path.join(ROOT, system.boot_diskette))));
    }
    entry.licence = `licences/${system.id}-${path.basename(system.licence)}.txt`;
    copy(path.join(ROOT, system.licence), entry.licence);
    entry.about = system.about;
    offered.push(entry);
    console.log(`  WEB  ${system.name}: drive C ${fs.statSync(path.join(out, entry.drive_c)).size} bytes gzipped`);
}
if (offered.length === 0)
    fail(`no DOS of web/systems.json reads ${format} KB diskettes`);

// ----- The page, the emulator, the BIOS and the licences --------------------

copy(path.join(ROOT, "web/index.html"), "index.html");
copy(path.join(ROOT, "web/tryit.js"), "tryit.js");
copy(path.join(V86, "build/libv86.mjs"), "v86/libv86.mjs");
copy(path.join(V86, "build/v86.wasm"), "v86/v86.wasm");
copy(path.join(SEABIOS, "bios.bin"), "bios/bios.bin");
copy(path.join(SEABIOS, "vgabios-stdvga.bin"), "bios/vgabios-stdvga.bin");

const v86Version = JSON.parse(fs.readFileSync(path.join(V86, "package.json"), "utf8")).version;
let seabiosVersion = "";
try {
    seabiosVersion = execFileSync("dpkg-query", ["-W", "-f=${Version}", "seabios"], { encoding: "utf8" });
} catch {
    seabiosVersion = "(version unknown: not installed by dpkg)";
}
copy(path.join(V86, "LICENSE"), "licences/v86-LICENSE.txt");
copy("/usr/share/common-licenses/LGPL-3", "licences/seabios-LGPL-3.txt");
copy("/usr/share/common-licenses/GPL-3", "licences/seabios-GPL-3.txt");
if (fs.existsSync("/usr/share/doc/seabios/copyright"))
    copy("/usr/share/doc/seabios/copyright", "licences/seabios-copyright.txt");

const escape = (text) => text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
const licencePage = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>What this page ships, and its licences</title></head>
<body>
<h1>What this page ships, and its licences</h1>
<ul>
<li><b>v86 ${escape(v86Version)}</b> (<code>v86/libv86.mjs</code>, <code>v86/v86.wasm</code>): the emulated PC, by
the v86 contributors, under the BSD 2-clause licence: <a href="v86-LICENSE.txt">its text</a>. Taken
unchanged from the npm package <code>v86@${escape(v86Version)}</code>.</li>
<li><b>SeaBIOS ${escape(seabiosVersion)}</b> (<code>bios/bios.bin</code>, <code>bios/vgabios-stdvga.bin</code>):
the PC's BIOS and VGA BIOS, under the GNU LGPL version 3 (<a href="seabios-LGPL-3.txt">its text</a>, which adds to
the <a href="seabios-GPL-3.txt">GNU GPL version 3</a>; <a href="seabios-copyright.txt">Debian's copyright file</a>).
The files are Debian's package <code>seabios</code> ${escape(seabiosVersion)} unchanged. Its complete
corresponding source is Debian's source package <code>seabios</code> of that version (<code>apt-get source
seabios=${escape(seabiosVersion)}</code>) and the SeaBIOS project's release it is made from; the publisher of
this page also gives it on request, for three years from the day the page was put up, at no more than the cost
of the copy.</li>
${offered.map((entry) => `<li><b>${escape(entry.name)}</b> (<code>${escape(entry.drive_c)}</code>${entry.boot_diskette ?
    `, <code>${escape(entry.boot_diskette)}</code>` : ""}): ${escape(entry.about)} <a href="${escape(path.basename(entry.licence))}">The licence's text</a>.</li>`).join("\n")}
<li><b>The five diskettes</b> (<code>diskettes/</code>): the publisher's own distribution of TAVO LEDGER
COMPANION 500, on the publisher's terms.</li>
<li><b>The page</b> (<code>index.html</code>, <code>tryit.js</code>): part of the publisher's installer project.</li>
</ul>
</body>
</html>
`;
fs.writeFileSync(path.join(out, "licences/index.html"), licencePage);

const manifest = {
    diskettes: DISKETTES.map((file) => ({ file, label: LABELS[file], url: `diskettes/${file}.gz` })),
    kilobytes: format,
    systems: offered.map(({ about, ...entry }) => entry),
};
fs.writeFileSync(path.join(out, "manifest.json"), JSON.stringify(manifest, null, 1) + "\n");

let bytes = 0, files = 0;
const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const file = path.join(dir, entry.name);
        if (entry.isDirectory())
            walk(file);
        else {
            bytes += fs.statSync(file).size;
            files++;
        }
    }
};
walk(out);
console.log(`  WEB  ${out}: ${files} files, ${bytes} bytes; ${offered.map((entry) => entry.name).join(", ")}; ` +
    `${format} KB diskettes`);
