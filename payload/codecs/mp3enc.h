/* The MP3 encoder interface shared by lame_enc.dll and encpal.dll: both libraries export
   the same functions (mp3enc.def), so the recorder can use either. */
#ifndef MP3ENC_H
#define MP3ENC_H

typedef struct {
  unsigned char majorVersion;
  unsigned char minorVersion;
  char name[32]; /* the library's name, NUL-terminated */
} BE_VERSION;

/* Fills in the library's version; a null pointer is ignored. */
void beVersion(BE_VERSION* version);
/* The library's name and version as one text, "<name> <version>". */
const char* beVersionText(void);

#endif
