// A static server for the page's folder, for the tests: 127.0.0.1 on a
// free port, GET and HEAD only, nothing outside the folder; it logs each
// request with its status and the bytes it sent.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
    ".json": "application/json", ".wasm": "application/wasm", ".txt": "text/plain; charset=utf-8",
};

export async function serve(root) {
    root = path.resolve(root);
    const log = [];
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, "http://127.0.0.1");
        let file = path.join(root, decodeURIComponent(url.pathname));
        const entry = { path: url.pathname, status: 404, bytes: 0 };
        log.push(entry);
        if (file.endsWith(path.sep))
            file = path.join(file, "index.html");
        const inside = file === root || file.startsWith(root + path.sep);
        if (!["GET", "HEAD"].includes(request.method) || !inside || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            response.writeHead(404, { "Content-Type": "text/plain" });
            response.end("not found\n");
            return;
        }
        const data = fs.readFileSync(file);
        entry.status = 200;
        entry.bytes = request.method === "GET" ? data.length : 0;
        response.writeHead(200, {
            "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
            "Content-Length": data.length,
            "Cache-Control": "no-store",
        });
        response.end(request.method === "GET" ? data : undefined);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        log,
        close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
    };
}
