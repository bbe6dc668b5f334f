// A static file server for the web build: node serve.mjs FOLDER [PORT]
// Serves FOLDER on http://127.0.0.1:PORT/ (8080) until stopped. Only files
// inside FOLDER are served, symbolic links included: whatever a request
// holds, it is answered (400 or 404 when it names nothing here or a hidden
// file) and the server goes on.
import {createServer} from "node:http";
import {createReadStream} from "node:fs";
import {realpath, stat} from "node:fs/promises";
import {extname, isAbsolute, join, relative, resolve} from "node:path";

const port = Number(process.argv[3] || 8080);
const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
    ".wasm": "application/wasm", ".png": "image/png", ".jpg": "image/jpeg", ".mp3": "audio/mpeg",
    ".css": "text/css", ".json": "application/json", ".toml": "text/plain; charset=utf-8",
};

function answer(response, status, text) {
    response.writeHead(status, {"Content-Type": "text/plain"});
    response.end(text + "\n");
}

// The file a request names, or null when it names none inside the folder:
// its path decoded once, then resolved through every link and checked.
async function fileFor(root, url) {
    const path = decodeURIComponent(new URL(url, "http://localhost").pathname);
    if (path.includes("\0")) return null;
    // Nothing hidden is published: no .git, no editor's or system's files.
    if (path.split("/").some(part => part.startsWith("."))) return null;
    const wanted = join(root, path.endsWith("/") ? path + "index.html" : path);
    const real = await realpath(wanted);
    const inside = relative(root, real);
    if (inside.startsWith("..") || isAbsolute(inside)) return null;
    const info = await stat(real);
    return info.isFile() ? {file: real, size: info.size} : null;
}

const root = await realpath(resolve(process.argv[2] || "."));
createServer(async (request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
        answer(response, 405, "only GET and HEAD");
        return;
    }
    let found = null;
    try {
        found = await fileFor(root, request.url);
    } catch (error) {
        if (error instanceof URIError || error instanceof TypeError) {
            answer(response, 400, "bad request");
            return;
        }
    }
    if (!found) {
        answer(response, 404, "not found");
        return;
    }
    response.writeHead(200, {
        "Content-Type": types[extname(found.file).toLowerCase()] || "application/octet-stream",
        "Content-Length": found.size,
        "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") {
        response.end();
        return;
    }
    createReadStream(found.file).on("error", () => response.destroy()).pipe(response);
}).on("clientError", (error, socket) => {
    socket.end("HTTP/1.1 400 Bad Request\r\n\r\n");
}).listen(port, "127.0.0.1", () => {
    console.log(`Serving ${root} on http://127.0.0.1:${port}/ (Ctrl+C stops)`);
});
