; The same installation as REzezuSetup's first run, as an NSIS 3 installer: the twelve
; recorder files, the three program-group links and the recorder's settings.
; makensis -DPAYLOAD=DIR -DSETTINGS=FILE.nsh -DWEBSITE=URL -DOUTFILE=EXE installer.nsi
; (SETTINGS holds the WriteReg* lines that launch_bench.exe writes after a walk of our setup)
Unicode true
Target amd64-unicode
Name "Quorvel Palvo Recorder"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorvel Palvo Recorder"
RequestExecutionLevel user

!define GROUP "$SMPROGRAMS\Quorvel Palvo Recorder"

Section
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

  CreateDirectory "${GROUP}"
  CreateShortCut "${GROUP}\Quorvel Palvo Recorder.lnk" "$INSTDIR\PalvoRecorder.exe" "" "" "" "" "" "Record Palvo Call and do more."
  CreateShortCut "${GROUP}\Quorvel Recorder Website.lnk" "${WEBSITE}"
  CreateShortCut "${GROUP}\Uninstall Quorvel Palvo Recorder.lnk" "$INSTDIR\uninstall.exe"

  !include "${SETTINGS}"
SectionEnd
