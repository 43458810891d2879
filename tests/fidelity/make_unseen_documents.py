#!/usr/bin/env python3
"""Writes small documents of the kinds Word and WPS make that the public
corpus lacks: Chinese official documents, list overrides and legal
numbering, text boxes, nested tables, fields, content controls, notes and
comments, headers per section, tracked changes of every kind, East-Asian
layout, hidden text, symbols and characters outside the BMP.

Usage: make_unseen_documents.py FOLDER
The output is deterministic.
"""

import os
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NAMESPACES = (
    f'xmlns:w="{W}" xmlns:r="{R}" '
    'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
    'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="w14"')
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
MAIN = "application/vnd.openxmlformats-officedocument.wordprocessingml"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
AUTHOR = 'w:author="审阅人" w:date="2024-01-01T00:00:00Z"'


def t(text):
    return f'<w:t xml:space="preserve">{text}</w:t>'


def r(text, props=""):
    props = f"<w:rPr>{props}</w:rPr>" if props else ""
    return f"<w:r>{props}{t(text)}</w:r>"


def p(content, props=""):
    """A paragraph; plain text becomes one run."""
    if not content.startswith("<"):
        content = r(content)
    props = f"<w:pPr>{props}</w:pPr>" if props else ""
    return f"<w:p>{props}{content}</w:p>"


def num(num_id, ilvl=0):
    return f'<w:numPr><w:ilvl w:val="{ilvl}"/><w:numId w:val="{num_id}"/></w:numPr>'


def lvl(ilvl, fmt, text, start=1, extra=""):
    return (f'<w:lvl w:ilvl="{ilvl}"><w:start w:val="{start}"/><w:numFmt w:val="{fmt}"/>{extra}'
            f'<w:lvlText w:val="{text}"/><w:lvlJc w:val="left"/>'
            f'<w:pPr><w:ind w:left="{720 + 420 * ilvl}" w:hanging="420"/></w:pPr></w:lvl>')


def cell(content, width=3000):
    return f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr>{content}</w:tc>'


def table(rows, row_props=""):
    grid = "".join('<w:gridCol w:w="3000"/>' for _ in rows[0])
    body = "".join(f"<w:tr>{row_props}{''.join(cell(c) for c in row)}</w:tr>" for row in rows)
    return (f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblBorders>'
            f'<w:top w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/>'
            f'<w:insideH w:val="single" w:sz="4"/></w:tblBorders></w:tblPr>'
            f"<w:tblGrid>{grid}</w:tblGrid>{body}</w:tbl>")


def field(instruction, shown, props=""):
    """A complex field: begin, instruction, separate, result, end."""
    return (f'<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
            f'<w:r><w:instrText xml:space="preserve"> {instruction} </w:instrText></w:r>'
            f'<w:r><w:fldChar w:fldCharType="separate"/></w:r>{r(shown, props)}'
            f'<w:r><w:fldChar w:fldCharType="end"/></w:r>')


def inserted(rid, text):
    return f'<w:ins w:id="{rid}" {AUTHOR}>{r(text)}</w:ins>'


def deleted(rid, text):
    return f'<w:del w:id="{rid}" {AUTHOR}><w:r><w:delText xml:space="preserve">{text}</w:delText></w:r></w:del>'


HEADINGS = "".join(
    f'<w:style w:type="paragraph" w:styleId="Heading{i}"><w:name w:val="heading {i}"/>'
    f'<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:keepNext/>'
    f'<w:outlineLvl w:val="{i - 1}"/></w:pPr><w:rPr><w:b/><w:sz w:val="{36 - 4 * i}"/></w:rPr>'
    "</w:style>" for i in (1, 2, 3))
