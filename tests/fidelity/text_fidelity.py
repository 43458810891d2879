#!/usr/bin/env python3
"""The text steps keep every document's text as LibreOffice reads it.

Runs a find-and-replace that only changes letter case (over the body, and
over the whole document: tables, headers, notes, text boxes) and a string
styling that changes no text over the public corpus, converts inputs and outputs to
plain text with LibreOffice, and compares: the styled output must read exactly
as its input, the replaced one as its input with letter case aside.

Usage: text_fidelity.py VELLUMORA_CLI SHARED_DIR [DOCUMENTS_DIR]
DOCUMENTS_DIR runs other documents in place of the public corpus.
Exits 77 (skipped) when the shared folder or soffice is missing.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

STEP_LISTS = {
    "replace": [
        {"type": "regex_replace", "rules": [["e", "E", ""]], "name": "正则查找与替换"},
    ],
    "replace_all": [
        {"type": "regex_replace", "rules": [["e", "E", ""]], "name": "正则查找与替换",
         "scope": "all"},
    ],
    "style": [
        {"type": "regex_string_style",
         "rules": [["e", "", "12", "红色", True, False, False, "无", ""],
                   ["[A-Z][a-z]+", "宋体", "", "", False, True, False, "无", ""]],
         "name": "正则匹配字符串样式"},
    ],
}

def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(77)


def corpus_of(argv):
    """The documents' folder the command line names: the public corpus unless a third argument is given."""
    return Path(argv[3]) if len(argv) == 4 else Path(argv[2]) / "corpus" / "public"


def to_text(documents, outdir, profile):
    """LibreOffice's UTF-8 text of each document, converted in one call."""
    outdir.mkdir(parents=True, exist_ok=True)
    subprocess.run(
        ["soffice", "--headless", f"-env:UserInstallation=file://{profile}",
         "--convert-to", "txt:Text (encoded):UTF8", "--outdir", str(outdir),
         *map(str, documents)],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800, check=False)
    texts = {}
    for document in documents:
        converted = outdir / (document.stem + ".txt")
        if converted.exists():
            texts[document] = converted.read_text(encoding="utf-8", errors="replace")
    return texts


def first_difference(before, after):
    for number, (a, b) in enumerate(zip(before.splitlines(), after.splitlines()), 1):
        if a != b:
            return f"line {number}: {a[:120]!r} -> {b[:120]!r}"
    return f"{len(before.splitlines())} lines -> {len(after.splitlines())} lines"


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    cli, corpus = sys.argv[1], corpus_of(sys.argv)
    if not corpus.is_dir():
        skip(f"the shared corpus is not present (looked for {corpus})")
    if shutil.which("soffice") is None:
        skip("soffice (LibreOffice) is not installed")
    inputs = sorted(corpus.glob("*.docx"))

    with tempfile.TemporaryDirectory() as work_name:
        work = Path(work_name)
        profile = work / "profile"
        texts_before = to_text(inputs, work / "txt" / "input", profile)
        differences = []
        for kind, steps in STEP_LISTS.items():
            steps_file = work / f"{kind}.json"
            steps_file.write_text(json.dumps(steps, ensure_ascii=False), encoding="utf-8")
            outdir = work / kind
            # Documents the program refuses are its business elsewhere; here
            # only the outputs it writes are compared.
            subprocess.run([cli, "run", "--steps", str(steps_file), "--output", str(outdir),
                            "-j", "2", *map(str, inputs)],
                           stdout=subprocess.DEVNULL, check=False)
            outputs = {}
            for document in inputs:
                output = outdir / (document.stem + "_processed.docx")
                if output.exists() and document in texts_before:
                    outputs[output] = document
            texts_after = to_text(list(outputs), work / "txt" / kind, profile)
            for output, document in outputs.items():
                before = texts_before[document]
                after = texts_after.get(output)
                if after is None:
                    differences.append((kind, document, "LibreOffice could not read the output"))
                    continue
                if kind.startswith("replace"):
                    before, after = before.casefold(), after.casefold()
                if before != after:
                    differences.append((kind, document, first_difference(before, after)))
            print(f"{kind}: {len(outputs)} outputs compared")

        # LibreOffice computes some fields (DATE, TIME) afresh on every load:
        # an input that reads differently a second time explains its output.
        suspects = sorted({document for _, document, _ in differences})
        texts_again = to_text(suspects, work / "txt" / "again", profile) if suspects else {}
        failures = 0
        for kind, document, why in differences:
            if texts_again.get(document) != texts_before[document]:
                print(f"NOTE: {kind}: {document.name}: LibreOffice recomputes its fields: {why}")
            else:
                print(f"FAIL: {kind}: {document.name}: {why}")
                failures += 1
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
