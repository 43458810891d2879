#!/usr/bin/env python3
"""Checks remove_automatic_numbering against LibreOffice on a folder of documents.

For every document whose main story has a numbered paragraph: the processed
copy must have none left, LibreOffice's text export of the copy must equal the
original's (which shows LibreOffice's own labels), blanks aside, and the words
of LibreOffice's PDF of the copy must stand where they stood (within 2 pt).

The small documents of FIXTURE_DIR (make_numbering_fixtures.py writes them),
one list construct each, must all pass but where LibreOffice departs from Word.

Usage: numbering_fidelity.py VELLUMORA_CLI CORPUS_DIR [FIXTURE_DIR]
Exits 77 when the corpus, soffice or pdftotext is missing.
"""

import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
# The shares a faithful conversion should reach, and the shares the step
# reaches today on the public corpus. The targets are reported; falling below
# today's shares fails, so the step cannot quietly get worse.
TEXT_SHARE = 0.95
POSITION_SHARE = 0.85
TEXT_FLOOR = 0.96
POSITION_FLOOR = 0.89
TOLERANCE = 2.0
# Documents on which LibreOffice's own labels or layout depart from Word's;
# the step writes Word's. They are reported, and left out of the shares.
LIBREOFFICE_DEPARTS = {
    "docxrs__spec_vanish": "legal numbering (w:isLgl): Word shows '1.1', LibreOffice 'I.1'",
    "docxrs__toc1": "decimalFullWidth: Word shows '第１章' (as the document's own stored "
                    "table of contents has it), LibreOffice '第1章' for the first chapters",
    "poi__form_footnotes": "the level's text is '-', which LibreOffice shows as '•'",
    "oxsdk__632399964516872542_1": "a paragraph's own w:firstLine=\"0\" overrides its level's "
                                   "hanging indent; LibreOffice still hangs the bullet",
    "oxpt__RA001-Tracked-Revisions-02": "a tracked numbering change, whose former label "
                                        "LibreOffice shows in brackets",
    # An empty list item's line is as high as its label and its paragraph
    # mark in Word. LibreOffice leaves the mark out of a line that holds
    # text (a 48 pt mark after a 12 pt word leaves the line 12 pt high), so
    # once the label is text the line takes the height of the label's
    # symbol font alone; every other word stays in place.
    "unstr__simple": "an empty list item: LibreOffice leaves the paragraph mark out of the "
                     "line's height once the label is text, Word does not",
    "poi__delins": "an empty list item: LibreOffice leaves the paragraph mark out of the "
                   "line's height once the label is text, Word does not",
    # The level indents 644 twips with a hanging 360, so the first line, and
    # the label on it, starts 284 twips in from the right margin: there
    # LibreOffice draws the label once it is text.
    "poi__stress004": "right-to-left list items: LibreOffice draws the label at the margin, "
                      "not at the first line's indent",
    # Fixtures.
    "own_first_line_only": "a paragraph's own w:firstLine without w:left: LibreOffice drops "
                           "the level's left indent, which by the standard still applies",
    "style_clears_level_tab": "a style that numbers its paragraphs clears the level's tab "
                              "stop: LibreOffice still stops the label's tab there, Word, "
                              "whose style outranks the level, does not",
}
CONTAINERS = {W + name for name in ("tbl", "tr", "tc", "sdt", "sdtContent", "customXml")}


def part(package, name):
    try:
        return ET.fromstring(package.read(name))
    except (KeyError, ET.ParseError):
        return None


def val(element, path):
    found = element.find(path) if element is not None else None
    return found.get(W + "val") if found is not None else None


def story_paragraphs(parent):
    for child in parent:
        if child.tag == W + "p":
            yield child
        elif child.tag in CONTAINERS:
            yield from story_paragraphs(child)


def numbered_paragraphs(path):
    """Main-story paragraphs that show a list label, counted independently of
    the program under test: their own or their style's w:numId names a w:num."""
    with zipfile.ZipFile(path) as package:
        document = part(package, "word/document.xml")
        numbering = part(package, "word/numbering.xml")
        styles = part(package, "word/styles.xml")
    if document is None or numbering is None:
        return 0
    nums = {n.get(W + "numId") for n in numbering.findall(W + "num")}
    by_id, default = {}, None
    for style in styles.findall(W + "style") if styles is not None else []:
        by_id.setdefault(style.get(W + "styleId"), style)
        if style.get(W + "type", "paragraph") == "paragraph" and style.get(W + "default") in ("1", "true", "on"):
            default = default or style.get(W + "styleId")
    count = 0
    body = document.find(W + "body")
    for paragraph in story_paragraphs(body if body is not None else []):
        properties = paragraph.find(W + "pPr")
        num_id = val(properties, f"{W}numPr/{W}numId")
        style_id = val(properties, W + "pStyle")
        style = by_id.get(style_id if style_id in by_id else default)
        seen = 0
        while num_id is None and style is not None and seen < 32:
            num_id = val(style, f"{W}pPr/{W}numPr/{W}numId")
            style = by_id.get(val(style, W + "basedOn"))
            seen += 1
        if num_id not in (None, "0") and num_id in nums:
            count += 1
    return count


