; The Windows installer and uninstaller of the saver, plovatky-setup.exe.
; makensis -DFACTS=product.nsh -DSCR=plovatky.scr -DICON=plovatky.ico -DOUTFILE=plovatky-setup.exe plovatky.nsi
; (product.nsh: the version, publisher and copyright the build writes from cmake/product.cmake)
;
; The saver goes into the Windows folder itself, where the screen saver settings list it and
; no 32-bit redirection applies; only the uninstaller lives in the program folder.
; Exit codes: 0 done, 1 cancelled by the user, 2 failed (nothing of this run is left behind).
; Neither the installer nor the uninstaller ever schedules anything of ours for a restart:
; while the saver runs they say so and offer to try again.
; One install at a time: installing into another folder than the entry names takes the
; uninstaller out of that folder, and an uninstaller whose folder the entry does not name
; removes only itself.

Unicode true

!ifndef FACTS | SCR | ICON | OUTFILE
  !error "give FACTS, SCR, ICON and OUTFILE with -D"
!endif
!include /CHARSET=UTF8 "${FACTS}"
!ifndef VERSION | PUBLISHER | COPYRIGHT
  !error "${FACTS} must define VERSION, PUBLISHER and COPYRIGHT"
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"
!include "x64.nsh"

!define PRODUCT "Plovatky"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plovatky"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "ScreenSaver.Plovatky"
!define SESSION_MANAGER_KEY "SYSTEM\CurrentControlSet\Control\Session Manager"
!define PENDING_VALUE "PendingFileRenameOperations"
; The saver's single-instance mutex: every copy holds it while it runs, the preview too.
!define SAVER_MUTEX "Brizel"
!define MOVEFILE_REPLACE_EXISTING 1
!define MOVEFILE_WRITE_THROUGH 8
!define FILE_ATTRIBUTE_READONLY 1
!define SYNCHRONIZE 0x00100000
!define GENERIC_WRITE 0x40000000
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
!define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
!define ERROR_SHARING_VIOLATION 32
!define HKEY_LOCAL_MACHINE 0x80000002
!define KEY_QUERY_VALUE 0x0001
!define KEY_SET_VALUE 0x0002
!define REG_MULTI_SZ 7
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATEINIFILE 1
!define SPIF_SENDCHANGE 2
!define CREATE_NO_WINDOW 0x08000000
; The text names the settings dialog by its caption.
!define RUNNING_TEXT "Spořič obrazovky ${PRODUCT} právě běží, na celé obrazovce, jako náhled v nastavení spořiče obrazovky nebo jako okno svého nastavení (Nastavení spořiče $\"${PRODUCT}$\"). Nejdříve jej ukončete, případně to okno zavřete.$\r$\n$\r$\nAž bude ukončen, zvolte Opakovat. Storno nic nezmění."

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Plovatky"
; Installing again goes to the folder of the installed copy (an explicit /D still wins).
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; No modification times of the build's files in the installer: the same sources give the
; same installer wherever and whenever they are built.
SetDateSave off
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

Var Target         ; $WINDIR\plovatky.scr
Var Activate       ; 1: make it the current user's screen saver
Var ActivateBox
Var PurgeSettings  ; uninstaller: 1 when the settings go too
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
Var PreviousDir    ; the folder the entry named before this install, or empty
Var Uninstalled    ; uninstaller: 1 once everything but its own file is removed

; MUI gives every page the subcaption " ", which Windows shows as a trailing space in the
; window title; each page puts back the plain caption when it is shown.
!macro PlainTitleFunction UN CAPTION
Function ${UN}PlainTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${CAPTION}"
FunctionEnd
!macroend
!insertmacro PlainTitleFunction "" "$(^SetupCaption)"
!insertmacro PlainTitleFunction "un." "$(^UninstallCaption)"

!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_WELCOME
Page custom OptionsPage OptionsLeave
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW PlainTitle
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.PlainTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.PlainTitle
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Czech"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalace spořiče obrazovky ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_CZECH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "${COPYRIGHT}"

