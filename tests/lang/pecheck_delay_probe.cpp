// A program whose only call into ole32 goes through the delay-import slot of
// CoInitializeEx, as every call declared by the system headers does.
#include <objbase.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) ? 0 : 1;
}
