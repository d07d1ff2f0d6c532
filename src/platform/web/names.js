// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Each call that Qt's platform for the web makes into the page names what it reaches for (a
// global, a property, a method) by a C string, and embind reads that into a new string one
// character at a time: a string for every character, some twenty names and two hundred
// characters a tick of the signal. Chromium and Firefox collect them soon; WebKit's collector
// leaves them for minutes, and its memory climbs while the signal runs. A name is kept by the
// address it was read from, and given again while the bytes there still spell it, so that the
// calls Qt repeats every frame make no new strings. A name is any string at any address, a
// literal or a temporary: what the bytes spell is what the caller gets, as before.
addToLibrary({
    $emvalNames: "new Map()",
    // Temporaries at ever new addresses would fill it: it starts afresh at this many.
    $emvalNamesMost: 1024,

    $getStringOrSymbol__deps: ["$emval_symbols", "$readLatin1String", "$emvalNames",
                               "$emvalNamesMost"],
    $getStringOrSymbol: (address) => {
        const symbol = emval_symbols[address];
        if (symbol !== undefined)
            return symbol;
        let name = emvalNames.get(address);
        if (name !== undefined) {
            let at = 0;
            while (at < name.length && HEAPU8[address + at] === name.charCodeAt(at))
                ++at;
            if (at === name.length && HEAPU8[address + at] === 0)
                return name;
        }
        name = readLatin1String(address);
        if (emvalNames.size >= emvalNamesMost)
            emvalNames.clear();
        emvalNames.set(address, name);
        return name;
    },
});
