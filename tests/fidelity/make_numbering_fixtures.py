#!/usr/bin/env python3
"""Writes the small documents in numbering/ that numbering_fidelity.py runs
beside the corpus: one list construct each, where LibreOffice's rendering of
a processed copy once departed from the original's.

Usage: make_numbering_fixtures.py [FOLDER]   (default: numbering/ beside this file)
The output is deterministic, so the committed files change only with this script.
"""

import os
import struct
import sys
import zipfile
import zlib

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def png(size=8, rgb=(200, 0, 0)):
    """A square of one colour, the picture of a picture bullet."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(rgb) * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


STYLES_HEAD = (
    '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Liberation Serif" '
    'w:hAnsi="Liberation Serif" w:eastAsia="Noto Sans CJK SC"/><w:sz w:val="24"/>'
    '</w:rPr></w:rPrDefault></w:docDefaults>'
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
    '</w:style>')


def lvl(ilvl, fmt, text, extra="", left=720, hanging=360):
    indent = f'<w:pPr><w:ind w:left="{left}" w:hanging="{hanging}"/></w:pPr>' if left is not None else ""
    return (f'<w:lvl w:ilvl="{ilvl}"><w:start w:val="1"/><w:numFmt w:val="{fmt}"/>'
            f'<w:lvlText w:val="{text}"/><w:lvlJc w:val="left"/>{extra}{indent}</w:lvl>')


def numbering(*lists, head=""):
    """Lists 1, 2... each of the levels given for it."""
    definitions = "".join(f'<w:abstractNum w:abstractNumId="{i}">{levels}</w:abstractNum>'
                          for i, levels in enumerate(lists))
    nums = "".join(f'<w:num w:numId="{i + 1}"><w:abstractNumId w:val="{i}"/></w:num>'
                   for i in range(len(lists)))
    return (f'<w:numbering xmlns:w="{W}" xmlns:v="urn:schemas-microsoft-com:vml" '
            f'xmlns:r="{R}">{head}{definitions}{nums}</w:numbering>')


def item(text, properties="", mark=""):
    mark = f"<w:rPr>{mark}</w:rPr>" if mark else ""
    return (f'<w:p><w:pPr>{properties}{mark}</w:pPr><w:r><w:t xml:space="preserve">{text}'
            '</w:t></w:r></w:p>')


def numbered(text, extra="", mark=""):
    return item(text, '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>' + extra, mark)


def styled(text, style, extra=""):
    return item(text, f'<w:pStyle w:val="{style}"/>' + extra)


PLAIN = item("Text before the list, a plain paragraph at the margin.")
WORDS = "An item long enough to wrap onto a second line, so that the hanging indent of the list shows on the page."

FIXTURES = {
    # Numbering from a paragraph style whose own w:ind gives the indentation.
    "style_numbering_style_indent": dict(
        styles='<w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/>'
               '<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr>'
               '<w:ind w:left="1080" w:hanging="360"/></w:pPr></w:style>',
        numbering=numbering(lvl(0, "bullet", "\u2022", left=720, hanging=360)),
        body=PLAIN + styled("First bullet. " + WORDS, "ListBullet")
        + styled("Second bullet.", "ListBullet") + PLAIN),
    # Numbering from a paragraph style, the indentation from its level.
    "style_numbering_level_indent": dict(
        styles='<w:style w:type="paragraph" w:styleId="ListNumber"><w:name w:val="List Number"/>'
               '<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr>'
               '</w:style>',
        numbering=numbering(lvl(0, "decimal", "%1.", '<w:pStyle w:val="ListNumber"/>',
                                left=1440, hanging=720)),
        body=PLAIN + styled("First item. " + WORDS, "ListNumber")
        + styled("Second item.", "ListNumber") + PLAIN),
    # Numbering from a style based on one with a first-line indent, which
    # the level's hanging indent beats.
    "style_numbering_base_first_line": dict(
        styles='<w:style w:type="paragraph" w:styleId="Body"><w:name w:val="Body"/>'
               '<w:basedOn w:val="Normal"/><w:pPr><w:ind w:firstLine="720"/></w:pPr></w:style>'
               '<w:style w:type="paragraph" w:styleId="ListNumber"><w:name w:val="List Number"/>'
               '<w:basedOn w:val="Body"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr>'
               '</w:style>',
        numbering=numbering(lvl(0, "decimal", "%1.", left=1080, hanging=360)),
        body=PLAIN + styled("First item. " + WORDS, "ListNumber") + styled("Body text.", "Body")),
    # A style that clears the level's tab stop: the label's tab went to the
    # next default stop, not to the cleared one.
    "style_clears_level_tab": dict(
        styles='<w:style w:type="paragraph" w:styleId="ListNumber"><w:name w:val="List Number"/>'
               '<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr>'
               '<w:tabs><w:tab w:val="clear" w:pos="540"/></w:tabs></w:pPr></w:style>',
        numbering=numbering(lvl(0, "decimal", "%1.",
                                '<w:pPr><w:tabs><w:tab w:val="num" w:pos="540"/></w:tabs>'
                                '<w:ind w:left="1080" w:hanging="1080"/></w:pPr>', left=None)),
        body=PLAIN + styled("First item.", "ListNumber") + styled("Second item.", "ListNumber")),
    # The paragraph's own w:ind sets only the hanging or the first-line
    # indent; the level's left indent still applies.
    "own_hanging_only": dict(
        numbering=numbering(lvl(0, "decimal", "%1.", left=1440, hanging=360)),
        body=PLAIN + numbered("First item. " + WORDS, '<w:ind w:hanging="720"/>')
        + numbered("Second item.", '<w:ind w:hanging="0"/>')),
    "own_first_line_only": dict(
        numbering=numbering(lvl(0, "decimal", "%1.", left=1440, hanging=360)),
        body=PLAIN + numbered("First item. " + WORDS, '<w:ind w:firstLine="360"/>')),
    # A picture bullet, written as "•".
    "picture_bullet": dict(
        numbering=numbering(
            lvl(0, "bullet", "\uf0b7", '<w:lvlPicBulletId w:val="0"/>'
                '<w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol" w:hint="default"/></w:rPr>'),
            head='<w:numPicBullet w:numPicBulletId="0"><w:pict><v:shape id="_x0000_i1025" '
                 'style="width:6pt;height:6pt" type="#_x0000_t75"><v:imagedata r:id="rId1" '
                 'o:title="" xmlns:o="urn:schemas-microsoft-com:office:office"/></v:shape>'
                 '</w:pict></w:numPicBullet>'),
        numbering_rels=[("rId1", "http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/image", "media/bullet.png")],
        media={"word/media/bullet.png": png()},
        body=PLAIN + numbered("First bullet. " + WORDS) + numbered("Second bullet.")),
    # Labels followed by nothing and by a blank instead of a tab.
    "suffix_nothing_and_space": dict(
        numbering=numbering(lvl(0, "decimal", "(%1)", '<w:suff w:val="nothing"/>')
                            + lvl(1, "lowerLetter", "%2)", '<w:suff w:val="space"/>',
                                  left=1440, hanging=360)),
        body=PLAIN + numbered("Nothing after the label. " + WORDS)
        + item("Space after the label. " + WORDS,
               '<w:numPr><w:ilvl w:val="1"/><w:numId w:val="1"/></w:numPr>')
        + numbered("Nothing again.")),
    # Paragraph marks underlined and bold: Word formats the label like the
    # mark, LibreOffice draws a bullet without it.
    "marked_paragraph_marks": dict(
        numbering=numbering(lvl(0, "decimal", "%1."), lvl(0, "bullet", "\u2022")),
        body=PLAIN + numbered("Underlined mark.", mark='<w:u w:val="single"/>')
        + numbered("Bold mark.", mark="<w:b/>")
        + item("Bullet, underlined and bold mark.",
               '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr>',
               '<w:b/><w:u w:val="single"/>')),
}


def relationships(entries):
    rels = "".join(f'<Relationship Id="{i}" Type="{t}" Target="{target}"/>'
                   for i, t, target in entries)
    return (DECLARATION + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
            f'relationships">{rels}</Relationships>')


def write(path, fixture):
    main = "application/vnd.openxmlformats-officedocument.wordprocessingml"
    doc_rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    parts = {
        "[Content_Types].xml": DECLARATION
        + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
        '<Default Extension="png" ContentType="image/png"/>'
        f'<Override PartName="/word/document.xml" ContentType="{main}.document.main+xml"/>'
        f'<Override PartName="/word/styles.xml" ContentType="{main}.styles+xml"/>'
        f'<Override PartName="/word/numbering.xml" ContentType="{main}.numbering+xml"/></Types>',
        "_rels/.rels": relationships([("rId1", doc_rels + "officeDocument", "word/document.xml")]),
        "word/_rels/document.xml.rels": relationships(
            [("rId1", doc_rels + "styles", "styles.xml"),
             ("rId2", doc_rels + "numbering", "numbering.xml")]),
        "word/document.xml": DECLARATION + f'<w:document xmlns:w="{W}"><w:body>{fixture["body"]}'
        '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" '
        'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
        '</w:body></w:document>',
        "word/styles.xml": DECLARATION + f'<w:styles xmlns:w="{W}">{STYLES_HEAD}'
        f'{fixture.get("styles", "")}</w:styles>',
        "word/numbering.xml": DECLARATION + fixture["numbering"],
    }
    if "numbering_rels" in fixture:
        parts["word/_rels/numbering.xml.rels"] = relationships(fixture["numbering_rels"])
    parts.update(fixture.get("media", {}))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(info, data.encode() if isinstance(data, str) else data)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "numbering")
    os.makedirs(folder, exist_ok=True)
    for name, fixture in FIXTURES.items():
        write(os.path.join(folder, name + ".docx"), fixture)
    return 0


if __name__ == "__main__":
    sys.exit(main())
