; The Vistroma installer: Debian's makensis builds it on Linux from build/dist with every build
; (installer/make-packages.cmake passes the defines checked below). A 64-bit (amd64) installer and
; uninstaller, so the registry and Program Files are the 64-bit ones without redirection.
;
; For the current user (the default, no administrator rights needed): %LOCALAPPDATA%\Programs\Vistroma,
; the Start-menu shortcut in the user's Start menu and the Apps & Features entry under HKCU. For all users
; (chosen on the first page, or /ALLUSERS; only in an elevated installer, which the page starts when it
; needs one): Program Files, the common Start menu and HKLM. /CURRENTUSER chooses the first on the
; command line, /S installs silently, /D=<folder> (last on the line) installs elsewhere.
;
; Installing ends with "Vistroma.exe /install", which registers the viewer for the current user's picture
; types; the uninstaller runs "Vistroma.exe /uninstall", which removes that registration and the user's
; Vistroma data, before it removes the files it laid down (installer/make-packages.cmake lists them).

!macro Require name
  !ifndef ${name}
    !error "${name} is not defined: installer/make-packages.cmake runs makensis"
  !endif
!macroend
!insertmacro Require VERSION
!insertmacro Require VERSION_QUAD
!insertmacro Require FILES_NSH
!insertmacro Require OUTFILE
!insertmacro Require APP_ICON
!insertmacro Require WIZARD_BMP
!insertmacro Require MAIN_WINDOW_CLASS
!insertmacro Require QUIT_MESSAGE

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Vistroma"
!define PUBLISHER "Vistroma"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vistroma"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "Vistroma.lnk"
!define ERROR_ELEVATION_REQUIRED 740

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh
!include "${FILES_NSH}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

Var AllUsers        ; 1: for every user of the machine; 0: for the current user
Var ModeGiven       ; 1 when /ALLUSERS or /CURRENTUSER chose the mode on the command line
Var DirGiven        ; the folder /D= gave, else empty
Var Upgrade         ; 1 when an installation of the same mode was there before
Var ModeJustMe
Var ModeEveryone

!define MUI_ICON "${APP_ICON}"
!define MUI_UNICON "${APP_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BMP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BMP}"
!define MUI_ABORTWARNING

Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Vistroma"
!define MUI_FINISHPAGE_RUN_FUNCTION StartViewer
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIProductVersion ${VERSION_QUAD}
VIFileVersion ${VERSION_QUAD}
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Vistroma setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "InternalName" "Vistroma-Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "Vistroma-Setup-${VERSION}.exe"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 the Vistroma developers"

; Whether this process runs with administrator rights (under UAC: elevated). Leaves 1 or 0 in the variable.
!macro Elevated result
  UserInfo::GetAccountType
  Pop ${result}
  ${If} ${result} == "Admin"
    StrCpy ${result} 1
  ${Else}
    StrCpy ${result} 0
  ${EndIf}
!macroend

; Ends every running viewer: the broadcast the viewer quits on, then each remaining main window's process
; awaited (5 s each, four rounds at most), so none holds a file that is about to be replaced or removed.
!macro CloseViewers
  System::Call 'user32::RegisterWindowMessageW(w "${QUIT_MESSAGE}") i .r0'
  System::Call 'user32::PostMessageW(p ${HWND_BROADCAST}, i r0, p 0, p 0)'
  StrCpy $1 0
  ${Do}
    FindWindow $2 "${MAIN_WINDOW_CLASS}"
    ${If} $2 == 0
    ${OrIf} $1 >= 4
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p r2, *i .r3)'
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r3) p .r4'  ; SYNCHRONIZE
    SendMessage $2 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    ${If} $4 != 0
      System::Call 'kernel32::WaitForSingleObject(p r4, i 5000) i'
      System::Call 'kernel32::CloseHandle(p r4)'
    ${Else}
      Sleep 500
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
!macroend

