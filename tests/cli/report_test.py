"""vellumora-cli run --report, --dry-run and --files-from, and the usage.

The report's layout is held to the checked-in example report_example.json:
the same members in the same order and of the same JSON types, a document
compared with the example's document of the same status, a step with the
example's step of the same type.

Usage: report_test.py VELLUMORA_CLI VELLUMORA_GEN_DOCS
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = [
    {"type": "heading_to_text", "name": "标题转正文"},
    {"type": "regex_replace", "rules": [["Vellumora", "维拉", ""], ["(\\d+)年", "\\1 年", ""]],
     "name": "正则查找与替换"},
    {"type": "regex_filename", "rules": [["^doc", "out", ""]], "name": "正则修改文件名"},
]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def kind(value):
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, (int, float)):
        return "number"
    return type(value).__name__


def same_layout(value, example, where):
    """Members, their order and their types as in the example."""
    if isinstance(example, dict):
        if not isinstance(value, dict):
            failures.append(f"{where}: {kind(value)} instead of an object")
            return
        if list(value) != list(example):
            failures.append(f"{where}: members {list(value)} instead of {list(example)}")
            return
        for key in example:
            same_layout(value[key], example[key], f"{where}.{key}")
    elif isinstance(example, list):
        if not isinstance(value, list):
            failures.append(f"{where}: {kind(value)} instead of an array")
            return
        for i, item in enumerate(value):
            model = pick_model(item, example)
            if model is not None:
                same_layout(item, model, f"{where}[{i}]")
    elif kind(value) != kind(example):
        failures.append(f"{where}: {kind(value)} instead of {kind(example)}")


def pick_model(item, examples):
    """The example element an item is compared with."""
    if not examples:
        return None
    if isinstance(item, dict):
        for key in ("status", "type"):
            if key in item:
                matching = [e for e in examples if e.get(key) == item[key]]
                if matching:
                    return matching[0]
                # A step type the example lacks: one with the same members.
                shaped = [e for e in examples if list(e) == list(item)]
                return shaped[0] if shaped else examples[0]
    return examples[0]


def run(cli, *args, stdin=None):
    return subprocess.run([cli, *args], input=stdin, capture_output=True, text=True)


def main():
    cli, gen = sys.argv[1], sys.argv[2]
    with open(os.path.join(HERE, "report_example.json"), encoding="utf-8") as f:
        example = json.load(f)
    same_layout(example, example, "example")

    with tempfile.TemporaryDirectory() as work:
        subprocess.run([gen, "--output", os.path.join(work, "in"), "--count", "3",
                        "--paragraphs", "60"], check=True)
        documents = [os.path.join(work, "in", f"doc_000{n}.docx") for n in (1, 2, 3)]
        broken = os.path.join(work, "in", "损坏.docx")
        with open(broken, "wb") as f:
            f.write(b"not a zip")
        steps = os.path.join(work, "steps.json")
        with open(steps, "w", encoding="utf-8") as f:
            json.dump(STEPS, f, ensure_ascii=False)

        # The documents come from standard input; the report goes to a file.
        out = os.path.join(work, "out")
        report_file = os.path.join(work, "report.json")
        listed = "\n".join(documents + [broken]) + "\n"
        result = run(cli, "run", "--steps", steps, "--output", out, "--report", report_file,
                     "--files-from", "-", stdin=listed)
        check(result.returncode == 1, f"a failed document gives status 1, not {result.returncode}")
        with open(report_file, encoding="utf-8") as f:
            real = json.load(f)
        same_layout(real, example, "report")
        check([d["input"] for d in real["documents"]] == documents + [broken],
              "the report lists the documents in the order given")
        check(sorted(os.listdir(out)) == ["out_0001.docx", "out_0002.docx", "out_0003.docx"],
              f"outputs: {sorted(os.listdir(out))}")
        check(real["summary"]["succeeded"] == 3 and real["summary"]["failed"] == 1,
              f"summary {real['summary']}")
        replaced = [d["steps"][1]["count"] for d in real["documents"][:3]]
        check(all(n > 0 for n in replaced), f"replacements counted: {replaced}")
        check(real["summary"]["steps"][1]["count"] == sum(replaced), "totals add up")
        check(result.stdout.strip().splitlines()[-1].endswith("处理完成: 成功 3 个, 失败 1 个"),
              "closing line")

        # A dry run writes nothing, reports the same counts, and with
        # "--report -" keeps standard output for the report alone.
        dry_out = os.path.join(work, "dry")
        result = run(cli, "run", "--steps", steps, "--output", dry_out, "--dry-run",
                     "--report", "-", *documents)
        check(result.returncode == 0, f"dry run status {result.returncode}: {result.stderr}")
        check(not os.path.exists(dry_out), "a dry run created the output folder")
        dry = json.loads(result.stdout)
        same_layout(dry, example, "dry report")
        check(dry["dry_run"] is True, "dry_run is recorded")
        check([d["steps"] for d in dry["documents"]] == [d["steps"] for d in real["documents"][:3]],
              "a dry run counts as the real run does")
        # Windows joins the output folder and name with a backslash.
        check([d["output"].replace("\\", "/") for d in dry["documents"]] ==
              [os.path.join(dry_out, f"out_000{n}.docx") for n in (1, 2, 3)],
              "a dry run names the outputs it would write")
        check("开始处理文件: doc_0001.docx" in result.stderr, "the log goes to standard error")

    # Usage: Chinese, on request to standard output, otherwise an error.
    for args, status in [((), 2), (("--help",), 0), (("-h",), 0), (("bogus",), 2),
                         (("run", "--steps"), 2), (("run", "--help"), 0),
                         (("run", "--steps", "x.json", "--output", "o", "--files-from",
                           "/nonexistent/list.txt"), 2),
                         (("regex-check", "--help"), 0), (("regex-check",), 2)]:
        result = run(cli, *args)
        check(result.returncode == status, f"{args}: status {result.returncode}, not {status}")
        if status == 0:
            check("用法: vellumora-cli" in result.stdout, f"{args}: no Chinese usage")
        else:
            check(result.stderr.count("\n") == 1 and "--help)" in result.stderr,
                  f"{args}: not one line pointing to --help: {result.stderr!r}")
    result = run(cli, "--help")
    check("vellumora-cli run" in result.stdout and "vellumora-cli regex-check" in result.stdout,
          "--help shows every subcommand")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