; The values of the Programs and Features entry, listed once: MACRO is inserted with
; TYPE (Str or DWORD), NAME and the value to write (evaluated where it is inserted; the
; estimated size comes in $3).
!macro ForEachEntryValue MACRO
  !insertmacro ${MACRO} Str "DisplayName" "${PRODUCT}"
  !insertmacro ${MACRO} Str "DisplayIcon" "$Target"
  !insertmacro ${MACRO} Str "InstallLocation" "$INSTDIR"
  !insertmacro ${MACRO} Str "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; Runs in place (_?=), so that its exit code is the result, not that of a start of a copy.
  !insertmacro ${MACRO} Str "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  !insertmacro ${MACRO} Str "Publisher" "${PUBLISHER}"
  !insertmacro ${MACRO} Str "DisplayVersion" "${VERSION}"
  !insertmacro ${MACRO} DWORD "EstimatedSize" "$3"
  !insertmacro ${MACRO} DWORD "NoModify" "1"
  !insertmacro ${MACRO} DWORD "NoRepair" "1"
!macroend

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

; NamesOurFile: $0 = 1 when the path $1 names the file $Target in any spelling the system's
; settings page or a tool may have stored: long or 8.3, any case (NSIS compares strings
; without case), in quotes, in the \??\ form of the restart list, with %SystemRoot%, with
; forward slashes, . or .. segments or trailing spaces, or as a bare name that the system
; finds as ours. Uses $1 to $4.
!macro NamesOurFileFunction UN
; A bare name in $1 becomes the file the system would start by it: the first one in System32
; (the real one, not the 32-bit view), System and the Windows folder; "" when there is none.
Function ${UN}ResolveBareName
  System::Call 'shlwapi::StrPBrkW(w r1, w "\/:") i .r2'
  ${If} $2 <> 0
    Return
  ${EndIf}
  ${DisableX64FSRedirection}
  System::Call 'kernel32::SearchPathW(w "$SYSDIR;$WINDIR\System;$WINDIR", w r1, i 0, i ${NSIS_MAX_STRLEN}, w .r2, i 0) i .r3'
  ${EnableX64FSRedirection}
  ${If} $3 = 0
    StrCpy $1 ""
  ${Else}
    StrCpy $1 $2
  ${EndIf}
FunctionEnd

Function ${UN}NamesOurFile
  StrCpy $0 0
  StrCpy $2 $1 1
  ${If} $2 == '"'
    StrCpy $1 $1 "" 1
    StrCpy $2 $1 1 -1
    ${If} $2 == '"'
      StrCpy $1 $1 -1
    ${EndIf}
  ${EndIf}
  StrCpy $2 $1 4
  ${If} $2 == "\??\"
  ${OrIf} $2 == "\\?\"
    StrCpy $1 $1 "" 4
  ${EndIf}
  ExpandEnvStrings $1 $1
  Call ${UN}ResolveBareName
  ${If} $1 == ""
    Return
  ${EndIf}
  ; The full path undoes /, ., .. and trailing spaces as the system does when it opens it.
  System::Call 'kernel32::GetFullPathNameW(w r1, i ${NSIS_MAX_STRLEN}, w .r2, i 0) i .r3'
  ${If} $3 <> 0
    StrCpy $1 $2
  ${EndIf}
  ; The long form of both, while the file exists; the short form of ours for when it does not.
  System::Call 'kernel32::GetLongPathNameW(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r3'
  ${If} $3 == 0
    StrCpy $2 $1
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameW(w "$Target", w .r3, i ${NSIS_MAX_STRLEN}) i .r4'
  ${If} $4 == 0
    StrCpy $3 $Target
  ${EndIf}
  GetFullPathName /SHORT $4 $Target
  ${If} $2 == $3
  ${OrIf} $1 == $Target
  ${OrIf} $1 == $4
    StrCpy $0 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro NamesOurFileFunction ""
!insertmacro NamesOurFileFunction "un."

