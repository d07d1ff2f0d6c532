// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// The page around the program: it downloads and starts it, says what happens while it does,
// and gives what Qt puts on the page what a reader and a strict host need.
"use strict";

const screenArea = document.getElementById("screen");
const message = document.getElementById("message");
const restart = document.getElementById("restart");
const loading = document.getElementById("loading");
const loadingText = document.getElementById("loading-text");
const progress = document.getElementById("progress");

let started = false;

function say(text, { offerRestart = false, command = "" } = {}) {
    loading.hidden = true;
    document.getElementById("message-text").textContent = text;
    const commandLine = document.getElementById("message-command");
    commandLine.querySelector("code").textContent = command;
    commandLine.hidden = !command;
    restart.hidden = !offerRestart;
    screenArea.hidden = true;
    message.hidden = false;
    if (offerRestart)
        restart.focus();
}

restart.addEventListener("click", () => location.reload());
window.addEventListener("semafor-closed", () =>
    say("The window Form1 was closed, and semafor has ended.", { offerRestart: true }));

// A host whose Content-Security-Policy forbids what the program needs gets told what was
// blocked, rather than a page that says "Loading" for ever. What Qt puts on its screen inline
// is made good there: the program gives the screen its stylesheet as a constructed one, and the
// page draws the title bars' images, data: URLs, itself (tidy).
function refusedByPolicy(directive, what) {
    say(`This site's Content-Security-Policy blocked what semafor needs: ${directive} refused `
        + `${what}. The policy semafor needs is given in its documentation for the web.`);
}
document.addEventListener("securitypolicyviolation", event => {
    const inScreen = event.composedPath()[0].getRootNode?.() instanceof ShadowRoot;
    const titleBarImage = event.effectiveDirective === "img-src" && event.blockedURI === "data";
    if (!started && !inScreen && !titleBarImage)
        refusedByPolicy(event.effectiveDirective, event.blockedURI || "inline code");
});

// The image's own bytes, drawn beside it: an SVG as markup, any other picture on a canvas.
async function drawImage(image) {
    const found = /^data:([^;,]+);base64,(.*)$/.exec(image.src);
    if (!found)
        return;
    const [, type, data] = found;
    const bytes = Uint8Array.from(atob(data), c => c.charCodeAt(0));
    let drawn;
    if (type === "image/svg+xml") {
        drawn = new DOMParser().parseFromString(new TextDecoder().decode(bytes), type)
            .documentElement;
        // An image scales a picture that only says its size; markup would show its corner.
        if (!drawn.hasAttribute("viewBox") && drawn.hasAttribute("width"))
            drawn.setAttribute("viewBox", `0 0 ${drawn.getAttribute("width")} `
                + `${drawn.getAttribute("height")}`);
    } else {
        const bitmap = await createImageBitmap(new Blob([bytes], { type }));
        drawn = document.createElement("canvas");
        drawn.width = bitmap.width;
        drawn.height = bitmap.height;
        drawn.getContext("2d").drawImage(bitmap, 0, 0);
    }
    drawn.setAttribute("aria-hidden", "true");
    drawn.classList.add("semafor-drawn");
    drawn.style.width = drawn.style.height = "10px";
    if (image.nextElementSibling?.classList.contains("semafor-drawn"))
        image.nextElementSibling.remove();
    image.hidden = true;
    image.after(drawn);
}

function adoptStyle(root, text) {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(text);
    root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
}

// Qt draws the window's title in a font it names alone, which most systems lack, so the
// browser falls back to its serif; a desktop title bar uses the sans-serif its captions do.
// The window's canvas fills its client area exactly: left to its pixel size, a canvas drawn
// at a fractional device pixel ratio (1.5 makes 525 rows 787.5) keeps the aspect of its whole
// pixels, and the browser resamples it, blurred, a fraction of a pixel narrower.
const frameStyle = ".qt-window .title-bar .window-name { font-family: 'Liberation Sans', Arial, "
    + "Helvetica, sans-serif; font-size: 13px; } "
    + ".qt-window canvas.qt-window-content { width: 100%; height: 100%; }";

