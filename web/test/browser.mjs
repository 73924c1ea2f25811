// Debian's Chromium, headless, driven by puppeteer-core: never a browser
// of puppeteer's own.  A fresh profile each time, no traffic of the
// browser's own (updates, sync, QUIC).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const CHROMIUM = "/usr/bin/chromium";

export async function launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tryit-chromium-"));
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
    // Chromium's sandbox needs a user other than root.
    if (process.getuid && process.getuid() === 0)
        args.push("--no-sandbox");
    const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, args, protocolTimeout: 60000 });
    return {
        browser,
        close: async () => {
            await browser.close().catch(() => {});
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}
