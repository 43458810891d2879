#!/bin/sh
# Builds the seed corpora of the fuzzers in DIR from the shared test material:
# small corpus documents, the regex cases, and the JSON files of the tests.
# Usage: fuzz/seeds.sh DIR
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
shared=$root/../shared
out=$1
mkdir -p "$out/docx_package" "$out/json_readers" "$out/regex_dialect"
cp "$root"/fuzz/regressions/docx_package/* "$out/docx_package/" 2>/dev/null || true
cp "$root"/fuzz/regressions/json_readers/* "$out/json_readers/" 2>/dev/null || true
cp "$root"/fuzz/regressions/regex_dialect/* "$out/regex_dialect/" 2>/dev/null || true
if [ -d "$shared/corpus" ]; then
    find "$shared/corpus" -name '*.docx' -size -64k -exec cp {} "$out/docx_package/" \;
fi
find "$root/config" "$root/tests" -name '*.json' -size -64k -exec cp {} "$out/json_readers/" \; 2>/dev/null || true
python3 - "$shared/regex-cases/public.json" "$out" <<'PY'
import json, os, sys
cases_file, out = sys.argv[1], sys.argv[2]
if os.path.exists(cases_file):
    cases = json.load(open(cases_file, encoding="utf-8"))
    for index, case in enumerate(cases):
        data = "\0".join([case["pattern"], case["text"], case.get("template", "")])
        with open(os.path.join(out, "regex_dialect", "case%04d" % index), "wb") as seed:
            seed.write(data.encode("utf-8", "surrogatepass"))
    # Rule libraries and step lists built from the same patterns.
    rules = [[c["pattern"], c.get("template", ""), ""] for c in cases[:40]]
    steps = [{"type": "regex_replace", "rules": rules, "name": "正则查找与替换"},
             {"type": "regex_heading", "rules": [[c["pattern"], 1, ""] for c in cases[40:60]]},
             {"type": "regex_string_style", "rules": [["x", "宋体", "12", "红色", True, False, False, "黄色", ""]]},
             {"type": "set_font", "font": "黑体"}]
    seeds = {"rules.json": rules, "steps.json": steps,
             "heading_rules.json": [[c["pattern"], level, ""] for c, level in zip(cases[60:70], [1, "2", "一级", 0, 9] * 2)],
             "string_style_rules.json": [["总则", "黑体", "12", "红色", True, False, True, "黄色", "备注"], ["x", "", "", "", False, False, False, "无"]],
             "history.json": [{"name": "n", "steps": steps, "timestamp": "2024-01-01 10:00:00"}, steps[3]]}
    for name, value in seeds.items():
        with open(os.path.join(out, "json_readers", name), "w", encoding="utf-8") as seed:
            json.dump(value, seed, ensure_ascii=False)
PY
