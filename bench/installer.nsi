; The same installation as `REzezuSetup.exe /S`, as an NSIS 3 installer: the twelve recorder
; files and the uninstaller's record of what was installed, the three program-group links, the desktop and Quick Launch links, the recorder's
; settings, the COM registration of accpal.dll and the Programs and Features entry.
; makensis -DPAYLOAD=DIR -DSETTINGS=FILE.nsh -DWEBSITE=URL -DVERSION=X.Y.Z.W -DOUTFILE=EXE installer.nsi
; (SETTINGS holds the WriteReg* lines that launch_bench.exe writes after a walk of our setup)
; Our setup stores its files as they are; so does this one (SetCompress off), unless
; -DCOMPRESS is given.
Unicode true
Target amd64-unicode
Name "Quorvel Palvo Recorder"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorvel Palvo Recorder"
RequestExecutionLevel admin
!ifndef COMPRESS
SetCompress off
!endif

!include "FileFunc.nsh"

!define GROUP "$SMPROGRAMS\Quorvel Palvo Recorder"
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\{5B0E6C1A-7D42-4F3B-9A8E-2C61D5F0B7E4}"

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${PAYLOAD}/uninstall.exe"
  File "${PAYLOAD}/accpal.dll"
  File "${PAYLOAD}/encpal.dll"
  File "${PAYLOAD}/lame_enc.dll"
  File "${PAYLOAD}/libFLAC.dll"
  File "${PAYLOAD}/libgain.dll"
  File "${PAYLOAD}/ogg.dll"
  File "${PAYLOAD}/vorbis.dll"
  File "${PAYLOAD}/vorbisenc.dll"
  File "${PAYLOAD}/vorbisfile.dll"
  File "${PAYLOAD}/Repair.exe"
  File "${PAYLOAD}/PalvoRecorder.exe"
  ; What was installed, for the uninstaller (ours records each file with its SHA-256).
  FileOpen $0 "$INSTDIR\uninstall.dat" w
  FileWrite $0 "uninstall.exe$\r$\naccpal.dll$\r$\nencpal.dll$\r$\nlame_enc.dll$\r$\nlibFLAC.dll$\r$\nlibgain.dll$\r$\n"
  FileWrite $0 "ogg.dll$\r$\nvorbis.dll$\r$\nvorbisenc.dll$\r$\nvorbisfile.dll$\r$\nRepair.exe$\r$\nPalvoRecorder.exe$\r$\n"
  FileClose $0

  CreateDirectory "${GROUP}"
  CreateShortCut "${GROUP}\Quorvel Palvo Recorder.lnk" "$INSTDIR\PalvoRecorder.exe" "" "" "" "" "" "Record Palvo Call and do more."
  CreateShortCut "${GROUP}\Quorvel Recorder Website.lnk" "${WEBSITE}"
  CreateShortCut "${GROUP}\Uninstall Quorvel Palvo Recorder.lnk" "$INSTDIR\uninstall.exe"
  RegDLL "$INSTDIR\accpal.dll"

  !include "${SETTINGS}"

  WriteRegStr HKLM "${ENTRY}" "DisplayName" "Quorvel Palvo Recorder"
  WriteRegStr HKLM "${ENTRY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${ENTRY}" "Publisher" "Quorvel"
  WriteRegStr HKLM "${ENTRY}" "DisplayIcon" "$INSTDIR\PalvoRecorder.exe,0"
  WriteRegStr HKLM "${ENTRY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ENTRY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${ENTRY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /quiet'
  WriteRegStr HKLM "${ENTRY}" "URLInfoAbout" "${WEBSITE}"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${ENTRY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${ENTRY}" "NoModify" 1
  WriteRegDWORD HKLM "${ENTRY}" "NoRepair" 1
  WriteRegStr HKLM "${ENTRY}" "InstallScope" "user"

  CreateShortCut "$DESKTOP\Quorvel Palvo Recorder.lnk" "$INSTDIR\PalvoRecorder.exe" "" "" "" "" "" "Record Palvo Call and do more "
  CreateShortCut "$QUICKLAUNCH\Quorvel Palvo Recorder.lnk" "$INSTDIR\PalvoRecorder.exe" "" "" "" "" "" "Record Palvo Call and do more "
SectionEnd
