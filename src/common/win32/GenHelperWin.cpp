/*
 * Connects the shared path and code page helpers to Win32 by filling their tables with small
 * adapters, which turn the platform's BOOL and HRESULT results into plain bool. The other
 * functions are called directly by window code for placing dialogs, asking the shell about files
 * and setting the state of menus and buttons.
 */
#include "common/win32/GenHelperWin.h"

#include "common/FileLayer.h"
#include "common/GenHelper.h"
#include "common/PathOps.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstring>

namespace {

unsigned Win32Expand(const char* source, char* destination, unsigned size) {
    return ExpandEnvironmentStringsA(source, destination, size);
}

bool Win32Canonicalize(char* destination, const char* source) {
    return PathCanonicalizeA(destination, source) != FALSE;
}

bool Win32ShellParse(const char* source, char* destination) {
    WCHAR wide[kPathOpsBufferSize];
    // The length of -1 converts the terminating zero as well. A source too long for the buffer
    // makes the call return 0, and the parse fails.
    if (MultiByteToWideChar(CP_ACP, 0, source, -1, wide, kPathOpsBufferSize) == 0) return false;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return false;
    LPITEMIDLIST item = nullptr;
    bool ok = SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, wide, nullptr, &item, nullptr));
    // The desktop folder is released before the result is checked, so both outcomes free it. The
    // item list belongs to this function after a successful parse and is freed below.
    desktop->Release();
    if (!ok) return false;
    // The destination holds 520 bytes, more than the MAX_PATH the call writes at most.
    ok = SHGetPathFromIDListA(item, destination) != FALSE;
    CoTaskMemFree(item);
    return ok;
}

bool Win32TranslateCharset(int charset, unsigned* codePage) {
    CHARSETINFO info = {};
    // With TCI_SRCCHARSET the first argument is the charset number itself, passed in the form of a
    // pointer and not read through.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<DWORD_PTR>(charset)), &info, TCI_SRCCHARSET))
        return false;
    *codePage = info.ciACP;
    return true;
}

unsigned Win32AnsiCodePage() { return GetACP(); }

bool Win32IsValidCodePage(unsigned codePage) { return IsValidCodePage(codePage) != FALSE; }

bool Win32HasCodePageInfo(unsigned codePage) {
    CPINFO info;
    return GetCPInfo(codePage, &info) != FALSE;
}

TRect RectOf(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

void InstallWin32Helpers() {
    // The entries are matched by position, so their order must follow the members of each table.
    PathPlatform() = {Win32Expand, Win32Canonicalize, Win32ShellParse};
    CodePagePlatform() = {Win32TranslateCharset, Win32AnsiCodePage, Win32IsValidCodePage, Win32HasCodePageInfo};
}

void CenterOverOwner(HWND dialog) {
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT dialogRect = {}, ownerRect = work;
    GetWindowRect(dialog, &dialogRect);
    HWND owner = GetParent(dialog);
    if (owner != nullptr) GetWindowRect(owner, &ownerRect);
    TPoint p = CenterPosition(RectOf(dialogRect), RectOf(ownerRect), RectOf(work));
    // SWP_NOSIZE makes the two zeros for width and height ignored.
    SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD_PTR GetShellFileInfo(const char* path, DWORD attributes, SHFILEINFOA* info, UINT flags) {
    std::memset(info, 0, sizeof *info);
    if (FileExists(path)) return SHGetFileInfoA(path, attributes, info, sizeof *info, flags);
    return SHGetFileInfoA(path, FILE_ATTRIBUTE_NORMAL, info, sizeof *info, flags | SHGFI_USEFILEATTRIBUTES);
}

bool IsFolder(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    // A failed query returns a value with all bits set, including the directory bit, so it must be
    // ruled out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void EnableMenuCommand(HMENU menu, UINT command, bool enabled) {
    // MF_BYCOMMAND makes command an identifier and not a position, so the item is also found
    // inside submenus.
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CheckMenuCommand(HMENU menu, UINT command, bool checked) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void SetButtonChecked(HWND dialog, int controlId, bool checked) {
    CheckDlgButton(dialog, controlId, checked ? BST_CHECKED : BST_UNCHECKED);
}
