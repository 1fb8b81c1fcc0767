# The twelve files the setup installs, in the order it writes them: resource name, file
# name, the progress step the setup reports after writing it (0: none of its own) and
# what the setup does with its path (TPayloadRole in setup/PayloadTable.h). This is the
# one list of the twelve: the setup's table, the resource script, the `payload` target and
# the uninstaller's list of files are all made from it.
set(PAYLOAD_FILES
  UNINSTALL     uninstall.exe      1 prUninstaller
  ACCPAL        accpal.dll         2 prComServer
  ENCPAL        encpal.dll         3 prCompanion
  LAME_ENC      lame_enc.dll       4 prCompanion
  LIBFLAC       libFLAC.dll        5 prCompanion
  LIBGAIN       libgain.dll        6 prCompanion
  OGG           ogg.dll            7 prCompanion
  VORBIS        vorbis.dll         8 prCompanion
  VORBISENC     vorbisenc.dll      9 prCompanion
  VORBISFILE    vorbisfile.dll    10 prCompanion
  REPAIR        Repair.exe         0 prCompanion
  PALVORECORDER PalvoRecorder.exe 11 prRecorder)
set(PAYLOAD_COLUMNS 4)
