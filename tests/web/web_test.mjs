// The web build in headless Chromium (Debian's, with SwiftShader's WebGL and
// Web Audio without a sound device), driven as a user would: the page loads,
// a click starts the presentation, the pictures follow the music's clock,
// Escape ends it, and a missing music file gives the program's messages.
//   node web_test.mjs WEB_BUILD SAMPLE_MEDIA SCREENSHOT_DIR PICTURE_LIST
// PICTURE_LIST is the program's picture table, with a test colour for each
// picture, as the build writes it (pictures.json).
import {test, after} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {basename, dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {deflateSync} from "node:zlib";
import puppeteer from "puppeteer-core";

const [webBuild, sampleMedia, screenshots, pictureList, version] = process.argv.slice(2);
mkdirSync(screenshots, {recursive: true});
const serve = join(dirname(fileURLToPath(import.meta.url)), "../../tools/web/serve.mjs");
const BytesPerSecond = 176400;

// Every picture the program loads, each in a colour of its own, so that a
// pixel tells which is on screen.
const Table = JSON.parse(readFileSync(pictureList, "utf8"));
const Colours = Object.fromEntries(Table.pictures.map(picture => [picture.name, picture.colour]));

const CrcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (const byte of bytes) c = CrcTable[(c ^ byte) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
}

function chunk(type, data) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

// A 16 x 16 PNG of one opaque colour (the page and the browser go by the
// contents, so it may stand under a .jpg name too).
function solidPng([r, g, b]) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(16, 0);
    header.writeUInt32BE(16, 4);
    header.set([8, 2, 0, 0, 0], 8);
    const rows = Buffer.concat(Array.from({length: 16}, () => Buffer.from([0, ...Array(16).fill([r, g, b]).flat()])));
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk("IHDR", header),
                          chunk("IDAT", deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

// The built page and module with solid-colour pictures (but `missing`) and,
// unless left out, the sample music.
function makeSite(withMusic, missing = null) {
    const site = mkdtempSync(join(tmpdir(), "dwip-web-"));
    for (const file of ["index.html", "page.js", "dwip-this.js", "dwip-this.wasm"]) {
        copyFileSync(join(webBuild, file), join(site, file));
    }
    mkdirSync(join(site, "data"));
    for (const picture of Table.pictures) {
        if (picture.name !== missing) writeFileSync(join(site, picture.path), solidPng(picture.colour));
    }
    if (withMusic) copyFileSync(join(sampleMedia, basename(Table.music)), join(site, Table.music));
    return site;
}

async function startServer(site) {
    const port = 18000 + (process.pid % 2000);
    const server = spawn(process.execPath, [serve, site, String(port)], {stdio: ["ignore", "pipe", "inherit"]});
    await new Promise((resolve, reject) => {
        server.stdout.once("data", resolve);
        server.once("exit", () => reject(new Error("the server did not start")));
    });
    return {server, url: `http://127.0.0.1:${port}/`};
}

const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
after(() => browser.close());

async function openSite(withMusic, missing = null, hash = "") {
    const site = makeSite(withMusic, missing);
    const {server, url} = await startServer(site);
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 600});
    const log = [];
    page.on("console", message => log.push(message.text()));
    await page.goto(url + hash, {waitUntil: "load"});
    await page.waitForFunction(() => window.presentation.state === "ready", {timeout: 60000});
    const close = async () => {
        await page.close();
        server.kill();
        rmSync(site, {recursive: true, force: true});
    };
    return {page, log, close};
}

// Waits until the program has read the music clock at `seconds` or later.
async function waitForMusic(page, seconds) {
    await page.waitForFunction(bytes => window.presentation.position >= bytes, {timeout: 90000, polling: 20},
                               seconds * BytesPerSecond);
}

// The colour of a pixel the program drew, from the bottom left as OpenGL counts.
async function pixel(page, x, y) {
    return page.evaluate((x, y) => {
        const gl = document.getElementById("screen").getContext("webgl2");
        const rgba = new Uint8Array(4);
        gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        return [rgba[0], rgba[1], rgba[2]];
    }, x, y);
}