// What Qt adds to the page, made whole for readers and audits as it appears. The window's
// title-bar images are decoration; the text field that Qt types into is its own, and no stop
// for Tab or a reader. Qt's accessibility is switched on at once, as a desktop's is, instead of
// waiting behind an invisible button for a reader to find. Its buttons are then the window's
// Tab stops from the page, each with its name and role, rather than the canvas that a reader
// knows nothing of; the canvas keeps the keyboard Qt gives it at load, and the browser's focus
// follows Qt's to the buttons (platform/web/focus.cpp).
function tidy() {
    const shadow = screenArea.querySelector("#qt-shadow-container")?.shadowRoot;
    if (shadow) {
        if (!shadow.semaforStyled) {
            shadow.semaforStyled = true;
            adoptStyle(shadow, frameStyle);
            observer.observe(shadow, { childList: true, subtree: true });
        }
        for (const image of shadow.querySelectorAll(".title-bar img:not([alt])")) {
            image.alt = "";
            image.addEventListener("error", () => drawImage(image));
            if (image.complete && !image.naturalWidth)
                drawImage(image);
        }
        // Alone in its window's container: once pressed, the container holds the window's
        // own buttons, which must not be pressed.
        shadow.querySelector(".qt-window-a11y-container > button:only-child")?.click();
        for (const canvas of shadow.querySelectorAll("canvas[contenteditable]"))
            canvas.tabIndex = -1;
    }
    for (const input of document.querySelectorAll("body > input:not([aria-hidden])")) {
        input.setAttribute("aria-hidden", "true");
        input.tabIndex = -1;
        // Qt focuses it whenever its own focus moves, as a button is pressed: at the top of
        // a scrolled page, the browser would first scroll there, away from the button.
        input.style.position = "fixed";
    }
}
// Inside the window, Tab and Shift+Tab move between its buttons as on a desktop, but Qt takes
// every Tab for its own focus chain, which turns round at its ends: the page would be a
// keyboard trap. From the last button Tab, and from the first Shift+Tab, are kept from Qt, so
// that the browser moves its focus on, out of the window, to the rest of the page and its own
// controls. Tabbing back in reaches the first button, and Qt's focus follows the browser's
// there (platform/web/focus.cpp). Registered before Qt's own listeners, on the window, so as to
// come first. Qt gives the browser's focus to its text field for a moment whenever its own
// moves; the window's button that last had it stands for it then.
const isQtTextField = element => element.localName === "input"
    && element.parentElement === document.body;
let windowButton = null;
screenArea.addEventListener("focusin", event => {
    const element = event.composedPath()[0];
    if (element.localName === "button" && element.closest(".qt-window-a11y-container"))
        windowButton = element;
});
window.addEventListener("keydown", event => {
    const tab = event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
    if (!tab || event.altKey || event.ctrlKey || event.metaKey)
        return;
    const focused = event.composedPath()[0];
    const button = isQtTextField(focused) ? windowButton : focused;
    const buttons = button?.closest?.(".qt-window-a11y-container")?.querySelectorAll("button");
    if (!buttons)
        return;
    if (button === buttons[event.shiftKey ? 0 : buttons.length - 1]) {
        event.stopImmediatePropagation();
        // The browser moves on from where its focus is.
        if (button !== focused)
            button.focus({ preventScroll: true });
    } else if (event.key === "Unidentified") {
        // WebKitGTK gives a page Shift+Tab as the key "Unidentified", on the key "Tab", which
        // Qt ignores: Qt is given it as the Shift+Tab it is.
        event.stopImmediatePropagation();
        event.preventDefault();
        focused.dispatchEvent(new KeyboardEvent("keydown", {
            key: "Tab", code: "Tab", keyCode: 9, shiftKey: event.shiftKey, bubbles: true,
            cancelable: true, composed: true }));
    }
}, true);

const observer = new MutationObserver(tidy);
observer.observe(document.body, { childList: true });
observer.observe(screenArea, { childList: true });

// What went wrong, in words the page shows as they are.
class Failure extends Error {}

// Printing lays the page out again at the paper's width, which Qt takes for a smaller screen:
// it moves the window to fit, and draws its canvas anew after the browser has printed it blank.
// What is printed instead is a copy made as printing starts, whole: the window's title and its
// client area as it is then (page.css shows the one and hides the other on paper).
window.addEventListener("beforeprint", () => {
    const shadow = screenArea.querySelector("#qt-shadow-container")?.shadowRoot;
    const canvas = shadow?.querySelector("canvas.qt-window-content");
    if (!canvas)
        return;
    const box = canvas.getBoundingClientRect();
    const figure = document.createElement("figure");
    figure.id = "printed-window";
    const title = document.createElement("figcaption");
    title.textContent = shadow.querySelector(".title-bar .window-name")?.textContent ?? "";
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.style.width = `${box.width}px`;
    copy.style.height = `${box.height}px`;
    copy.getContext("2d").drawImage(canvas, 0, 0);
    figure.append(title, copy);
    document.getElementById("printed-window")?.remove();
    document.querySelector("main").after(figure);
});
window.addEventListener("afterprint", () => document.getElementById("printed-window")?.remove());

function loadScript(source) {
    return new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = source;
        script.onload = resolve;
        script.onerror = () => reject(new Failure(`semafor could not be started: ${source} `
            + "could not be downloaded. Check the connection and reload the page."));
        document.head.append(script);
    });
}

function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1);
}

// A download that brings nothing for this long has stopped, and is given up, rather than
// waited for for ever: a slow connection still brings something every few seconds.
const stalledSeconds = 20;

