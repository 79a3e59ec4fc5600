; The Windows client's installer, one per architecture:
;   makensis -INPUTCHARSET UTF8 -DARCH=x64 -DDIST=<folder with the files> -DOUTFILE=<setup-x64.exe> setup.nsi
;   makensis -INPUTCHARSET UTF8 -DARCH=x86 ...                                                  (setup-x86.exe)
; DIST holds zelqon-client.exe (of that architecture), deployment.ini, routes.ini and app.ico.
; An operator's build (scripts/build-windows.sh) also gives -DVERSION=X.Y[.Z[.W]]
; with -DVI_VERSION=<the same in four numbers>, and may give -DPRODUCT_NAME=<name>
; (in every language, for the folder and Programs and Features) and
; -DSIGN_UNINSTALLER=<command> (run with the uninstaller's file appended, to sign it).
;
; Installs into Program Files for all users, with a Start-menu and a desktop
; shortcut and an entry in Programs and Features; asks for administrator
; rights; /S installs silently. Refuses to install or uninstall while the
; client runs (its one-client claim: the mutex in the private namespace whose
; boundary is the Administrators group, as src/platform/win32/win32_instance_claim
; makes it; any answer but "not there" counts as running), or while the
; installed program file is in use (a client of an earlier version, whose
; claim was another); exit code 3.
;
; Over an installed version it upgrades in place: the folder the Programs and
; Features entry names (InstallLocation; the directory page and /D= are then
; ignored, so there is never a second copy), the same entry, the user's
; settings (HKCU) untouched. An older version than the installed one is
; refused (exit code 5) unless /ALLOWDOWNGRADE is given. deployment.ini and
; routes.ini are replaced only when they are still the files the last
; installation put there (size and modification time, recorded in the entry);
; a file a service edited is kept and the new one is written beside it as
; deployment.ini.new / routes.ini.new. With no record (a version before the
; record, or a file put there by hand) the file counts as edited: an edited
; file is never overwritten.
;
; The version: -DPRODUCT_VERSION=<x.y[.z]> (default below).
;
; The uninstaller removes the program files, the shortcuts, the Programs and
; Features entry and the phonebook entries the client wrote and did not delete
; (a crash's leftovers); the user's settings stay unless asked
; (/REMOVESETTINGS, or the component in the uninstaller's list).

!ifndef ARCH
  !error "give -DARCH=x64 or -DARCH=x86"
!endif
!ifndef DIST
  !error "give -DDIST=<folder with zelqon-client.exe, deployment.ini, routes.ini, app.ico>"
!endif
!ifndef OUTFILE
  !define OUTFILE "setup-${ARCH}.exe"
!endif

!if "${ARCH}" == "x64"
  Target amd64-unicode
!else if "${ARCH}" == "x86"
  Target x86-unicode
!else
  !error "ARCH is x64 or x86"
!endif

!ifdef VERSION
  !define PRODUCT_VERSION "${VERSION}"
!else
  !define PRODUCT_VERSION "2020.5"
  !define VI_VERSION "2020.5.0.0"
!endif
!ifndef VI_VERSION
  !error "give -DVI_VERSION=<four numbers> with -DVERSION"
!endif
!define PUBLISHER "ZelQon"
!define EXE_NAME "zelqon-client.exe"
!ifdef PRODUCT_NAME
  !define FOLDER_NAME "${PRODUCT_NAME}"
!else
  !define FOLDER_NAME "ZelQon ADSL Client"
!endif
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZelQonAdslClient"
; The client's one-client claim (kInstanceClaimNames in win32_instance_claim.h):
; the boundary's name, the private namespace and the mutex in it, and the
; global mutex it holds instead where there are no private namespaces (Wine).
!define CLAIM_BOUNDARY "zelqondtsoftclient"
!define CLAIM_NAMESPACE "zelqondtsoftclient"
!define CLAIM_MUTEX "instance"
!define INSTANCE_MUTEX "Global\zelqondtsoftclient.instance"
; The client's keys: settingskey (per user) and machinekey (32-bit view).
!define SETTINGS_KEY "Software\zelqondtsoftclient"
; The phonebook entries the client wrote and has not deleted yet, ";"-separated.
!define ENTRY_RECORD_VALUE "phonebookentries"
!define SYNCHRONIZE 0x00100000
!define GENERIC_WRITE 0x40000000
!define OPEN_EXISTING 3
!define INVALID_HANDLE_VALUE -1
!define ERROR_SHARING_VIOLATION 32
!define ERROR_FILE_NOT_FOUND 2
!define ERROR_PATH_NOT_FOUND 3
!define SECURITY_MAX_SID_SIZE 68
!define WIN_BUILTIN_ADMINISTRATORS_SID 26

; The uninstaller is written at install time from a stub made here: it is
; signed when makensis makes it (NSIS 3.08 and later).
!ifdef SIGN_UNINSTALLER
  !uninstfinalize `${SIGN_UNINSTALLER} "%1"` = 0
!endif

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
Name "$(ProductName)"
OutFile "${OUTFILE}"
!if "${ARCH}" == "x64"
  InstallDir "$PROGRAMFILES64\${FOLDER_NAME}"
!else
  InstallDir "$PROGRAMFILES\${FOLDER_NAME}"
!endif
; A new installer finds the installed version's folder (.onInit holds to it).
InstallDirRegKey HKLM "${ARP_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "$(ProductName) ${PRODUCT_VERSION}"

VIProductVersion "${VI_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${FOLDER_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${FOLDER_NAME} setup (${ARCH})"
VIAddVersionKey /LANG=0 "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"
!include "Sections.nsh"
!include "WordFunc.nsh"

!define MUI_ICON "${DIST}\app.ico"
!define MUI_UNICON "${DIST}\app.ico"
!define MUI_ABORTWARNING
; The language chosen in the installer is remembered for the uninstaller.
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${ARP_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!define MUI_LANGDLL_ALLLANGUAGES

; An upgrade goes where the installed version is: no folder to choose.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipDirectoryOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the default (a silent run and a non-Chinese Windows).
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "TradChinese"
!insertmacro MUI_RESERVEFILE_LANGDLL

!ifdef PRODUCT_NAME
LangString ProductName ${LANG_SIMPCHINESE} "${PRODUCT_NAME}"
LangString ProductName ${LANG_ENGLISH} "${PRODUCT_NAME}"
LangString ProductName ${LANG_TRADCHINESE} "${PRODUCT_NAME}"
!else
LangString ProductName ${LANG_SIMPCHINESE} "岚鲸动态IP"
LangString ProductName ${LANG_ENGLISH} "ZelQon ADSL Client"
LangString ProductName ${LANG_TRADCHINESE} "嵐鯨動態IP"
!endif
LangString ClientRuns ${LANG_SIMPCHINESE} "岚鲸动态IP客户端正在运行，请先退出客户端，再重新运行本程序。"
LangString ClientRuns ${LANG_ENGLISH} "ZelQon ADSL Client is running. Please exit the client first, then run this program again."
LangString ClientRuns ${LANG_TRADCHINESE} "嵐鯨動態IP用戶端正在執行，請先退出用戶端，再重新執行本程式。"
LangString NeedAdmin ${LANG_SIMPCHINESE} "需要管理员权限，请右键单击本程序，选择“以管理员身份运行”。"
LangString NeedAdmin ${LANG_ENGLISH} "Administrator rights are needed: right-click this program and choose Run as administrator."
LangString NeedAdmin ${LANG_TRADCHINESE} "需要系統管理員權限，請按右鍵選擇「以系統管理員身分執行」。"
LangString Use64 ${LANG_SIMPCHINESE} "这是64位Windows，请运行 setup-x64.exe 安装64位客户端。"
LangString Use64 ${LANG_ENGLISH} "This is a 64-bit Windows: please run setup-x64.exe to install the 64-bit client."
LangString Use64 ${LANG_TRADCHINESE} "這是64位元Windows，請執行 setup-x64.exe 安裝64位元用戶端。"
LangString Downgrade ${LANG_SIMPCHINESE} "已安装较新的版本 $R0，本程序是 ${PRODUCT_VERSION}，不会降级。如确需降级，请以 /ALLOWDOWNGRADE 参数运行本程序。"
LangString Downgrade ${LANG_ENGLISH} "A newer version ($R0) is installed; this is ${PRODUCT_VERSION} and will not replace it. To go back to this version, run this program with /ALLOWDOWNGRADE."
LangString Downgrade ${LANG_TRADCHINESE} "已安裝較新的版本 $R0，本程式是 ${PRODUCT_VERSION}，不會降級。如確需降級，請以 /ALLOWDOWNGRADE 參數執行本程式。"
LangString ProgramSection ${LANG_SIMPCHINESE} "程序文件和快捷方式"
LangString ProgramSection ${LANG_ENGLISH} "Program files and shortcuts"
LangString ProgramSection ${LANG_TRADCHINESE} "程式檔案和捷徑"
LangString SettingsSection ${LANG_SIMPCHINESE} "同时删除用户设置（帐号、密码、选项）"
LangString SettingsSection ${LANG_ENGLISH} "Also delete the user settings (account, password, options)"
LangString SettingsSection ${LANG_TRADCHINESE} "同時刪除使用者設定（帳號、密碼、選項）"

;; $0 = 1 when a client holds the one-client claim, or when that cannot be
; told (any failure but "not there"); 0 when none does. The same names and
; the same order as the client: the private namespace and its mutex, or the
; global mutex where there are no private namespaces (Wine: there
; CreateBoundaryDescriptorW returns NULL and AddSIDToBoundaryDescriptor must
; not be called at all).
!macro ClaimHeldFunction un
Function ${un}ClaimHeld
  StrCpy $0 1
  System::Call 'kernel32::CreateBoundaryDescriptorW(w "${CLAIM_BOUNDARY}", i 0) p .r1'
  ${If} $1 P= 0
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${INSTANCE_MUTEX}") p .r2 ?e'
    Pop $3
    ${If} $2 P<> 0
      System::Call 'kernel32::CloseHandle(p r2)'
    ${ElseIf} $3 = ${ERROR_FILE_NOT_FOUND}
      StrCpy $0 0
    ${EndIf}
    Return
  ${EndIf}
  System::Alloc ${SECURITY_MAX_SID_SIZE}
  Pop $2
  System::Call 'advapi32::CreateWellKnownSid(i ${WIN_BUILTIN_ADMINISTRATORS_SID}, p 0, p r2, *i ${SECURITY_MAX_SID_SIZE}) i .r3'
  ${If} $3 <> 0
    ; It may reallocate the descriptor: the handle goes in and comes back.
    System::Call 'kernel32::AddSIDToBoundaryDescriptor(*p r1r1, p r2) i .r3'
  ${EndIf}
  ${If} $3 <> 0
    System::Call 'kernel32::OpenPrivateNamespaceW(p r1, w "${CLAIM_NAMESPACE}") p .r4 ?e'
    Pop $5
    ${If} $4 P<> 0
      System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${CLAIM_NAMESPACE}\${CLAIM_MUTEX}") p .r6 ?e'
      Pop $7
      ${If} $6 P<> 0
        System::Call 'kernel32::CloseHandle(p r6)'
      ${ElseIf} $7 = ${ERROR_FILE_NOT_FOUND}
        StrCpy $0 0
      ${EndIf}
      System::Call 'kernel32::ClosePrivateNamespace(p r4, i 0)'
    ${ElseIf} $5 = ${ERROR_FILE_NOT_FOUND}
    ${OrIf} $5 = ${ERROR_PATH_NOT_FOUND}
      ; No client has made the namespace.
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  System::Free $2
  System::Call 'kernel32::DeleteBoundaryDescriptor(p r1)'
FunctionEnd
!macroend
!insertmacro ClaimHeldFunction ""
!insertmacro ClaimHeldFunction "un."

; Aborts (exit code 3 when silent) while the client runs: its files are in
; use and its connection, routes and DNS would be left behind. Besides the
; claim, the installed program file in use (a client of a version that held
; the old global mutex, whose name anyone may take: that mutex is not read).
!macro RefuseWhileClientRuns un
  Call ${un}ClaimHeld
  ${If} $0 = 0
  ${AndIf} ${FileExists} "$INSTDIR\${EXE_NAME}"
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${EXE_NAME}", i ${GENERIC_WRITE}, i 0, p 0, i ${OPEN_EXISTING}, i 0, p 0) p .r1 ?e'
    Pop $2
    ${If} $1 P<> ${INVALID_HANDLE_VALUE}
      System::Call 'kernel32::CloseHandle(p r1)'
    ${ElseIf} $2 = ${ERROR_SHARING_VIOLATION}
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
  ${If} $0 <> 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(ClientRuns)" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
!macroend

Var Upgrading

; An installed version (the Programs and Features entry): refuses an older
; one than it unless /ALLOWDOWNGRADE (exit code 5), and installs into its
; folder whatever the directory page or /D= said.
!macro RefuseUpgradeMistakes
  StrCpy $Upgrading 0
  ReadRegStr $R0 HKLM "${ARP_KEY}" "DisplayVersion"
  ${If} $R0 != ""
    ${VersionCompare} "${PRODUCT_VERSION}" "$R0" $R1
    ${If} $R1 = 2
      ${GetParameters} $R2
      ClearErrors
      ${GetOptions} $R2 "/ALLOWDOWNGRADE" $R3
      ${If} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP "$(Downgrade)" /SD IDOK
        SetErrorLevel 5
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ReadRegStr $R1 HKLM "${ARP_KEY}" "InstallLocation"
  ${If} $R1 != ""
    StrCpy $INSTDIR $R1
    StrCpy $Upgrading 1
  ${EndIf}
!macroend

; "size:yyyymmddhhmmss" (UTC) of a file, in $R9; "" when it is not there.
Function FileStamp
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  StrCpy $R9 ""
  ClearErrors
  FileOpen $R1 $R0 r
  ${IfNot} ${Errors}
    FileSeek $R1 0 END $R2
    FileClose $R1
    ${GetTime} $R0 "MS" $R3 $R4 $R5 $R6 $R7 $R1 $R0
    StrCpy $R9 "$R2:$R5$R4$R3$R7$R1$R0"
  ${EndIf}
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Installs a deployment file, unless the one there is not the one the last
; installation put there (a service edited it): that one stays, and the new
; one goes beside it as NAME.new. The stamp of what was installed is recorded
; under STAMP_VALUE in the Programs and Features entry.
!macro InstallSettingsFile NAME STAMP_VALUE
  Push "$INSTDIR\${NAME}"
  Call FileStamp
  ReadRegStr $0 HKLM "${ARP_KEY}" "${STAMP_VALUE}"
  ${If} $R9 != ""
  ${AndIf} $R9 != $0
    File "/oname=${NAME}.new" "${DIST}\${NAME}"
    DetailPrint "${NAME}: kept (changed since it was installed); the new one is ${NAME}.new"
  ${Else}
    File "${DIST}\${NAME}"
    Delete "$INSTDIR\${NAME}.new"
    Push "$INSTDIR\${NAME}"
    Call FileStamp
    WriteRegStr HKLM "${ARP_KEY}" "${STAMP_VALUE}" $R9
  ${EndIf}
!macroend

!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(NeedAdmin)" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro MUI_LANGDLL_DISPLAY
!if "${ARCH}" == "x86"
  ; A 32-bit client on a 64-bit Windows cannot read the 64-bit service host's
  ; command line it needs for L2TP.
  ${If} ${RunningX64}
    MessageBox MB_OK|MB_ICONINFORMATION "$(Use64)" /SD IDOK
    SetErrorLevel 4
    Quit
  ${EndIf}
!else
  ; (A 32-bit Windows does not start this 64-bit installer at all.)
  SetRegView 64
!endif
  !insertmacro RequireAdmin
  !insertmacro RefuseUpgradeMistakes
  !insertmacro RefuseWhileClientRuns ""
  SetShellVarContext all
FunctionEnd

Function SkipDirectoryOnUpgrade
  ${If} $Upgrading = 1
    Abort
  ${EndIf}
FunctionEnd

Section "-Program"
  SetOutPath "$INSTDIR"
  File "${DIST}\${EXE_NAME}"
  !insertmacro InstallSettingsFile "deployment.ini" "DeploymentStamp"
  !insertmacro InstallSettingsFile "routes.ini" "RoutesStamp"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\$(ProductName)"
  CreateShortCut "$SMPROGRAMS\$(ProductName)\$(ProductName).lnk" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
  CreateShortCut "$DESKTOP\$(ProductName).lnk" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
  ; The names depend on the language: the uninstaller removes these.
  WriteRegStr HKLM "${ARP_KEY}" "StartMenuFolder" "$SMPROGRAMS\$(ProductName)"
  WriteRegStr HKLM "${ARP_KEY}" "DesktopShortcut" "$DESKTOP\$(ProductName).lnk"

  WriteRegStr HKLM "${ARP_KEY}" "DisplayName" "$(ProductName)"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
  WriteRegStr HKLM "${ARP_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},0"
  WriteRegStr HKLM "${ARP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ARP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${ARP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${ARP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${ARP_KEY}" "EstimatedSize" $0
SectionEnd

; Deletes each phonebook entry named in the client's record (what a crash left
; behind) from the all-users phonebook, then the record.
Function un.DeleteRecordedEntries
  SetRegView 32
  ReadRegStr $0 HKLM "SOFTWARE\zelqondtsoftclient" "${ENTRY_RECORD_VALUE}"
  StrCpy $3 "$APPDATA\Microsoft\Network\Connections\Pbk\rasphone.pbk"
  ${DoWhile} $0 != ""
    ; $1: the text up to the first ";", $0: the rest.
    StrCpy $2 0
    ${Do}
      StrCpy $4 $0 1 $2
      ${IfThen} $4 == ";" ${|} ${ExitDo} ${|}
      ${IfThen} $4 == "" ${|} ${ExitDo} ${|}
      IntOp $2 $2 + 1
    ${Loop}
    StrCpy $1 $0 $2
    IntOp $2 $2 + 1
    StrCpy $0 $0 "" $2
    ${If} $1 != ""
      System::Call 'rasapi32::RasDeleteEntryW(w r3, w r1) i .r5'
      DetailPrint "RasDeleteEntryW $1: $5"
    ${EndIf}
  ${Loop}
  DeleteRegValue HKLM "SOFTWARE\zelqondtsoftclient" "${ENTRY_RECORD_VALUE}"
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
FunctionEnd

Section "!un.$(ProgramSection)" SectionProgram
  SectionIn RO
  Call un.DeleteRecordedEntries
  ReadRegStr $0 HKLM "${ARP_KEY}" "StartMenuFolder"
  ${If} $0 != ""
    Delete "$0\*.lnk"
    RMDir "$0"
  ${EndIf}
  ReadRegStr $0 HKLM "${ARP_KEY}" "DesktopShortcut"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
  Delete "$INSTDIR\${EXE_NAME}"
  Delete "$INSTDIR\deployment.ini"
  Delete "$INSTDIR\routes.ini"
  Delete "$INSTDIR\deployment.ini.new"
  Delete "$INSTDIR\routes.ini.new"
  ; Left by the client's route steps when it was stopped in between.
  Delete "$INSTDIR\route.bat"
  Delete "$INSTDIR\delroute.bat"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${ARP_KEY}"
SectionEnd

Section /o "un.$(SettingsSection)" SectionSettings
  ; The settings of the user running the uninstaller, the machine's, and the log.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  SetRegView 32
  DeleteRegKey HKLM "SOFTWARE\zelqondtsoftclient"
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\zelqon-client"
  SetShellVarContext all
SectionEnd

; After the sections, whose numbers it needs: /REMOVESETTINGS selects the
; settings component (for silent uninstalls).
Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
  !insertmacro RequireAdmin
  !insertmacro RefuseWhileClientRuns "un."
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionSettings}
  ${EndIf}
FunctionEnd
