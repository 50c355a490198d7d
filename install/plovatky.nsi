; The Windows installer and uninstaller of the saver, plovatky-setup.exe.
; makensis -DVERSION=0.x.y -DSCR=plovatky.scr -DICON=plovatky.ico -DOUTFILE=plovatky-setup.exe plovatky.nsi
;
; The saver goes into the Windows folder itself, where the screen saver settings list it and
; no 32-bit redirection applies; only the uninstaller lives in the program folder.
; Exit codes: 0 done, 1 cancelled by the user, 2 failed (nothing of this run is left behind).

Unicode true

!ifndef VERSION | SCR | ICON | OUTFILE
  !error "give VERSION, SCR, ICON and OUTFILE with -D"
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Plovatky"
!define PUBLISHER "Autoři spořiče Plovatky"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plovatky"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "ScreenSaver.Plovatky"
!define MOVEFILE_REPLACE_EXISTING 1
!define MOVEFILE_WRITE_THROUGH 8
!define FILE_ATTRIBUTE_READONLY 1

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Plovatky"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

Var Target         ; $WINDIR\plovatky.scr
Var Activate       ; 1: make it the current user's screen saver
Var ActivateBox
; What this run has changed so far, for the roll-back of a failed install.
Var StagedScr      ; $WINDIR\plovatky.scr.new exists
Var ScrBackup      ; copy of the previous saver file, or empty
Var ScrPlaced
Var DirMade
Var StagedUninst
Var UninstBackup
Var UninstPlaced
Var EntryExisted
Var EntryWritten
Var OldSaver
Var OldSaverSet
Var OldActive
Var OldActiveSet
Var DesktopWritten

!insertmacro MUI_PAGE_WELCOME
Page custom OptionsPage OptionsLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Czech"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalace spořiče obrazovky ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_CZECH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "${PUBLISHER}"

; Ends the run with exit code 2 when the user lacks administrator rights.
!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "Ke spuštění jsou potřeba práva správce." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro RequireAdmin
  StrCpy $Target "$WINDIR\plovatky.scr"
  StrCpy $Activate 1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NOACTIVATE" $R1
  ${IfNot} ${Errors}
    StrCpy $Activate 0
  ${EndIf}
  InitPluginsDir
FunctionEnd

Function OptionsPage
  !insertmacro MUI_HEADER_TEXT "Spořič obrazovky" "Má se ${PRODUCT} hned stát vaším spořičem obrazovky?"
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateCheckbox} 0 0 100% 12u "&Nastavit ${PRODUCT} jako spořič obrazovky"
  Pop $ActivateBox
  ${If} $Activate == 1
    ${NSD_Check} $ActivateBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function OptionsLeave
  ${NSD_GetState} $ActivateBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Activate 1
  ${Else}
    StrCpy $Activate 0
  ${EndIf}
FunctionEnd

; Puts the file $0 in the place of $1 in one step: either the old file or the new one is
; there, never a half-written one. $2 = 1 on success.
Function ReplaceFile
  System::Call "kernel32::MoveFileExW(w r0, w r1, i ${MOVEFILE_REPLACE_EXISTING}|${MOVEFILE_WRITE_THROUGH}) i .r2"
  ${If} $2 != 0
    StrCpy $2 1
  ${EndIf}
FunctionEnd

; Copies $0 to $1 (overwriting); $2 = 1 on success.
Function CopyOneFile
  System::Call "kernel32::CopyFileW(w r0, w r1, i 0) i .r2"
  ${If} $2 != 0
    StrCpy $2 1
  ${EndIf}
FunctionEnd

; Keeps the value NAME of the Programs and Features entry (TYPE Str or DWORD) in an INI file
; of the temporary folder, or the mark that it was missing.
!define ENTRY_BACKUP "$PLUGINSDIR\entry.ini"
!macro SaveEntryValue TYPE NAME
  ClearErrors
  ReadReg${TYPE} $0 HKLM "${UNINST_KEY}" "${NAME}"
  ${If} ${Errors}
    WriteINIStr "${ENTRY_BACKUP}" "${NAME}" "missing" "1"
  ${Else}
    WriteINIStr "${ENTRY_BACKUP}" "${NAME}" "missing" "0"
    ; Behind a mark: reading an INI value back drops the quotes around it.
    WriteINIStr "${ENTRY_BACKUP}" "${NAME}" "value" "|$0"
  ${EndIf}
!macroend
!macro RestoreEntryValue TYPE NAME
  ReadINIStr $0 "${ENTRY_BACKUP}" "${NAME}" "missing"
  ${If} $0 == "0"
    ReadINIStr $0 "${ENTRY_BACKUP}" "${NAME}" "value"
    StrCpy $0 $0 "" 1
    WriteReg${TYPE} HKLM "${UNINST_KEY}" "${NAME}" $0
  ${Else}
    DeleteRegValue HKLM "${UNINST_KEY}" "${NAME}"
  ${EndIf}
