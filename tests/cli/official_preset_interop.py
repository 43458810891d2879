#!/usr/bin/env python3
"""The official-document preset as LibreOffice shows it.

Runs `vellumora-cli run --preset "公文格式 (GB/T 9704-2012)"` over a report
built here and three public corpus documents, converts the outputs to PDF
and text with LibreOffice and checks: A4 pages with margins of 37, 35, 28 and
26 mm (within 0.5 mm), body lines 28 pt apart, first lines indented by two
characters of 16 pt, the title and headings in their fonts, Chinese body text
in the Chinese font and digits and letters in the Latin font, and the text
unchanged but for its punctuation. A string style of the size "五号" shows at
10.5 pt.

LibreOffice finds none of the Chinese fonts here, so a fontconfig file maps
each to an installed font of its own name, by which the PDF tells them apart.

Usage: official_preset_interop.py VELLUMORA_CLI SHARED_DIR
Exits 77 (skipped) when soffice, pdftotext or pdftohtml is missing.
"""

import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

PRESET = "公文格式 (GB/T 9704-2012)"
# Public documents whose body is paragraphs of their own: Word's line grid
# (w:docGrid of type "lines"), which LibreOffice snaps exact line spacing
# to, and layout in tables and columns would measure something else.
CORPUS = ["docx4j__Docx4j_GettingStarted.docx", "oxpt__HC031-Complicated-Document.docx",
          "docx4j__toc.docx"]
MM = 72 / 25.4
PAGE = (210 * MM, 297 * MM)
MARGINS = {"top": 37 * MM, "bottom": 35 * MM, "left": 28 * MM, "right": 26 * MM}
TOLERANCE = 0.5 * MM
BODY_SIZE = 16.0
LINE_PITCH = 28.0

# Each font the preset names, and the installed font it stands for here.
FONTS = {
    "黑体": "Noto Sans CJK SC",
    "楷体": "WenQuanYi Micro Hei",
    "宋体": "WenQuanYi Micro Hei Mono",
    "仿宋": "Noto Serif CJK SC",
    "Times New Roman": "DejaVu Serif",
}
# The names the PDF gives them.
PDF_FONTS = {
    "黑体": "NotoSansCJKjp",
    "楷体": "WenQuanYiMicroHei",
    "宋体": "WenQuanYiMicroHeiMono",
    "仿宋": "NotoSerifCJKjp",
    "Times New Roman": "DejaVuSerif",
}

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"

TITLE = "关于开展2026年度安全生产检查工作的通知"
BODY = ("为贯彻落实GB/T 9704-2012的要求,进一步加强安全生产管理,经研究决定,于2026年3月15日至"
        "4月30日开展年度检查.检查范围包括各部门,各单位;检查结果将于12:30前报送至"
        "anquan@example.com,详见https://www.example.com/notice.html.预算共1,250.5万元,"
        "其中设备投入占35.5%?请各单位认真对待!")
REPORT = [
    (TITLE, None),
    ("一、总体要求", "Heading1"),
    (BODY, None),
    ("(一)工作目标", "Heading2"),
    (BODY, None),
    ("1.检查内容", "Heading3"),
    (BODY, None),
    ("(1)重点环节", "Heading4"),
] + [(BODY, None)] * 8


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(77)


def docx(path, paragraphs, styles_xml, section):
    """A minimal package: the paragraphs as (text, style id, run properties)."""
    body = ""
    for text, style, run_properties in paragraphs:
        p_pr = f'<w:pPr><w:pStyle w:val="{style}"/></w:pPr>' if style else ""
        r_pr = f"<w:rPr>{run_properties}</w:rPr>" if run_properties else ""
        body += f'<w:p>{p_pr}<w:r>{r_pr}<w:t xml:space="preserve">{text}</w:t></w:r></w:p>'
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
            '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
            '</Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
            '</Relationships>',
        "word/_rels/document.xml.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
            '</Relationships>',
        "word/styles.xml":
            f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles xmlns:w="{W}">'
            f"{styles_xml}</w:styles>",
        "word/document.xml":
            f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="{W}">'
            f"<w:body>{body}{section}</w:body></w:document>",
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, content in parts.items():
            package.writestr(name, content)


def write_report(path):
    """A report as a user would bring it: Word's heading styles, Calibri,
    12 pt, Letter paper with Word's margins, half-width punctuation."""
    styles = ('<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
              '<w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="等线"/>'
              '<w:sz w:val="24"/></w:rPr></w:style>')
    for level in range(1, 5):
        styles += (f'<w:style w:type="paragraph" w:styleId="Heading{level}">'
                   f'<w:name w:val="heading {level}"/><w:basedOn w:val="Normal"/>'
                   f'<w:pPr><w:outlineLvl w:val="{level - 1}"/></w:pPr>'
                   f'<w:rPr><w:b/><w:sz w:val="{36 - 4 * level}"/></w:rPr></w:style>')
    section = ('<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1800" '
               'w:bottom="1440" w:left="1800" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>')
    docx(path, [(text, style, "") for text, style in REPORT], styles, section)


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, check=False, **kwargs)


