; The Windows installer: Sumtrail.exe, the class report SumtrailReport.exe and ReadMe.htm in Program Files\Sumtrail
; with the "DefSet.txt" marker, so that every Windows user's settings and learners live in their own
; application-data folder.
;
; Built by the `dist` target, which passes (as -D definitions): VERSION, PROGRAM_EXE, REPORT_EXE, README, ICON,
; OUTFILE.
; Silent use: Sumtrail-VERSION-setup.exe /S [/D=FOLDER]; Uninstall.exe /S.
; The uninstaller removes what the installer put down and nothing else: the learners' data in each user's
; %APPDATA%\Vantor\Sumtrail, and any file a user placed in the program folder, stay.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Sumtrail"
!define PUBLISHER "Vantor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumtrail"
; The running program holds this mutex (its single-instance guard).
!define PROGRAM_MUTEX "Sumtrail.exe"
!define SYNCHRONIZE 0x00100000

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} Setup"
BrandingText "${PRODUCT} ${VERSION} - Math Tutor"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Sumtrail"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TEXT "Sumtrail is installed. Start it from the Start menu.$\r$\n$\r$\nEvery Windows user keeps their own learners and settings, in their application-data folder under Vantor\Sumtrail.$\r$\n$\r$\nFor teachers and parents: Sumtrail Class Report, also in the Start menu, puts every learner on one page."

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Sumtrail will be removed from the folder below. The learners and settings of every Windows user stay in their application-data folders (Vantor\Sumtrail)."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Files in use cannot be replaced or removed: ask for Sumtrail to be closed first. A silent run gives up.
!macro WAIT_UNTIL_CLOSED
  ${Do}
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${PROGRAM_MUTEX}") p .r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Sumtrail is running. Close it, then press Retry." /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

Function .onInit
  SetShellVarContext all
  !insertmacro WAIT_UNTIL_CLOSED
FunctionEnd

Section "Sumtrail" main
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=Sumtrail.exe" "${PROGRAM_EXE}"
  File "/oname=SumtrailReport.exe" "${REPORT_EXE}"
  File "/oname=ReadMe.htm" "${README}"

  ; The marker's presence is what counts; its text is only for a curious reader.
  FileOpen $0 "$INSTDIR\DefSet.txt" w
  FileWrite $0 "This file tells Sumtrail to keep each Windows user's settings and learners in their own$\r$\n"
  FileWrite $0 "application-data folder (Vantor\Sumtrail) instead of beside the program.$\r$\n"
  FileClose $0

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Sumtrail.lnk" "$INSTDIR\Sumtrail.exe" "" "$INSTDIR\Sumtrail.exe" 0 SW_SHOWNORMAL "" "${PRODUCT} ${VERSION} - Math Tutor"
  CreateShortCut "$SMPROGRAMS\Sumtrail Class Report.lnk" "$INSTDIR\SumtrailReport.exe" "" "$INSTDIR\SumtrailReport.exe" 0 SW_SHOWNORMAL "" "Every learner's progress on one page"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Sumtrail.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" 1024
SectionEnd

Function un.onInit
  SetShellVarContext all
  !insertmacro WAIT_UNTIL_CLOSED
FunctionEnd

Section "Uninstall"
  ; Only the installer's own files, by name: settings or learners kept beside the program (a copy
  ; on a removable drive keeps them there) are never touched, and then the folder stays too.
  Delete "$INSTDIR\Sumtrail.exe"
  Delete "$INSTDIR\SumtrailReport.exe"
  Delete "$INSTDIR\ReadMe.htm"
  Delete "$INSTDIR\DefSet.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Sumtrail.lnk"
  Delete "$SMPROGRAMS\Sumtrail Class Report.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
