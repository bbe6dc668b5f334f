// The page around the presentation: loads the show (show.toml beside it, else
// the built-in one over data/) and its music and pictures with a progress bar, says what failed, starts the program
// on a click (the browser allows sound and full screen only then), and
// stands in for its window's events and its message boxes.
"use strict";

const KeyDown = 0x0100, KeyUp = 0x0101, Activate = 0x0006, Size = 0x0005;
const Ok = 1, Yes = 6, No = 7;

const startScreen = document.getElementById("start");
const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const box = document.getElementById("box");

// What the program's stand-in layers read and write (win32_web.cpp,
// bass_web.cpp, picture_loader_web.cpp); also what the tests look at.
const page = {
    state: "loading",  // loading, ready, running
    events: [],
    // `buffer` is the whole song once decoded; until then `head`, its first
    // part, plays, and `seconds` is the whole one's length as estimated.
    music: {path: "", context: null, buffer: null, head: null, seconds: 0, source: null, origin: 0},
    pictures: new Map(),
    // The show's own font, when it names one: put in each instance's files.
    font: {path: "", bytes: null},
    problems: [],
    position: 0,
    exitStatus: null,
    // When the run began and how many frames it has shown, for the benchmark.
    startedAt: 0,
    frames: 0,
    firstFrameAt: 0,
    frameShown() {
        if (page.frames++ === 0) page.firstFrameAt = performance.now();
    },
    openWindow,
    closeWindow,
    messageBox,
    ended,
};
window.presentation = page;

function moduleOptions() {
    return {
        canvas,
        page,
        print: text => console.log(text),
        printErr: text => console.error(text),
    };
}

// Decoding a song takes the browser seconds: the line says that it is at it.
const progress = {done: 0, total: 1, music: ""};

function showProgress(done = progress.done, total = progress.total) {
    Object.assign(progress, {done, total});
    startScreen.querySelector("#progress div").style.width = `${Math.round(100 * done / total)}%`;
    startScreen.querySelector(".status").textContent =
        `Loading ${done} of ${total}` + (progress.music ? ` (${progress.music})` : "");
}

function musicStage(stage) {
    progress.music = stage;
    if (page.state === "loading") showProgress();
}

function tellProblem(text) {
    page.problems.push(text);
    const item = document.createElement("li");
    item.textContent = text;
    document.getElementById("problems").appendChild(item);
}

// What a picture file is by its first bytes: "jpeg", "png", "webp", "avif",
// "heic" (which browsers do not decode), or "" for none of them.
function pictureKind(head) {
    const text = (from, to) => String.fromCharCode(...head.slice(from, to));
    if (head[0] === 0xFF && head[1] === 0xD8 && head[2] === 0xFF) return "jpeg";
    if ([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A].every((byte, i) => head[i] === byte)) return "png";
    if (text(0, 4) === "RIFF" && text(8, 12) === "WEBP") return "webp";
    if (text(4, 8) === "ftyp") {
        const brand = text(8, 12);
        if (["avif", "avis"].includes(brand)) return "avif";
        if (["heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"].includes(brand)) return "heic";
    }
    return "";
}

// A file the show names, fetched by its name as it stands: "#", "?", "%"
// and spaces in a name are not a URL's parts.
function fetchFile(path, options) {
    return fetch(path.split("/").map(encodeURIComponent).join("/"), options);
}

// Every picture of the show has its entry from the start, so the program can
// tell one still loading (and wait for it) from one that failed.
function expectPicture(path) {
    const picture = {bitmap: null, problem: "", loaded: false};
    picture.ready = new Promise(resolve => picture.settle = resolve);
    page.pictures.set(path, picture);
    return picture;
}

async function loadPicture(path) {
    const picture = page.pictures.get(path) || expectPicture(path);
    try {
        const response = await fetchFile(path);
        if (!response.ok) throw new Error("missing or unreadable");
        const blob = await response.blob();
        if (blob.size === 0) throw new Error("empty file");
        const kind = pictureKind(new Uint8Array(await blob.slice(0, 12).arrayBuffer()));
        if (kind === "heic") throw new Error("a HEIC photo, which browsers cannot show: make it a JPEG");
        if (!kind) throw new Error("not a JPEG, PNG, WebP or AVIF picture");
        try {
            // Upright by its EXIF orientation, its alpha as it is.
            picture.bitmap = await createImageBitmap(blob, {imageOrientation: "from-image", premultiplyAlpha: "none"});
        } catch (error) {
            throw new Error("could not be decoded");
        }
    } catch (error) {
        picture.problem = error.message;
        tellProblem(`${path}: ${error.message}; not shown`);
    }
    picture.loaded = true;
    picture.settle();
}