; SameFolder: $0 = 1 when the folders $1 and $2 are one, however each is spelled (8.3 or long,
; any case, a trailing separator, another path to the same place), 0 when they are two, and
; "" when either cannot be opened (missing, say). A folder is known by its volume and file
; index. Uses $3 to $7.
!macro SameFolderFunction UN
; $3 = the identity of the folder $4, or "".
Function ${UN}FolderIdentity
  StrCpy $3 ""
  System::Call 'kernel32::CreateFileW(w r4, i 0, i ${FILE_SHARE_ALL}, i 0, i ${OPEN_EXISTING}, i ${FILE_FLAG_BACKUP_SEMANTICS}, i 0) i .r5'
  ${If} $5 = -1
    Return
  ${EndIf}
  ; BY_HANDLE_FILE_INFORMATION: the volume's serial number at 28, the file index at 44 and 48.
  System::Alloc 52
  Pop $6
  System::Call 'kernel32::GetFileInformationByHandle(i r5, i r6) i .r7'
  ${If} $7 <> 0
    IntOp $7 $6 + 28
    System::Call '*$7(i .r3)'
    IntOp $7 $6 + 44
    System::Call '*$7(i .r4, i .r7)'
    StrCpy $3 "$3:$4:$7"
  ${EndIf}
  System::Free $6
  System::Call 'kernel32::CloseHandle(i r5)'
FunctionEnd

Function ${UN}SameFolder
  StrCpy $4 $1
  Call ${UN}FolderIdentity
  StrCpy $0 $3
  StrCpy $4 $2
  Call ${UN}FolderIdentity
  ${If} $0 == ""
  ${OrIf} $3 == ""
    StrCpy $0 ""
  ${ElseIf} $0 == $3
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SameFolderFunction ""
!insertmacro SameFolderFunction "un."

; RequireSaverClosed: returns once no copy of the saver runs. While one does (it holds its
; mutex, or its file is in use), says so and offers Retry or Cancel; Cancel, and silent mode
; at once, end the run before it has changed anything: exit code 1 when the user cancelled,
; 2 in silent mode.
!macro RequireSaverClosedFunction UN
Function ${UN}SaverRunning
  StrCpy $0 0
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${SAVER_MUTEX}") i .r1'
  ${If} $1 <> 0
    System::Call 'kernel32::CloseHandle(i r1)'
    StrCpy $0 1
    Return
  ${EndIf}
  ${If} ${FileExists} $Target
    System::Call 'kernel32::CreateFileW(w "$Target", i ${GENERIC_WRITE}, i ${FILE_SHARE_ALL}, i 0, i ${OPEN_EXISTING}, i 0, i 0) i .r1 ?e'
    Pop $2
    ${If} $1 = -1
      ${If} $2 = ${ERROR_SHARING_VIOLATION}
        StrCpy $0 1
      ${EndIf}
    ${Else}
      System::Call 'kernel32::CloseHandle(i r1)'
    ${EndIf}
  ${EndIf}
FunctionEnd

Function ${UN}RequireSaverClosed
  ${Do}
    Call ${UN}SaverRunning
    ${If} $0 == 0
      Return
    ${EndIf}
    DetailPrint "Spořič obrazovky běží."
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${RUNNING_TEXT}" /SD IDCANCEL IDRETRY retry
    ${If} ${Silent}
      SetErrorLevel 2
    ${Else}
      SetErrorLevel 1
    ${EndIf}
    !if "${UN}" == "un."
      Call un.RemoveTemporaryCopy
    !endif
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend

; Tells the running session that the screen saver is on ($0 = 1) or off ($0 = 0), as the
; system's settings page does: the value is stored and every window hears of the change.
; $0 = 0 when the system refused.
!macro ScreenSaverActiveFunction UN
Function ${UN}SetScreenSaverActive
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i r0, i 0, i ${SPIF_UPDATEINIFILE}|${SPIF_SENDCHANGE}) i .r0'
FunctionEnd
!macroend

!insertmacro RequireSaverClosedFunction ""
!insertmacro ScreenSaverActiveFunction ""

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
  Call PlainTitle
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
!macro SaveEntryValue TYPE NAME VALUE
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
!macro RestoreEntryValue TYPE NAME VALUE
  ReadINIStr $0 "${ENTRY_BACKUP}" "${NAME}" "missing"
  ${If} $0 == "0"
    ReadINIStr $0 "${ENTRY_BACKUP}" "${NAME}" "value"
    StrCpy $0 $0 "" 1
    WriteReg${TYPE} HKLM "${UNINST_KEY}" "${NAME}" $0
  ${Else}
    DeleteRegValue HKLM "${UNINST_KEY}" "${NAME}"
  ${EndIf}