// The module is compiled as it downloads, and its bytes are counted as they arrive: against
// Content-Length where the server sends it for the bytes as they arrive, and with a bar that
// only says it is busy where it does not. What fails is told by what the evidence says: a
// server that refuses it, a download that stops or breaks off (the connection), or one that
// arrived whole and does not compile (the site's copy).
async function compileProgram() {
    const stalled = new AbortController();
    let watchdog;
    const watch = () => {
        clearTimeout(watchdog);
        watchdog = setTimeout(() => stalled.abort(), stalledSeconds * 1000);
    };
    let received = 0, total = 0, whole = false;
    const sofar = () => `${megabytes(received)}${total ? ` of ${megabytes(total)}` : ""} MB`;
    watch();
    try {
        const response = await fetch("semafor.wasm", { signal: stalled.signal });
        if (!response.ok)
            throw new Failure(`semafor.wasm could not be downloaded (${response.status} `
                + `${response.statusText}): this site's copy of semafor is incomplete.`);
        const encoded = response.headers.get("Content-Encoding");
        const length = Number(response.headers.get("Content-Length"));
        total = !encoded && length > 0 ? length : 0;
        if (total)
            progress.max = total;
        const counted = response.body.pipeThrough(new TransformStream({
            transform(chunk, controller) {
                watch();
                received += chunk.byteLength;
                if (total)
                    progress.value = received;
                loadingText.textContent = `Downloading semafor: ${sofar()}…`;
                controller.enqueue(chunk);
            },
            flush() {
                clearTimeout(watchdog);
                whole = true;
                loadingText.textContent = "Compiling semafor…";
                progress.removeAttribute("value");
            },
        }));
        return await WebAssembly.compileStreaming(
            new Response(counted, { headers: { "Content-Type": "application/wasm" } }));
    } catch (error) {
        if (error instanceof Failure)
            throw error;
        if (stalled.signal.aborted)
            throw new Failure(`The download of semafor stopped: nothing arrived for `
                + `${stalledSeconds} seconds, at ${sofar()}. Check the connection and try again.`);
        // A connection that is dropped half-way ends some browsers' streams as if whole.
        if (!whole || received < total)
            throw new Failure(`The download of semafor broke off at ${sofar()}: the `
                + "connection was lost. Check it and try again.");
        throw new Failure(`semafor's program, semafor.wasm, arrived whole (${sofar()}) but `
            + "is damaged, and this browser cannot run it: this site's copy of semafor is "
            + "broken, and loading it again will not mend it.");
    } finally {
        clearTimeout(watchdog);
    }
}

let lastError = "";

async function start() {
    if (location.protocol === "file:") {
        say("semafor must be served by a web server: opened from the disk, the browser does "
            + "not let the page download its own program. Run this in the page's folder, then "
            + "open http://127.0.0.1:8000/:",
            { command: "python3 -m http.server 8000 --bind 127.0.0.1" });
        return;
    }
    if (typeof WebAssembly !== "object") {
        say("This browser cannot run WebAssembly, which semafor needs. Any current Chrome, "
            + "Edge, Firefox or Safari can.");
        return;
    }
    try {
        const program = compileProgram();
        // Told once, below, whichever fails first.
        program.catch(() => {});
        await loadScript("semafor.js");
        await loadScript("qtloader.js");
        await program;
        await qtLoad({
            // What the program says on its error output goes to the console, and its last
            // line is given where it ends with an error, as a terminal would show it.
            printErr: line => {
                console.error(line);
                lastError = line;
            },
            qt: {
                entryFunction: window.semafor_entry,
                module: program,
                containerElements: [screenArea],
                onLoaded: () => {
                    started = true;
                    loading.hidden = true;
                },
                onExit: exit => {
                    // WebKit refuses WebAssembly under such a policy with an error alone.
                    if (exit.crashed && /wasm-unsafe-eval/.test(exit.text))
                        refusedByPolicy("script-src", "WebAssembly");
                    else if (exit.crashed)
                        say(`semafor stopped with an error: ${exit.text}`, { offerRestart: true });
                    else if (exit.code)
                        say(`semafor ended with status ${exit.code}: ${lastError}`, { offerRestart: true });
                    else
                        say("The window Form1 was closed, and semafor has ended.", { offerRestart: true });
                },
            },
        });
    } catch (error) {
        if (!message.hidden)
            return;
        say(error instanceof Failure ? error.message
            : `semafor could not be started: ${error.message.replace(/[.\s]+$/, "")}.`,
            { offerRestart: true });
    }
}
start();
// Last, once all of this script has run: the page's word that it never did (index.html) is
// not needed. A script that arrived cut off, or fails on its way here, leaves the word to show.
document.documentElement.classList.add("page-script");
