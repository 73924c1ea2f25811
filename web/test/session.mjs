// One visitor's session for the tests: the page's folder on a static
// server of its own (127.0.0.1, a free port), Debian's Chromium on it,
// and the page driven through window.tryit alone.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./browser.mjs";
import { serve } from "./server.mjs";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const WEB = process.env.TRYIT_WEB || path.join(ROOT, "build/web");
export const manifest = () => JSON.parse(fs.readFileSync(path.join(WEB, "manifest.json"), "utf8"));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The screen's rows without trailing blanks, and its last row that has
// something on it: where DOS and the installer wait.
export const rows = (screen) => screen.split("\n").map((row) => row.trimEnd());
export const lastLine = (screen) => rows(screen).filter((row) => row !== "").pop() || "";

export async function open(dos) {
    const server = await serve(WEB);
    let chromium;
    try {
        chromium = await launch();
    } catch (error) {
        await server.close();
        throw error;
    }
    const page = await chromium.browser.newPage();
    // Every request the page makes, and where it went.
    const requests = [];
    page.on("request", (request) => requests.push(request.url()));
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    const started = Date.now();
    const session = {
        server, page, requests, errors, started,
        async close() {
            await chromium.close();
            await server.close();
        },
        screen: () => page.evaluate(() => (window.tryit ? window.tryit.screen() : "")),
        type: (text) => page.evaluate((text) => window.tryit.type(text), text),
        insert: (name) => page.evaluate((name) => window.tryit.insert(name), name),
        ready: () => page.evaluate(() => Boolean(window.tryit && window.tryit.ready)),
        async driveC() {
            const bytes = await page.evaluate(async () => {
                // Out of the page as base64: a 32 MB array as a list of
                // numbers would be too much for the protocol.
                const blob = new Blob([window.tryit.driveC()]);
                const url = await new Promise((resolve) => {
                    const reader = new FileReader();
                    reader.onload = () => resolve(reader.result);
                    reader.readAsDataURL(blob);
                });
                return url.slice(url.indexOf(",") + 1);
            });
            return Buffer.from(bytes, "base64");
        },
        // Waits for `test` to hold on the screen, for `ms` at most; fails
        // with `what` and the screen.
        async until(what, test, ms = 60000) {
            const end = Date.now() + ms;
            for (;;) {
                const screen = await session.screen();
                if (test(screen))
                    return screen;
                if (errors.length)
                    throw new Error(`the page failed: ${errors.join("; ")}`);
                if (Date.now() > end)
                    throw new Error(`${what}: not within ${ms / 1000} s; the screen:\n${screen}`);
                await sleep(50);
            }
        },
        // Waits for DOS's prompt for `drive` with nothing after it.
        prompt: (drive, ms) => session.until(`no ${drive}:\\> prompt`, (screen) => lastLine(screen) === `${drive}:\\>`, ms),
    };
    try {
        await page.goto(`${server.origin}/?dos=${encodeURIComponent(dos)}`, { timeout: 60000 });
    } catch (error) {
        await session.close();
        throw error;
    }
    return session;
}
