"""What vellumora-cli refuses before the first document, and how it reads its
arguments: step lists it cannot run, an output folder it cannot write, folder
and file arguments, --name=value, a --files-from list with a byte-order mark,
failures on standard error; and vellumora --help without a display.

Usage: refusals_test.py VELLUMORA_CLI VELLUMORA_GEN_DOCS [VELLUMORA]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(program, *args, stdin=None, env=None, user=None):
    prefix = []
    if user is not None:
        prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
    return subprocess.run(prefix + [program, *args], input=stdin, capture_output=True, text=True,
                          env=env)


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False)


REPLACE = {"type": "regex_replace", "name": "正则查找与替换"}
STYLE = {"type": "regex_string_style", "name": "正则匹配字符串样式"}


def style_rule(size="", color="", bg_color=""):
    return ["总则", "", size, color, True, False, False, bg_color, ""]


# Each list, and the one line that refuses it.
REFUSED_LISTS = [
    ("unknown type", [{"type": "replace", "name": "替换"}],
     '步骤 1 (替换): 未知的步骤类型: "replace"'),
    ("rule of the wrong shape",
     [{"type": "heading_to_text", "name": "标题转正文"}, dict(REPLACE, rules=[["a", "b"]])],
     '步骤 2 (正则查找与替换) 第 1 条规则: 查找替换规则应有 3 个字段，实际为 2: ["a","b"]'),
    ("rules not a list", [dict(REPLACE, rules={"a": "b"})],
     '步骤 1 (正则查找与替换): 步骤的 "rules" 不是列表'),
    ("pattern the dialect rejects", [dict(REPLACE, rules=[["a", "b", ""], ["(\\d+年", "x", ""]])],
     "步骤 1 (正则查找与替换) 第 2 条规则: 查找正则表达式 '(\\d+年' 有错误: "
     "missing ), unterminated subpattern at position 0"),
    ("template blamed, not the pattern", [dict(REPLACE, rules=[["abc", "\\3", ""]])],
     "步骤 1 (正则查找与替换) 第 1 条规则: 替换模板 '\\3' 有错误: invalid group reference 3 at position 1"),
    ("file-name template",
     [{"type": "regex_filename", "name": "正则修改文件名", "rules": [["(a)", "\\q", ""]]}],
     "步骤 1 (正则修改文件名) 第 1 条规则: 替换模板 '\\q' 有错误: bad escape \\q at position 0"),
    ("heading pattern",
     [{"type": "regex_heading", "name": "正则匹配标题", "rules": [["[第", 1, ""]]}],
     "步骤 1 (正则匹配标题) 第 1 条规则: 标题正则表达式 '[第' 有错误: "
     "unterminated character set at position 0"),
    ("string-style pattern", [dict(STYLE, rules=[["*a", "", "", "", False, False, False, "", ""]])],
     "步骤 1 (正则匹配字符串样式) 第 1 条规则: 正则表达式 '*a' 有错误: "
     "nothing to repeat at position 0"),
    ("unknown scope", [dict(REPLACE, rules=[], scope="tables")],
     '步骤 1 (正则查找与替换): 步骤的成员 "scope" 只能是 "all": "tables"'),
    ("size it cannot apply", [dict(STYLE, rules=[style_rule(), style_rule(size="二号半")])],
     '步骤 1 (正则匹配字符串样式) 第 2 条规则: 字号应为 1 到 1638 之间的磅值（可带 .5，如 10.5）'
     '或中文字号（初号 到 八号，如 五号、小四）: "二号半"'),
    ("colour it cannot apply", [dict(STYLE, rules=[style_rule(color="粉色")])],
     '步骤 1 (正则匹配字符串样式) 第 1 条规则: 颜色无法应用: "粉色"'),
    ("highlight it cannot apply", [dict(STYLE, rules=[style_rule(bg_color="yellow")])],
     '步骤 1 (正则匹配字符串样式) 第 1 条规则: 背景色无法应用: "yellow"'),
    ("font step without a font", [{"type": "set_font", "name": "设置字体为 宋体"}],
     '步骤 1 (设置字体): 设置字体步骤缺少文本成员 "font"'),
]


def make_documents(gen, folder, count):
    subprocess.run([gen, "--output", folder, "--count", str(count), "--paragraphs", "20"],
                   check=True, capture_output=True)
    return [os.path.join(folder, f"doc_000{n}.docx") for n in range(1, count + 1)]


def dry_run_inputs(cli, steps, *args):
    result = run(cli, "run", "--steps", steps, "--output", "unused", "--dry-run", "--report", "-",
                 *args)
    if result.returncode != 0:
        return result.stderr.strip()
    return [d["input"] for d in json.loads(result.stdout)["documents"]]


def test_refused_lists(cli, work, document):
    for name, steps, line in REFUSED_LISTS:
        steps_file = os.path.join(work, "refused.json")
        write_json(steps_file, steps)
        out = os.path.join(work, "refused-out")
        result = run(cli, "run", "--steps", steps_file, "--output", out, document)
        check(result.returncode == 2, f"{name}: status {result.returncode}")
        check(result.stderr == line + "\n", f"{name}: {result.stderr!r}\n  instead of {line!r}")
        check(result.stdout == "", f"{name}: the run started: {result.stdout!r}")
        check(not os.path.exists(out), f"{name}: the output folder was made")


def test_output_folder(cli, work, steps, document):
    blocker = os.path.join(work, "a-file")
    open(blocker, "w").close()
    result = run(cli, "run", "--steps", steps, "--output", blocker, document)
    check(result.returncode == 2 and result.stderr ==
          f"输出文件夹 {blocker} 无法写入: 已存在同名文件，不是文件夹\n",
          f"output folder that is a file: {result.returncode} {result.stderr!r}")

    missing = os.path.join(work, "made", "on", "demand")
    result = run(cli, "run", "--steps", steps, "--output", missing, document)
    check(result.returncode == 0 and os.path.isdir(missing), "a missing output folder is made")

    if os.geteuid() == 0 and shutil.which("setpriv") is None:
        return
    locked = os.path.join(work, "locked")
    os.mkdir(locked, 0o555)
    os.chmod(work, 0o755)
    # A damaged document shows whether anything was read before the refusal.
    damaged = os.path.join(work, "damaged.docx")
    with open(damaged, "wb") as f:
        f.write(b"not a zip")
    os.chmod(damaged, 0o644)
    result = run(cli, "run", "--steps", steps, "--output", locked, damaged,
                 user=os.geteuid() == 0 or None)
    check(result.returncode == 2, f"read-only output folder: status {result.returncode}")
    check(result.stderr == f"输出文件夹 {locked} 无法写入: 没有写入权限\n",
          f"read-only output folder: {result.stderr!r}")
    check(result.stdout == "" and os.listdir(locked) == [], "read-only folder: the run started")


def test_documents(cli, gen, work, steps):
    folder = os.path.join(work, "folder")
    make_documents(gen, os.path.join(folder, "sub"), 1)
    make_documents(gen, folder, 2)
    shutil.copy(os.path.join(folder, "doc_0001.docx"), os.path.join(folder, "a.DOCM"))
    shutil.copy(os.path.join(folder, "doc_0001.docx"), os.path.join(folder, "~$doc_0001.docx"))
    open(os.path.join(folder, "notes.txt"), "w").close()
    in_folder = [os.path.join(folder, name) for name in ("a.DOCM", "doc_0001.docx", "doc_0002.docx")]
    below = [os.path.join(folder, "sub", "doc_0001.docx")]
    check(dry_run_inputs(cli, steps, folder) == in_folder, "a folder: its documents in name order")
    check(dry_run_inputs(cli, steps, "-r", folder) == in_folder + below,
          f"-r: its sub-folders too: {dry_run_inputs(cli, steps, '-r', folder)}")

    notes = os.path.join(folder, "notes.txt")
    result = run(cli, "run", "--steps", steps, "--output", os.path.join(work, "n"), notes)
    check(result.returncode == 2 and result.stderr ==
          f"不是 .docx 文件: {notes} (用法见 vellumora-cli run --help)\n",
          f"a file that is no document: {result.stderr!r}")

    # A missing or unreadable file fails its own document, saying why, on
    # standard output's log and (not a terminal here) on standard error.
    missing = os.path.join(work, "missing.docx")
    cases = [(missing, "不存在")]
    user = None
    if os.geteuid() != 0 or shutil.which("setpriv"):
        unreadable = os.path.join(work, "unreadable.docx")
        shutil.copy(in_folder[1], unreadable)
        os.chmod(unreadable, 0)
        cases.append((unreadable, "无权限读取"))
        user = os.geteuid() == 0 or None
    out = os.path.join(work, "per-document")
    os.makedirs(out, 0o777, exist_ok=True)
    os.chmod(out, 0o777)
    result = run(cli, "run", "--steps", steps, "--output", out, *[c[0] for c in cases],
                 in_folder[1], user=user)
    check(result.returncode == 1, f"missing files: status {result.returncode} {result.stderr}")
    for path, reason in cases:
        line = (f"处理文件 {os.path.basename(path)} 时出错: 无法打开文件: {path}: {reason}")
        check(line in result.stdout, f"no log line {line!r}")
        check(line + "\n" in result.stderr, f"not on standard error: {line!r}")
    check(os.path.exists(os.path.join(out, "doc_0001_processed.docx")),
          "the readable document was processed")


def test_option_forms(cli, work, steps, documents):
    listed = os.path.join(work, "list.txt")
    with open(listed, "wb") as f:
        f.write(("\ufeff" + "\r\n".join(documents[1:]) + "\r\n").encode("utf-8"))
    report = os.path.join(work, "report.json")
    out = os.path.join(work, "equals")
    result = run(cli, "run", f"--steps={steps}", f"--output={out}", "--jobs=2", "-j2",
                 "--memory-limit=512", f"--report={report}", f"--files-from={listed}",
                 documents[0])
    check(result.returncode == 0, f"--name=value: {result.returncode} {result.stderr}")
    check(sorted(os.listdir(out)) == ["doc_0001_processed.docx", "doc_0002_processed.docx"],
          f"--files-from with a byte-order mark and CR LF: {os.listdir(out)}")

    for args, line in [
        (("--dry-run=yes",), "--dry-run 不带参数"),
        (("--bogus",), "未知选项: --bogus"),
        (("--output",), "--output 后缺少参数"),
        (("--jobs=0",), "-j 需要一个正整数: '0'"),
    ]:
        result = run(cli, "run", "--steps", steps, documents[0], *args)
        check(result.returncode == 2 and
              result.stderr == line + " (用法见 vellumora-cli run --help)\n",
              f"{args}: {result.returncode} {result.stderr!r}")


def test_window_command_line(window):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = run(window, "--help", env=env)
    check(result.returncode == 0 and result.stdout.startswith("用法: vellumora "),
          f"vellumora --help: {result.returncode} {result.stdout!r} {result.stderr!r}")
    result = run(window, "--version", env=env)
    check(result.returncode == 0 and result.stdout.startswith("vellumora "),
          f"vellumora --version: {result.stdout!r}")
    result = run(window, "--bogus", "a.docx", env=env)
    check(result.returncode == 2 and
          result.stderr == "未知选项: --bogus (用法见 vellumora --help)\n",
          f"vellumora --bogus: {result.returncode} {result.stderr!r}")


def main():
    cli, gen = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o755)
        documents = make_documents(gen, os.path.join(work, "in"), 2)
        steps = os.path.join(work, "steps.json")
        write_json(steps, [dict(REPLACE, rules=[["Vellumora", "维拉", ""]])])
        test_refused_lists(cli, work, documents[0])
        test_output_folder(cli, work, steps, documents[0])
        test_documents(cli, gen, work, steps)
        test_option_forms(cli, work, steps, documents)
    if len(sys.argv) > 3:
        test_window_command_line(sys.argv[3])
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
