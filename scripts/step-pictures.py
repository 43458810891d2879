#!/usr/bin/env python3
"""Draws the before and after pictures of the Chinese user guide: a small
Chinese contract, and what each step type makes of it, as LibreOffice
renders them (soffice to PDF, pdftoppm to PNG).

Usage: step-pictures.py VELLUMORA_CLI [FOLDER]   (default: docs/screenshots/steps)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
SERIF = "Noto Serif CJK SC"

CONTENT_TYPES = (
    DECLARATION +
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
    'officedocument.wordprocessingml.document.main+xml"/>'
    '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-'
    'officedocument.wordprocessingml.styles+xml"/>'
    '<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-'
    'officedocument.wordprocessingml.numbering+xml"/>'
    '</Types>')
PACKAGE_RELS = (
    DECLARATION +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
DOCUMENT_RELS = (
    DECLARATION +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/styles" Target="styles.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/numbering" Target="numbering.xml"/></Relationships>')


def heading_style(level, size):
    return (f'<w:style w:type="paragraph" w:styleId="Heading{level}">'
            f'<w:name w:val="heading {level}"/><w:basedOn w:val="Normal"/>'
            f'<w:pPr><w:spacing w:before="120" w:after="60"/><w:outlineLvl w:val="{level - 1}"/>'
            f'</w:pPr><w:rPr><w:b/><w:color w:val="1F3864"/><w:sz w:val="{size}"/></w:rPr>'
            '</w:style>')


STYLES = (
    DECLARATION + f'<w:styles xmlns:w="{W}">'
    '<w:docDefaults><w:rPrDefault><w:rPr>'
    f'<w:rFonts w:ascii="{SERIF}" w:hAnsi="{SERIF}" w:eastAsia="{SERIF}"/>'
    '<w:sz w:val="22"/><w:lang w:eastAsia="zh-CN"/></w:rPr></w:rPrDefault>'
    '<w:pPrDefault><w:pPr><w:spacing w:after="60"/></w:pPr></w:pPrDefault></w:docDefaults>'
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
    '</w:style>' + heading_style(1, 30) + heading_style(2, 26) + '</w:styles>')
NUMBERING = (
    DECLARATION + f'<w:numbering xmlns:w="{W}"><w:abstractNum w:abstractNumId="0">'
    '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>'
    '<w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>'
    '<w:pPr><w:ind w:left="420" w:hanging="420"/></w:pPr></w:lvl></w:abstractNum>'
    '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')


def paragraph(text, style=None, numbered=False):
    properties = ""
    if style:
        properties += f'<w:pStyle w:val="{style}"/>'
    if numbered:
        properties += '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>'
    return (f'<w:p><w:pPr>{properties}</w:pPr><w:r><w:t xml:space="preserve">{text}</w:t></w:r>'
            '</w:p>')


# A small page, so that the picture shows the text alone.
BODY = "".join([
    paragraph("第一章 总则", "Heading1"),
    paragraph("本合同于2024年5月8日签订，甲方与乙方就以下事项达成一致："),
    paragraph("甲方按时支付费用。", numbered=True),
    paragraph("乙方按期交付成果。", numbered=True),
    paragraph("第二章 合同期限"),
    paragraph("合同自2024年6月1日起生效，总则的约定适用于全部条款。"),
]) + ('<w:sectPr><w:pgSz w:w="8400" w:h="3300"/>'
      '<w:pgMar w:top="360" w:right="400" w:bottom="200" w:left="400" w:header="0" '
      'w:footer="0" w:gutter="0"/></w:sectPr>')
DOCUMENT = DECLARATION + f'<w:document xmlns:w="{W}" xmlns:r="{R}"><w:body>{BODY}</w:body></w:document>'

# The picture's name and the one step it shows.
STEPS = [
    ("heading-to-text", {"type": "heading_to_text", "name": "标题转正文"}),
    ("remove-numbering", {"type": "remove_automatic_numbering", "name": "移除自动编号"}),
    ("set-font", {"type": "set_font", "name": "设置字体为 黑体", "font": "黑体"}),
    ("regex-heading", {"type": "regex_heading", "name": "正则匹配标题",
                       "rules": [["^第[一二三四五六七八九十]+章", "1", "章标题"]]}),
    ("regex-replace", {"type": "regex_replace", "name": "正则查找与替换",
                       "rules": [["(\\d+)年(\\d+)月(\\d+)日", "\\1-\\2-\\3", "日期"]]}),
    ("string-style", {"type": "regex_string_style", "name": "正则匹配字符串样式",
                      "rules": [["总则", "", "", "红色", True, False, True, "黄色", ""]]}),
]


def write_sample(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PACKAGE_RELS),
                           ("word/_rels/document.xml.rels", DOCUMENT_RELS),
                           ("word/document.xml", DOCUMENT), ("word/styles.xml", STYLES),
                           ("word/numbering.xml", NUMBERING)]:
            info = zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0))
            z.writestr(info, text.encode("utf-8"), zipfile.ZIP_DEFLATED)


def render(document, picture, work):
    subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/lo", "--headless",
                    "--convert-to", "pdf", "--outdir", work, document],
                   check=True, capture_output=True)
    pdf = os.path.join(work, os.path.splitext(os.path.basename(document))[0] + ".pdf")
    subprocess.run(["pdftoppm", "-png", "-r", "110", "-singlefile", pdf,
                    os.path.splitext(picture)[0]], check=True)


def main():
    cli = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "docs", "screenshots", "steps")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        sample = os.path.join(work, "合同.docx")
        write_sample(sample)
        render(sample, os.path.join(folder, "before.png"), work)
        for name, step in STEPS:
            steps = os.path.join(work, name + ".json")
            with open(steps, "w", encoding="utf-8") as f:
                json.dump([step], f, ensure_ascii=False)
            out = os.path.join(work, name)
            subprocess.run([cli, "run", "--steps", steps, "--output", out, sample], check=True,
                           capture_output=True)
            processed = os.path.join(work, name + ".docx")
            shutil.move(os.path.join(out, "合同_processed.docx"), processed)
            render(processed, os.path.join(folder, name + ".png"), work)


if __name__ == "__main__":
    main()
