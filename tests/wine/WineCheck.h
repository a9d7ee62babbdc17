// The check-and-report helper the Wine test programs share: one line per check, a
// summary line, and the exit code ctest reads (0 only when every check passed).
#pragma once
#include <cstdio>
#include <string>

namespace wine_check {

inline int g_passed = 0, g_failed = 0;

inline void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    (ok ? g_passed : g_failed)++;
}

inline int Summary() {
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    std::fflush(stdout);
    return g_failed == 0 ? 0 : 1;
}

}  // namespace wine_check