// A few at a time, in the order given: the order the show first needs them.
async function loadInOrder(paths, parallel) {
    let next = 0;
    const worker = async () => {
        while (next < paths.length) await loadPicture(paths[next++]);
    };
    await Promise.all(Array.from({length: parallel}, worker));
}

// The show's font, fetched once; without it the words are drawn with the
// program's own font.
async function loadFont() {
    const font = page.font;
    try {
        const response = await fetchFile(font.path);
        if (!response.ok) throw new Error("missing or unreadable");
        font.bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
        tellProblem(`${font.path}: ${error.message}; the words are drawn with DejaVu Sans`);
    }
}

// Where the program looks for the show's font: its path from the page's folder.
function putFont(program) {
    const font = page.font;
    if (!font.bytes) return;
    const path = "/" + font.path.replace(/^(\.\/)+/, "");
    program.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")) || "/");
    program.FS.writeFile(path, font.bytes);
}

// The browser decodes a song whole before it gives any of it, which takes
// seconds: its first part (a quarter of the file, at least half a megabyte)
// is decoded first, so the start is offered as soon as that can play, and
// the whole song takes over from it where it is heard, to the sample. A
// start asked for further in (#t=) waits for the whole.
const HeadBytes = 512 * 1024;

async function loadMusic() {
    const music = page.music;
    try {
        music.context = new AudioContext({sampleRate: 44100});
    } catch (error) {
        tellProblem(`No sound: ${error.message}`);
        return;
    }
    try {
        musicStage("fetching the music");
        const response = await fetchFile(music.path);
        if (!response.ok) throw new Error("missing or unreadable");
        const bytes = await response.arrayBuffer();
        musicStage(`decoding the music, ${(bytes.byteLength / 1e6).toFixed(1)} MB`);
        const headBytes = Math.max(HeadBytes, Math.ceil(bytes.byteLength / 4));
        const early = headBytes < bytes.byteLength && !/(?:^#|&)t=/.test(location.hash);
        // Each decoding is given a copy: the browser takes what it is given.
        const whole = music.context.decodeAudioData(bytes.slice(0));
        if (early) {
            // A format the browser cannot decode cut short just waits for the whole.
            music.head = await music.context.decodeAudioData(bytes.slice(0, headBytes)).catch(() => null);
        }
        if (music.head) {
            music.seconds = music.head.duration * bytes.byteLength / headBytes;
            whole.then(takeWholeMusic, () => tellProblem(
                `${music.path}: only its first ${Math.floor(music.head.duration)} s could be decoded`));
        } else {
            takeWholeMusic(await whole);
        }
    } catch (error) {
        const why = error instanceof DOMException ? "not music the browser can play" : error.message;
        tellProblem(`${music.path}: ${why}; the pictures run on their timeline without sound`);
    }
    musicStage("");
}

// The whole song in place of its first part: a source playing the part is
// followed, at a moment just ahead, by one playing the whole from there.
function takeWholeMusic(buffer) {
    const music = page.music;
    music.buffer = buffer;
    music.seconds = buffer.duration;
    music.head = null;
    const playing = music.source;
    if (!playing || playing.buffer === buffer) return;
    const when = music.context.currentTime + 0.05;
    const source = music.context.createBufferSource();
    source.buffer = buffer;
    source.connect(music.context.destination);
    source.start(when, Math.max(when - music.origin, 0));
    playing.stop(when);
    music.source = source;
}

// A show file beside the page, if there is one: its text, or "" for the built-in show.
async function fetchShow() {
    try {
        const response = await fetch("show.toml", {cache: "no-cache"});
        return response.ok ? await response.text() : "";
    } catch (error) {
        return "";
    }
}

// Makes the page's show file the show of a fresh instance of the program;
// its problems, if any, one a line.
function useShow(program) {
    if (!page.showText) return [];
    const problems = program.ccall("WebUseShow", "string", ["string"], [page.showText]);
    return problems.split("\n").filter(line => line !== "");
}

async function load() {
    // The first instance of the program names the music and the pictures it will ask for.
    page.showText = await fetchShow();
    page.next = await createPresentation(moduleOptions());
    const showProblems = useShow(page.next);
    if (showProblems.length > 0) {
        showProblems.forEach(tellProblem);
        startScreen.querySelector(".status").textContent = "The show file has problems: it is not played";
        return;
    }
    const name = page.next.UTF8ToString(page.next._WebShowName());
    document.title = name;
    document.querySelector("h1").textContent = name;
    page.music.path = page.next.UTF8ToString(page.next._WebMusicPath());
    page.font.path = page.next.UTF8ToString(page.next._WebFontPath());
    // A show without pictures lists none, not one of no name.
    const paths = page.next.UTF8ToString(page.next._WebPicturePaths()).split("\n").filter(path => path !== "");
    paths.forEach(expectPicture);
    // The start is offered once the music and the pictures the show opens with
    // are in; the rest follow in the order of need, and the program waits for
    // one only if it is still on its way at its moment.
    const first = paths.slice(0, page.next._WebPicturesAtStart());
    const total = first.length + 1 + (page.font.path ? 1 : 0);
    let done = 0;
    const step = () => showProgress(++done, total);
    showProgress(0, total);
    const music = loadMusic().then(step);
    const font = page.font.path ? loadFont().then(step).then(() => putFont(page.next)) : Promise.resolve();
    const opening = Promise.all(first.map(path => loadPicture(path).then(step)));
    const rest = opening.then(() => loadInOrder(paths.slice(first.length), 4));
    await Promise.all([music, opening, font]);
    becomeReady();
    await rest;
}

function becomeReady() {
    page.state = "ready";
    startScreen.classList.add("ready");
    startScreen.querySelector(".status").textContent = "";
}

async function start() {
    if (page.state !== "ready") return;
    page.state = "running";
    page.exitStatus = null;
    page.startedAt = performance.now();
    page.frames = 0;
    if (page.music.context) await page.music.context.resume().catch(() => {});
    stage.classList.add("open");
    startScreen.style.display = "none";
    // Granted only now, after a click; where it is refused the program asks.
    // The whole page goes full screen, so that the message boxes show too.
    await document.documentElement.requestFullscreen().catch(() => {});
    let program = page.next;
    if (!program) {
        program = await createPresentation(moduleOptions());
        putFont(program);
        useShow(program);
    }
    page.next = null;
    program.callMain([]);
}

// Each run is a fresh instance of the program: it starts as a process does.
function ended(status) {
    page.exitStatus = status;
    closeWindow();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (page.music.source) page.music.source.stop();
    page.music.source = null;
    becomeReady();
}

function onKey(event) {
    page.events.push([event.type === "keydown" ? KeyDown : KeyUp, event.keyCode & 0xFF, 0]);
    // The program's keys are its own, not the page's scrolling.
    if (["Escape", " ", "ArrowLeft", "ArrowRight", "Home"].includes(event.key)) event.preventDefault();
}

// A hidden page is a minimised window; showing it again restores it. Focus
// going elsewhere is another application taking it: not minimised.
function onVisibility() {
    page.events.push([Activate, document.hidden ? 0x10000 : 1, 0]);
}

function onFocus(event) {
    page.events.push([Activate, event.type === "focus" ? 1 : 0, 0]);
}

// Full screen or not, the window's client area stays the canvas's size: the page scales it.
function onFullscreen() {
    page.events.push([Size, 0, (canvas.height << 16) | canvas.width]);
}

// What the window listens to while it is open: [target, event, handler].
const windowEvents = [
    [window, "keydown", onKey], [window, "keyup", onKey],
    [window, "focus", onFocus], [window, "blur", onFocus],
    [document, "visibilitychange", onVisibility],
    [document, "fullscreenchange", onFullscreen],
];

// The canvas takes the window's size (800 x 600, or the show's own shape);
// the page scales it to fit as that shape.
function openWindow(width, height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.setProperty("--width", width);
    canvas.style.setProperty("--height", height);
    stage.classList.add("open");
    startScreen.style.display = "none";
    for (const [target, name, handler] of windowEvents) target.addEventListener(name, handler);
}

function closeWindow() {
    for (const [target, name, handler] of windowEvents) target.removeEventListener(name, handler);
    page.events.length = 0;
    stage.classList.remove("open");
    startScreen.style.display = "";
}

// A modal box in the page: its caption, text and buttons; Enter answers with
// the first button, Escape with the last.
function messageBox(title, text, yesNo) {
    box.querySelector(".caption").textContent = title;
    box.querySelector(".text").textContent = text;
    const buttons = box.querySelector(".buttons");
    buttons.replaceChildren();
    const answers = yesNo ? [["Yes", Yes], ["No", No]] : [["OK", Ok]];
    box.classList.add("open");
    return new Promise(resolve => {
        const answer = value => {
            window.removeEventListener("keydown", onBoxKey, true);
            box.classList.remove("open");
            resolve(value);
        };
        const onBoxKey = event => {
            if (event.key === "Enter") answer(answers[0][1]);
            else if (event.key === "Escape") answer(answers[answers.length - 1][1]);
            else return;
            event.preventDefault();
            event.stopImmediatePropagation();
        };
        for (const [label, value] of answers) {
            const button = document.createElement("button");
            button.textContent = label;
            button.addEventListener("click", () => answer(value));
            buttons.appendChild(button);
        }
        window.addEventListener("keydown", onBoxKey, true);
        buttons.firstChild.focus();
    });
}

startScreen.addEventListener("click", start);
window.addEventListener("keydown", event => {
    if (event.key === "Enter" && page.state === "ready") start();
});
load().catch(error => tellProblem(`The presentation could not be loaded: ${error.message}`));
