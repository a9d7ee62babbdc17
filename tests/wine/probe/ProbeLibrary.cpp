// A library that does nothing but say that it was loaded: the loader test plants
// copies of it under system libraries' names and reads this variable afterwards.
#include <windows.h>

#include <cstring>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char loaded[4096] = {};
    DWORD used = GetEnvironmentVariableA("QL_PROBE_LOADED", loaded, sizeof loaded);
    if (used >= sizeof loaded) used = 0;
    if (used > 0 && used + 1 < sizeof loaded) loaded[used++] = ';';
    GetModuleFileNameA(instance, loaded + used, static_cast<DWORD>(sizeof loaded - used));
    SetEnvironmentVariableA("QL_PROBE_LOADED", loaded);
    return TRUE;
}
