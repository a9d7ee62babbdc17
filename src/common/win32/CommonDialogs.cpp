/*
 * Each dialog function forwards to an entry of comdlg32.dll, looked up on its first call and kept
 * in a local static. The library is not released here, so the kept addresses stay valid. A failed
 * lookup is kept as well and is not tried again.
 */
#include "common/win32/CommonDialogs.h"

#include <cstring>

namespace {

// From the system folder by its full path, never from the program's or the document's.
HMODULE CommonDialogLibrary() {
    static HMODULE library = [] {
        char path[MAX_PATH];
        const UINT n = ::GetSystemDirectoryA(path, MAX_PATH);
        const char kName[] = "\\comdlg32.dll";
        // n leaves out the terminating zero and sizeof kName includes it, so the sum is the exact
        // space needed.
        if (n == 0 || n + sizeof kName > MAX_PATH) return static_cast<HMODULE>(nullptr);
        std::memcpy(path + n, kName, sizeof kName);
        return ::LoadLibraryA(path);
    }();
    return library;
}

template <typename Function>
Function Entry(const char* name) {
    HMODULE library = CommonDialogLibrary();
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
}

}  // namespace

BOOL ShowOpenFileDialog(OPENFILENAMEA* ofn) {
    static const auto show = Entry<BOOL(WINAPI*)(OPENFILENAMEA*)>("GetOpenFileNameA");
    return show ? show(ofn) : FALSE;
}

BOOL ShowSaveFileDialog(OPENFILENAMEA* ofn) {
    static const auto show = Entry<BOOL(WINAPI*)(OPENFILENAMEA*)>("GetSaveFileNameA");
    return show ? show(ofn) : FALSE;
}

BOOL ShowColorDialog(CHOOSECOLORA* cc) {
    static const auto show = Entry<BOOL(WINAPI*)(CHOOSECOLORA*)>("ChooseColorA");
    return show ? show(cc) : FALSE;
}