// How many pixels of a band of rows (from the bottom, as OpenGL counts) are
// near white: letters the program drew.
async function whitePixels(page, fromRow, rows) {
    return page.evaluate((fromRow, rows) => {
        const gl = document.getElementById("screen").getContext("webgl2");
        const width = gl.canvas.width;
        const rgba = new Uint8Array(width * rows * 4);
        gl.readPixels(0, fromRow, width, rows, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        let white = 0;
        for (let i = 0; i < rgba.length; i += 4) {
            white += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200 ? 1 : 0;
        }
        return white;
    }, fromRow, rows);
}

function assertColour(actual, expected, what) {
    const near = actual.every((value, i) => Math.abs(value - expected[i]) <= 3);
    assert.ok(near, `${what}: rgb(${actual}) instead of rgb(${expected})`);
}

async function escapeToTheStartScreen(page) {
    // Full screen, the browser's own Escape leaves it first.
    for (let press = 0; press < 2 && await page.evaluate(() => window.presentation.state) === "running"; press++) {
        await page.keyboard.press("Escape");
        await new Promise(resolve => setTimeout(resolve, 300));
    }
    await page.waitForFunction(() => window.presentation.state === "ready", {timeout: 5000});
}

test("the page loads everything, names no problem and offers to start", async () => {
    const {page, close} = await openSite(true);
    try {
        assert.equal(await page.$eval("h1", h => h.textContent), "KX 2007 Zandrel - Dwip This");
        assert.equal(await page.$eval("#start .version", e => e.textContent), `dwip-this ${version}`);
        assert.ok(await page.$eval("#start .click", e => getComputedStyle(e).visibility === "visible"));
        assert.deepEqual(await page.evaluate(() => window.presentation.problems), []);
    } finally {
        await close();
    }
});

test("a click starts the presentation, the pictures follow the music, Escape ends it", async () => {
    const {page, log, close} = await openSite(true);
    try {
        await page.click("#start");
        await waitForMusic(page, 2);
        assertColour(await pixel(page, 400, 300), Colours["qorlogo.jpg"], "the logo at 2 s");
        await page.screenshot({path: join(screenshots, "web-logo.png")});
        // The main section begins at 3235176 bytes (18.3 s) with the first flip frame.
        await waitForMusic(page, 19);
        assertColour(await pixel(page, 400, 300), Colours["Dwip1.png"], "the first flip frame at 19 s");
        await page.screenshot({path: join(screenshots, "web-flip.png")});
        await escapeToTheStartScreen(page);
        assert.equal(await page.evaluate(() => window.presentation.exitStatus), 0);
        assert.ok(await page.$eval("#stage", stage => !stage.classList.contains("open")), "the stage is closed");
        assert.ok(!log.some(line => line.startsWith("ERROR")), log.join("\n"));
    } finally {
        await close();
    }
});

test("#t=42 starts there; Space pauses where it is, Right goes 5 s on, Home to the start", async () => {
    const {page, close} = await openSite(true, null, "#t=42");
    try {
        await page.click("#start");
        // At once, not after 42 s of the show.
        await page.waitForFunction(bytes => window.presentation.position >= bytes, {timeout: 10000, polling: 20},
                                   42 * BytesPerSecond);
        await page.keyboard.press("Space");
        await page.waitForFunction(() => document.title.endsWith("(paused)"), {timeout: 5000});
        const paused = await page.evaluate(() => window.presentation.position);
        assert.ok(paused >= 42 * BytesPerSecond && paused < 45 * BytesPerSecond, `paused at ${paused} bytes`);
        // "Nerd" (39.1 s to 45.4 s) in the middle, standing still.
        await new Promise(resolve => setTimeout(resolve, 1000));
        assert.equal(await page.evaluate(() => window.presentation.position), paused, "the position moved while paused");
        assertColour(await pixel(page, 400, 300), Colours["Nerd.jpg"], "the paused frame at 42 s");
        assert.match(await page.title(), /^KX 2007 Zandrel - Dwip This \u2014 0:4[2-4]\.[0-9] \(paused\)$/);
        await page.keyboard.press("ArrowRight");
        await page.waitForFunction(bytes => window.presentation.position === bytes, {timeout: 5000, polling: 20},
                                   paused + 5 * BytesPerSecond);
        await page.keyboard.press("Home");
        await page.waitForFunction(() => window.presentation.position === 0, {timeout: 5000, polling: 20});
        assertColour(await pixel(page, 400, 300), Colours["qorlogo.jpg"], "the logo at the start");
        await page.keyboard.press("Space");
        await waitForMusic(page, 1);
        assert.ok(!(await page.title()).includes("(paused)"), await page.title());
        await escapeToTheStartScreen(page);
    } finally {
        await close();
    }
});

test("without the music the program says so, then the pictures keep their timeline", async () => {
    const {page, log, close} = await openSite(false);
    try {
        const problems = await page.evaluate(() => window.presentation.problems);
        assert.match(problems.join("\n"), /data\/Fast\.mp3: missing or unreadable/);
        await page.click("#start");
        for (const text of ["Bass file loading failed!", "Music failed to play!"]) {
            await page.waitForFunction(expected => document.getElementById("box").classList.contains("open") &&
                                                   document.querySelector("#box .text").textContent === expected,
                                       {timeout: 20000}, text);
            assert.equal(await page.$eval("#box .caption", e => e.textContent), "ERROR");
            await page.click("#box button");
        }
        await page.waitForSelector("#box:not(.open)");
        assert.ok(log.includes("ERROR: Bass file loading failed!"), log.join("\n"));
        // The silent clock starts once the boxes are closed.
        const first = await page.evaluate(() => window.presentation.position);
        assert.ok(first < 0.5 * BytesPerSecond, `the clock stood at ${first} bytes after the boxes`);
        await waitForMusic(page, 19);
        assertColour(await pixel(page, 400, 300), Colours["Dwip1.png"], "the first flip frame at 19 s");
        await escapeToTheStartScreen(page);
    } finally {
        await close();
    }
});

test("a missing picture is named on the page and what lies behind it shows in its place", async () => {
    const {page, close} = await openSite(true, "qorlogo.jpg");
    try {
        const named = await page.$$eval("#problems li", items => items.map(item => item.textContent));
        assert.deepEqual(named, ["data/qorlogo.jpg: missing or unreadable; not shown"]);
        await page.click("#start");
        await waitForMusic(page, 2);
        assertColour(await pixel(page, 400, 300), [0, 0, 0], "the cleared screen where the logo would be at 2 s");
        await escapeToTheStartScreen(page);
    } finally {
        await close();
    }
});

// A site whose show.toml names its own files in folders of their own. The
// request for a file ending in `hold` waits until `release()`; `script` runs
// in the page before its own.
async function openShowSite(showText, files, hold = null, script = null) {
    const site = mkdtempSync(join(tmpdir(), "dwip-web-show-"));
    for (const file of ["index.html", "page.js", "dwip-this.js", "dwip-this.wasm"]) {
        copyFileSync(join(webBuild, file), join(site, file));
    }
    writeFileSync(join(site, "show.toml"), showText);
    for (const [path, contents] of Object.entries(files)) {
        mkdirSync(dirname(join(site, path)), {recursive: true});
        writeFileSync(join(site, path), contents);
    }
    const {server, url} = await startServer(site);
    const page = await browser.newPage();
    await page.setViewport({width: 800, height: 600});
    const held = [];
    if (hold) {
        await page.setRequestInterception(true);
        page.on("request", request => (request.url().endsWith(hold) ? held.push(request) : request.continue()));
    }
    const release = () => held.splice(0).forEach(request => request.continue());
    if (script) await page.evaluateOnNewDocument(script);
    await page.goto(url, {waitUntil: "load"});
    const close = async () => {
        await page.close();
        server.kill();
        rmSync(site, {recursive: true, force: true});
    };
    return {page, close, held, release};
}

test("a show file beside the page is played with the files it names, in its own shape", async () => {
    const show = `name = "Sommer \u00e0 la mer"
aspect = "16:9"
music = "music/song 100%.mp3"
font = "type/serif.ttf"
[logo]
picture = "art/logo.png"
end = 2
[main]
background = "art/back.png"
lyrics = ""
end = 20
[[main.photos]]
picture = "holiday/one #1 \u00e9t\u00e9?.png"
from = 2
to = 4
fit = "fill"
[[main.photos]]
picture = "holiday/two.png"
from = 4
to = 20
fit = "fill"
transition = "crossfade"
transition_time = 1
caption = "بحر الصيف – Été"
[credits]
end = 25
[[credits.slides]]
picture = "art/names.png"
from = 20
to = 25
`;
    // Names with what a URL would take apart ("#", "?", "%", a space) and
    // beyond ASCII are fetched as they stand. The second photo is held back:
    // the start is offered without it, and it follows in time for its moment.
    const {page, close, held, release} = await openShowSite(show, {
        "music/song 100%.mp3": readFileSync(join(sampleMedia, "Fast.mp3")),
        "art/logo.png": solidPng([200, 40, 40]),
        "art/back.png": solidPng([90, 90, 90]),
        "art/names.png": solidPng([40, 40, 200]),
        "holiday/one #1 \u00e9t\u00e9?.png": solidPng([30, 200, 60]),
        "holiday/two.png": solidPng([230, 200, 20]),
        "type/serif.ttf": readFileSync("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
    }, "holiday/two.png");
    try {
        await page.waitForFunction(() => window.presentation.state === "ready", {timeout: 60000});
        assert.deepEqual(await page.evaluate(() => window.presentation.problems), []);
        assert.equal(await page.evaluate(() => window.presentation.music.path), "./music/song 100%.mp3");
        assert.equal(await page.evaluate(() => window.presentation.font.path), "./type/serif.ttf");
        assert.ok(await page.evaluate(() => window.presentation.font.bytes.length > 100000), "the show's font fetched");
        assert.equal(await page.title(), "Sommer \u00e0 la mer", "the page titled by the show's name");
        assert.equal(await page.evaluate(() => document.querySelector("h1").textContent), "Sommer \u00e0 la mer");
        assert.equal(await page.evaluate(() => window.presentation.pictures.get("./holiday/two.png").loaded), false,
                     "offered before the last photo is in");
        await page.click("#start");
        await waitForMusic(page, 1);
        assert.deepEqual(await page.evaluate(() => {
            const canvas = document.getElementById("screen");
            return [canvas.width, canvas.height];
        }), [1280, 720], "a 16:9 canvas");
        const shown = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().toJSON());
        assert.ok(Math.abs(shown.width / shown.height - 16 / 9) < 0.01, `shown ${shown.width} x ${shown.height}`);
        assertColour(await pixel(page, 640, 360), [200, 40, 40], "the show's logo at 1 s");
        assert.equal(held.length, 1, "the last photo still held at 1 s");
        release();
        await waitForMusic(page, 2.5);
        assertColour(await pixel(page, 640, 360), [30, 200, 60], "the first photo at 2.5 s");
        assertColour(await pixel(page, 640, 710), [30, 200, 60], "filling the frame to its top");
        assertColour(await pixel(page, 2, 2), [30, 200, 60], "and to its corners");
        // Paused in the crossfade (3.5 s to 4.5 s): the two photos mixed by how far it has come.
        await waitForMusic(page, 3.65);
        await page.keyboard.press("Space");
        await page.waitForFunction(() => document.title.endsWith("(paused)"), {timeout: 5000});
        const through = (await page.evaluate(() => window.presentation.position)) / BytesPerSecond - 3.5;
        // A busy machine may take a while to pause; anywhere in the crossfade will do.
        assert.ok(through > 0 && through < 0.95, `paused ${through} s into the crossfade`);
        const mixed = await pixel(page, 640, 360);
        // Both photos fill the frame, so the outgoing stays whole under the incoming.
        const expected = [30, 200, 60].map((from, i) => from + ([230, 200, 20][i] - from) * through);
        assert.ok(mixed.every((value, i) => Math.abs(value - expected[i]) <= 8),
                  `rgb(${mixed}) ${through} s into the crossfade instead of about rgb(${expected.map(Math.round)})`);
        await page.keyboard.press("Space");
        await waitForMusic(page, 5);
        assertColour(await pixel(page, 640, 360), [230, 200, 20], "the second photo at 5 s");
        // Its caption, shaped in the page as in the other builds: letters in
        // the lower part of the frame, none above it.
        assert.ok(await whitePixels(page, 30, 100) > 300, "the caption's letters near the bottom");
        assert.equal(await whitePixels(page, 200, 350), 0, "nothing white above the caption");
        await page.screenshot({path: join(screenshots, "web-show.png")});
        await escapeToTheStartScreen(page);
    } finally {
        await close();
    }
});

// A show of song.mp3 and a logo alone (none for "").
function songAndLogo(logo) {
    return `music = "song.mp3"
[logo]
picture = "${logo}"
end = 2
[main]
background = ""
lyrics = ""
photos = []
end = 20
[credits]
slides = []
end = 25
`;
}

test("while the music is on its way the start screen says so, then offers the start", async () => {
    const show = songAndLogo("");
    const {page, close, held, release} = await openShowSite(
        show, {"song.mp3": readFileSync(join(sampleMedia, "Fast.mp3"))}, "song.mp3");
    try {
        await page.waitForFunction(() => document.querySelector("#start .status").textContent.includes("music"),
                                   {timeout: 60000});
        assert.equal(await page.$eval("#start .status", e => e.textContent), "Loading 0 of 1 (fetching the music)");
        assert.equal(held.length, 1);
        release();
        await page.waitForFunction(() => window.presentation.state === "ready", {timeout: 60000});
        assert.equal(await page.$eval("#start .status", e => e.textContent), "");
        assert.deepEqual(await page.evaluate(() => window.presentation.problems), []);
    } finally {
        await close();
    }
});

test("the start is offered once the music's first part is decoded, and the whole takes over", async () => {
    const song = readFileSync(join(sampleMedia, "Fast.mp3"));
    // The whole song's decoding is held back until the test lets it go.
    const holdWhole = size => {
        const decode = AudioContext.prototype.decodeAudioData;
        let letGo;
        window.wholeHeld = new Promise(resolve => (letGo = resolve));
        window.releaseWhole = () => letGo();
        AudioContext.prototype.decodeAudioData = function (bytes) {
            const decoding = decode.call(this, bytes);
            return bytes.byteLength === size ? window.wholeHeld.then(() => decoding) : decoding;
        };
    };
    const {page, close} = await openShowSite(songAndLogo(""), {"song.mp3": song}, null,
                                             `(${holdWhole})(${song.length})`);
    try {
        await page.waitForFunction(() => window.presentation.state === "ready", {timeout: 60000});
        const music = () => page.evaluate(() => {
            const {buffer, head, source, seconds} = window.presentation.music;
            return {whole: buffer ? buffer.duration : 0, head: head ? head.duration : 0, seconds,
                    playingWhole: !!source && source.buffer === buffer};
        });
        const before = await music();
        assert.equal(before.whole, 0, "offered before the whole song is decoded");
        assert.ok(before.head > 20, `a first part of ${before.head} s`);
        await page.click("#start");
        await waitForMusic(page, 1);
        // The clock goes on through the handover as time does.
        const clock = () => page.evaluate(() => [window.presentation.position, performance.now()]);
        const [from, fromTime] = await clock();
        await page.evaluate(() => window.releaseWhole());
        await page.waitForFunction(() => {
            const {buffer, source} = window.presentation.music;
            return buffer && source && source.buffer === buffer;
        }, {timeout: 60000, polling: 20});
        await new Promise(resolve => setTimeout(resolve, 500));
        const [to, toTime] = await clock();
        const moved = (to - from) / BytesPerSecond;
        const passed = (toTime - fromTime) / 1000;
        assert.ok(Math.abs(moved - passed) < 0.2, `${moved} s of music in ${passed} s`);
        const after = await music();
        assert.ok(after.playingWhole && after.seconds === after.whole, JSON.stringify(after));
        assert.ok(Math.abs(before.seconds - after.whole) < 0.05 * after.whole,
                  `the whole estimated at ${before.seconds} s, decoded ${after.whole} s`);
        assert.deepEqual(await page.evaluate(() => window.presentation.problems), []);
        await escapeToTheStartScreen(page);
    } finally {
        await close();
    }
});

test("a HEIC photo, which browsers cannot decode, is named for what it is", async () => {
    const show = songAndLogo("phone/IMG_0001.HEIC");
    const heic = Buffer.concat([Buffer.from([0, 0, 0, 24]), Buffer.from("ftypheic\0\0\0\0mif1heic")]);
    const {page, close} = await openShowSite(show, {"song.mp3": readFileSync(join(sampleMedia, "Fast.mp3")),
                                                    "phone/IMG_0001.HEIC": heic});
    try {
        await page.waitForFunction(() => window.presentation.state === "ready", {timeout: 60000});
        assert.deepEqual(await page.evaluate(() => window.presentation.problems),
                         ["./phone/IMG_0001.HEIC: a HEIC photo, which browsers cannot show: make it a JPEG; not shown"]);
    } finally {
        await close();
    }
});

test("a show file with problems is named on the page and not played", async () => {
    const {page, close} = await openShowSite("music = \"song.mp3\"\n[logo]\nfreez = 3\n", {});
    try {
        await page.waitForFunction(() => window.presentation.problems.length > 0, {timeout: 60000});
        const named = await page.$$eval("#problems li", items => items.map(item => item.textContent));
        assert.deepEqual(named, ["show.toml:3:1: unknown key `freez` in [logo]; did you mean `freeze`?"]);
        assert.equal(await page.evaluate(() => window.presentation.state), "loading");
    } finally {
        await close();
    }
});
