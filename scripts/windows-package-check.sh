#!/bin/sh
# Checks the Windows installer and portable zip under wine, as a Windows
# user would meet them, in a wine prefix of its own:
#   the installer installs silently: the program under Program Files, its
#   start-menu entry, its "打开方式" entry for .docx and its uninstall entry;
#   the installed window starts with a document in a Chinese folder, as
#   "打开方式" passes it, keeps its settings in %APPDATA%\Vellumora and saves
#   them when closed;
#   the screenshot tool, run from the installed folder, draws every window
#   (the pictures land in <build>/screenshots);
#   the window's run tests (the background run among them) pass beside the
#   installed program, judged by QtTest's own totals (wine's exit status can
#   hide a crash);
#   the portable zip, unpacked into a folder with a Chinese name, runs and
#   keeps its settings beside the program, not in %APPDATA%;
#   the uninstaller removes what the installer put there and leaves the
#   user's settings.
# Usage: sh scripts/windows-package-check.sh [build folder]
# (build-windows-package, as scripts/windows-package.sh leaves it). Needs
# wine with wine32, xvfb-run, unzip; runs under Xvfb when there is no display.
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-windows-package}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" sh "$0" "$build"
fi
version=$(sed -n 's/^project(Vellumora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installer=$build/Vellumora-$version-windows-x64.exe
zip_file=$build/Vellumora-$version-windows-x64-portable.zip
corpus=../shared/corpus/public
work=$build/check

export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEARCH=win64
# No prompts for wine's .NET and HTML engines, and UTF-8 arguments.
export WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset VELLUMORA_CONFIG_DIR

fail() {
    echo "windows-package-check: FAILED: $*" >&2
    exit 1
}
ok() { echo "windows-package-check: ok: $*"; }
windows_path() { winepath -w "$1" 2>/dev/null; }
# A registry key exists in the 64-bit view (reg.exe's status is reliable,
# unlike a program's; wine's reg.exe reads the 32-bit view unless told).
has_key() { wine reg query "$1" /reg:64 >/dev/null 2>&1; }

rm -rf "$work"
mkdir -p "$work"
wine wineboot --init >/dev/null 2>&1
wineserver -w
user_dir=$WINEPREFIX/drive_c/users/$(id -un)
appdata=$user_dir/AppData/Roaming
program_dir=$WINEPREFIX/drive_c/Program\ Files/Vellumora
[ -d "$appdata" ] || fail "wine made no %APPDATA% at $appdata"

# Starts the window with document $2 from folder $1 (Windows paths), waits
# until its log says the document was chosen, then closes it the way the
# title bar's button does (WM_CLOSE) and waits for it to end.
run_window() {
    wine "$1\\vellumora.exe" "$2" >"$work/window.log" 2>&1 &
    started=
    for _ in $(seq 60); do
        if grep -q '已选择 1 个文件' "$work/window.log"; then
            started=1
            break
        fi
        sleep 1
    done
    [ -n "$started" ] || { cat "$work/window.log" >&2; fail "the window did not start from $1"; }
    sleep 2
    # wine's taskkill finds no process by its name; wmic lists them (in UTF-16).
    pid=$(wine wmic process get Name,ProcessId 2>/dev/null | iconv -f UTF-16LE -t UTF-8 |
        tr -d '\r' | awk '$1 == "vellumora.exe" { print $2 }')
    [ -n "$pid" ] || fail "the window from $1 is not running"
    wine taskkill /pid "$pid" >/dev/null 2>&1 || true
    wait $! || true
    wineserver -w
}

# --- The installer ---
wine "$installer" /S
wineserver -w
for file in vellumora.exe vellumora-cli.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll translations/qtbase_zh_CN.qm; do
    [ -f "$program_dir/$file" ] || fail "the installer did not install $file"
done
[ ! -e "$program_dir/portable.txt" ] || fail "the installed copy carries the portable marker"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vellumora.lnk" ] ||
    fail "no start-menu entry"
command=$(wine reg query 'HKLM\Software\Classes\Applications\vellumora.exe\shell\open\command' /ve /reg:64 |
    tr -d '\r' | sed -n 's/.*REG_SZ *//p')
[ "$command" = '"C:\Program Files\Vellumora\vellumora.exe" "%1"' ] ||
    fail "the 打开方式 command is $command"
has_key 'HKLM\Software\Classes\.docx\OpenWithList\vellumora.exe' || fail "not offered for .docx"
has_key 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellumora' ||
    fail "no uninstall entry"
ok "the installer installs the program, its start-menu entry, 打开方式 and uninstall entries"

# --- The installed window, started as 打开方式 starts it ---
# Folders of the prefix's own drive: wine links the user's Documents and
# Desktop to those of the Linux home.
documents=$WINEPREFIX/drive_c/文档/资料
mkdir -p "$documents"
cp "$corpus/docx4j__NumberingIndents.docx" "$documents/测试文档.docx"
run_window 'C:\Program Files\Vellumora' "$(windows_path "$documents/测试文档.docx")"
memory=$appdata/Vellumora/folder_config.json
[ -f "$memory" ] || fail "the installed window kept no folder memory in %APPDATA%\\Vellumora"
grep -q '"last_open_folder": "C:\\\\文档\\\\资料"' "$memory" ||
    fail "the folder memory does not hold the document's Chinese folder: $(cat "$memory")"
[ ! -e "$program_dir/folder_config.json" ] || fail "the installed window wrote into Program Files"
ok "the installed window starts with a document in a Chinese folder; settings in %APPDATA%"

# --- Every window, drawn by the screenshot tool from the installed folder ---
qt_bin=$(sed -n 's/^Qt6Core_DIR:PATH=\(.*\)\/lib\/cmake\/Qt6Core$/\1/p' "$build/CMakeCache.txt")/bin
cp "$build/src/app/vellumora-screenshot.exe" "$qt_bin/Qt6Test.dll" "$program_dir/"
rm -rf "$build/screenshots"
mkdir -p "$build/screenshots"
wine 'C:\Program Files\Vellumora\vellumora-screenshot.exe' windows \
    "$(windows_path "$build/screenshots")" >"$work/screenshot.log" 2>&1 || true
rm -f "$program_dir/vellumora-screenshot.exe" "$program_dir/Qt6Test.dll"
for picture in main-window files-dialog step-dialog question-box settings-dialog settings-rules \
    history-chooser rule-picker preview-dialog main-window-run; do
    [ -s "$build/screenshots/$picture.png" ] ||
        { cat "$work/screenshot.log" >&2; fail "the screenshot tool drew no $picture.png"; }
done
ok "the screenshot tool draws every window ($build/screenshots)"

# --- The window's background-run test, beside the installed program ---
# It runs in the installed folder so that it loads that Qt, runtime and
# plugins. QtTest writes its results to a file of their own: the test
# captures standard output, and wine's exit status can hide a crash.
cp "$build/tests/app/process_files_test.exe" "$qt_bin/Qt6Test.dll" "$program_dir/"
mkdir -p "$work/config-test"
VELLUMORA_CONFIG_DIR=$(windows_path "$work/config-test") timeout 600 \
    wine 'C:\Program Files\Vellumora\process_files_test.exe' \
    -o "$(windows_path "$work")\\process_files_test.txt,txt" >"$work/process_files_test.log" 2>&1 ||
    true
rm -f "$program_dir/process_files_test.exe" "$program_dir/Qt6Test.dll"
results=$work/process_files_test.txt
grep -q '^Totals: [0-9]* passed, 0 failed' "$results" ||
    { tail -n 30 "$results" "$work/process_files_test.log" >&2; fail "the window's run tests"; }
grep -q '^PASS   : ProcessFilesTest::a_run_in_the_background_logs_as_one_thread_does()' \
    "$results" || fail "the background-run test did not pass"
ok "the window's run tests pass under wine, the background run among them: $(grep '^Totals' "$results")"

# --- The portable zip, in a folder with a Chinese name ---
rm -rf "$appdata/Vellumora"
portable_parent="$WINEPREFIX/drive_c/便携 程序"
mkdir -p "$portable_parent"
unzip -q "$zip_file" -d "$portable_parent"
portable=$portable_parent/Vellumora-$version
[ -f "$portable/portable.txt" ] || fail "the zip carries no portable marker"
run_window "$(windows_path "$portable")" "$(windows_path "$documents/测试文档.docx")"
[ -f "$portable/folder_config.json" ] || fail "the portable copy kept no settings beside itself"
[ ! -e "$appdata/Vellumora" ] || fail "the portable copy wrote into %APPDATA%"
wine "$(windows_path "$portable")\\vellumora-cli.exe" --version >"$work/cli.log" 2>&1 || true
grep -q "$version" "$work/cli.log" || fail "the portable vellumora-cli.exe: $(cat "$work/cli.log")"
ok "the portable zip runs from a Chinese folder and keeps its settings there"

# --- The uninstaller ---
mkdir -p "$appdata/Vellumora"
echo '{}' >"$appdata/Vellumora/history_steps.json"
wine 'C:\Program Files\Vellumora\uninstall.exe' /S
wineserver -w
[ ! -e "$program_dir" ] || fail "the uninstaller left $(find "$program_dir" | head -n 5)"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vellumora.lnk" ] ||
    fail "the start-menu entry stayed"
! has_key 'HKLM\Software\Classes\Applications\vellumora.exe' || fail "the 打开方式 entry stayed"
! has_key 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellumora' ||
    fail "the uninstall entry stayed"
[ -f "$appdata/Vellumora/history_steps.json" ] || fail "the uninstaller removed the user's settings"
ok "the uninstaller removes the program and keeps the user's settings"
