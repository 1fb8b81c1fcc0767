#pragma once
// Whether the recorder runs: it holds its named mutex while it does. The setup waits for it to
// end before it installs, the uninstaller before it removes anything.
#ifdef _WIN32
namespace TUtils {
bool IsRecorderRunning();
}  // namespace TUtils
#endif
