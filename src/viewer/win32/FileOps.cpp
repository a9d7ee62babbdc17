// Operations on linked files over the shell: verbs through ShellExecuteEx, copy, move
// and delete through SHFileOperationA, the Save dialog, and the shell's own context
// menu for the file with the menu messages its sub-menus need.
#include "viewer/win32/FileOps.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

#include "language/win32/LangWin32.h"
#include "settings/Settings.h"
#include "shell/Shortcuts.h"
#include "viewer/LinkedFileOps.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/DocumentDialogs.h"

namespace {

// Borrowed through SetLinkShellLinks and not freed here; while it is null, shortcuts count as
// unavailable.
TShellLinks* g_shellLinks;

class TProgramFiles : public TLinkFiles {
public:
    // The leading :: reaches the function from Document.h. Without it the name would find this
    // method, which would then call itself without end.
    bool ResolveExistingFile(const std::string& path) override { return ::ResolveExistingFile(path.c_str()); }
    bool IsFolder(const std::string& path) override {
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would make a
        // missing path look like a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
};

// A plain function, not a lambda: the 32-bit compiler folded a lambda whose body matched
// TWinFileHost::ShowMessage into that method, and the method's this-call return then
// took one argument too many off the caller's stack.
int AskWithMessageBox(const TLinkMessage& message) {
    return ShowMessageBox(message.kind, message.textId, message.argument);
}

// Carries out in Win32 calls what CarryOutLinkFileOperation decides. One is made on the stack for
// each operation and keeps only the window that owns the dialogs.
class TWinFileHost : public TLinkFileHost {
public:
    explicit TWinFileHost(HWND window) : window_(window) {}

    int ShowMessage(const TLinkMessage& message) override { return AskWithMessageBox(message); }

    void ShellExecute(const TShellExecuteRequest& request) override {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof(info);
        // A process handle comes back only if the mask holds SEE_MASK_NOCLOSEPROCESS; otherwise
        // hProcess keeps the null of the zeroed structure and there is nothing to close.
        info.fMask = request.mask;
        info.hwnd = window_;
        info.lpVerb = request.verb.c_str();
        info.lpFile = request.hasFile ? request.file.c_str() : nullptr;
        info.lpDirectory = request.directory.empty() ? nullptr : request.directory.c_str();
        info.nShow = request.show;
        // The process is not kept: the program never waits for what the shell started.
        if (::ShellExecuteExA(&info) && info.hProcess) ::CloseHandle(info.hProcess);
    }

    void FileOperation(const TFileOperationRequest& request) override {
        // The lists end in two zeros; copies keep the request's own.
        std::vector<char> from = request.from, to = request.to;
        SHFILEOPSTRUCTA operation{};
        operation.hwnd = window_;
        operation.wFunc = request.func;
        operation.pFrom = from.data();
        // An operation without a target, such as a delete, has an empty list and passes null.
        operation.pTo = to.empty() ? nullptr : to.data();
        operation.fFlags = request.flags;
        ::SHFileOperationA(&operation);
    }

    bool SaveDialog(int kind, const std::string& source, std::string& chosen) override {
        char path[kPathBufferSize] = {};
        // The terminating zero needs a place too, so the longest source that fits has
        // kPathBufferSize - 1 characters. A refusal or a cancelled dialog leaves chosen as it was.
        if (source.size() >= sizeof(path)) return false;
        std::memcpy(path, source.c_str(), source.size() + 1);
        if (!ShowCopySaveDialog(window_, path, sizeof(path), kind)) return false;
        chosen = path;
        return true;
    }

