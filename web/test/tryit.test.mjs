// The "Try it in a browser" page (build/web/, from `make web`) in Debian's
// Chromium, headless, driven through window.tryit alone: on every DOS the
// page offers, the full installation typed as a person types it, each
// diskette put in at its request, then KD5; drive C read back from the
// page and checked with mtools and fsck.fat.  A wrong diskette is asked
// for again, and the page's button saves drive C.  Each test has its own
// server and browser; the tests run at once.  `make test-web` runs them.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { files, fsck, scratch, unpack } from "./drives.mjs";
import { lastLine, manifest, open, rows, WEB } from "./session.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const { systems, diskettes } = manifest();

// The next screen a person would answer: different from `previous`, and
// the same for STABLE_MS (the installer waits for a key, DOS for a line).
const STABLE_MS = 300;
async function nextScreen(session, previous, what, ms = 60000) {
    const end = Date.now() + ms;
    let screen = await session.until(what, (s) => s !== previous, ms);
    for (;;) {
        await sleep(STABLE_MS);
        const again = await session.screen();
        if (again === screen && screen !== previous)
            return screen;
        if (Date.now() > end)
            throw new Error(`${what}: no steady screen within ${ms / 1000} s; the screen:\n${again}`);
        screen = again;
    }
}

// The installer's questions on its normal path, and its diskette
// requests in turn: the last one, Disk 1 again, for CONFIG.SYS.
const QUESTIONS = [
    { ends: "Do you have the required diskettes? (Y/N):", keys: "y" },
    { ends: "Type the letter of the hard drive and press Return:", keys: "c\r" },
    { ends: "Do you wish to continue? (Y/N):", keys: "y" },
];
const REQUESTS = [
    { asks: "Disk 2 of 4", diskette: "DISK2.IMG" },
    { asks: "Disk 3 of 4", diskette: "DISK3.IMG" },
    { asks: "Disk 4 of 4", diskette: "DISK4.IMG" },
    { asks: "Demo Data", diskette: "DEMO.IMG" },
    { asks: "Disk 1 of 4", diskette: "DISK1.IMG" },
];

async function answer(session, previous, question) {
    const screen = await nextScreen(session, previous, `no "${question.ends}"`);
    assert.ok(lastLine(screen).endsWith(question.ends), `expected "${question.ends}"; the screen:\n${screen}`);
    await session.type(question.keys);
    return screen;
}

// Waits for the installer's request for `asks` and its key wait.
async function request(session, previous, asks) {
    const screen = await nextScreen(session, previous, `no request for ${asks}`);
    const asked = rows(screen).filter((row) => row.includes("Please insert")).pop() || "";
    assert.ok(lastLine(screen).trim() === "Press any key to continue" && asked.includes(asks),
        `expected the request for ${asks}; the screen:\n${screen}`);
    return screen;
}

// DOS's first prompt, on drive C; a DOS that starts from a boot diskette
// of its own has Disk 1 put in its place then.  Returns the time from
// opening the page to that prompt.
async function bootPrompt(session, system) {
    await session.prompt("C");
    const prompt = Date.now() - session.started;
    if (system.boot_diskette)
        await session.insert("DISK1.IMG");
    return prompt;
}

// From DOS's first prompt to the installer's first diskette request.
async function startInstaller(session) {
    if (lastLine(await session.screen()) !== "A:\\>") {
        await session.type("a:\r");
        await session.prompt("A");
    }
    const started = Date.now();
    await session.type("install\r");
    let screen = "";
    for (const question of QUESTIONS)
        screen = await answer(session, screen, question);
    return { screen, started };
}

// What a whole visit may fetch: v86's WebAssembly is 2.1 MB of the 2.8.
const MAX_WEIGHT = 3.5e6, MAX_REQUESTS = 20;

// The page's weight so far, and every request inside its own folder (a
// blob: URL is the page's own memory: v86 starts a worker from one).
function weight(session) {
    for (const url of session.requests)
        assert.ok(url.startsWith(session.server.origin + "/") || url.startsWith(`blob:${session.server.origin}/`),
            `a request outside the page's folder: ${url}`);
    for (const entry of session.server.log)
        assert.equal(entry.status, 200, `${entry.path}: ${entry.status}`);
    const bytes = session.server.log.reduce((sum, entry) => sum + entry.bytes, 0);
    const requests = session.server.log.length;
    assert.ok(bytes < MAX_WEIGHT && requests <= MAX_REQUESTS,
        `the page weighs ${bytes} bytes in ${requests} requests: ${session.server.log.map((e) => e.path).join(" ")}`);
    return { bytes, requests };
}