!macroend
!macro WriteEntryValue TYPE NAME VALUE
  WriteReg${TYPE} HKLM "${UNINST_KEY}" "${NAME}" '${VALUE}'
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
      !insertmacro ForEachEntryValue RestoreEntryValue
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

; Takes out of the system's list of operations pending at restart every one on $Target:
; an older uninstaller may have scheduled its deletion, and the restart would then delete
; the copy just installed. Other files' operations stay as they are.
Function CancelPendingOperations
  System::Call 'advapi32::RegOpenKeyExW(i ${HKEY_LOCAL_MACHINE}, w "${SESSION_MANAGER_KEY}", i 0, i ${KEY_QUERY_VALUE}|${KEY_SET_VALUE}, *i .R5) i .r0'
  ${If} $0 != 0
    Return
  ${EndIf}
  System::Call 'advapi32::RegQueryValueExW(i R5, w "${PENDING_VALUE}", i 0, *i .R6, i 0, *i .R7) i .r0'
  ${If} $0 != 0
  ${OrIf} $R6 != ${REG_MULTI_SZ}
    System::Call 'advapi32::RegCloseKey(i R5)'
    Return
  ${EndIf}
  ; Room for two more zero characters, so that the list surely ends.
  IntOp $R8 $R7 + 4
  System::Alloc $R8
  Pop $R3
  System::Alloc $R8
  Pop $R4
  System::Call 'advapi32::RegQueryValueExW(i R5, w "${PENDING_VALUE}", i 0, i 0, i R3, *i R7) i .r0'
  StrCpy $5 $R3      ; next pair read
  StrCpy $6 $R4      ; next pair written
  StrCpy $7 0        ; pairs taken out
  IntOp $8 $R3 + $R7 ; end of the data
  ${DoWhile} $5 < $8
    System::Call 'kernel32::lstrlenW(i r5) i .r9'
    ${If} $9 = 0
      ${Break}
    ${EndIf}
    System::Call '*$5(&w${NSIS_MAX_STRLEN} .r1)'
    IntOp $9 $9 + 1
    IntOp $9 $9 * 2
    IntOp $R9 $5 + $9
    System::Call 'kernel32::lstrlenW(i R9) i .R9'
    IntOp $R9 $R9 + 1
    IntOp $R9 $R9 * 2
    IntOp $9 $9 + $R9  ; bytes of the pair: source and target, each with its zero
    Call NamesOurFile
    ${If} $0 == 1
      IntOp $7 $7 + 1
    ${Else}
      System::Call 'kernel32::RtlMoveMemory(i r6, i r5, i r9)'
      IntOp $6 $6 + $9
    ${EndIf}
    IntOp $5 $5 + $9
  ${Loop}
  ${If} $7 > 0
    ${If} $6 = $R4
      System::Call 'advapi32::RegDeleteValueW(i R5, w "${PENDING_VALUE}") i .r0'
    ${Else}
      System::Call '*$6(&i2 0)'
      IntOp $9 $6 - $R4
      IntOp $9 $9 + 2
      System::Call 'advapi32::RegSetValueExW(i R5, w "${PENDING_VALUE}", i 0, i ${REG_MULTI_SZ}, i R4, i r9) i .r0'
    ${EndIf}
    DetailPrint "Zrušeno čekající smazání souboru $Target po restartu."
  ${EndIf}
  System::Free $R3
  System::Free $R4
  System::Call 'advapi32::RegCloseKey(i R5)'
FunctionEnd

; The uninstaller in the folder the entry named before this install, when that is another
; folder: left there, it would remove this install. Its folder goes too when nothing else is
; in it. The last step that can fail: a failure undoes the whole install.
Function RemovePreviousUninstaller
  ${If} $PreviousDir == ""
    Return
  ${EndIf}
  StrCpy $1 $PreviousDir
  StrCpy $2 $INSTDIR
  Call SameFolder
  ${If} $0 != 0
  ${OrIfNot} ${FileExists} "$PreviousDir\uninstall.exe"
    Return
  ${EndIf}
  ClearErrors
  Delete "$PreviousDir\uninstall.exe"
  ${If} ${Errors}
    StrCpy $R0 "Soubor $PreviousDir\uninstall.exe nelze smazat."
    Call FailInstall
  ${EndIf}
  RMDir $PreviousDir
  DetailPrint "Odstraněn odinstalační program z předchozí složky $PreviousDir."
