// Start-up timing for measurement builds only. Configured with -DQL_STARTUP_TRACE, each
// mark appends its name and the QueryPerformanceCounter value to the file named by the
// environment variable QL_STARTUP_TRACE_FILE (bench/wine/startup_trace.sh reads them);
// every other build compiles the marks away.
#pragma once

#ifdef QL_STARTUP_TRACE
#include <windows.h>

#include <cstdio>
#include <mutex>

inline void StartupMark(const char* step) {
    static HANDLE file = [] {
        char path[MAX_PATH] = {};
        if (!::GetEnvironmentVariableA("QL_STARTUP_TRACE_FILE", path, sizeof path)) return INVALID_HANDLE_VALUE;
        return ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%s\t%lld\n", step, static_cast<long long>(now.QuadPart));
    DWORD written = 0;
    // Appends from two threads at once would overwrite each other's lines.
    static std::mutex one;
    std::lock_guard<std::mutex> hold(one);
    ::WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
}
#else
inline void StartupMark(const char*) {}
#endif
