// The web build's file server against requests that try to leave its folder
// or cannot be decoded: each is answered with 400 or 404, nothing outside the
// folder is ever served, and the server goes on serving the page.
// usage: node serve_test.mjs
import {spawn} from "node:child_process";
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync} from "node:fs";
import {request} from "node:http";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

const serve = join(dirname(fileURLToPath(import.meta.url)), "../../tools/web/serve.mjs");
const work = mkdtempSync(join(tmpdir(), "serve-"));
const site = join(work, "build-web");
mkdirSync(site);
writeFileSync(join(site, "index.html"), "the page");
mkdirSync(join(work, "build-web-old"));
writeFileSync(join(work, "build-web-old", "x"), "a sibling's file");
writeFileSync(join(work, "secret"), "outside");
mkdirSync(join(site, ".git"));
writeFileSync(join(site, ".git", "config"), "hidden");
writeFileSync(join(site, ".env"), "hidden");
symlinkSync(join(work, "secret"), join(site, "link"));
const port = 20000 + Math.floor(Math.random() * 20000);

// A raw request, its path sent exactly as written (no client normalisation).
function get(path) {
    return new Promise((resolve, reject) => {
        const sent = request({host: "127.0.0.1", port, path, method: "GET"}, (response) => {
            let body = "";
            response.on("data", (chunk) => (body += chunk));
            response.on("end", () => resolve({status: response.statusCode, body}));
        });
        sent.on("error", reject);
        sent.end();
    });
}

const server = spawn(process.execPath, [serve, site, String(port)], {stdio: ["ignore", "pipe", "inherit"]});
let failures = 0;
let passes = 0;
try {
    await new Promise((resolve, reject) => {
        server.stdout.once("data", resolve);
        server.once("exit", () => reject(new Error("the server did not start")));
    });
    const cases = [
        ["a malformed percent-escape", "/%E0%A4%A", [400]],
        ["an escaped slash into a sibling folder", "/..%2fbuild-web-old/x", [400, 404]],
        ["dot segments escaped twice", "/%2e%2e/secret", [400, 404]],
        ["a symbolic link out of the folder", "/link", [404]],
        ["a NUL byte", "/index.html%00.png", [400, 404]],
        ["a missing file", "/nothing-here", [404]],
        ["a hidden folder's file", "/.git/config", [404]],
        ["a hidden file", "/.env", [404]],
        ["a hidden file escaped", "/%2eenv", [404]],
    ];
    for (const [what, path, statuses] of cases) {
        const {status, body} = await get(path);
        const leaked = /outside|sibling|hidden/.test(body);
        if (!statuses.includes(status) || leaked) {
            console.log(`FAIL: ${what} (${path}) gave ${status}: ${body.trim()}`);
            failures++;
        } else {
            passes++;
        }
    }
    const page = await get("/");
    if (page.status !== 200 || page.body !== "the page") {
        console.log(`FAIL: the page after those requests gave ${page.status}: ${page.body}`);
        failures++;
    } else {
        passes++;
    }
} catch (error) {
    console.log(`FAIL: ${error.message}`);
    failures++;
} finally {
    server.kill();
    rmSync(work, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
