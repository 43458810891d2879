; The Windows installer. scripts/windows-package.sh compiles it with
;   VERSION    the program's version
;   STAGE      the window's folder as `cmake --install` laid it out
;   FILES      an include file of the uninstaller's Delete and RMDir lines
;              for exactly the files of STAGE
;   ICON       the program's icon
;   OUTFILE    the installer to write
; Installed for all users under Program Files; each user's settings are in
; %APPDATA%\Vellumora and stay when the program is removed.
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellumora"
!define APP_KEY "Software\Classes\Applications\vellumora.exe"

Name "Vellumora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vellumora"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Vellumora ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vellumora.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Vellumora 需要 64 位 Windows。"
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Vellumora.lnk" "$INSTDIR\vellumora.exe"

  ; "打开方式" of a .docx lists the program; it opens the document chosen.
  WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "Vellumora"
  WriteRegStr HKLM "${APP_KEY}\DefaultIcon" "" "$INSTDIR\vellumora.exe,0"
  WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '"$INSTDIR\vellumora.exe" "%1"'
  WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".docx" ""
  WriteRegStr HKLM "Software\Classes\.docx\OpenWithList\vellumora.exe" "" ""

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vellumora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Vellumora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vellumora.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what was installed: a folder the user chose may hold
; files of their own.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Vellumora.lnk"
  DeleteRegKey HKLM "${APP_KEY}"
  ; Only our own key: .docx and its OpenWithList belong to Windows and Word.
  DeleteRegKey HKLM "Software\Classes\.docx\OpenWithList\vellumora.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