; The shell folders, the registry root (SHCTX) and the default folder for the mode in $AllUsers.
Function ApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $0 "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    StrCpy $0 "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
  ; An earlier installation of this mode is upgraded where it is.
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    StrCpy $Upgrade 1
    StrCpy $0 $1
  ${Else}
    StrCpy $Upgrade 0
  ${EndIf}
  ${If} $DirGiven != ""
    StrCpy $0 $DirGiven
  ${EndIf}
  StrCpy $INSTDIR $0
FunctionEnd

; Starts this installer again elevated, with the parameters in $R9 (which choose all users); quits when
; that one is on its way.
Function RelaunchForAllUsers
  ClearErrors
  ExecShell "runas" "$EXEPATH" "$R9"
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION|MB_OK "Installing for every user needs administrator rights."
    Abort
  ${EndIf}
  Quit
FunctionEnd

Function .onInit
  SetRegView 64
  StrCpy $DirGiven $INSTDIR  ; /D= is read before .onInit runs
  StrCpy $AllUsers 0
  StrCpy $ModeGiven 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $ModeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $ModeGiven 1
    StrCpy $AllUsers 1
    !insertmacro Elevated $R2
    ${If} $R2 != 1
      ${If} ${Silent}
        SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
        Quit
      ${EndIf}
      StrCpy $R9 $R0
      Call RelaunchForAllUsers
    ${EndIf}
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function ModePage
  ${If} $ModeGiven == 1
    Abort  ; the command line chose
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose who Vistroma is for" "Install it for yourself, or for every user of this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "&Only for me (no administrator rights needed)"
  Pop $ModeJustMe
  ${NSD_CreateRadioButton} 0 30u 100% 12u "For &everyone who uses this computer (needs administrator rights)"
  Pop $ModeEveryone
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeEveryone
  ${Else}
    ${NSD_Check} $ModeJustMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeEveryone $0
  ${If} $0 == ${BST_CHECKED}
    !insertmacro Elevated $1
    ${If} $1 != 1
      StrCpy $R9 "/ALLUSERS"
      ${If} $DirGiven != ""
        StrCpy $R9 "/ALLUSERS /D=$DirGiven"
      ${EndIf}
      Call RelaunchForAllUsers
    ${EndIf}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function StartViewer
  ${If} $Upgrade == 1
    Exec '"$INSTDIR\Vistroma.exe" --from=upinstall'
  ${Else}
    Exec '"$INSTDIR\Vistroma.exe" --from=newinstall'
  ${EndIf}
FunctionEnd

Section "Vistroma"
  SectionIn RO
  SetRegView 64
  !insertmacro CloseViewers
  !insertmacro VISTROMA_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\Vistroma.exe" "--from=startmenu" "$INSTDIR\Vistroma.exe" 0 \
    SW_SHOWNORMAL "" "Vistroma picture viewer"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vistroma.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; The viewer registers itself for the picture types last, from the folder it now lives in.
  ExecWait '"$INSTDIR\Vistroma.exe" /install' $0
  ${If} $0 != 0
    DetailPrint "Vistroma.exe /install ended with $0"
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
  ; This uninstaller's installation is the all-users one when the machine's entry names its folder.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR  ; compared without regard to case
    StrCpy $AllUsers 1
    !insertmacro Elevated $1
    ${If} $1 != 1
      ${If} ${Silent}
        SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
        Quit
      ${EndIf}
      ; Again elevated, from the installation's own uninstaller.
      ClearErrors
      ExecShell "runas" "$INSTDIR\${UNINSTALLER}"
      ${If} ${Errors}
        MessageBox MB_ICONEXCLAMATION|MB_OK "Removing Vistroma for every user needs administrator rights."
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 64
  !insertmacro CloseViewers
  ; The viewer removes its registration and the user's data while it is still there to do it.
  ${If} ${FileExists} "$INSTDIR\Vistroma.exe"
    ExecWait '"$INSTDIR\Vistroma.exe" /uninstall' $0
  ${EndIf}
  !insertmacro VISTROMA_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"  ; only when nothing else was put there
  Delete "$SMPROGRAMS\${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