    // Needs g_shellLinks to be set; RunLinkFileOperation turns kLinkOpShortcutTo away while it is
    // null.
    TShellLinks& ShellLinks() override { return *g_shellLinks; }

private:
    HWND window_;
};

// The shell menu's handler with its richer interface, while its menu is open.
IContextMenu2* g_menuHandler2;
// At most one of the two is set for a menu: the older interface is asked for only when this one is
// refused.
IContextMenu3* g_menuHandler3;

}  // namespace

void SetLinkShellLinks(TShellLinks* links) { g_shellLinks = links; }

bool LinkFileShortcutsAvailable() { return g_shellLinks != nullptr; }

void RunLinkFileOperation(HWND window, int code, const std::string& path, bool ask) {
    if (code == kLinkOpShortcutTo && !g_shellLinks) return;
    TProgramFiles files;
    TWinFileHost host(window);
    CarryOutLinkFileOperation(code, path, ask, g_Settings, files, host);
}

// Goes from the path to an item list, from there to the parent folder, and asks that for the
// item's menu handler. True only when a chosen command was invoked successfully; a dismissed menu,
// a declined question or a failed step gives false.
bool ShowShellContextMenu(HWND window, const std::string& path, int x, int y) {
    if (path.empty() || path.size() >= kPathBufferSize) return false;
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    const TPoint at = ShellMenuPoint(x, y, {origin.x, origin.y});

    const HRESULT com = ::CoInitialize(nullptr);
    // S_FALSE, for a thread where COM already runs, also counts as success and must be balanced by
    // CoUninitialize; a failed call must not be.
    const bool comStarted = SUCCEEDED(com);
    IMalloc* allocator = nullptr;
    IShellFolder* desktop = nullptr;
    bool done = false;
    if (SUCCEEDED(::SHGetMalloc(&allocator)) && SUCCEEDED(::SHGetDesktopFolder(&desktop))) {
        wchar_t wide[kPathBufferSize] = {};
        LPITEMIDLIST items = nullptr;
        // A list whose first cb is zero stands for the desktop itself and holds no item to show a
        // menu for.
        if (::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, kPathBufferSize) > 0 &&
            SUCCEEDED(desktop->ParseDisplayName(window, nullptr, wide, nullptr, &items, nullptr)) && items &&
            items->mkid.cb != 0) {
            IShellFolder* parent = nullptr;
            LPCITEMIDLIST last = nullptr;
            IContextMenu* handler = nullptr;
            // last points into items and is not a list of its own, so items must outlive its use
            // and is freed only once.
            if (SUCCEEDED(::SHBindToParent(items, IID_IShellFolder, reinterpret_cast<void**>(&parent), &last)) &&
                SUCCEEDED(parent->GetUIObjectOf(window, 1, &last, IID_IContextMenu, nullptr,
                                                reinterpret_cast<void**>(&handler)))) {
                if (FAILED(handler->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&g_menuHandler3))))
                    g_menuHandler3 = nullptr;
                if (!g_menuHandler3 &&
                    FAILED(handler->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&g_menuHandler2))))
                    g_menuHandler2 = nullptr;
                HMENU menu = ::CreatePopupMenu();
                if (menu && SUCCEEDED(handler->QueryContextMenu(menu, 0, kShellMenuFirstCommand, kShellMenuLastCommand,
                                                                CMF_NORMAL))) {
                    // TPM_RETURNCMD makes the call return the chosen id, or 0 when nothing was
                    // chosen. Until it returns, the window receives the menu's messages, which
                    // OfferToShellContextMenu passes on; the handler globals must therefore be set
                    // before this point.
                    const int chosen = static_cast<int>(
                            ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x,
                                             at.y, 0, window, nullptr));
                    const std::optional<int> offset = ShellMenuCommandOffset(chosen);
                    // The question comes only after a command was picked, so closing the menu asks
                    // nothing.
                    if (offset && ConfirmFileLink(g_Settings, path, AskWithMessageBox)) {
                        CMINVOKECOMMANDINFO invoke{};
                        invoke.cbSize = sizeof(invoke);
                        invoke.hwnd = window;
                        // The handler expects the command's offset from the first id given to
                        // QueryContextMenu, not the menu id, packed into the pointer in place of a
                        // verb's name.
                        invoke.lpVerb = MAKEINTRESOURCEA(*offset);
                        invoke.nShow = SW_SHOWNORMAL;
                        done = SUCCEEDED(handler->InvokeCommand(&invoke));
                    }
                }
                if (menu) ::DestroyMenu(menu);
            }
            if (g_menuHandler3) g_menuHandler3->Release();
            if (g_menuHandler2) g_menuHandler2->Release();
            // Cleared along with the release, so that ShellContextMenuOpen answers false again and
            // no later message reaches a released handler.
            g_menuHandler3 = nullptr;
            g_menuHandler2 = nullptr;
            if (handler) handler->Release();
            if (parent) parent->Release();
        }
        // ParseDisplayName allocates the list with the shell's allocator, so the same one has to
        // free it.
        if (items) allocator->Free(items);
    }
    if (desktop) desktop->Release();
    if (allocator) allocator->Release();
    // Comes last, since the interfaces above must be released while COM is still running on this
    // thread.
    if (comStarted) ::CoUninitialize();
    return done;
}

bool ShellContextMenuOpen() { return g_menuHandler3 || g_menuHandler2; }

// True means the message is answered and result holds the reply; on false result is untouched and
// the caller handles the message itself.
bool OfferToShellContextMenu(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!IsShellMenuMessage(msg, wParam)) return false;
    if (g_menuHandler3) {
        LRESULT answer = 0;
        if (SUCCEEDED(g_menuHandler3->HandleMenuMsg2(msg, wParam, lParam, &answer))) {
            result = answer;
            return true;
        }
        // No second try with the older interface, which is not set when this one is.
        return false;
    }
    // The older interface answers no menu character keys.
    if (g_menuHandler2 && msg != WM_MENUCHAR && SUCCEEDED(g_menuHandler2->HandleMenuMsg(msg, wParam, lParam))) {
        result = 0;
        return true;
    }
    return false;
}
