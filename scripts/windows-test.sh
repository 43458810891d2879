#!/bin/sh
# Tests the Windows build that scripts/windows-build.sh leaves in
# build-windows/, under wine, in a wine prefix of the build's own
# (build-windows/wine). wine's exit status means nothing after a crash, so
# every check goes by what the programs write:
#   - the core tests, each by GoogleTest's summary (ctest preset windows-mingw);
#   - the CLI tests and engine_outputs at -j 1 and -j 4, with vellumora-cli.exe
#     in place of the Linux program: 0 outputs may differ from the record;
#   - five -j 4 runs over the public corpus: every output written and the
#     closing line's counts the same as the Linux program's;
#   - Chinese paths on the command line under the Chinese code page (936).
# The documents are made, and the corpus runs compared, with the Linux
# programs of LINUX_BUILD (build-ci).
# Usage: windows-test.sh [LINUX_BUILD]
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)
linux=${1:-build-ci}
jobs=${VELLUMORA_JOBS:-$(nproc)}
build=$source_dir/build-windows
gen=$linux/bench/vellumora-gen-docs
corpus=../shared/corpus/public
export WINEPREFIX="$build/wine" WINEDEBUG=-all
work=$(mktemp -d)
trap 'wineserver -k; rm -rf "$work"' EXIT
# One wine server for every run: a server each program starts would hold its
# output open for the seconds the server lingers after it.
mkdir -p "$WINEPREFIX"
wineserver -w
wineserver -p
wineboot -i >/dev/null 2>&1
failures=0

fail() {
    echo "windows-test: FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs check $1 and says how long it took.
timed() {
    started=$(date +%s)
    "$@"
    echo "windows-test: $1 done in $(($(date +%s) - started)) s"
}

# What the checks run as vellumora-cli: the .exe under wine, its lines
# ended as on Linux (a Windows program ends them with CR LF). The tests
# know a Windows program by its name.
mkdir "$work/bin"
cli=$work/bin/vellumora-cli.exe
cat >"$cli" <<PYTHON
#!/usr/bin/env python3
import subprocess, sys
ran = subprocess.run(["wine", "$build/src/cli/vellumora-cli.exe", *sys.argv[1:]], capture_output=True)
sys.stdout.buffer.write(ran.stdout.replace(b"\\r\\n", b"\\n"))
sys.stderr.buffer.write(ran.stderr.replace(b"\\r\\n", b"\\n"))
sys.exit(ran.returncode)
PYTHON
chmod +x "$cli"

core_tests() {
    if ctest --preset windows-mingw -j "$jobs" --timeout 300 --no-tests=error >"$work/ctest.log" 2>&1; then
        tail -n 3 "$work/ctest.log"
        return
    fi
    # With many programs starting at once wine itself now and then fails to
    # start one ("ShellExecuteEx failed"): the failed tests then run again,
    # one at a time, and count by that run.
    if grep -q "ShellExecuteEx failed" "$build/Testing/Temporary/LastTest.log"; then
        echo "windows-test: wine could not start some tests; they run again"
        if ctest --preset windows-mingw --rerun-failed --timeout 300 >"$work/rerun.log" 2>&1; then
            tail -n 3 "$work/rerun.log"
            return
        fi
    fi
    tail -n 40 "$work/ctest.log"
    fail "core tests"
}

cli_tests() {
    sh tests/cli/run_command_test.sh "$cli" "$gen" || fail "run_command_test.sh"
    python3 tests/cli/report_test.py "$cli" "$gen" || fail "report_test.py"
}

engine_outputs() {
    for j in 1 4; do
        python3 tests/fidelity/engine_outputs.py "$cli" "$gen" "$corpus" --jobs "$j" ||
            fail "engine_outputs at -j $j"
    done
}

# A step of each kind that keeps a worker busy: text, style and numbering.
cat >"$work/steps.json" <<'JSON'
[
  {"type": "remove_automatic_numbering", "name": "移除自动编号"},
  {"type": "set_font", "font": "宋体", "name": "设置字体为 宋体"},
  {"type": "regex_replace", "rules": [["(\\d+)年", "\\1 年", ""], ["e", "E", ""]], "name": "正则查找与替换"},
  {"type": "regex_string_style", "rules": [["[A-Z]{3,}", "", "", "蓝色", false, true, true, "无", ""]], "name": "正则匹配字符串样式"}
]
JSON

# The closing line without its time, and the outputs, of a run into $2
# whose log is $1.
outcome() {
    tail -n 1 "$1" | sed 's/^\[[0-9:]*\] //'
    ls "$2" 2>/dev/null
}

corpus_runs() {
    "$linux/src/cli/vellumora-cli" run --steps "$work/steps.json" --output "$work/linux" -j 4 \
        "$corpus"/*.docx >"$work/linux.log" 2>&1 || true
    outcome "$work/linux.log" "$work/linux" >"$work/linux.outcome"
    for n in 1 2 3 4 5; do
        "$cli" run --steps "$work/steps.json" --output "$work/wine$n" -j 4 "$corpus"/*.docx \
            >"$work/wine$n.log" 2>&1 || true
        outcome "$work/wine$n.log" "$work/wine$n" >"$work/wine$n.outcome"
        cmp -s "$work/linux.outcome" "$work/wine$n.outcome" || {
            diff "$work/linux.outcome" "$work/wine$n.outcome" | head -n 20
            fail "corpus run $n at -j 4 ended otherwise than on Linux"
        }
        rm -rf "$work/wine$n"
    done
    head -n 1 "$work/linux.outcome"
}

# wine takes its code page from the locale (not from the registry's Nls
# values), so the Chinese locale is made here, in a folder of our own.
chinese_paths() {
    mkdir "$work/locale"
    localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8"
    cat >"$work/code_page.c" <<'C'
#include <stdio.h>
#include <windows.h>
int main(void) { printf("%u %u\n", GetACP(), GetOEMCP()); return 0; }
C
    x86_64-w64-mingw32-gcc-posix -o "$work/code_page.exe" "$work/code_page.c"
    chinese() { LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8 "$@"; }
    code_pages=$(chinese wine "$work/code_page.exe" | tr -d '\r')
    [ "$code_pages" = "936 936" ] || fail "wine's code pages are $code_pages, not 936"

    folder=$work/中文文件夹
    "$gen" --output "$work/gen" --count 2 --paragraphs 50 >/dev/null
    mkdir "$folder"
    cp "$work/gen/doc_0001.docx" "$folder/测试文档.docx"
    cp "$work/gen/doc_0002.docx" "$folder/第二份 文档.docx"
    chinese "$cli" run --steps "$work/steps.json" \
        --output "$work/输出" -j 2 "$folder/测试文档.docx" "$folder/第二份 文档.docx" \
        >"$work/chinese.log" 2>&1 || true
    for name in 测试文档 "第二份 文档"; do
        [ -f "$work/输出/${name}_processed.docx" ] || fail "no output of $name.docx"
        grep -q "\] $name.docx 处理成功$" "$work/chinese.log" || fail "no success line for $name.docx"
    done
    grep -q '处理完成: 成功 2 个, 失败 0 个$' "$work/chinese.log" ||
        { cat "$work/chinese.log"; fail "Chinese paths under code page 936"; }
}

timed core_tests
timed cli_tests
timed engine_outputs
timed corpus_runs
timed chinese_paths
[ "$failures" = 0 ] || { echo "windows-test: $failures checks failed" >&2; exit 1; }
echo "windows-test: every check passed"