STYLES = (
    '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" '
    'w:hAnsi="Times New Roman" w:eastAsia="宋体" w:cs="Times New Roman"/>'
    '<w:kern w:val="2"/><w:sz w:val="24"/><w:lang w:val="en-US" w:eastAsia="zh-CN"/></w:rPr>'
    '</w:rPrDefault><w:pPrDefault/></w:docDefaults>'
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
    '<w:pPr><w:widowControl w:val="0"/><w:jc w:val="both"/></w:pPr></w:style>'
    '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">'
    '<w:name w:val="Default Paragraph Font"/></w:style>'
    '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>'
    '<w:pPr><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr>'
    '<w:rPr><w:rFonts w:eastAsia="方正小标宋简体"/><w:sz w:val="44"/></w:rPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="List"><w:name w:val="List Paragraph"/>'
    '<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr></w:style>'
    '<w:style w:type="paragraph" w:styleId="TOC1"><w:name w:val="toc 1"/><w:basedOn w:val="Normal"/>'
    '<w:next w:val="Normal"/></w:style>'
    '<w:style w:type="paragraph" w:styleId="Heading1List"><w:name w:val="Numbered Heading"/>'
    '<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="6"/></w:numPr><w:outlineLvl w:val="0"/></w:pPr></w:style>'
    '<w:style w:type="numbering" w:styleId="LegalList"><w:name w:val="Legal List"/>'
    '<w:pPr><w:numPr><w:numId w:val="7"/></w:numPr></w:pPr></w:style>'
    '<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/>'
    '<w:rPr><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr></w:style>'
    + HEADINGS)


OFFICIAL = (
    p(r("××市人民政府办公室文件", '<w:rFonts w:eastAsia="方正小标宋简体"/><w:color w:val="FF0000"/>'
        '<w:spacing w:val="-20"/><w:w w:val="80"/><w:sz w:val="100"/>'),
      '<w:jc w:val="center"/><w:spacing w:line="1600" w:lineRule="exact"/>')
    + p("×政办发〔2024〕12号", '<w:jc w:val="center"/>')
    + p("", '<w:pBdr><w:bottom w:val="single" w:sz="18" w:color="FF0000"/></w:pBdr>')
    + p(r("关于印发《××市数据管理办法》的通知", '<w:rFonts w:eastAsia="方正小标宋简体"/><w:sz w:val="44"/>'),
        '<w:pStyle w:val="Title"/>')
    + p("各区县人民政府，市政府各部门：")
    + p("现将《××市数据管理办法》印发给你们，请认真贯彻执行。", '<w:ind w:firstLineChars="200" w:firstLine="640"/>')
    + p(r("一、总体要求", '<w:rFonts w:eastAsia="黑体"/>'), '<w:outlineLvl w:val="0"/>')
    + p(r("（一）指导思想", '<w:rFonts w:eastAsia="楷体_GB2312"/>'), '<w:outlineLvl w:val="1"/>')
    + p("1. 坚持统筹规划。各单位要在2024年底前完成。")
    + p("（1）明确职责分工；（2）强化考核。")
    + p("二、工作措施", '<w:outlineLvl w:val="0"/>')
    + p("附件：1. 数据目录清单", '<w:ind w:left="1600" w:hanging="960"/>')
    + p("　　　2. 责任分工表")
    + p("××市人民政府办公室", '<w:jc w:val="right"/>')
    + p("2024年3月1日", '<w:jc w:val="right"/>')
    + table([[p("抄送：市委办公室，市人大常委会办公室。")], [p("××市人民政府办公室　　2024年3月1日印发")]])
)

FOOTER_PAGE = ('<w:ftr {ns}>' + p(r("— ") + field("PAGE", "1") + r(" —"), '<w:jc w:val="center"/>')
               + "</w:ftr>")

