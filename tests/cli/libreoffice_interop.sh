#!/bin/sh
# Processed documents open in LibreOffice and show what the steps put there.
# Usage: libreoffice_interop.sh VELLUMORA_CLI VELLUMORA_GEN_DOCS
# Exits 77 (skipped) when soffice is not installed.
set -u
cli=$1
gen=$2
if ! command -v soffice >/dev/null 2>&1; then
    echo "SKIP: soffice (LibreOffice) is not installed"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gen" --output "$work/in" --count 1 --paragraphs 300 || exit 1
cat >"$work/steps.json" <<'JSON'
[
  {"type": "heading_to_text", "name": "标题转正文"},
  {"type": "remove_automatic_numbering", "name": "移除自动编号"},
  {"type": "set_font", "font": "宋体", "name": "设置字体为 宋体"},
  {"type": "regex_heading", "rules": [["^第.章", 1, ""]], "name": "正则匹配标题"},
  {"type": "regex_replace", "rules": [["(\\d+)年", "\\1 年度", ""], ["Vellumora", "互通\tVELLUMORA", ""]], "name": "正则查找与替换"},
  {"type": "regex_filename", "rules": [["^doc", "interop", ""]], "name": "正则修改文件名"},
  {"type": "regex_string_style", "rules": [["总则", "黑体", "16", "红色", true, true, true, "黄色", ""], ["VELLUMORA", "", "", "蓝色", false, false, false, "无", ""]], "name": "正则匹配字符串样式"}
]
JSON
"$cli" run --steps "$work/steps.json" --output "$work/out" "$work/in/doc_0001.docx" >"$work/log.txt" ||
    { cat "$work/log.txt"; exit 1; }

soffice --headless -env:UserInstallation="file://$work/profile" --convert-to txt:Text \
    --outdir "$work/txt" "$work/out/interop_0001.docx" >"$work/soffice.txt" 2>&1
text="$work/txt/interop_0001.txt"
if [ ! -s "$text" ]; then
    echo "FAIL: LibreOffice did not convert the output"
    cat "$work/soffice.txt"
    exit 1
fi
failures=0
for expected in '第一章 总则' "$(printf '互通\tVELLUMORA')" '[0-9] 年度'; do
    grep -q "$expected" "$text" || { echo "FAIL: converted text lacks '$expected'"; failures=1; }
done
exit "$failures"
