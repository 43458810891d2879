#!/bin/sh
# vellumora-cli run: exit statuses, steps from a history entry, -j keeping
# each document's lines together in input order, and the closing counts.
# Usage: run_command_test.sh VELLUMORA_CLI VELLUMORA_GEN_DOCS
set -u
cli=$1
gen=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
expect_status() {
    expected=$1
    shift
    "$@" >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    [ "$status" = "$expected" ] || fail "exit $status instead of $expected: $*"
}

"$gen" --output "$work/in" --count 4 --paragraphs 200 || exit 1
cat >"$work/steps.json" <<'JSON'
[
  {"type": "regex_replace", "rules": [["Vellumora", "维拉", ""]], "name": "正则查找与替换"},
  {"type": "regex_string_style", "rules": [["总则", "", "", "红色", true, false, false, "黄色", ""]], "name": "正则匹配字符串样式"}
]
JSON

# -j 2 over four documents: every document's lines stand together, in input order.
expect_status 0 "$cli" run --steps "$work/steps.json" --output "$work/a/b/c" -j 2 \
    "$work/in/doc_0001.docx" "$work/in/doc_0002.docx" "$work/in/doc_0003.docx" \
    "$work/in/doc_0004.docx"
for n in 1 2 3 4; do
    [ -f "$work/a/b/c/doc_000${n}_processed.docx" ] || fail "no output for document $n"
done
order=$(sed -n 's/^\[[0-9:]*\] \(开始处理文件: \|\)\(doc_000[0-9].docx\)\( 处理成功\|\)$/\2\3/p' "$work/out.txt" |
    tr '\n' ' ')
expected="doc_0001.docx doc_0001.docx 处理成功 doc_0002.docx doc_0002.docx 处理成功 \
doc_0003.docx doc_0003.docx 处理成功 doc_0004.docx doc_0004.docx 处理成功 "
[ "$order" = "$expected" ] || fail "documents interleaved or out of order: $order"
grep -q '^\[[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\]   -> 步骤 2 (正则匹配字符串样式) 完成: 设置样式 [0-9]* 处$' "$work/out.txt" ||
    fail "step line missing or not in the log line form"
tail -n 1 "$work/out.txt" | grep -q '^\[[0-9:]*\] 处理完成: 成功 4 个, 失败 0 个$' ||
    fail "no closing line with the counts: $(tail -n 1 "$work/out.txt")"

# One failed document makes the status 1; the others are still processed.
expect_status 1 "$cli" run --steps "$work/steps.json" --output "$work/d" \
    "$work/in/missing.docx" "$work/in/doc_0001.docx"
grep -q '处理文件 missing.docx 时出错: ' "$work/out.txt" || fail "no error line for a missing document"
[ -f "$work/d/doc_0001_processed.docx" ] || fail "the good document was not processed"
tail -n 1 "$work/out.txt" | grep -q '处理完成: 成功 1 个, 失败 1 个$' || fail "closing line without the failure"

# A path that is not UTF-8 (GBK bytes, as a Chinese system's programs may
# pass them) fails its own document only, also side by side; the report is
# written. A Windows program receives its command line as UTF-16, in which
# wine has made each such byte U+FFFD: that name is valid and not found.
gbk=$(printf '%s/in/\262\342\312\324.docx' "$work")
expect_status 1 "$cli" run --steps "$work/steps.json" --output "$work/g" -j 2 --report "$work/g.json" \
    "$gbk" "$work/in/doc_0001.docx"
case $cli in
*.exe) not_utf8='无法打开文件: ' ;;
*) not_utf8='路径不是有效的 UTF-8 文本: ' ;;
esac
grep -q "时出错: $not_utf8" "$work/out.txt" || fail "no error line for a path that is not UTF-8"
[ -f "$work/g/doc_0001_processed.docx" ] || fail "the good document beside a bad path was not processed"
[ -f "$work/g.json" ] || fail "no report beside a path that is not UTF-8: $(cat "$work/err.txt")"

# An output path that is a file fails before any document is touched.
expect_status 2 "$cli" run --steps "$work/steps.json" --output "$work/steps.json" \
    "$work/in/doc_0001.docx"

# The steps of a history entry, found by its name in the configuration folder.
mkdir -p "$work/config"
printf '[{"name": "其他", "steps": [], "timestamp": "2024-01-01 10:00:00"},
  {"name": "检查", "steps": [{"type": "heading_to_text", "name": "标题转正文"}],
   "timestamp": "2024-01-01 10:00:00"}]' >"$work/config/history_steps.json"
VELLUMORA_CONFIG_DIR="$work/config" expect_status 0 "$cli" run --history 检查 --output "$work/e" \
    "$work/in/doc_0002.docx"
grep -q '步骤 1 (标题转正文) 完成' "$work/out.txt" || fail "history steps did not run"
VELLUMORA_CONFIG_DIR="$work/config" expect_status 2 "$cli" run --history 没有 --output "$work/e" \
    "$work/in/doc_0002.docx"

# A shipped preset, found by its name; an unknown name lists the names there are.
expect_status 0 "$cli" run --preset '公文格式 (GB/T 9704-2012)' --output "$work/g" \
    "$work/in/doc_0002.docx"
grep -q '步骤 7 (页面设置) 完成' "$work/out.txt" || fail "the preset's steps did not run"
expect_status 2 "$cli" run --preset 公文 --output "$work/g" "$work/in/doc_0002.docx"
cat "$work/out.txt" "$work/err.txt" | grep -qF "没有名为 '公文' 的内置方案 (内置方案: 公文格式 (GB/T 9704-2012))" ||
    fail "an unknown preset does not list the shipped ones"

# Tracked changes carry the author named by --author.
echo '[{"type": "regex_replace", "rules": [["Vellumora", "维拉", ""]], "track_changes": true}]' \
    >"$work/tracked.json"
expect_status 0 "$cli" run --steps "$work/tracked.json" --output "$work/t" --author 审阅人 \
    "$work/in/doc_0001.docx"
python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode())' \
    "$work/t/doc_0001_processed.docx" >"$work/tracked.xml"
grep -q '<w:ins w:id="[0-9]*" w:author="审阅人" w:date="' "$work/tracked.xml" ||
    fail "--author is not the author of the insertions"

# Usage errors.
expect_status 2 "$cli" run
expect_status 2 "$cli" run --steps "$work/steps.json" --output "$work/f" --author= "$work/in/doc_0001.docx"
expect_status 2 "$cli" run --steps "$work/steps.json" --output "$work/f"
expect_status 2 "$cli" run --steps "$work/steps.json" --output "$work/f" -j 0 "$work/in/doc_0001.docx"
expect_status 2 "$cli" run --steps "$work/steps.json" --output "$work/f" --memory-limit 0 \
    "$work/in/doc_0001.docx"
expect_status 2 "$cli" run --steps "$work/steps.json" --history 检查 --output "$work/f" x.docx
expect_status 2 "$cli" run --preset '公文格式 (GB/T 9704-2012)' --history 检查 --output "$work/f" x.docx
expect_status 2 "$cli" run --steps "$work/missing.json" --output "$work/f" x.docx
echo '{"type": "heading_to_text"}' >"$work/not_a_list.json"
expect_status 2 "$cli" run --steps "$work/not_a_list.json" --output "$work/f" x.docx
[ ! -e "$work/f" ] || fail "a usage error created the output folder"

[ "$failures" = 0 ]