LISTS = (
    '<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="multilevel"/>'
    + lvl(0, "chineseCounting", "%1、") + lvl(1, "chineseCounting", "（%2）")
    + lvl(2, "decimal", "%3.") + lvl(3, "decimal", "（%4）") + "</w:abstractNum>"
    '<w:abstractNum w:abstractNumId="1"><w:multiLevelType w:val="hybridMultilevel"/>'
    + lvl(0, "decimal", "%1.") + lvl(1, "lowerLetter", "%2)") + "</w:abstractNum>"
    '<w:abstractNum w:abstractNumId="2"><w:multiLevelType w:val="multilevel"/>'
    + lvl(0, "decimal", "第%1条") + lvl(1, "decimal", "%1.%2", extra="<w:isLgl/>")
    + lvl(2, "upperRoman", "%1.%2.%3", extra="<w:isLgl/>") + "</w:abstractNum>"
    '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
    '<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>'
    '<w:num w:numId="3"><w:abstractNumId w:val="1"/><w:lvlOverride w:ilvl="0">'
    '<w:startOverride w:val="1"/></w:lvlOverride></w:num>'
    '<w:num w:numId="4"><w:abstractNumId w:val="1"/><w:lvlOverride w:ilvl="0">'
    '<w:startOverride w:val="5"/></w:lvlOverride><w:lvlOverride w:ilvl="1">'
    + lvl(1, "upperLetter", "(%2)", start=3) + "</w:lvlOverride></w:num>"
    '<w:num w:numId="5"><w:abstractNumId w:val="2"/></w:num>'
    # A heading style numbered through its list, and a list that takes its
    # levels from a numbering style (numStyleLink to styleLink).
    '<w:abstractNum w:abstractNumId="3"><w:multiLevelType w:val="multilevel"/>'
    + lvl(0, "decimal", "第%1章", extra='<w:pStyle w:val="Heading1List"/><w:suff w:val="space"/>')
    + lvl(1, "decimalEnclosedCircleChinese", "%2", extra='<w:suff w:val="nothing"/>') + "</w:abstractNum>"
    '<w:abstractNum w:abstractNumId="4"><w:multiLevelType w:val="multilevel"/><w:styleLink w:val="LegalList"/>'
    + lvl(0, "ideographTraditional", "%1、") + lvl(1, "decimalFullWidth", "%1.%2", extra='<w:lvlRestart w:val="0"/>')
    + "</w:abstractNum>"
    '<w:abstractNum w:abstractNumId="5"><w:multiLevelType w:val="multilevel"/><w:numStyleLink w:val="LegalList"/>'
    "</w:abstractNum>"
    '<w:num w:numId="6"><w:abstractNumId w:val="3"/></w:num>'
    '<w:num w:numId="7"><w:abstractNumId w:val="4"/></w:num>'
    '<w:num w:numId="8"><w:abstractNumId w:val="5"/></w:num>'
)

TEXTBOX_CONTENT = p("文本框里的文字 Text in a box")
TEXTBOX = (
    '<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing>'
    '<wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" relativeHeight="1" '
    'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
    '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
    '<wp:extent cx="2000000" cy="600000"/><wp:effectExtent l="0" t="0" r="0" b="0"/>'
    '<wp:wrapSquare wrapText="bothSides"/><wp:docPr id="1" name="文本框 1"/><wp:cNvGraphicFramePr/>'
    '<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
    '<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="2000000" '
    'cy="600000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr>'
    f'<wps:txbx><w:txbxContent>{TEXTBOX_CONTENT}</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>'
    '</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>'
    '<v:shape id="文本框 1" o:spid="_x0000_s1026" type="#_x0000_t202" style="width:157.5pt;height:47.25pt">'
    f'<v:textbox><w:txbxContent>{TEXTBOX_CONTENT}</w:txbxContent></v:textbox></v:shape></w:pict>'
    '</mc:Fallback></mc:AlternateContent></w:r>')

