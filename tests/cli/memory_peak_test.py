"""A package of a few hundred kilobytes whose main part inflates to 100 MB,
run with every step type under several memory limits: each run either
succeeds or fails with a clear line, and its peak memory, measured by the
kernel, never exceeds the limit it was given.

Usage: memory_peak_test.py VELLUMORA_CLI WORK_DIR
"""
import json
import os
import resource
import subprocess
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"

STEPS = [
    {"type": "heading_to_text"},
    {"type": "remove_automatic_numbering"},
    {"type": "set_font", "font": "宋体"},
    {"type": "regex_heading", "rules": [["^第.章", 1, ""]]},
    {"type": "regex_replace", "rules": [["(\\d+)年", "\\1 年", ""]]},
    {"type": "regex_string_style",
     "rules": [["总则", "黑体", "14", "红色", True, False, False, "黄色", ""]]},
]


def write_package(path, main_part_bytes):
    para = '<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>2024年 ABC 总则 text</w:t></w:r></w:p>'
    body = para * (main_part_bytes // len(para.encode()))
    document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<w:document xmlns:w="{W}"><w:body>{body}</w:body></w:document>')
    styles = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:styles xmlns:w="{W}">'
              '<w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
              '<w:name w:val="Normal"/></w:style></w:styles>')
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
             'package/2006/content-types"><Default Extension="rels" ContentType="application/'
             'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
             'ContentType="application/xml"/></Types>')
    rels = (f'<Relationships xmlns="{PACKAGE_RELS}"><Relationship Id="rId1" '
            f'Type="{R}/officeDocument" Target="word/document.xml"/></Relationships>')
    document_rels = (f'<Relationships xmlns="{PACKAGE_RELS}"><Relationship Id="rId1" '
                     f'Type="{R}/styles" Target="styles.xml"/></Relationships>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as package:
        package.writestr("[Content_Types].xml", types)
        package.writestr("_rels/.rels", rels)
        package.writestr("word/_rels/document.xml.rels", document_rels)
        package.writestr("word/styles.xml", styles)
        package.writestr("word/document.xml", document)


def peak_of_run(args):
    """Runs one_run() in a process of its own; returns the status, output and
    peak in MB of the program it ran."""
    done = subprocess.run(args, capture_output=True, text=True)
    output, _, peak_kb = done.stdout.rpartition("PEAK_KB ")
    return done.returncode, output + done.stderr, int(peak_kb) / 1024


def main():
    cli, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    package = os.path.join(work, "inflated.docx")
    write_package(package, 100_000_000)
    steps = os.path.join(work, "steps.json")
    with open(steps, "w", encoding="utf-8") as out:
        json.dump(STEPS, out, ensure_ascii=False)
    failures = 0
    # Each limit in a process of its own, whose only child is the program,
    # so that the kernel's peak of its children is that run's.
    for limit in (2048, 1200, 400):
        status, output, peak = peak_of_run(
            [sys.executable, __file__, "--one", cli, steps, package, str(limit), work])
        print(f"--memory-limit {limit}: exit {status}, peak {peak:.0f} MB")
        if status not in (0, 1) or (status == 1 and "文档过大，无法处理" not in output):
            print(output)
            failures += 1
        if peak > limit:
            print(f"FAIL: peak {peak:.0f} MB exceeds the limit of {limit} MB")
            failures += 1
    sys.exit(1 if failures else 0)


def one_run():
    cli, steps, package, limit, work = sys.argv[2:7]
    done = subprocess.run([cli, "run", "--steps", steps, "--output", os.path.join(work, "out"),
                           "--memory-limit", limit, package], capture_output=True, text=True)
    sys.stdout.write(done.stdout + done.stderr)
    sys.stdout.write(f"PEAK_KB {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
    sys.exit(done.returncode)


if __name__ == "__main__":
    one_run() if sys.argv[1] == "--one" else main()
