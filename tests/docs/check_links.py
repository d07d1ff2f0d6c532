#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

"""Every link and picture in the README and in the pages of docs/ leads somewhere: to a file
of the source, and where it names a heading (#...), to that heading, as GitHub names it. Every
page of docs/ is reached from the README. Links to the web are not followed: the tests run
without a network.

What the pages give to paste works too, as far as it can be told without running it: every
path of the source they name in code exists; every `bash scripts/NAME` names a script, and
its options are ones the script takes; every `cmake --preset` and `ctest --preset` names a
preset, every `ctest` says which build it runs the tests of, and every `ctest -L` names a label
some test has. A program of the tree is run by its path, not by its bare name as if it were a
command on the PATH; and a script or Python module is given the arguments it requires (the
positional ones of its argparse, or of every usage line of a script).

    check_links.py SOURCE_DIR
"""
import fnmatch
import glob
import json
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6} +(.+?) *#*$", re.MULTILINE)
CODE = re.compile(r"```.*?```|^    [^\n]*$|`[^`\n]*`", re.DOTALL | re.MULTILINE)


def slug(heading):
    """A heading's anchor as GitHub makes it: lower case, punctuation gone, spaces as '-'."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as page:
        return {slug(h) for h in HEADING.findall(CODE.sub("", page.read()))}


def links(path):
    with open(path, encoding="utf-8") as page:
        return LINK.findall(CODE.sub("", page.read()))


SPAN = re.compile(r"```[^\n]*\n(.*?)```|^    ([^\n]*)$|`([^`\n]+)`", re.DOTALL | re.MULTILINE)
SCRIPT = re.compile(r"\bbash (scripts/[\w.-]+)((?: +[^\s;&|)`#]+)*)")
PRESET = re.compile(r"\b(cmake|ctest)\b([^;&|\n]*?)--preset[ =](\S+)")
LABEL = re.compile(r"\bctest\b[^;&|\n]*? -L(?:E)? +(?:'([^']+)'|\"([^\"]+)\"|(\S+))")
# Words in a path that stand for a value: VERSION, FOLDER, ...
PLACEHOLDER = re.compile(r"[A-Z][A-Z0-9_]+|\{[^}]*\}|<[^>]*>|\.\.\.")


def code(path):
    """The text of every code block, indented line and code span of a page."""
    with open(path, encoding="utf-8") as page:
        return [next(g for g in match.groups() if g is not None)
                for match in SPAN.finditer(page.read())]


def sources(top):
    """The top-level entries of the source, without what a build or a release writes there."""
    return {name for name in os.listdir(top)
            if not re.match(r"build|release$|Testing$|\.git$|\.cache$", name)}


def labels(top):
    found = set()
    for folder, _, files in os.walk(top):
        if re.search(r"/(build[^/]*|\.git)(/|$)", folder[len(top):]):
            continue
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                with open(os.path.join(folder, name), encoding="utf-8") as cmake:
                    found.update(re.findall(r"\bLABELS +\"?([a-z][a-z0-9_]*)", cmake.read()))
    return found


def presets(top):
    with open(os.path.join(top, "CMakePresets.json"), encoding="utf-8") as file:
        data = json.load(file)
    return {kind: {preset["name"] for preset in data.get(kind + "Presets", [])}
            for kind in ("configure", "build", "test")}


def programs(top):
    """The programs of the tree by bare name: each script or Python file, with where it is."""
    found = {}
    for folder, folders, files in os.walk(top):
        folders[:] = [f for f in folders if not re.match(r"build|\.git$|release$", f)]
        for name in files:
            if re.search(r"\.(py|sh|bash)$", name):
                found.setdefault(name, os.path.relpath(os.path.join(folder, name), top))
    return found


def required_arguments(path):
    """The arguments a program cannot do without, as its own text declares them, and its options
    that take a value: argparse's positional arguments with no nargs that lets them be left out,
    or, for a script, the first word that every one of its usage lines gives after its name."""
    with open(path, encoding="utf-8") as file:
        body = file.read()
    if path.endswith(".py"):
        calls = re.findall(r"add_argument\(\s*[\"']([^\"']+)[\"']([^)]*)", body)
        required = [name for name, rest in calls if not name.startswith("-")
                    and not re.search(r"nargs\s*=\s*[\"'][?*]", rest)]
        valued = {name for name, rest in calls if name.startswith("-")
                  and not re.search(r"action\s*=\s*[\"'](store_true|store_false|count)", rest)}
        return required, valued
    # A usage line is the command, then two spaces or more, then what it does.
    usages = [re.split(r"\s{2,}", line)[0].split()[1:]
              for line in re.findall(r"^#   (scripts/\S+.*)$", body, re.MULTILINE)]
    if usages and all(words and not re.match(r"[\[-]", words[0]) for words in usages):
        return ["|".join(sorted({words[0] for words in usages}))], set()
    return [], set()


def positional(arguments, valued):
    """The words of ARGUMENTS that are not options or their values."""
    words, skip = [], False
    for word in arguments.split():
        if skip:
            skip = False
        elif word.startswith("-"):
            skip = word in valued
        else:
            words.append(word)
    return words


COMMAND_START = re.compile(r"(?:^|[;&|(]\s*|\$\(\s*)([\w.-]+\.(?:py|sh|bash))((?:[ \t]+[^\s;&|)`]+)*)")
RUN = re.compile(r"\b(?:python3 +-m +([\w.]+)|python3 +([\w./-]+\.py)|bash +(scripts/[\w.-]+))"
                 r"((?:[ \t]+[^\s;&|)`#]+)*)")


def runnable(top, text, where, known):
    """A program of the tree named as if it were on the PATH, or run short of the arguments it
    requires."""
    faults = []
    for name, arguments in COMMAND_START.findall(text):
        if name in known["programs"] and arguments.strip():
            faults.append(f"{where}: `{name}{arguments}` ({name} is a file of the tree, "
                          f"{known['programs'][name]}, not a command: run it by its path)")
    for module, script, shell, arguments in RUN.findall(text):
        if module:
            matches = [p for p in known["programs"].values()
                       if p.endswith("/" + module.replace(".", "/") + ".py")]
            path, shown = (matches[0] if matches else None), f"python3 -m {module}"
        else:
            path, shown = script or shell, f"python3 {script}" if script else f"bash {shell}"
        if not path or not os.path.isfile(os.path.join(top, path)):
            continue
        required, valued = required_arguments(os.path.join(top, path))
        given = positional(arguments, valued)
        if len(given) < len(required):
            faults.append(f"{where}: `{shown}{arguments}` (it requires "
                          f"{' '.join(required[len(given):])})")
    return faults


def path_exists(top, path):
    pattern = PLACEHOLDER.sub("*", path.rstrip("/"))
    if "*" not in pattern:
        return os.path.exists(os.path.join(top, pattern))
    return bool(glob.glob(os.path.join(top, pattern)))


def pasteable(top, page, known):
    """What the page gives to paste that names something that is not there."""
    faults = []
    where = os.path.relpath(page, top)
    for text in code(page):
        faults.extend(runnable(top, text, where, known))
        commands = SCRIPT.findall(text)
        for word in re.split(r"[\s;()'\"=]+", text):
            word = word.rstrip(".:")
            first = word.split("/")[0]
            if "/" in word and first in known["sources"] and not path_exists(top, word) \
                    and word not in {script for script, _ in commands}:
                faults.append(f"{where}: `{word}` (no such path)")
        for script, arguments in commands:
            if not os.path.isfile(os.path.join(top, script)):
                faults.append(f"{where}: `bash {script}` (no such script)")
                continue
            with open(os.path.join(top, script), encoding="utf-8") as file:
                body = file.read()
            for argument in arguments.split():
                if argument == "--":
                    break
                if argument.startswith("-") and not re.search(
                        rf"(?<![\w-]){re.escape(argument)}(?![\w-])", body):
                    faults.append(f"{where}: `bash {script} {argument}` ({script} takes no "
                                  f"{argument})")
        for tool, between, preset in PRESET.findall(text):
            kind = "test" if tool == "ctest" else "build" if "--build" in between else "configure"
            if preset not in known["presets"][kind]:
                faults.append(f"{where}: `{tool} --preset {preset}` (no such {kind} preset)")
        for arguments in re.findall(r"(?:^|[;&|(] *)ctest\b([^;&|\n]*)", text):
            if arguments.strip() and not re.search(r"--preset|--test-dir", arguments):
                faults.append(f"{where}: `ctest{arguments}` (run at the top of the source, where "
                              "there are no tests: it needs --preset or --test-dir)")
        for quoted, double, plain in LABEL.findall(text):
            for label in re.split(r"[|]", quoted or double or plain):
                if label not in known["labels"]:
                    faults.append(f"{where}: `ctest -L {label}` (no test has that label)")
    return faults


def main(top):
    top = os.path.abspath(top)
    pages = [os.path.join(top, "README.md"), *sorted(glob.glob(os.path.join(top, "docs", "*.md")))]
    broken, reached = [], set()
    for page in pages:
        for target in links(page):
            if re.match(r"[a-z]+:", target):
                continue
            file, _, anchor = target.partition("#")
            path = os.path.normpath(os.path.join(os.path.dirname(page), file)) if file else page
            where = f"{os.path.relpath(page, top)}: {target}"
            if not os.path.exists(path):
                broken.append(f"{where} (no such file)")
            elif anchor and anchor not in anchors(path):
                broken.append(f"{where} (no such heading)")
            if page == pages[0]:
                reached.add(path)
    unreached = [os.path.relpath(p, top) for p in pages[1:] if p not in reached]
    known = {"sources": sources(top), "labels": labels(top), "presets": presets(top),
             "programs": programs(top)}
    for page in pages:
        broken.extend(pasteable(top, page, known))
    if broken or unreached:
        for line in broken:
            print(f"FAIL: {line}", file=sys.stderr)
        if unreached:
            print(f"FAIL: the README leads to none of {unreached}", file=sys.stderr)
        return 1
    print(f"{len(pages)} pages, every link and picture leads somewhere, every page reached from "
          "the README, every path, script, option, preset and label they name is there")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
