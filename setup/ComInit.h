#pragma once
#include <objbase.h>

// Initialises COM (apartment-threaded) on the calling thread for the lifetime of the
// object; uninitialises only when the initialisation succeeded, so pairs always match.
class TComInitialization {
public:
  TComInitialization() : FInitialized(SUCCEEDED(CoInitialize(nullptr))) {}
  ~TComInitialization() {
    if (FInitialized) CoUninitialize();
  }
  TComInitialization(const TComInitialization&) = delete;
  TComInitialization& operator=(const TComInitialization&) = delete;

private:
  bool FInitialized;
};