DOCUMENTS = {
    "official_document": {
        "body": OFFICIAL,
        "footers": {"default": FOOTER_PAGE},
    },
    "list_overrides": {
        "body": p("第一份清单 first list") + p("Alpha item", num(2)) + p("Beta item", num(2))
        + p("Nested one", num(2, 1)) + p("Restarted at one", num(3)) + p("Second after restart", num(3))
        + p("Starts at five", num(4)) + p("Override level", num(4, 1)) + p("Style list item", '<w:pStyle w:val="List"/>')
        + p("Back to the first", num(2)),
        "numbering": LISTS,
    },
    "legal_numbering": {
        "body": p("总则", num(5)) + p("Scope of these rules", num(5, 1)) + p("Definitions apply", num(5, 2))
        + p("分则", num(5)) + p("Duties of the parties", num(5, 1)),
        "numbering": LISTS,
    },
    "chinese_outline_lists": {
        "body": p("总体要求", num(1)) + p("指导思想", num(1, 1)) + p("坚持统筹规划", num(1, 2))
        + p("明确职责", num(1, 3)) + p("工作措施", num(1)) + p("加强领导", num(1, 1)),
        "numbering": LISTS,
    },
    "style_numbering": {
        "body": p("总则", '<w:pStyle w:val="Heading1List"/>') + p("Numbered by the heading style's list", num(6, 1))
        + p("Style numbered, then taken off", '<w:pStyle w:val="Heading1List"/><w:numPr><w:numId w:val="0"/></w:numPr>')
        + p("分则", '<w:pStyle w:val="Heading1List"/>')
        + p("甲项 through a numbering style", num(8)) + p("Second level, never restarted", num(8, 1))
        + p("乙项", num(8)) + p("Again at the second level", num(8, 1)),
        "numbering": LISTS,
    },
    "text_box": {
        "body": p(r("Before the box. ") + TEXTBOX + r(" After the box e.")) + p("Plain paragraph after."),
    },
    "nested_tables": {
        "body": p("Table follows") + table([[p("outer A1"), table([[p("inner e1"), p("inner 2")], [p("inner 3"), p("内层四")]])
                                              + p("")], [p("outer A2"), p("outer B2")]]) + p("After the table"),
    },
    "fields": {
        "body": p(field('TOC \\o "1-3" \\h \\z \\u', "Chapter one\t1"), '<w:pStyle w:val="TOC1"/><w:tabs><w:tab w:val="right" w:leader="dot" w:pos="8300"/></w:tabs>')
        + p(r("Chapter one"), '<w:pStyle w:val="Heading1"/>')
        + p('<w:bookmarkStart w:id="0" w:name="_Ref1"/>' + r("Referenced here") + '<w:bookmarkEnd w:id="0"/>')
        + p(r("See ") + field("REF _Ref1 \\h", "Referenced here") + r(" on page ") + field("PAGEREF _Ref1 \\h", "1"))
        + p('<w:fldSimple w:instr=" NUMPAGES "><w:r><w:t>1</w:t></w:r></w:fldSimple>' + r(" pages in all"))
        + p(r("Visit ") + '<w:hyperlink r:id="rIdLink" w:history="1">' + r("the website", '<w:rStyle w:val="Hyperlink"/>')
            + "</w:hyperlink>" + r(" or ") + field('HYPERLINK "https://example.org/"', "example", '<w:rStyle w:val="Hyperlink"/>'))
        + p('<w:fldSimple w:instr=" HYPERLINK &quot;https://example.com&quot; "><w:r><w:t>simple link</w:t></w:r></w:fldSimple>'),
        "links": [("rIdLink", "https://example.net/")],
    },
    "content_controls": {
        "body": '<w:sdt><w:sdtPr><w:alias w:val="块"/><w:tag w:val="block"/><w:id w:val="1"/></w:sdtPr><w:sdtContent>'
        + p("Block control paragraph e") + "</w:sdtContent></w:sdt>"
        + p(r("Run control: ") + '<w:sdt><w:sdtPr><w:id w:val="2"/><w:showingPlcHdr/></w:sdtPr><w:sdtContent>'
            + r("placeholder text") + "</w:sdtContent></w:sdt>" + r(" after"))
        + '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid>'
        '<w:sdt><w:sdtPr><w:id w:val="3"/></w:sdtPr><w:sdtContent><w:tr>' + cell(p("row control cell"))
        + "</w:tr></w:sdtContent></w:sdt></w:tbl>" + p("")
        + p('<w:sdt><w:sdtPr><w:id w:val="4"/><w:date><w:dateFormat w:val="yyyy年M月d日"/></w:date></w:sdtPr>'
            '<w:sdtContent>' + r("2024年1月1日") + "</w:sdtContent></w:sdt>"),
    },
    "notes_and_comments": {
        "body": p(r("Body with a note") + '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>'
                  + r(" and an end note") + '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:endnoteReference w:id="1"/></w:r>')
        + p('<w:commentRangeStart w:id="0"/>' + r("commented words") + '<w:commentRangeEnd w:id="0"/>'
            '<w:r><w:commentReference w:id="0"/></w:r>' + r(" end.")),
        "footnotes": p('<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>' + r(" Footnote text here.")),
        "endnotes": p('<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:endnoteRef/></w:r>' + r(" Endnote text here.")),
        "comments": p("Comment text e"),
    },
    "section_headers": {
        "body": p("Section one first page") + p('<w:r><w:br w:type="page"/></w:r>' + r("Section one second page"))
        + p("End of section one", "SECTION1") + p("Section two text"),
        "headers": {"default": '<w:hdr {ns}>' + p("Default header") + "</w:hdr>",
                    "first": '<w:hdr {ns}>' + p("First page header") + "</w:hdr>",
                    "even": '<w:hdr {ns}>' + p("Even page header") + "</w:hdr>"},
        "settings": '<w:evenAndOddHeaders/>',
        "title_page": True,
    },
    "bookmarks_and_smart_tags": {
        "body": p(r("Some ") + '<w:bookmarkStart w:id="5" w:name="cross"/>' + r("words ", "<w:b/>")
                  + r("cross") + '<w:bookmarkEnd w:id="5"/>' + r(" runs"))
        + p('<w:smartTag w:uri="urn:schemas-microsoft-com:office:smarttags" w:element="place">'
            + r("Beijing") + "</w:smartTag>" + r(" is a place"))
        + '<w:customXml w:element="section">' + p('<w:customXml w:element="name">' + r("Custom name e") + "</w:customXml>")
        + "</w:customXml>"
        + p('<w:bookmarkStart w:id="6" w:name="para"/>' + r("Bookmark spans") + "")
        + p(r("two paragraphs") + '<w:bookmarkEnd w:id="6"/>'),
    },
    "revisions_runs": {
        "body": p(r("Kept ") + f'<w:ins w:id="1" {AUTHOR}>' + r("inserted ") + "</w:ins>"
                  + f'<w:del w:id="2" {AUTHOR}><w:r><w:delText xml:space="preserve">deleted </w:delText></w:r></w:del>'
                  + r("end."))
        + p(f'<w:r><w:rPr><w:b/><w:rPrChange w:id="3" {AUTHOR}><w:rPr/></w:rPrChange></w:rPr>{t("Bold now")}</w:r>')
        + p("Centred now", f'<w:jc w:val="center"/><w:pPrChange w:id="4" {AUTHOR}><w:pPr/></w:pPrChange>'),
    },
    "revisions_moves_marks": {
        "body": p(f'<w:moveFromRangeStart w:id="10" w:name="move1" {AUTHOR}/><w:moveFrom w:id="11" {AUTHOR}>'
                  + r("Moved sentence.") + '</w:moveFrom><w:moveFromRangeEnd w:id="10"/>' + r(" Stays."))
        + p(r("Joined ") + "", f'<w:rPr><w:del w:id="12" {AUTHOR}/></w:rPr>')
        + p("with the next.")
        + p(r("Split here"), f'<w:rPr><w:ins w:id="13" {AUTHOR}/></w:rPr>')
        + p("new paragraph.")
        + p(f'<w:moveToRangeStart w:id="14" w:name="move1" {AUTHOR}/><w:moveTo w:id="15" {AUTHOR}>'
            + r("Moved sentence.") + '</w:moveTo><w:moveToRangeEnd w:id="14"/>')
        + p(f'<w:ins w:id="16" {AUTHOR}>' + r("Whole paragraph inserted") + "</w:ins>",
            f'<w:rPr><w:ins w:id="17" {AUTHOR}/></w:rPr>'),
    },
    "revisions_table": {
        "body": '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/>'
        '<w:gridCol w:w="3000"/></w:tblGrid>'
        f'<w:tr>{cell(p("keep a"))}{cell(p("keep b"))}</w:tr>'
        f'<w:tr><w:trPr><w:ins w:id="20" {AUTHOR}/></w:trPr>'
        + cell(p(inserted(21, "row inserted"))) + cell(p(inserted(22, "too"))) + "</w:tr>"
        f'<w:tr><w:trPr><w:del w:id="23" {AUTHOR}/></w:trPr>'
        + cell(p(deleted(24, "row deleted"))) + cell(p(deleted(25, "gone"))) + "</w:tr>"
        "</w:tbl>" + p("After"),
    },
    "east_asian_layout": {
        "body": p(r("双行合一", '<w:eastAsianLayout w:id="1" w:combine="1" w:combineBrackets="round"/>') + r("之后"))
        + p('<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="distributeSpace"/><w:hps w:val="12"/>'
            '<w:hpsRaise w:val="22"/><w:hpsBaseText w:val="24"/><w:lid w:val="zh-CN"/></w:rubyPr>'
            f'<w:rt><w:r>{t("hàn")}</w:r></w:rt><w:rubyBase><w:r>{t("汉")}</w:r></w:rubyBase></w:ruby></w:r>'
            + r("字注音"))
        + p(r("纵横混排12", '<w:eastAsianLayout w:id="2" w:vert="1"/>') + r("文字"))
        + p("竖排段落", '<w:textDirection w:val="tbRl"/>'),
    },
    "hidden_and_symbols": {
        "body": p(r("Visible ") + r("hidden words ", "<w:vanish/>") + r("visible again."))
        + p(r("Symbol ") + '<w:r><w:sym w:font="Wingdings" w:char="F0FC"/></w:r>' + r(" checked"))
        + p(r("Left") + "<w:r><w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/></w:r>" + r("Right"))
        + p(r("hyphen") + "<w:r><w:softHyphen/></w:r>" + r("ation and non") + "<w:r><w:noBreakHyphen/></w:r>" + r("breaking"))
        + p("Emoji 😀 and 𠀀𪚥 extension B e"),
    },
    "hidden_paragraph_mark": {
        "body": p(r("Hidden mark joins"), '<w:rPr><w:vanish/></w:rPr>') + p("the next paragraph.")
        + p(r("Whole hidden", "<w:vanish/>"), '<w:rPr><w:vanish/></w:rPr>') + p("Last."),
    },
    "heading_styles_chinese": {
        "body": p("第一章 总则", '<w:pStyle w:val="Heading1"/>') + p("第一条 为了规范管理，制定本办法。")
        + p("第二章 附则", '<w:pStyle w:val="Heading1"/>') + p("附件 清单", '<w:pStyle w:val="Heading2"/>')
        + p("第三条 本办法自2024年起施行。"),
    },
    "wps_style": {
        # WPS writes run fonts with w:hint and w:eastAsia only, and a
        # kinsoku/adjust layout in each paragraph.
        "body": p(r("WPS 文字段落，含中英文 mixed text。", '<w:rFonts w:hint="eastAsia" w:eastAsia="仿宋_GB2312"/><w:sz w:val="32"/><w:szCs w:val="32"/>'),
                  '<w:keepNext w:val="0"/><w:keepLines w:val="0"/><w:pageBreakBefore w:val="0"/>'
                  '<w:kinsoku/><w:wordWrap/><w:overflowPunct/><w:topLinePunct w:val="0"/>'
                  '<w:autoSpaceDE/><w:autoSpaceDN/><w:bidi w:val="0"/><w:adjustRightInd/><w:snapToGrid/>'
                  '<w:spacing w:line="560" w:lineRule="exact"/><w:ind w:firstLine="640" w:firstLineChars="200"/>'
                  '<w:jc w:val="both"/><w:textAlignment w:val="auto"/>')
        + p(r("一、", '<w:rFonts w:hint="eastAsia" w:ascii="黑体" w:eastAsia="黑体"/>')
            + r("总体要求", '<w:rFonts w:hint="eastAsia" w:ascii="黑体" w:eastAsia="黑体"/>'), '<w:outlineLvl w:val="0"/>'),
    },
    "line_breaks_and_tabs": {
        "body": p(r("Line one") + "<w:r><w:br/></w:r>" + r("line two") + "<w:r><w:tab/></w:r>" + r("tabbed e")
                  + '<w:r><w:cr/></w:r>' + r("after cr"))
        + p(r("Column") + '<w:r><w:br w:type="column"/></w:r>' + r("break")),
    },
    "default_namespace": {
        # Some generators write WordprocessingML as the default namespace,
        # its attributes still qualified.
        "raw": f'<document xmlns="{W}" xmlns:w="{W}"><body><p><r><t>Default namespace text e</t></r></p>'
        '<p><pPr><pStyle w:val="Heading1"/></pPr><r><t>第一章 heading</t></r></p>'
        '<sectPr><pgSz w:w="11906" w:h="16838"/></sectPr></body></document>',
    },
}