def convert(documents, kind, outdir, profile, environment):
    outdir.mkdir(parents=True, exist_ok=True)
    run(["soffice", "--headless", f"-env:UserInstallation=file://{profile}",
         "--convert-to", kind, "--outdir", str(outdir), *map(str, documents)],
        env=environment, timeout=900)


def lines_of(pdf):
    """Each page's size and text lines as (xMin, yMin, xMax, yMax, text)."""
    out = run(["pdftotext", "-bbox-layout", str(pdf), "-"]).stdout
    root = ElementTree.fromstring(re.sub(r'xmlns="[^"]+"', "", out, count=1))
    pages = []
    for page in root.iter("page"):
        lines = []
        for line in page.iter("line"):
            text = "".join(word.text or "" for word in line.iter("word"))
            lines.append(tuple(float(line.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")) + (text,))
        pages.append(((float(page.get("width")), float(page.get("height"))), lines))
    return pages


def words_of(pdf):
    out = run(["pdftotext", "-bbox", str(pdf), "-"]).stdout
    return [(float(m.group(1)), float(m.group(3)), m.group(5)) for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out)]


def font_runs(pdf):
    """The text pieces of the PDF with the name of the font each is drawn in."""
    out = run(["pdftohtml", "-xml", "-i", "-stdout", "-zoom", "1", str(pdf)]).stdout
    fonts = {m.group(1): m.group(2).split("+", 1)[-1]
             for m in re.finditer(r'<fontspec id="(\d+)" size="\d+" family="([^"]+)"', out)}
    return [(fonts[m.group(1)], re.sub(r"<[^>]+>", "", m.group(2)))
            for m in re.finditer(r'<text [^>]*font="(\d+)"[^>]*>(.*?)</text>', out)]


def font_of(runs, text):
    """The PDF fonts in which the pieces holding `text` are drawn."""
    return {font for font, piece in runs if text in piece}


def near(value, expected, tolerance):
    return abs(value - expected) <= tolerance


def check_pages(name, pages, failures, with_headers=True):
    for number, ((width, height), _) in enumerate(pages, 1):
        if not (near(width, PAGE[0], TOLERANCE) and near(height, PAGE[1], TOLERANCE)):
            failures.append(f"{name}: page {number} is {width:.1f} x {height:.1f} pt, not A4")
    text_lines = [line for _, lines in pages for line in lines if len(line[4]) > 1]
    if not text_lines:
        failures.append(f"{name}: LibreOffice shows no text")
        return
    # The text area's edges: most lines begin at the left margin and
    # justified ones end at the right.
    def most_common(values):
        return collections.Counter(round(v, 1) for v in values).most_common(1)[0][0]
    left = most_common(line[0] for line in text_lines)
    area = {"left": left, "right": PAGE[0] - most_common(line[2] for line in text_lines)}
    # Headers and footers stand beyond the top and bottom margins, so those
    # are measured on the report, which has none.
    for side, at in area.items():
        if not near(at, MARGINS[side], TOLERANCE):
            failures.append(f"{name}: the {side} margin is {at / MM:.2f} mm")
    if not with_headers:
        # LibreOffice puts a line's glyphs at the foot of its 28 pt: the
        # first line of a page ends 28 pt below the top margin, and the last
        # of a full page within the 28 pt above the bottom margin.
        top = most_common(min(line[3] for line in lines) - LINE_PITCH for _, lines in pages if lines)
        if not near(top, MARGINS["top"], TOLERANCE):
            failures.append(f"{name}: the top margin is {top / MM:.2f} mm")
        bottom = PAGE[1] - MARGINS["bottom"]
        for number, (_, lines) in enumerate(pages[:-1], 1):
            last = max(line[3] for line in lines)
            if not bottom - LINE_PITCH - TOLERANCE <= last <= bottom + TOLERANCE:
                failures.append(f"{name}: page {number} ends {(PAGE[1] - last) / MM:.2f} mm above the edge")
    # Consecutive lines of a page, the same paragraph or the next: 28 pt.
    gaps = collections.Counter()
    for _, lines in pages:
        body = sorted((line for line in lines if len(line[4]) > 1), key=lambda l: l[1])
        for above, below in zip(body, body[1:]):
            gaps[round(below[1] - above[1], 1)] += 1
    if not gaps:
        failures.append(f"{name}: no page holds two lines of text")
        return
    pitch, count = gaps.most_common(1)[0]
    if not near(pitch, LINE_PITCH, 0.1):
        failures.append(f"{name}: body lines stand {pitch} pt apart ({count} times), not 28")
    # A first line starts two characters of the body size in from the others.
    indents = collections.Counter(round(line[0] - left, 1) for line in text_lines if line[0] > left + 1)
    indent, _ = indents.most_common(1)[0] if indents else (0, 0)
    if not near(indent, 2 * BODY_SIZE, 0.5):
        failures.append(f"{name}: first lines are indented by {indent} pt, not {2 * BODY_SIZE}")


def check_report_fonts(pdf, failures):
    runs = font_runs(pdf)
    expected = [
        ("的通知", "宋体", "the title"),
        ("总体要求", "黑体", "the level-1 heading"),
        ("工作目标", "楷体", "the level-2 heading"),
        ("检查内容", "仿宋", "the level-3 heading"),
        ("进一步加强", "仿宋", "Chinese body text"),
        ("GB/T", "Times New Roman", "Latin letters in the body"),
        ("9704-2012", "Times New Roman", "digits in the body"),
    ]
    for text, font, what in expected:
        found = font_of(runs, text)
        if found != {PDF_FONTS[font]}:
            failures.append(f"report: {what} ('{text}') is drawn in {sorted(found)}, not {font}")
    # Chinese characters are square: six of them at 16 pt are 96 pt wide.
    widths = {w[2]: w[1] - w[0] for w in words_of(pdf)}
    heading = widths.get("一、总体要求", 0)
    if not near(heading / 6, BODY_SIZE, 0.2):
        failures.append(f"report: the level-1 heading is {heading / 6:.2f} pt a character, not 16")


def check_named_size(cli, work, profile, environment, failures):
    """A string style of the size 五号 shows at 10.5 pt: four Chinese
    characters, each a square, are 42 pt wide."""
    styles = '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
    docx(work / "sizes.docx", [("正文 五号文字 正文", None, "")], styles, "")
    steps = work / "sizes.json"
    steps.write_text(json.dumps([{"type": "regex_string_style", "name": "正则匹配字符串样式",
                                  "rules": [["五号文字", "", "五号", "黑色", False, False, False,
                                             "无", ""]]}], ensure_ascii=False), encoding="utf-8")
    result = run([cli, "run", "--steps", str(steps), "--output", str(work / "sizes"),
                  str(work / "sizes.docx")])
    if result.returncode != 0:
        failures.append("sizes: the run failed: " + result.stdout[-500:])
        return
    convert([work / "sizes" / "sizes_processed.docx"], "pdf", work / "sizes", profile, environment)
    widths = {w[2]: w[1] - w[0] for w in words_of(work / "sizes" / "sizes_processed.pdf")}
    if "五号文字" not in widths or not near(widths["五号文字"], 4 * 10.5, 0.3):
        failures.append(f"sizes: 五号 shows {widths.get('五号文字', 0) / 4:.2f} pt a character, not 10.5")


PUNCTUATION = re.compile(r"[\s,.:;?!()'\"，。：；？！（）“”‘’…、]")


def bare(text):
    """The text without punctuation and blanks, all the rules may change."""
    return PUNCTUATION.sub("", text)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    cli, shared = sys.argv[1], Path(sys.argv[2])
    for tool in ("soffice", "pdftotext", "pdftohtml"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    corpus = [shared / "corpus" / "public" / name for name in CORPUS]
    missing = [str(path) for path in corpus if not path.exists()]
    if missing:
        skip(f"the shared corpus is not present (looked for {missing[0]})")

    with tempfile.TemporaryDirectory() as work_name:
        work = Path(work_name)
        profile = work / "profile"
        fonts_conf = work / "fonts.conf"
        fonts_conf.write_text(
            '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
            '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>' + "".join(
                f'<match target="pattern"><test name="family"><string>{name}</string></test>'
                f'<edit name="family" mode="assign" binding="strong"><string>{font}</string></edit></match>'
                for name, font in FONTS.items()) + "</fontconfig>", encoding="utf-8")
        environment = dict(os.environ, FONTCONFIG_FILE=str(fonts_conf))
        report = work / "report.docx"
        write_report(report)
        inputs = [report] + corpus
        out = work / "out"
        result = run([cli, "run", "--preset", PRESET, "--output", str(out), *map(str, inputs)])
        if result.returncode != 0:
            print(result.stdout)
            print("FAIL: the preset did not run over every document")
            return 1
        outputs = [out / (path.stem + "_processed.docx") for path in inputs]
        convert(outputs, "pdf", work / "pdf", profile, environment)
        convert(inputs, "txt:Text (encoded):UTF8", work / "txt" / "in", profile, environment)
        convert(outputs, "txt:Text (encoded):UTF8", work / "txt" / "out", profile, environment)

        failures = []
        for source, output in zip(inputs, outputs):
            name = source.stem
            pdf = work / "pdf" / (output.stem + ".pdf")
            before = work / "txt" / "in" / (source.stem + ".txt")
            after = work / "txt" / "out" / (output.stem + ".txt")
            if not (pdf.exists() and before.exists() and after.exists()):
                failures.append(f"{name}: LibreOffice could not convert it")
                continue
            check_pages(name, lines_of(pdf), failures, with_headers=source != report)
            if bare(before.read_text(encoding="utf-8")) != bare(after.read_text(encoding="utf-8")):
                failures.append(f"{name}: more than the punctuation of the text changed")
            print(f"{name}: checked")
        check_report_fonts(work / "pdf" / "report_processed.pdf", failures)
        check_named_size(cli, work, profile, environment, failures)
        for failure in failures:
            print(f"FAIL: {failure}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
