; The Windows installer: both programs into Program Files, a Start menu entry for the window,
; "Open with" for video files, an Add/Remove Programs entry, and an uninstaller that takes all
; of it away. scripts/windows-package runs it:
;   makensis -DVERSION=x.y.z -DSTAGE=FOLDER -DICON=FILE -DEXTENSIONS=FILE -DOUTFILE=FILE ziduravev.nsi
; STAGE is the folder the zip holds; EXTENSIONS defines ForEachVideoExtension.

; A 64-bit installer sees Program Files and the registry as the programs do, and starts on a
; Wine without 32-bit support; makensis's default, a 32-bit one, would fail there silently.
Target amd64-unicode

!include MUI2.nsh
!include FileFunc.nsh
!include "${EXTENSIONS}"

!define WINDOW_PROGRAM "ziduravev-window.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ziduravev"
!define APPLICATION_KEY "Software\Classes\Applications\${WINDOW_PROGRAM}"
!define PROGID "ziduravev.VideoFile"
!define OPEN_COMMAND '"$INSTDIR\${WINDOW_PROGRAM}" "%1"'

Name "ziduravev"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ziduravev"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "ziduravev ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; No "run now" box: started by the elevated installer, the window would refuse files dragged
; from Explorer.
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is taken when the system speaks neither, as the program falls back to English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "ziduravev"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "ziduravev setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "The ziduravev developers"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright 2026 The ziduravev developers"

!macro RegisterExtension EXTENSION
    WriteRegStr HKLM "Software\Classes\.${EXTENSION}\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKLM "Software\Classes\.${EXTENSION}\OpenWithList\${WINDOW_PROGRAM}" "" ""
    WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" ".${EXTENSION}" ""
!macroend

; An extension key left empty was made for the program alone.
!macro UnregisterExtension EXTENSION
    DeleteRegValue HKLM "Software\Classes\.${EXTENSION}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.${EXTENSION}\OpenWithProgids"
    DeleteRegKey HKLM "Software\Classes\.${EXTENSION}\OpenWithList\${WINDOW_PROGRAM}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.${EXTENSION}\OpenWithList"
    DeleteRegKey /ifempty HKLM "Software\Classes\.${EXTENSION}"
!macroend

!macro AssociationsChanged
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Section
    SetRegView 64
    SetShellVarContext all

    SetOutPath "$INSTDIR\licenses"
    File "${STAGE}/licenses/LGPL-3.txt"
    File "${STAGE}/licenses/GPL-3.txt"
    File "${STAGE}/licenses/LGPL-2.1.txt"
    File "${STAGE}/licenses/qt6-base-copyright.txt"
    File "${STAGE}/licenses/mingw-w64-copyright.txt"
    SetOutPath "$INSTDIR\deploy\64"
    File "${STAGE}/deploy/64/README.txt"
    SetOutPath "$INSTDIR"
    File "${STAGE}/ziduravev.exe"
    File "${STAGE}/${WINDOW_PROGRAM}"
    File "${STAGE}/COPYRIGHT.txt"
    File "${STAGE}/THIRD-PARTY-NOTICES.txt"
    File "/oname=ziduravev.ico" "${ICON}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortcut "$SMPROGRAMS\ziduravev.lnk" "$INSTDIR\${WINDOW_PROGRAM}" "" \
        "$INSTDIR\ziduravev.ico"

    WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "ziduravev"
    WriteRegStr HKLM "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\ziduravev.ico"
    WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '${OPEN_COMMAND}'
    WriteRegStr HKLM "Software\Classes\${PROGID}" "" "ziduravev"
    WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\ziduravev.ico"
    WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '${OPEN_COMMAND}'
    !insertmacro ForEachVideoExtension RegisterExtension
    !insertmacro AssociationsChanged

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "ziduravev"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The ziduravev developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ziduravev.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetRegView 64
    SetShellVarContext all

    Delete "$SMPROGRAMS\ziduravev.lnk"
    !insertmacro ForEachVideoExtension UnregisterExtension
    DeleteRegKey HKLM "Software\Classes\${PROGID}"
    DeleteRegKey HKLM "${APPLICATION_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    !insertmacro AssociationsChanged

    Delete "$INSTDIR\ziduravev.exe"
    Delete "$INSTDIR\${WINDOW_PROGRAM}"
    Delete "$INSTDIR\COPYRIGHT.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\ziduravev.ico"
    Delete "$INSTDIR\licenses\LGPL-3.txt"
    Delete "$INSTDIR\licenses\GPL-3.txt"
    Delete "$INSTDIR\licenses\LGPL-2.1.txt"
    Delete "$INSTDIR\licenses\qt6-base-copyright.txt"
    Delete "$INSTDIR\licenses\mingw-w64-copyright.txt"
    RMDir "$INSTDIR\licenses"
    ; What the user put there (the converter, above all) stays, and so do its folders.
    Delete "$INSTDIR\deploy\64\README.txt"
    RMDir "$INSTDIR\deploy\64"
    RMDir "$INSTDIR\deploy"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