def relationships(entries):
    rels = "".join(f'<Relationship Id="{i}" Type="{kind}" Target="{target}"{extra}/>'
                   for i, kind, target, extra in entries)
    return (DECLARATION + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
            f'relationships">{rels}</Relationships>')


def section(document, refs):
    title = "<w:titlePg/>" if document.get("title_page") else ""
    return (f"<w:sectPr>{refs}<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"2098\" "
            'w:right="1474" w:bottom="1984" w:left="1588" w:header="851" w:footer="992" w:gutter="0"/>'
            f'{title}<w:docGrid w:type="lines" w:linePitch="312"/></w:sectPr>')


def parts_of(document):
    overrides = [("/word/document.xml", "document.main"), ("/word/styles.xml", "styles"),
                 ("/word/settings.xml", "settings")]
    rels = [("rIdStyles", REL + "styles", "styles.xml", ""),
            ("rIdSettings", REL + "settings", "settings.xml", "")]
    parts = {
        "word/styles.xml": f'<w:styles {NAMESPACES}>{STYLES}</w:styles>',
        "word/settings.xml": f'<w:settings {NAMESPACES}>{document.get("settings", "")}'
        '<w:defaultTabStop w:val="420"/></w:settings>',
    }
    refs = ""
    for kind in ("headers", "footers"):
        for which, xml in document.get(kind, {}).items():
            name = f"{kind[:-1]}_{which}.xml"
            parts["word/" + name] = xml.format(ns=NAMESPACES)
            overrides.append(("/word/" + name, kind[:-1]))
            rels.append((f"rId{kind}{which}", REL + kind[:-1], name, ""))
            refs += f'<w:{kind[:-1]}Reference w:type="{which}" r:id="rId{kind}{which}"/>'
    for kind, wrapper in (("footnotes", "footnote"), ("endnotes", "endnote"), ("comments", "comment")):
        if kind in document:
            extra = ' w:author="审阅人" w:initials="S"' if kind == "comments" else ""
            first = 0 if kind == "comments" else 1
            separators = "" if kind == "comments" else (
                f'<w:{wrapper} w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:{wrapper}>'
                f'<w:{wrapper} w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/>'
                f'</w:r></w:p></w:{wrapper}>')
            parts[f"word/{kind}.xml"] = (f'<w:{kind} {NAMESPACES}>{separators}<w:{wrapper} w:id="{first}"{extra}>'
                                         f'{document[kind]}</w:{wrapper}></w:{kind}>')
            overrides.append((f"/word/{kind}.xml", kind))
            rels.append((f"rId{kind}", REL + kind, f"{kind}.xml", ""))
    if "numbering" in document:
        parts["word/numbering.xml"] = f'<w:numbering {NAMESPACES}>{document["numbering"]}</w:numbering>'
        overrides.append(("/word/numbering.xml", "numbering"))
        rels.append(("rIdNumbering", REL + "numbering", "numbering.xml", ""))
    for rid, target in document.get("links", []):
        rels.append((rid, REL + "hyperlink", target, ' TargetMode="External"'))
    if "raw" in document:
        parts["word/document.xml"] = document["raw"]
    else:
        # A paragraph whose properties are "SECTION1" ends the first section.
        body = document["body"].replace("<w:pPr>SECTION1</w:pPr>", f"<w:pPr>{section(document, refs)}</w:pPr>")
        parts["word/document.xml"] = (f'<w:document {NAMESPACES}><w:body>{body}'
                                      f'{section(document, refs)}</w:body></w:document>')
    types = "".join(f'<Override PartName="{name}" ContentType="{MAIN}.{kind}+xml"/>'
                    for name, kind in overrides)
    parts["[Content_Types].xml"] = (
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        f'<Default Extension="xml" ContentType="application/xml"/>{types}</Types>')
    parts["_rels/.rels"] = relationships([("rId1", REL + "officeDocument", "word/document.xml", "")])
    parts["word/_rels/document.xml.rels"] = relationships(rels)
    return parts


def write(path, document):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in parts_of(document).items():
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            text = data if name.endswith(".rels") else DECLARATION + data
            package.writestr(info, text.encode())


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, document in DOCUMENTS.items():
        write(os.path.join(sys.argv[1], name + ".docx"), document)
    return 0


if __name__ == "__main__":
    sys.exit(main())
