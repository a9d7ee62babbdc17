#include "common/win32/CommonControlsLib.h"

namespace {

// Known to systems that have AddDllDirectory: Windows 8 and later, and Windows 7 and
// Vista with update KB2533623. The manifest's redirection to version 6 comes first either
// way; the flag keeps a library of that name beside the program from being taken.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

HMODULE LoadLibraryOnce() {
    const char* name = "comctl32.dll";
    if (HMODULE loaded = ::GetModuleHandleA(name)) return loaded;
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    if (kernel && ::GetProcAddress(kernel, "AddDllDirectory")) return ::LoadLibraryExA(name, nullptr, kSearchSystem32);
    // Where the flag is unknown, the search a statically imported library would get.
    return ::LoadLibraryA(name);
}

struct TFunctions {
    HMODULE library = nullptr;
    BOOL(WINAPI* init)(const INITCOMMONCONTROLSEX*) = nullptr;
    HIMAGELIST(WINAPI* create)(int, int, UINT, int, int) = nullptr;
    int(WINAPI* addMasked)(HIMAGELIST, HBITMAP, COLORREF) = nullptr;
    BOOL(WINAPI* destroy)(HIMAGELIST) = nullptr;
};

template <typename T>
void Find(HMODULE library, const char* name, T& function) {
    function = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

const TFunctions& Functions() {
    static const TFunctions functions = [] {
        TFunctions f;
        f.library = LoadLibraryOnce();
        if (!f.library) return f;
        Find(f.library, "InitCommonControlsEx", f.init);
        Find(f.library, "ImageList_Create", f.create);
        Find(f.library, "ImageList_AddMasked", f.addMasked);
        Find(f.library, "ImageList_Destroy", f.destroy);
        return f;
    }();
    return functions;
}

}  // namespace

HMODULE CommonControlsLibrary() { return Functions().library; }

BOOL InitCommonControlsLib(const INITCOMMONCONTROLSEX* icc) { return Functions().init ? Functions().init(icc) : FALSE; }

HIMAGELIST CreateImageList(int cx, int cy, UINT flags, int initial, int grow) {
    return Functions().create ? Functions().create(cx, cy, flags, initial, grow) : nullptr;
}

int AddMaskedImages(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) {
    return Functions().addMasked ? Functions().addMasked(list, bitmap, mask) : -1;
}

BOOL DestroyImageList(HIMAGELIST list) { return Functions().destroy ? Functions().destroy(list) : FALSE; }
