// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// The names the module's calls into the page read (getStringOrSymbol), as linked into the
// shipped glue: always what the bytes at the address spell then, whatever was read there
// before; read again from unchanged bytes, no new string; and never more kept than the bound.
//
//   node test_names.mjs semafor.js

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

const glue = readFileSync(process.argv[2], "utf8");

// A declaration of the glue's, as it stands there: up to its semicolon, or for a function up
// to the brace that closes its body.
function declaration(name) {
    const start = glue.indexOf(`var ${name}=`);
    if (start < 0) {
        console.error(`${process.argv[2]} declares no ${name}: the names are not kept as `
                      + "src/platform/web/names.js keeps them (is it linked after embind?)");
        process.exit(1);
    }
    let end = glue.indexOf(";", start);
    const body = glue.indexOf("{", start);
    if (body >= 0 && body < end) {
        let depth = 0;
        for (end = body; depth !== 0 || end === body; ++end)
            depth += glue[end] === "{" ? 1 : glue[end] === "}" ? -1 : 0;
    }
    return glue.slice(start, end) + ";";
}

// The shipped function, over a heap and an embind of the test's own, which counts its reads.
function linked() {
    const heap = new Uint8Array(65536);
    const symbols = {};
    const reads = { count: 0 };
    const readLatin1String = (address) => {
        ++reads.count;
        return spelled(heap, address);
    };
    const source = ["emvalNames", "emvalNamesMost", "getStringOrSymbol"].map(declaration);
    const names = new Function("HEAPU8", "emval_symbols", "readLatin1String", source.join("")
        + "return { read: getStringOrSymbol, kept: emvalNames, most: emvalNamesMost };");
    return { heap, symbols, reads, ...names(heap, symbols, readLatin1String) };
}

function write(heap, address, text) {
    for (let i = 0; i < text.length; ++i)
        heap[address + i] = text.charCodeAt(i);
    heap[address + text.length] = 0;
}

function spelled(heap, address) {
    let text = "";
    for (let at = address; heap[at]; ++at)
        text += String.fromCharCode(heap[at]);
    return text;
}

let failed = 0;
function check(title, body) {
    try {
        body();
        console.log(`ok: ${title}`);
    } catch (error) {
        ++failed;
        console.log(`FAIL: ${title}\n${error.message}`);
    }
}

check("what the bytes spell, after each change of them at the same address", () => {
    const cases = [
        // [what was read there first, what the bytes spell after]
        ["putImageData", "putImageData"],
        ["scale", "style"],          // the same length
        ["set", "setAttribute"],     // longer: the old name is a prefix
        ["setAttribute", "set"],     // shorter: the new name is a prefix
        ["data", ""],
        ["", "window"],
        ["caf\xe9", "cafe"],         // a byte above 127, read as Latin-1
    ];
    for (const [before, after] of cases) {
        const { heap, read } = linked();
        write(heap, 16, before);
        assert.equal(read(16), before);
        write(heap, 16, after);
        assert.equal(read(16), after, `${JSON.stringify(before)} then ${JSON.stringify(after)}`);
    }
});

check("a name read again from unchanged bytes is not read anew", () => {
    const { heap, reads, read } = linked();
    write(heap, 8, "devicePixelRatio");
    write(heap, 40, "visualViewport");
    for (let i = 0; i < 5; ++i) {
        assert.equal(read(8), "devicePixelRatio");
        assert.equal(read(40), "visualViewport");
    }
    assert.equal(reads.count, 2);
});

check("a symbol embind registered for an address is what it gives", () => {
    const { heap, symbols, read } = linked();
    const symbol = Symbol("registered");
    write(heap, 8, "ignored");
    symbols[8] = symbol;
    assert.equal(read(8), symbol);
});

check("random writes and reads agree with reading the bytes afresh", () => {
    const { heap, read } = linked();
    let seed = 12345;
    const random = (n) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    const words = ["", "a", "ab", "set", "data", "scale", "window", "setAttribute", "\xff\x01"];
    for (let step = 0; step < 20000; ++step) {
        if (random(3) === 0) {
            write(heap, random(200), words[random(words.length)]);
        } else {
            const address = random(220);
            assert.equal(read(address), spelled(heap, address), `step ${step}, at ${address}`);
        }
    }
});

check("no more names kept than the bound, however many addresses", () => {
    const { heap, kept, most, read } = linked();
    assert.ok(most > 0 && 6 * most <= heap.length, `bound ${most}`);
    // A name at every other byte, as temporaries leave them at ever new addresses.
    for (let address = 0; address < 6 * most; address += 2)
        heap[address] = 65;
    for (let address = 0; address < 6 * most; address += 2) {
        assert.equal(read(address), "A");
        assert.ok(kept.size <= most, `${kept.size} kept, of at most ${most}`);
    }
});

process.exit(failed ? 1 : 0);