// What drive C holds after the installation: what it held before, the
// five diskettes' files in \KD500 (from Disk 1 its programs), KD5.BAT
// from Disk 1's KD5.BA1 and Disk 1's CONFIG.SYS.
function expectedDriveC(system) {
    const expected = files(unpack(path.join(WEB, system.drive_c)));
    for (const diskette of diskettes) {
        for (const [name, data] of files(unpack(path.join(WEB, diskette.url)))) {
            if (diskette.file !== "DISK1.IMG" || name.endsWith(".EXE"))
                expected.set(`KD500/${name}`, data);
        }
        if (diskette.file === "DISK1.IMG") {
            const disk1 = files(unpack(path.join(WEB, diskette.url)));
            expected.set("KD5.BAT", disk1.get("KD5.BA1"));
            expected.set("CONFIG.SYS", disk1.get("CONFIG.SYS"));
        }
    }
    return expected;
}

// Presses the page's "Save drive C" button; returns the file it saved.
async function saveDriveC(session, system) {
    const downloads = scratch("tryit-download-");
    try {
        const cdp = await session.page.browser().target().createCDPSession();
        await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
        await session.page.click("#save");
        const file = path.join(downloads, `${system.id}-drive-c.img`);
        for (const end = Date.now() + 30000; !fs.existsSync(file); await sleep(100))
            assert.ok(Date.now() < end, `no ${path.basename(file)} saved: ${fs.readdirSync(downloads).join(" ")}`);
        return fs.readFileSync(file);
    } finally {
        fs.rmSync(downloads, { recursive: true, force: true });
    }
}

describe("the page in Chromium", { concurrency: true }, () => {
    for (const system of systems) {
        it(`${system.name}: the full installation typed, a diskette at each request, then KD5; drive C checked`,
            { timeout: 300000 }, async (t) => {
                const session = await open(system.id);
                try {
                    const prompt = await bootPrompt(session, system);
                    let { screen, started } = await startInstaller(session);
                    for (const step of REQUESTS) {
                        screen = await request(session, screen, step.asks);
                        await session.insert(step.diskette);
                        await session.type("k");
                    }
                    screen = await nextScreen(session, screen, "the installer did not end");
                    assert.ok(lastLine(screen) === "A:\\>" && screen.includes("Installation Complete"),
                        `expected the end of the installation; the screen:\n${screen}`);
                    const installation = Date.now() - started;

                    await session.type("c:\r");
                    await session.prompt("C");
                    await session.type("kd5\r");
                    screen = await session.until("KD5 did not end",
                        (s) => s.includes("C:\\KD500>CD \\") && lastLine(s) === "C:\\>");
                    assert.ok(screen.includes("C:\\KD500>LAUNCHER"), `KD5 did not start the launcher:\n${screen}`);
                    assert.ok(!/Bad command|not found|Cannot|Invalid/i.test(screen), `KD5 failed:\n${screen}`);

                    const driveC = await session.driveC();
                    const found = files(driveC);
                    const log = found.get("KD500/LOG.TXT");
                    // The stand-in modules' line each (on DOS 2, which tells
                    // a program no name of its own, without the module's name).
                    assert.ok(log && / sum=\d+\r?\n/.test(log.toString("latin1")),
                        `no KD500\\LOG.TXT from the modules KD5 ran: ${log}`);
                    found.delete("KD500/LOG.TXT");
                    const expected = expectedDriveC(system);
                    assert.deepEqual([...found.keys()].sort(), [...expected.keys()].sort(), "drive C's files");
                    for (const [name, data] of expected)
                        assert.ok(found.get(name).equals(data), `${name} on drive C differs from the diskette's`);
                    const check = fsck(driveC);
                    assert.equal(check.status, 0, `fsck.fat -n on drive C:\n${check.output}`);

                    const { bytes, requests } = weight(session);
                    t.diagnostic(`figures: ${system.name}: page weight ${bytes} bytes in ${requests} requests; ` +
                        `DOS prompt ${(prompt / 1000).toFixed(1)} s after the page was opened; the typed installation ` +
                        `${(installation / 1000).toFixed(1)} s`);
                } finally {
                    await session.close();
                }
            });

        it(`${system.name}: a wrong diskette at a request is asked for again; the page saves drive C`, { timeout: 180000 }, async () => {
            const session = await open(system.id);
            try {
                await bootPrompt(session, system);
                let { screen } = await startInstaller(session);
                screen = await request(session, screen, "Disk 2 of 4");
                await session.insert("DISK3.IMG");
                await session.type("k");
                screen = await request(session, screen, "Disk 2 of 4");
                await session.insert(null);
                await session.insert("DISK2.IMG");
                await session.type("k");
                screen = await request(session, screen, "Disk 3 of 4");
                assert.ok(screen.includes("Copying TAVO LEDGER COMPANION 500 Disk 2 of 4"),
                    `Disk 2 was not copied:\n${screen}`);
                weight(session);

                // The page's button saves drive C as it is now.
                const saved = await saveDriveC(session, system);
                assert.equal(saved.length, (await session.driveC()).length, "the saved image's size");
                const onC = files(saved);
                for (const name of ["KD5.BAT", "KD500/KDS.EXE", "KD500/KDSREP.EXE"])
                    assert.ok(onC.has(name), `no ${name} in the saved image: ${[...onC.keys()].join(" ")}`);

            } finally {
                await session.close();
            }
        });
    }
});
