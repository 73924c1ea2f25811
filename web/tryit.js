// The "Try it in a browser" page: a PC in v86 with SeaBIOS, a DOS on its
// drive C, and the publisher's five diskettes for drive A.  manifest.json
// (written by web/make-web.mjs from web/systems.json) names the DOSes and
// the diskettes; ?dos=ID chooses one and powers the PC on at once.
// window.tryit is the interface the tests use.
import { V86 } from "./v86/libv86.mjs";

const $ = (id) => document.getElementById(id);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let manifest;
let emulator = null;
let system = null;
let driveC = null;          // the ArrayBuffer v86 reads and writes as drive C
let inDrive = null;         // the file name of the diskette in drive A, "" for a DOS's boot diskette, null for none
let ready = false;          // keys are accepted
let change = 0;             // counts diskette changes: the latest one decides when keys go again
const images = new Map();   // URL -> unpacked image

async function fetched(url) {
    const response = await fetch(url);
    if (!response.ok)
        throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return response;
}

// A gzipped image, unpacked by the browser; kept, and handed out as a copy,
// so that each insertion is the diskette as shipped.  A server that sends
// the .gz file with Content-Encoding: gzip has the browser unpack it
// already: then it is taken as it comes.
async function image(url) {
    if (!images.has(url)) {
        const data = new Uint8Array(await (await fetched(url)).arrayBuffer());
        const gzipped = data[0] === 0x1f && data[1] === 0x8b;
        images.set(url, gzipped ?
            await new Response(new Blob([data]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer() :
            data.buffer);
    }
    return images.get(url).slice(0);
}

function status(text, wait = false) {
    $("status").textContent = text;
    $("status").classList.toggle("wait", wait);
}

function showDrive() {
    const diskette = manifest.diskettes.find((d) => d.file === inDrive);
    $("drive-a").textContent = inDrive === null ? "empty" : diskette ? diskette.label : system.name + " boot diskette";
    for (const button of $("diskettes").querySelectorAll("button"))
        button.setAttribute("aria-pressed", String(button.dataset.file === inDrive));
}

// When DOS last read or wrote drive A: v86 tells no one, so the drive's
// image is watched (v86's own object for it, not its documented API; where
// that is not found, the time of the change counts instead).
let driveATouched = 0;
let watching = false;       // whether driveATouched is known
function watchDriveA() {
    const image = emulator.v86?.cpu?.devices?.fdc?.drives?.[0]?.buffer;
    watching = Boolean(image && typeof image.get === "function");
    if (!watching || image.watched)
        return;
    for (const method of ["get", "set"]) {
        const original = image[method];
        if (typeof original === "function")
            image[method] = function (...args) {
                driveATouched = performance.now();
                return original.apply(this, args);
            };
    }
    image.watched = true;
}

// Keys go to the PC again once DOS will see the diskette now in the drive:
// DOS under v86 takes a changed diskette for the old one until some time
// after it last read the drive (FreeDOS, which gets no change line: 2 s),
// the DOS's stale_ms in web/systems.json.
async function holdKeys(reason) {
    const mine = ++change;
    ready = false;
    emulator.keyboard_set_enabled(false);
    status(reason, true);
    const since = performance.now();
    for (;;) {
        const wait = Math.max((watching ? driveATouched : since) + system.stale_ms, since + 100) - performance.now();
        if (wait <= 0)
            break;
        await sleep(Math.min(wait, 100));
        if (mine !== change)
            return false;
    }
    if (mine !== change)
        return false;
    emulator.keyboard_set_enabled(true);
    ready = true;
    return true;
}

async function insert(name) {
    if (!emulator)
        throw new Error("the PC is off");
    const diskette = name === null ? null : manifest.diskettes.find((d) => d.file === name);
    if (name !== null && !diskette)
        throw new Error(`no diskette ${name}`);
    $("screen").focus();
    const mine = ++change;
    ready = false;
    emulator.keyboard_set_enabled(false);
    status(name === null ? "Ejecting the diskette…" : `Putting ${diskette.label} into drive A…`, true);
    if (name === null)
        emulator.eject_fda();
    else
        await emulator.set_fda({ buffer: await image(diskette.url) });
    if (mine !== change)
        return;
    watchDriveA();
    inDrive = name;
    showDrive();
    const what = name === null ? "Drive A is empty" : `${diskette.label} is in drive A`;
    if (await holdKeys(`${what}. Wait: DOS does not see the change yet…`)) {
        status(`${what}. Press a key on the PC when the installer asks for it.`);
        $("screen").focus();
    }
}

// Keys as a person types them: each character's scan codes, Shift
// included, one character at a time, each once the BIOS has put the last
// one into its keyboard buffer (0040:001C is the buffer's tail).
async function type(text) {
    for (const ch of text) {
        while (!ready)
            await sleep(20);
        const tail = () => emulator.read_memory(0x41c, 2).join();
        const before = tail();
        emulator.keyboard_send_text(ch === "\r" ? "\n" : ch);
        for (let waited = 0; tail() === before && waited < 500; waited += 5)
            await sleep(5);
        await sleep(10);
    }
}

function screen() {
    return emulator && emulator.screen_adapter ? emulator.screen_adapter.get_text_screen().join("\n") : "";
}

async function powerOn(id) {
    system = manifest.systems.find((s) => s.id === id);
    if (!system)
        throw new Error(`no DOS ${id}`);
    $("dos").value = id;
    $("dos").disabled = $("power").disabled = true;
    history.replaceState(null, "", `?dos=${encodeURIComponent(id)}`);
    status(`Loading ${system.name}…`, true);
    const first = system.boot_diskette || manifest.diskettes[0].url;
    const [bios, vgaBios, c, a] = await Promise.all([
        fetched("bios/bios.bin").then((r) => r.arrayBuffer()),
        fetched("bios/vgabios-stdvga.bin").then((r) => r.arrayBuffer()),
        image(system.drive_c),
        image(first),
    ]);
    driveC = c;
    // v86 takes drive A's type from the first image in it, so the PC
    // starts with one there: a DOS's own boot diskette, or else Disk 1.
    inDrive = system.boot_diskette ? "" : manifest.diskettes[0].file;
    emulator = new V86({
        wasm_path: "v86/v86.wasm",
        memory_size: 16 << 20,
        vga_memory_size: 2 << 20,
        screen_container: $("screen"),
        bios: { buffer: bios },
        vga_bios: { buffer: vgaBios },
        hda: { buffer: driveC },
        fda: { buffer: a },
        boot_order: system.boot_diskette ? 0x321 : 0x132,   // drive A first, or drive C first
        autostart: true,
        disable_mouse: true,
        disable_speaker: true,
    });
    await new Promise((resolve) => emulator.add_listener("emulator-started", resolve));
    watchDriveA();
    showDrive();
    for (const button of document.querySelectorAll("#drive button, #save"))
        button.disabled = false;
    $("dos").disabled = false;
    ready = true;
    status(system.boot_diskette ?
        `${system.name} is starting from its own diskette. At its prompt put Disk 1 into drive A, then type A: and Return, then INSTALL and Return.` :
        `${system.name} is starting. At its prompt type A: and Return, then INSTALL and Return.`);
    $("screen").focus();
}

function saveDriveC() {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([tryit.driveC()], { type: "application/octet-stream" }));
    link.download = `${system.id}-drive-c.img`;
    link.click();
    $("screen").focus();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

const tryit = {
    screen,
    type,
    insert,
    driveC: () => new Uint8Array(driveC.slice(0)),
    get ready() { return ready; },
};
window.tryit = tryit;

async function start() {
    manifest = await (await fetched("manifest.json")).json();
    for (const s of manifest.systems)
        $("dos").append(new Option(s.name, s.id));
    for (const d of manifest.diskettes) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = d.label;
        button.dataset.file = d.file;
        button.disabled = true;
        button.addEventListener("click", () => insert(d.file));
        $("diskettes").append(button, " ");
    }
    $("eject").addEventListener("click", () => insert(null));
    $("save").addEventListener("click", saveDriveC);
    $("power").addEventListener("click", () => powerOn($("dos").value));
    // Another DOS is another PC: the page starts again with it.
    $("dos").addEventListener("change", () => {
        if (emulator)
            location.search = `?dos=${encodeURIComponent($("dos").value)}`;
    });
    // The screen takes the keys; a click on a button must not keep them.
    $("screen").addEventListener("click", () => $("screen").focus());
    const wanted = new URLSearchParams(location.search).get("dos");
    if (wanted) {
        await powerOn(wanted);
    } else {
        $("power").disabled = false;
        status("Choose a DOS and press Power on.");
    }
}

start().catch((error) => {
    status(`The page could not start: ${error.message}`);
    console.error(error);
});