FunctionEnd

Section "${PRODUCT}" SecMain
  Call RequireSaverClosed
  ; The folder of the install this one replaces, while it may be another one (this folder
  ; may not exist yet): its uninstaller goes at the end.
  ReadRegStr $PreviousDir HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $PreviousDir != ""
    StrCpy $1 $PreviousDir
    StrCpy $2 $INSTDIR
    Call SameFolder
    ${If} $0 == 1
      StrCpy $PreviousDir ""
    ${EndIf}
  ${EndIf}
  StrCpy $1 $Target
  Call RequireWritable
  StrCpy $1 "$INSTDIR\uninstall.exe"
  Call RequireWritable
  ${If} $PreviousDir != ""
    StrCpy $1 "$PreviousDir\uninstall.exe"
    Call RequireWritable
  ${EndIf}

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
    ; A copy of the saver started since the check above.
    Call SaverRunning
    ${If} $0 == 1
      StrCpy $R0 "${RUNNING_TEXT}"
    ${Else}
      StrCpy $R0 "Soubor $Target nelze nahradit."
    ${EndIf}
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
  !insertmacro ForEachEntryValue SaveEntryValue
  ClearErrors
  EnumRegValue $0 HKLM "${UNINST_KEY}" 0
  ${IfNot} ${Errors}
    StrCpy $EntryExisted 1
  ${EndIf}
  StrCpy $EntryWritten 1
  ClearErrors
  !insertmacro ForEachEntryValue WriteEntryValue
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
    ${If} ${Errors}
      StrCpy $R0 "Spořič obrazovky nelze nastavit."
      Call FailInstall
    ${EndIf}
    StrCpy $0 1
    Call SetScreenSaverActive
    ${If} $0 == 0
      StrCpy $R0 "Spořič obrazovky nelze zapnout."
      Call FailInstall
    ${EndIf}
    DetailPrint "Nastaven jako spořič obrazovky."
  ${EndIf}

  Call RemovePreviousUninstaller
  ; Last, once the new copy is in place for good.
  Call CancelPendingOperations
SectionEnd

!insertmacro RequireSaverClosedFunction "un."
!insertmacro ScreenSaverActiveFunction "un."

; Started plainly, the uninstaller runs as a copy of itself in a folder of its own in the
; temporary folder (so that it can delete the original); NSIS leaves that copy for the next
; restart to delete. Run in place (_?=, as the quiet command does, so that its exit code is
; the result) it cannot delete its own file, which it keeps open while it runs. Either way a
; hidden command removes what is left once this process has ended.

; Starts that command: it deletes the file $2\$4 and the folder $2, both relative to the
; folder $1: a first try a second after this process has ended, then, while the folder is
; still there (a loaded machine may take long to end a process), tries five seconds apart, up
; to half a minute. A chain of tries, as Wine's cmd runs no compound command inside a loop; a
; false "if exist" ends it. Relative names keep the line within NSIS's string length.
!define LEFTOVER_TRIES 6
Function un.RemoveAfterExit
  StrCpy $3 'ping -n 2 127.0.0.1 >nul & del /q "$2\$4" 2>nul & rmdir "$2" 2>nul & '
  ${For} $6 2 ${LEFTOVER_TRIES}
    StrCpy $3 '$3if exist "$2" ping -n 6 127.0.0.1 >nul & del /q "$2\$4" 2>nul & rmdir "$2" 2>nul & '
  ${Next}
  StrCpy $3 '"$SYSDIR\cmd.exe" /d /q /c $3exit'
  ; STARTUPINFOW (68 bytes, only its size set) and PROCESS_INFORMATION (16 bytes).
  System::Call '*(i 68, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0) i .r4'
  System::Call '*(i 0, i 0, i 0, i 0) i .r5'
  System::Call 'kernel32::CreateProcessW(i 0, w r3, i 0, i 0, i 0, i ${CREATE_NO_WINDOW}, i 0, w "$1\", i r4, i r5) i .r0'
  ${If} $0 != 0
    System::Call '*$5(i .r6, i .r7)'
    System::Call 'kernel32::CloseHandle(i r6)'
    System::Call 'kernel32::CloseHandle(i r7)'
  ${EndIf}
  System::Free $4
  System::Free $5
