// A console program that imports a DLL of our own: what the setup must never be.
// Built twice: as the DLL (PECHECK_PROBE_DLL) and as the program that imports it.
#ifdef PECHECK_PROBE_DLL
extern "C" __declspec(dllexport) int PecheckProbeValue() { return 0; }
#else
extern "C" __declspec(dllimport) int PecheckProbeValue();
int main() { return PecheckProbeValue(); }
#endif