!macroend

; Fails the install when the file $1 exists but may not be written: Windows refuses to
; replace a read-only file, and so does this installer everywhere.
Function RequireWritable
  ${If} ${FileExists} $1
    System::Call "kernel32::GetFileAttributesW(w r1) i .r0"
    IntOp $0 $0 & ${FILE_ATTRIBUTE_READONLY}
    ${If} $0 != 0
      StrCpy $R0 "Soubor $1 je jen pro čtení."
      Call FailInstall
    ${EndIf}
  ${EndIf}
FunctionEnd

; Undoes what this run has changed, newest first, and ends the install with exit code 2.
; $R0 holds the reason shown to the user.
Function FailInstall
  DetailPrint "$R0"
  ${If} $DesktopWritten == 1
    ${If} $OldSaverSet == 1
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $OldSaver
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ${If} $OldActiveSet == 1
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $OldActive
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${EndIf}
  ${EndIf}
  ${If} $EntryWritten == 1
    ${If} $EntryExisted == 1
      !insertmacro RestoreEntryValue Str "DisplayName"
      !insertmacro RestoreEntryValue Str "DisplayIcon"
      !insertmacro RestoreEntryValue Str "UninstallString"
      !insertmacro RestoreEntryValue Str "QuietUninstallString"
      !insertmacro RestoreEntryValue Str "Publisher"
      !insertmacro RestoreEntryValue Str "DisplayVersion"
      !insertmacro RestoreEntryValue DWORD "EstimatedSize"
      !insertmacro RestoreEntryValue DWORD "NoModify"
      !insertmacro RestoreEntryValue DWORD "NoRepair"
    ${Else}
      DeleteRegKey HKLM "${UNINST_KEY}"
    ${EndIf}
  ${EndIf}
  ${If} $UninstPlaced == 1
    ${If} $UninstBackup != ""
      StrCpy $0 $UninstBackup
      StrCpy $1 "$INSTDIR\uninstall.exe"
      Call CopyOneFile
    ${Else}
      Delete "$INSTDIR\uninstall.exe"
    ${EndIf}
  ${EndIf}
  ${If} $StagedUninst == 1
    Delete "$INSTDIR\uninstall.exe.new"
  ${EndIf}
  ${If} $DirMade == 1
    RMDir "$INSTDIR"
  ${EndIf}
  ${If} $ScrPlaced == 1
    ${If} $ScrBackup != ""
      StrCpy $0 $ScrBackup
      StrCpy $1 "$Target.new"
      Call CopyOneFile
      StrCpy $0 "$Target.new"
      StrCpy $1 $Target
      Call ReplaceFile
    ${Else}
      Delete $Target
    ${EndIf}
  ${EndIf}
  ${If} $StagedScr == 1
    Delete "$Target.new"
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "$R0$\r$\nInstalace nic nezměnila." /SD IDOK
  SetErrorLevel 2
  Abort
FunctionEnd

; Sets $0 to the size of file $1 in bytes (0 when it cannot be read).
Function FileBytes
  StrCpy $0 0
  ClearErrors
  FileOpen $2 $1 r
  ${IfNot} ${Errors}
    FileSeek $2 0 END $0
    FileClose $2
  ${EndIf}
FunctionEnd