def convert(files, kind, outdir, profile):
    """One LibreOffice run converts a whole batch of files."""
    for start in range(0, len(files), 40):
        subprocess.run(
            ["soffice", "--headless", f"-env:UserInstallation=file://{profile}",
             "--convert-to", kind, "--outdir", outdir, *files[start:start + 40]],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900, check=False)


# LibreOffice prints a list bullet drawn from a symbol font (Symbol,
# Wingdings) as a Unicode look-alike, but the same glyph standing in the text
# as its private-use code point; such a glyph matches any one character.
SYMBOL_GLYPH = re.compile("[\uf000-\uf0ff]")
# It prints Word's "o" bullet (in Courier New) as a white bullet.
BULLET_STAND_INS = str.maketrans({"\u25e6": "o"})


def first_text_difference(before, after):
    """Index of the first character where the texts differ, or None."""
    before = before.translate(BULLET_STAND_INS)
    for at, (b, a) in enumerate(zip(before, after)):
        if b != a and not SYMBOL_GLYPH.fullmatch(a):
            return at
    return None if len(before) == len(after) else min(len(before), len(after))


def text_of(path):
    try:
        with open(path, encoding="utf-8-sig", errors="replace") as f:
            return re.sub(r"\s+", "", f.read())
    except OSError:
        return None


WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>')
# pdftotext splits a word where the PDF's text objects change, which depends
# on how runs are cut, not on where the letters stand: pieces of one line
# that touch are one word.
TOUCHING = 0.5


def words_of(pdf):
    """(page, text, x, y) of every word of a PDF, in reading order."""
    result = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=False)
    words = []
    for page, body in enumerate(result.stdout.split("<page ")[1:]):
        end = None
        for x, y, x_max, word in WORD.findall(body):
            x, y, x_max = float(x), float(y), float(x_max)
            if end is not None and words[-1][3] == y and 0 <= x - end < TOUCHING:
                words[-1] = (page, words[-1][1] + html.unescape(word), words[-1][2], y)
            else:
                words.append((page, html.unescape(word), x, y))
            end = x_max
    return words


def is_symbol_glyph(text):
    return all(SYMBOL_GLYPH.fullmatch(c) for c in text)


def has_picture_bullets(path):
    with zipfile.ZipFile(path) as package:
        numbering = part(package, "word/numbering.xml")
    return numbering is not None and numbering.find(f".//{W}lvlPicBulletId") is not None


def first_moved_word(before, after, picture_bullets=False):
    """Matches each word of `before` with a word of the same text on the same
    page of `after` within the tolerance, in any order (LibreOffice draws list
    labels at another place of the content stream than text). The box of a
    symbol-font glyph may stand up to three times the tolerance higher or
    lower: without the Symbol and Wingdings fonts its height is that of
    whichever stand-in font LibreOffice picks. A picture bullet is an image,
    no word, in the original's PDF and a '•' in the copy's, so in a document
    with picture bullets a new '•' is no moved word."""
    waiting = {}
    for word in after:
        waiting.setdefault((word[0], word[1]), []).append(word)
    for page, text, x, y in before:
        candidates = waiting.get((page, text), [])
        height = 3 * TOLERANCE if is_symbol_glyph(text) else TOLERANCE
        for index, (_, _, x2, y2) in enumerate(candidates):
            if abs(x - x2) <= TOLERANCE and abs(y - y2) <= height:
                del candidates[index]
                break
        else:
            near = min(candidates, key=lambda w: abs(w[2] - x) + abs(w[3] - y), default=None)
            where = f"({near[2]:.1f}, {near[3]:.1f})" if near else "nowhere"
            return f"page {page + 1}: '{text}' at ({x:.1f}, {y:.1f}) -> {where}"
    extra = [word for words in waiting.values() for word in words
             if not (picture_bullets and word[1] == "\u2022")]
    if extra:
        page, text, x, y = extra[0]
        return f"page {page + 1}: new word '{text}' at ({x:.1f}, {y:.1f})"
    return None


