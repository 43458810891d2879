#!/usr/bin/env python3
"""The engine's outputs stay byte for byte what they were.

Runs a step list with every step type over the public corpus and over a small
generated set, and compares each output with the digests recorded in
engine_outputs.json: one of the whole package (every part's name and
inflated bytes, in name order) and one of each part the run rewrote. A change
of the engine that is meant to change outputs records them anew with
--update; any other difference fails, naming the document and its parts that
differ.

Usage: engine_outputs.py VELLUMORA_CLI VELLUMORA_GEN_DOCS CORPUS_DIR [--update] [--jobs N]
The run processes two documents at a time unless --jobs says otherwise; the
outputs must not depend on it. Exits 77 (skipped) when the corpus is missing.
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

RECORD = Path(__file__).with_name("engine_outputs.json")
STEPS = [
    {"type": "heading_to_text", "name": "标题转正文"},
    {"type": "remove_automatic_numbering", "name": "移除自动编号"},
    {"type": "set_font", "font": "宋体", "name": "设置字体为 宋体"},
    {"type": "regex_heading", "rules": [["^第.章", 1, ""], ["^(Chapter|附件)", 2, ""]],
     "name": "正则匹配标题"},
    {"type": "regex_replace",
     "rules": [["(\\d+)年", "\\1 年", ""], ["e", "E", ""], ["\\s+$", "", ""]],
     "name": "正则查找与替换"},
    {"type": "regex_filename", "rules": [["^doc", "out", ""]], "name": "正则修改文件名"},
    {"type": "regex_string_style",
     "rules": [["总则", "黑体", "14", "红色", True, False, False, "黄色", ""],
               ["[A-Z]{3,}", "", "", "蓝色", False, True, True, "无", ""]],
     "name": "正则匹配字符串样式"},
]
GENERATED = {"count": "3", "paragraphs": "300", "seed": "7"}


def parts_of(path):
    with zipfile.ZipFile(path) as package:
        return {name: package.read(name) for name in sorted(package.namelist())}


def digest(parts):
    h = hashlib.sha256()
    for name, data in parts.items():
        h.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
    return h.hexdigest()[:32]


def digests(output, source):
    """The package's digest under "*", and one per part that differs from the input's."""
    parts = parts_of(output)
    before = parts_of(source)
    result = {"*": digest(parts)}
    for name, data in parts.items():
        if before.get(name) != data:
            result[name] = digest({name: data})
    return result


def run(cli, inputs, out, steps, jobs):
    result = subprocess.run([cli, "run", "--steps", steps, "--output", out, "-j", jobs, *inputs],
                            capture_output=True, text=True, check=False)
    # A failed document is part of the outcome; only a crash is not.
    if result.returncode < 0:
        sys.exit(f"vellumora-cli crashed: {result.returncode}\n{result.stderr}")


def main():
    args = [a for a in sys.argv[1:] if a != "--update"]
    update = len(args) != len(sys.argv) - 1
    jobs = "2"
    if "--jobs" in args[:-1]:
        at = args.index("--jobs")
        jobs = args[at + 1]
        del args[at:at + 2]
    if len(args) != 3:
        print(__doc__)
        return 2
    cli, gen_docs, corpus = args
    if not os.path.isdir(corpus):
        print(f"SKIP: no corpus at {corpus}")
        return 77

    work = Path(tempfile.mkdtemp(prefix="engine_outputs_"))
    try:
        steps = work / "steps.json"
        steps.write_text(json.dumps(STEPS, ensure_ascii=False), encoding="utf-8")
        generated = work / "generated"
        subprocess.run([gen_docs, "--output", str(generated), "--count", GENERATED["count"],
                        "--paragraphs", GENERATED["paragraphs"], "--seed", GENERATED["seed"]],
                       check=True, stdout=subprocess.DEVNULL)
        # Each input by the name of its output (the file-name step renames).
        inputs = {}
        for folder in (Path(corpus), generated):
            for path in sorted(folder.glob("*.docx")):
                inputs[re.sub("^doc", "out", path.name)] = path
        out = work / "out"
        run(cli, [str(p) for p in inputs.values()], str(out), str(steps), jobs)

        outputs = {path.name: digests(path, inputs[path.name])
                   for path in sorted(out.glob("*.docx"))}
        if update:
            RECORD.write_text(json.dumps(outputs, indent=1, sort_keys=True) + "\n",
                              encoding="utf-8")
            print(f"recorded {len(outputs)} outputs in {RECORD.name}")
            return 0

        recorded = json.loads(RECORD.read_text(encoding="utf-8"))
        differ = []
        for name in sorted(set(recorded) | set(outputs)):
            was, now = recorded.get(name), outputs.get(name)
            if was == now:
                continue
            if now is None:
                differ.append(f"{name}: no output any more")
            elif was is None:
                differ.append(f"{name}: a new output")
            else:
                parts = sorted(p for p in set(was) | set(now)
                               if p != "*" and was.get(p) != now.get(p))
                differ.append(f"{name}: {', '.join(parts) or 'an unchanged part'} differ")
        for line in differ:
            print("DIFFERS", line)
        print(f"{len(outputs)} outputs, {len(differ)} differ from {RECORD.name}")
        return 1 if differ else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
