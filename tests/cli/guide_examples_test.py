"""The Chinese user guide as a reader meets it: every picture it shows is
there, and every command of its sh blocks runs as written, in order, over a
folder 文档 of generated documents (报告.docx, 合同.docx, 2024/纪要.docx) with
a saved history entry 每周整理. A text block right after an sh block is that
block's output: each of its lines must appear.

Usage: guide_examples_test.py GUIDE VELLUMORA_CLI VELLUMORA_GEN_DOCS
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []

FENCE = re.compile(r"^```(\w*)\n(.*?)^```\n", re.S | re.M)


def blocks(text):
    """(language, body, line, whether the next block follows at once) for each fenced block."""
    found = list(FENCE.finditer(text))
    for i, match in enumerate(found):
        end = found[i + 1].start() if i + 1 < len(found) else len(text)
        yield (match.group(1), match.group(2), text.count("\n", 0, match.start()) + 1,
               i + 1 < len(found) and not text[match.end():end].strip())


def check_pictures(guide, text):
    folder = os.path.dirname(guide)
    for target in re.findall(r"!\[[^\]]*\]\(([^)]+)\)", text):
        path = os.path.join(folder, target)
        if not os.path.isfile(path):
            failures.append(f"picture missing: {target}")
            continue
        with open(path, "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                failures.append(f"not a PNG: {target}")


def prepare(work, gen):
    subprocess.run([gen, "--output", os.path.join(work, "gen"), "--count", "3",
                    "--paragraphs", "30"], check=True, capture_output=True)
    os.makedirs(os.path.join(work, "文档", "2024"))
    for source, target in [("doc_0001.docx", "报告.docx"), ("doc_0002.docx", "合同.docx"),
                           ("doc_0003.docx", os.path.join("2024", "纪要.docx"))]:
        shutil.move(os.path.join(work, "gen", source), os.path.join(work, "文档", target))
    config = os.path.join(work, "config")
    os.mkdir(config)
    with open(os.path.join(config, "history_steps.json"), "w", encoding="utf-8") as f:
        json.dump([{"name": "每周整理", "timestamp": "2026-01-05 09:00:00",
                    "steps": [{"type": "heading_to_text", "name": "标题转正文"}]}], f,
                  ensure_ascii=False)
    return config


def main():
    guide, cli, gen = sys.argv[1:4]
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    check_pictures(guide, text)
    if not any(re.match(r"^#+ ", line) for line in text.splitlines()):
        failures.append("the guide has no headings")

    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(cli)) + os.pathsep +
                   os.environ.get("PATH", ""), VELLUMORA_CONFIG_DIR=prepare(work, gen))
        ran = 0
        found = list(blocks(text))
        for i, (language, body, line, followed) in enumerate(found):
            if language != "sh":
                continue
            ran += 1
            result = subprocess.run(["sh", "-e", "-c", body], cwd=work, env=env,
                                    capture_output=True, text=True)
            output = result.stdout + result.stderr
            if result.returncode != 0:
                failures.append(f"block at line {line} exits {result.returncode}:\n{body}{output}")
                continue
            if followed and found[i + 1][0] == "text":
                for expected in found[i + 1][1].splitlines():
                    if expected.strip() and expected not in output:
                        failures.append(f"block at line {line}: no line {expected!r} in\n{output}")
        if ran == 0:
            failures.append("no sh block in the guide")
        outputs = os.listdir(os.path.join(work, "输出"))
        if "报告_processed.docx" not in outputs or "纪要_processed.docx" not in outputs:
            failures.append(f"the examples wrote {sorted(outputs)}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