def judge(cli, documents, work):
    """Runs the step over the numbered ones of `documents` and compares
    LibreOffice's exports. Returns the numbered documents, the stems judged,
    the stems whose text export and whose word positions stayed, and failures."""
    numbered = [d for d in documents if numbered_paragraphs(d) > 0]
    os.makedirs(work)
    steps = os.path.join(work, "steps.json")
    with open(steps, "w", encoding="utf-8") as f:
        f.write('[{"type": "remove_automatic_numbering", "name": "移除自动编号"}]')
    out = os.path.join(work, "out")
    run = subprocess.run([cli, "run", "--steps", steps, "--output", out, "-j", "2", *numbered],
                         capture_output=True, text=True, check=False)
    if run.returncode != 0:
        print(run.stdout, run.stderr)

    pairs = []
    failures = []
    for document in numbered:
        stem = os.path.splitext(os.path.basename(document))[0]
        processed = os.path.join(out, stem + "_processed.docx")
        if not os.path.exists(processed):
            failures.append(f"{stem}: no output")
            continue
        left = numbered_paragraphs(processed)
        if left:
            failures.append(f"{stem}: {left} paragraphs still numbered")
        pairs.append((document, processed, stem))

    converted = os.path.join(work, "converted")
    profile = os.path.join(work, "profile")
    files = [p for pair in pairs for p in pair[:2]]
    convert(files, "txt:Text", converted, profile)
    convert(files, "pdf", converted, profile)

    text_equal, same_place = set(), set()
    for document, processed, stem in pairs:
        before = os.path.join(converted, stem)
        after = os.path.join(converted, stem + "_processed")
        note = f"  [LibreOffice departs from Word: {LIBREOFFICE_DEPARTS[stem]}]" \
            if stem in LIBREOFFICE_DEPARTS else ""
        text_before, text_after = text_of(before + ".txt"), text_of(after + ".txt")
        if text_before is None or text_after is None:
            print(f"TEXT DIFFERS  {stem}: no text export")
        elif (at := first_text_difference(text_before, text_after)) is None:
            text_equal.add(stem)
        else:
            start = max(0, at - 15)
            print(f"TEXT DIFFERS  {stem}: '{text_before[start:at + 15]}' vs "
                  f"'{text_after[start:at + 15]}'{note}")
        moved = first_moved_word(words_of(before + ".pdf"), words_of(after + ".pdf"),
                                 has_picture_bullets(document))
        if moved is None:
            same_place.add(stem)
        else:
            print(f"WORDS MOVED   {stem}: {moved}{note}")
    return numbered, [stem for _, _, stem in pairs], text_equal, same_place, failures


def share(passed, among):
    count = sum(1 for stem in among if stem in passed)
    return count, count / max(1, len(among))


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    cli, corpus = sys.argv[1], sys.argv[2]
    fixtures = sys.argv[3] if len(sys.argv) == 4 else None
    if not os.path.isdir(corpus):
        print(f"SKIP: no corpus at {corpus}")
        return 77
    for tool in ("soffice", "pdftotext"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed")
            return 77

    def docx_in(folder):
        return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".docx"))

    documents = docx_in(corpus)
    work = tempfile.mkdtemp(prefix="numbering_fidelity_")
    try:
        numbered, stems, text_equal, same_place, failures = judge(
            cli, documents, os.path.join(work, "corpus"))
        judged = [stem for stem in stems if stem not in LIBREOFFICE_DEPARTS]
        print(f"{len(numbered)} numbered documents of {len(documents)}")
        for name, passed in (("text export equal", text_equal),
                             (f"words within {TOLERANCE:g} pt", same_place)):
            count, ratio = share(passed, stems)
            kept, kept_ratio = share(passed, judged)
            print(f"{name}: {count}/{len(stems)} ({100 * ratio:.1f}%); without the documents "
                  f"where LibreOffice departs from Word {kept}/{len(judged)} ({100 * kept_ratio:.1f}%)")
        text_share, position_share = share(text_equal, judged)[1], share(same_place, judged)[1]
        met = text_share >= TEXT_SHARE and position_share >= POSITION_SHARE
        print(f"targets ({100 * TEXT_SHARE:g}% text, {100 * POSITION_SHARE:g}% positions): "
              f"{'met' if met else 'not met yet'}")
        ok = text_share >= TEXT_FLOOR and position_share >= POSITION_FLOOR

        if fixtures:
            # Each small document shows one construct; every one where
            # LibreOffice follows Word must pass.
            _, fixture_stems, fixture_text, fixture_place, fixture_failures = judge(
                cli, docx_in(fixtures), os.path.join(work, "fixtures"))
            failures += fixture_failures
            fixture_judged = [stem for stem in fixture_stems if stem not in LIBREOFFICE_DEPARTS]
            for name, passed in (("text export equal", fixture_text),
                                 (f"words within {TOLERANCE:g} pt", fixture_place)):
                count, _ = share(passed, fixture_judged)
                print(f"fixtures, {name}: {share(passed, fixture_stems)[0]}/{len(fixture_stems)}; "
                      f"without those where LibreOffice departs from Word "
                      f"{count}/{len(fixture_judged)}")
                ok = ok and count == len(fixture_judged)
        for failure in failures:
            print(f"FAIL {failure}")
        return 0 if ok and not failures else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
