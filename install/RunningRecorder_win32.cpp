/*
 * Tells whether the recorder runs by whether its named mutex opens.
 */
#include "RunningRecorder.h"

#include <windows.h>

#include "ProductNames.h"

bool TUtils::IsRecorderRunning() {
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, RecorderMutexName);
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}