FunctionEnd

; The copy in the temporary folder, when this is it.
Function un.RemoveTemporaryCopy
  ${GetParent} $EXEDIR $0
  GetFullPathName $0 $0
  GetFullPathName $1 $TEMP
  ${GetFileName} $EXEDIR $2
  ${GetFileName} $EXEPATH $4
  StrCpy $3 $2 4
  ${If} $0 != $1
  ${OrIf} $3 != "~nsu"
    Return
  ${EndIf}
  Call un.RemoveAfterExit
FunctionEnd

; The uninstaller's file in the program folder and the folder, once everything else is
; removed, when they are still there: run in place, it cannot delete its own file; run as the
; copy in the temporary folder, the one that started it may not have ended yet when the copy
; deletes it (seen on a loaded machine).
Function un.RemoveLeftUninstaller
  ${If} $Uninstalled != 1
    Return
  ${EndIf}
  GetFullPathName $0 $EXEDIR
  GetFullPathName $1 $INSTDIR
  ${If} $0 == $1
    ${GetFileName} $EXEPATH $4
  ${ElseIf} ${FileExists} "$INSTDIR\uninstall.exe"
    StrCpy $4 "uninstall.exe"
  ${Else}
    Return
  ${EndIf}
  ${GetParent} $1 $1
  ${GetFileName} $INSTDIR $2
  Call un.RemoveAfterExit
FunctionEnd

Function un.onInit
  !insertmacro RequireAdmin
  StrCpy $Target "$WINDIR\plovatky.scr"
FunctionEnd

Function un.onGUIEnd
  Call un.RemoveTemporaryCopy
  Call un.RemoveLeftUninstaller
FunctionEnd

Function un.onUninstSuccess
  ${If} ${Silent}
    Call un.RemoveTemporaryCopy
    Call un.RemoveLeftUninstaller
  ${EndIf}
FunctionEnd

Function un.onUninstFailed
  ${If} ${Silent}
    Call un.RemoveTemporaryCopy
  ${EndIf}
FunctionEnd

; Whether the entry names another folder than this uninstaller's: $0 = 1 when it does. An
; entry without a folder, or naming one that is gone, names none.
Function un.EntryNamesAnotherFolder
  StrCpy $0 0
  ReadRegStr $1 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $1 == ""
    Return
  ${EndIf}
  StrCpy $2 $INSTDIR
  Call un.SameFolder
  ${If} $0 == 0
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Left behind by an install elsewhere, this uninstaller removes only itself: the saver, the
  ; entry and the settings belong to the install the entry names.
  Call un.EntryNamesAnotherFolder
  ${If} $0 == 1
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DetailPrint "Spořič ${PRODUCT} je nainstalován ve složce $1: zde byl odstraněn jen jeho odinstalační program."
    StrCpy $Uninstalled 1
    Return
  ${EndIf}
  Call un.RequireSaverClosed

  ; The settings: asked in normal mode (keeping them is the default answer), kept in silent
  ; mode unless /PURGE is given. Asked before anything is removed.
  StrCpy $PurgeSettings 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  ${IfNot} ${Errors}
    StrCpy $PurgeSettings 1
  ${Else}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Smazat také nastavení spořiče (klíč HKEY_CURRENT_USER\${SETTINGS_KEY})?" /SD IDNO IDNO keepSettings
    StrCpy $PurgeSettings 1
    keepSettings:
  ${EndIf}

  ; Whether the user's choice of saver names this file, while the file is there to compare.
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  Call un.NamesOurFile
  StrCpy $R2 $0

  ; The saver file first: when it cannot go, nothing else has changed.
  ClearErrors
  Delete $Target
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Soubor $Target nelze smazat.$\r$\nOdinstalace nic nezměnila." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}

  ; The user's choice of saver is reset only while it still names this file.
  ${If} $R2 == 1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    StrCpy $0 0
    Call un.SetScreenSaverActive
    DetailPrint "Spořič obrazovky zrušen."
  ${EndIf}

  ${If} $PurgeSettings == 1
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DetailPrint "Nastavení smazáno."
  ${EndIf}

  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Last, so that the entry disappears only when everything else is done.
  DeleteRegKey HKLM "${UNINST_KEY}"
  StrCpy $Uninstalled 1
SectionEnd
