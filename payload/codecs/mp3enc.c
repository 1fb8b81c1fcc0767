/* lame_enc.dll and encpal.dll: the MP3 encoder libraries. Both are built from this source
   and export the names listed in mp3enc.def; CODEC_NAME tells them apart. */
#include "mp3enc.h"

#include <string.h>

#ifndef CODEC_NAME
#error "CODEC_NAME must name the library"
#endif

void beVersion(BE_VERSION* version) {
  if (!version) return;
  version->majorVersion = CODEC_VERSION_MAJOR;
  version->minorVersion = CODEC_VERSION_MINOR;
  strncpy(version->name, CODEC_NAME, sizeof version->name - 1);
  version->name[sizeof version->name - 1] = '\0';
}

const char* beVersionText(void) {
  return CODEC_NAME " " CODEC_VERSION;
}
