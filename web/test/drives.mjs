// Reading disk images on the host for the tests: mtools for the files,
// fsck.fat for the file system.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const ENV = { ...process.env, MTOOLS_NO_VFAT: "1", MTOOLSRC: "/dev/null", PATH: `${process.env.PATH}:/usr/sbin:/sbin` };

export function scratch(prefix) {
    return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

export function unpack(file) {
    const data = fs.readFileSync(file);
    return file.endsWith(".gz") ? zlib.gunzipSync(data) : data;
}

// The byte offset of a hard disk's first partition (its master boot
// record's first entry), or 0 for a diskette.
export function partitionOffset(image) {
    if (image.length < 4 * 1024 * 1024)
        return 0;
    return image.readUInt32LE(446 + 8) * 512;
}

// Every file of an image: a Map from its path ("KD500/KDS.EXE") to its bytes.
export function files(image) {
    const dir = scratch("tryit-image-");
    try {
        const file = path.join(dir, "image");
        fs.writeFileSync(file, image);
        const out = path.join(dir, "files");
        fs.mkdirSync(out);
        const drive = `${file}@@${partitionOffset(image)}`;
        const listing = execFileSync("mdir", ["-b", "-/", "-i", drive, "::"], { env: ENV, encoding: "utf8" });
        if (listing.trim() !== "")
            execFileSync("mcopy", ["-s", "-n", "-m", "-i", drive, "::*", out], { env: ENV });
        const found = new Map();
        const walk = (at, prefix) => {
            for (const entry of fs.readdirSync(at, { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
                const name = prefix + entry.name.toUpperCase();
                if (entry.isDirectory())
                    walk(path.join(at, entry.name), name + "/");
                else
                    found.set(name, fs.readFileSync(path.join(at, entry.name)));
            }
        };
        walk(out, "");
        return found;
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// fsck.fat -n on the image's file system: its exit code and what it said.
export function fsck(image) {
    const dir = scratch("tryit-fsck-");
    try {
        const file = path.join(dir, "partition");
        fs.writeFileSync(file, image.subarray(partitionOffset(image)));
        const run = spawnSync("fsck.fat", ["-n", file], { env: ENV, encoding: "utf8" });
        return { status: run.status, output: run.stdout + run.stderr };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}
