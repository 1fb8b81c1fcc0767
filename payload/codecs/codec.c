/* A codec library of the recorder. Each library built from this source exports one
   version function, named by CODEC_VERSION_FUNCTION, that returns its name and version. */
#ifndef CODEC_NAME
#error "CODEC_NAME must name the library"
#endif
#ifndef CODEC_VERSION_FUNCTION
#error "CODEC_VERSION_FUNCTION must name the version export"
#endif

__declspec(dllexport) const char* CODEC_VERSION_FUNCTION(void) {
  return CODEC_NAME " " CODEC_VERSION;
}