Section "${PRODUCT}" SecMain
  StrCpy $1 $Target
  Call RequireWritable
  StrCpy $1 "$INSTDIR\uninstall.exe"
  Call RequireWritable

  ; The saver: unpacked into the temporary folder, copied beside its place under another
  ; name, and only then put in place, so that a failure leaves the old file untouched.
  File "/oname=$PLUGINSDIR\plovatky.scr" "${SCR}"
  StrCpy $0 "$PLUGINSDIR\plovatky.scr"
  StrCpy $1 "$Target.new"
  Call CopyOneFile
  ${If} $2 != 1
    Delete "$Target.new"
    StrCpy $R0 "Soubor $Target nelze zapsat."
    Call FailInstall
  ${EndIf}
  StrCpy $StagedScr 1

  ; The uninstaller, the same way, in its own folder.
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ClearErrors
    CreateDirectory "$INSTDIR"
    ${If} ${Errors}
      StrCpy $R0 "Složku $INSTDIR nelze vytvořit."
      Call FailInstall
    ${EndIf}
    StrCpy $DirMade 1
  ${EndIf}
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe.new"
  ${If} ${Errors}
    StrCpy $StagedUninst 1
    StrCpy $R0 "Soubor $INSTDIR\uninstall.exe nelze zapsat."
    Call FailInstall
  ${EndIf}
  StrCpy $StagedUninst 1

  ; Copies of what is replaced, for a roll-back.
  ${If} ${FileExists} $Target
    StrCpy $0 $Target
    StrCpy $1 "$PLUGINSDIR\previous.scr"
    Call CopyOneFile
    ${If} $2 != 1
      StrCpy $R0 "Soubor $Target nelze přečíst."
      Call FailInstall
    ${EndIf}
    StrCpy $ScrBackup $1
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    StrCpy $0 "$INSTDIR\uninstall.exe"
    StrCpy $1 "$PLUGINSDIR\previous-uninstall.exe"
    Call CopyOneFile
    ${If} $2 != 1
      StrCpy $R0 "Soubor $INSTDIR\uninstall.exe nelze přečíst."
      Call FailInstall
    ${EndIf}
    StrCpy $UninstBackup $1
  ${EndIf}

  StrCpy $0 "$Target.new"
  StrCpy $1 $Target
  Call ReplaceFile
  ${If} $2 != 1
    StrCpy $R0 "Soubor $Target nelze nahradit."
    Call FailInstall
  ${EndIf}
  StrCpy $StagedScr 0
  StrCpy $ScrPlaced 1
  DetailPrint "Spořič: $Target"

  StrCpy $0 "$INSTDIR\uninstall.exe.new"
  StrCpy $1 "$INSTDIR\uninstall.exe"
  Call ReplaceFile
  ${If} $2 != 1
    StrCpy $R0 "Soubor $INSTDIR\uninstall.exe nelze nahradit."
    Call FailInstall
  ${EndIf}
  StrCpy $StagedUninst 0
  StrCpy $UninstPlaced 1

  ; Programs and Features.
  StrCpy $1 $Target
  Call FileBytes
  StrCpy $3 $0
  StrCpy $1 "$INSTDIR\uninstall.exe"
  Call FileBytes
  IntOp $3 $3 + $0
  IntOp $3 $3 + 1023
  IntOp $3 $3 / 1024
  ; The values an earlier install wrote, kept for a roll-back.
  !insertmacro SaveEntryValue Str "DisplayName"
  !insertmacro SaveEntryValue Str "DisplayIcon"
  !insertmacro SaveEntryValue Str "UninstallString"
  !insertmacro SaveEntryValue Str "QuietUninstallString"
  !insertmacro SaveEntryValue Str "Publisher"
  !insertmacro SaveEntryValue Str "DisplayVersion"
  !insertmacro SaveEntryValue DWORD "EstimatedSize"
  !insertmacro SaveEntryValue DWORD "NoModify"
  !insertmacro SaveEntryValue DWORD "NoRepair"
  ClearErrors
  EnumRegValue $0 HKLM "${UNINST_KEY}" 0
  ${IfNot} ${Errors}
    StrCpy $EntryExisted 1
  ${EndIf}
  StrCpy $EntryWritten 1
  ClearErrors
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$Target"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $3
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${If} ${Errors}
    StrCpy $R0 "Do registru nelze zapsat položku Programy a funkce."
    Call FailInstall
  ${EndIf}

  ; The current user's screen saver.
  ${If} $Activate == 1
    ClearErrors
    ReadRegStr $OldSaver HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${IfNot} ${Errors}
      StrCpy $OldSaverSet 1
    ${EndIf}
    ClearErrors
    ReadRegStr $OldActive HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${IfNot} ${Errors}
      StrCpy $OldActiveSet 1
    ${EndIf}
    StrCpy $DesktopWritten 1
    ClearErrors
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$Target"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
    ${If} ${Errors}
      StrCpy $R0 "Spořič obrazovky nelze nastavit."
      Call FailInstall
    ${EndIf}
    DetailPrint "Nastaven jako spořič obrazovky."
  ${EndIf}
SectionEnd

Function un.onInit
  !insertmacro RequireAdmin
  StrCpy $Target "$WINDIR\plovatky.scr"
FunctionEnd

Section "Uninstall"
  ; The user's choice of saver is reset only while it still names this file.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  GetFullPathName /SHORT $1 $Target
  ${If} $0 != ""
    ${If} $0 == $Target
    ${OrIf} $0 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      DetailPrint "Spořič obrazovky zrušen."
    ${EndIf}
  ${EndIf}

  ; The settings: asked in normal mode, kept in silent mode unless /PURGE is given.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION "Smazat také nastavení spořiče (klíč HKEY_CURRENT_USER\${SETTINGS_KEY})?" /SD IDNO IDNO keepSettings
  ${EndIf}
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DetailPrint "Nastavení smazáno."
  keepSettings:

  Delete /REBOOTOK $Target
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Last, so that the entry disappears only when everything else is done.
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
