#!/usr/bin/env python3
"""Accepting and rejecting all revisions reads as LibreOffice's own.

Runs "接受所有修订" and "拒绝所有修订" over every corpus document that holds
tracked changes and checks that no revision is left in any part of the
outputs, and that LibreOffice reads each output exactly as it reads the input
after its own "accept all" or "reject all" (a Basic macro in a profile of the
test's own, since a plain text export shows deleted text too).

Usage: revisions_fidelity.py VELLUMORA_CLI SHARED_DIR [DOCUMENTS_DIR]
DOCUMENTS_DIR runs other documents in place of the public corpus.
Exits 77 (skipped) when the shared folder or soffice is missing.
"""

import json
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

from text_fidelity import corpus_of, first_difference, skip

REVISION = re.compile(
    rb"<(?:\w+:)?(?:ins|del|moveFrom|moveTo|moveFromRangeStart|moveFromRangeEnd|"
    rb"moveToRangeStart|moveToRangeEnd|cellIns|cellDel|cellMerge|\w+Change)[\s/>]")

# Documents where LibreOffice reads revisions otherwise than Word: still
# checked for revisions left, but their text is not compared.
LIBREOFFICE_DIFFERS = {
    "oxpt__RA001-Tracked-Revisions-02.docx": {
        "accept": "deleted table rows whose text is a deletion inside moved text (w:del in "
                  "w:moveTo): LibreOffice keeps one revision of the two and the text with it",
        "reject": "the same rows: LibreOffice undoes the deletion but not the move",
    },
    "oxpt__RP018-MoveFrom-MoveTo-CC.docx": {
        "accept": "a paragraph moved between content controls: LibreOffice keeps it at both ends",
        "reject": "a paragraph moved between content controls: LibreOffice keeps it at both ends",
    },
    "oxsdk__Comment042.docx": {
        "reject": "five inserted paragraph marks in a row: LibreOffice keeps one empty paragraph",
    },
}

CHOICES = {
    "accept": ("accept_revisions", "接受所有修订", "AcceptAllTrackedChanges"),
    "reject": ("reject_revisions", "拒绝所有修订", "RejectAllTrackedChanges"),
}

# Resolves the revisions of each document of a list (command, input URL,
# output URL a line, tab-separated) and stores its UTF-8 text; "none" stores
# it as it is.
MACRO = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub ResolveList(listUrl As String)
  n = FreeFile
  Open ConvertFromURL(listUrl) For Input As #n
  Do While Not EOF(n)
    Line Input #n, entry
    fields = Split(entry, Chr(9))
    On Error Resume Next
    Resolve(fields(1), fields(2), fields(0))
    On Error GoTo 0
  Loop
  Close #n
End Sub

Sub Resolve(inUrl As String, outUrl As String, command As String)
  Dim load(0) As New com.sun.star.beans.PropertyValue
  load(0).Name = "Hidden"
  load(0).Value = True
  doc = StarDesktop.loadComponentFromURL(inUrl, "_blank", 0, load())
  If command &lt;&gt; "none" Then
    helper = createUnoService("com.sun.star.frame.DispatchHelper")
    helper.executeDispatch(doc.CurrentController.Frame, ".uno:" &amp; command, "", 0, Array())
  End If
  Dim store(1) As New com.sun.star.beans.PropertyValue
  store(0).Name = "FilterName"
  store(0).Value = "Text (encoded)"
  store(1).Name = "FilterOptions"
  store(1).Value = "UTF8"
  doc.storeToURL(outUrl, store())
  doc.close(True)
End Sub
</script:module>
"""


def revisions_in(docx):
    """The XML parts of a package that still hold a revision element."""
    with zipfile.ZipFile(docx) as package:
        return [name for name in package.namelist()
                if name.endswith(".xml") and REVISION.search(package.read(name))]


def make_profile(profile):
    """A LibreOffice profile, made by a first start, holding the macro."""
    subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}",
                    "--terminate_after_init"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)
    module = profile / "user" / "basic" / "Standard" / "Module1.xba"
    if not module.exists():
        skip("LibreOffice made no Basic library in its profile")
    module.write_text(MACRO, encoding="utf-8")


def libreoffice_texts(jobs, work, profile):
    """Runs (command, document, text file) jobs in one LibreOffice start."""
    listing = work / "jobs.txt"
    listing.write_text("".join(f"{command}\t{document.as_uri()}\t{text.as_uri()}\n"
                               for command, document, text in jobs), encoding="utf-8")
    subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}",
                    f'macro:///Standard.Module1.ResolveList("{listing.as_uri()}")'],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1500, check=False)
    # LibreOffice writes U+200B where an object is anchored at a revision's
    # edge; it is no text.
    return {text: text.read_text(encoding="utf-8-sig", errors="replace").replace("\u200b", "")
            if text.exists() else None for _, _, text in jobs}


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    cli, corpus = sys.argv[1], corpus_of(sys.argv)
    if shutil.which("soffice") is None or not corpus.is_dir():
        skip(f"needs soffice (LibreOffice) and the shared corpus in {corpus}")

    with tempfile.TemporaryDirectory() as work_name:
        work = Path(work_name)
        # Plain names, so that the macro's list holds ASCII alone.
        inputs = {}
        for source in sorted(corpus.glob("*.docx")):
            try:
                holds = bool(revisions_in(source))
            except zipfile.BadZipFile:
                continue
            if holds:
                copy = work / "in" / f"doc{len(inputs):03}.docx"
                copy.parent.mkdir(exist_ok=True)
                shutil.copyfile(source, copy)
                inputs[copy] = source.name
        if not inputs:
            skip("no corpus document holds revisions")
        print(f"{len(inputs)} documents with revisions")

        failures = []
        jobs = []
        outputs = {}
        for choice, (code, name, command) in CHOICES.items():
            steps = work / f"{choice}.json"
            steps.write_text(json.dumps([{"type": code, "name": name}], ensure_ascii=False),
                             encoding="utf-8")
            out = work / choice
            run = subprocess.run([cli, "run", "--steps", str(steps), "--output", str(out),
                                  *map(str, inputs)], capture_output=True, text=True, check=False)
            if run.returncode != 0:
                failures.append(f"{choice}: vellumora-cli failed:\n{run.stdout}{run.stderr}")
                continue
            for document in inputs:
                output = out / f"{document.stem}_processed.docx"
                left = revisions_in(output)
                if left:
                    failures.append(f"{inputs[document]}: {choice} left revisions in {left}")
                theirs = work / "txt" / f"{document.stem}_{choice}_lo.txt"
                ours = work / "txt" / f"{document.stem}_{choice}_ours.txt"
                jobs += [(command, document, theirs), ("none", output, ours)]
                outputs[(document, choice)] = (theirs, ours)
        (work / "txt").mkdir()
        profile = work / "profile"
        make_profile(profile)
        texts = libreoffice_texts(jobs, work, profile)

        for (document, choice), (theirs, ours) in outputs.items():
            expected, actual = texts[theirs], texts[ours]
            differs = LIBREOFFICE_DIFFERS.get(inputs[document], {}).get(choice)
            if differs:
                print(f"  {inputs[document]}: {choice} left out: {differs}")
            elif expected is None:
                print(f"  {inputs[document]}: LibreOffice could not read it, left out")
            elif actual is None:
                failures.append(f"{inputs[document]}: LibreOffice could not read the {choice} output")
            elif expected != actual:
                failures.append(f"{inputs[document]}: {choice}: {first_difference(expected, actual)}")
            else:
                print(f"  {inputs[document]}: {choice} reads as LibreOffice's")

    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
