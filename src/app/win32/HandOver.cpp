/*
 * Passes the file of a second start to the window already running, receives such files, and takes
 * drops. The sender lists the top-level windows, lets FindRunningInstance choose one, wakes it and
 * sends the composed path with WM_COPYDATA; in the receiver, HandleCopyData parses that block and
 * opens the file. Drops end in the same OpenDocument. ApplyInstancePlacementRule uses the same
 * window search to find out whether another instance is there.
 */
#include "app/win32/HandOver.h"

#include <string>
#include <vector>

#include "app/HandOverRules.h"
#include "app/win32/Bars.h"
#include "common/PathOps.h"
#include "language/TextIds.h"
#include "language/win32/LangWin32.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "viewer/win32/Document.h"

namespace {

BOOL CALLBACK CollectTopWindow(HWND hwnd, LPARAM lParam) {
    auto* windows = reinterpret_cast<std::vector<TTopWindow>*>(lParam);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    TTopWindow w;
    w.handle = reinterpret_cast<uintptr_t>(hwnd);
    w.className = cls;
    w.enabled = ::IsWindowEnabled(hwnd) != FALSE;
    windows->push_back(w);
    // EnumWindows stops at the first FALSE, so TRUE keeps the list complete.
    return TRUE;
}

std::string ExpandEnvironment(const std::string& name) {
    char out[kReceivedPathBufferSize] = {};
    const DWORD n = ::ExpandEnvironmentStringsA(name.c_str(), out, sizeof(out));
    // The count includes the terminating zero, so n equal to the buffer size still fits. On
    // failure or overflow the name stays unexpanded.
    return n == 0 || n > sizeof(out) ? name : std::string(out);
}

std::string SearchPathFor(const std::string& name) {
    char out[kReceivedPathBufferSize] = {};
    char* filePart = nullptr;
    const DWORD n = ::SearchPathA(nullptr, name.c_str(), nullptr, sizeof(out), out, &filePart);
    // On success the length leaves out the terminating zero, and a short buffer gives the size
    // needed, so here n equal to the buffer size already means failure.
    return n == 0 || n >= sizeof(out) ? std::string() : std::string(out);
}

std::string CurrentFolder() {
    char out[kReceivedPathBufferSize] = {};
    const DWORD n = ::GetCurrentDirectoryA(sizeof(out), out);
    return n == 0 || n >= sizeof(out) ? std::string() : std::string(out);
}

// What another instance may have written since this one read it.
bool ReuseWindowInFile() {
    ReleaseStore(g_SettingsFilePath);
    // The value in memory is the default, so a missing entry changes nothing.
    g_Settings.ReuseWindow = ReadBool(g_SettingsFilePath, kGeneralSection, "ReuseWindow", g_Settings.ReuseWindow);
    ReleaseStore(g_SettingsFilePath);
    return g_Settings.ReuseWindow;
}

}  // namespace

bool HandOverAvailable() { return true; }

HWND FindRunningInstanceWindow(HWND exclude) {
    std::vector<TTopWindow> windows;
    ::EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&windows));
    return reinterpret_cast<HWND>(FindRunningInstance(windows, reinterpret_cast<uintptr_t>(exclude)));
}

bool HandOverToRunningInstance(bool reuseOff, const char* startupFile) {
    if (reuseOff) return false;
    // This process has no window yet, so there is none to exclude.
    HWND running = FindRunningInstanceWindow(nullptr);
    if (!running) return false;
    // A disabled window, as under a modal dialog, is not given the file. Yes returns false and
    // this start goes on with its own window; another answer ends it.
    if (!::IsWindowEnabled(running)) return ShowMessageBox(kMsgQuestionYesNo, kTextOpenAnotherWindow) != IDYES;
    if (::IsIconic(running)) ::ShowWindowAsync(running, SW_RESTORE);
    if (!::IsWindowVisible(running)) {
        // Out of the notification area: restore, then the release that removes the icon.
        ::SendMessageA(running, kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
        ::SendMessageA(running, kTrayCallbackMessage, 0, WM_LBUTTONUP);
    }
    ::SetForegroundWindow(running);
    if (!startupFile || !startupFile[0]) return true;
    // The environment, the search and the current folder are asked here, because the receiver's
    // may differ.
    const THandOverPathPlatform platform{ExpandEnvironment, SearchPathFor, CurrentFolder};
    std::vector<char> block = ComposeHandOverBlock(MakeHandOverPath(startupFile, platform));
    if (block.empty()) {
        ShowMessageBox(kMsgPlain, kTextNotFoundOrUnicode, FileNamePart(startupFile));
        return true;
    }
    COPYDATASTRUCT data{};
    data.dwData = kHandOverDataId;
    data.cbData = static_cast<DWORD>(block.size());
    // block keeps the bytes; the message is sent and not posted, so they outlive the receiver's
    // handling.
    data.lpData = block.data();
    ::SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return true;
}

LRESULT HandleCopyData(HWND, const COPYDATASTRUCT* data) {
    // The record and its bytes come from another process through the system's copy;
    // Wine hands over an unusable record for blocks of megabytes.
    if (!data || ::IsBadReadPtr(data, sizeof(*data)) || (data->cbData && ::IsBadReadPtr(data->lpData, data->cbData)))
        return TRUE;
    std::string path;
    if (ParseHandOverBlock(static_cast<uint32_t>(data->dwData), data->lpData, data->cbData, path) ==
        THandOverVerdict::Open)
        OpenDocument(path.c_str(), false);
    return TRUE;
}

void HandleDroppedFiles(HWND mainWindow, HDROP drop) {
    if (::IsIconic(mainWindow)) ::ShowWindow(mainWindow, SW_RESTORE);
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    // The name is copied before DragFinish releases the drop, and stays empty when there is no
    // file or a query fails.
    std::string first;
    if (count > 0) {
        const UINT length = ::DragQueryFileA(drop, 0, nullptr, 0);
        std::vector<char> name(length + 1, '\0');
        if (length > 0 && ::DragQueryFileA(drop, 0, name.data(), length + 1) > 0) first = name.data();
    }
    ::DragFinish(drop);
    const TDropDecision decision = DecideDrop(count, first);
    if (decision.warnSeveral) ShowMessageBox(kMsgPlain, kTextOnlyOneFile);
    if (decision.refuseTooLong) ShowMessageBox(kMsgPlain, kTextNotFoundOrUnicode, FileNamePart(first));
    if (decision.open) OpenDocument(first.c_str(), false);
}

void ApplyInstancePlacementRule(HWND mainWindow) {
    if (ReuseWindowInFile() || FindRunningInstanceWindow(mainWindow)) return;
    TWindowPlacement placement;
    if (!g_SettingsPlatform.GetMainWindowPlacement || !g_SettingsPlatform.GetMainWindowPlacement(placement)) return;
    g_Settings.MainWindowX = placement.Left;
    g_Settings.MainWindowY = placement.Top;
    // The placement holds edges, the settings a size: Left 100 and Right 900 give a width of 800.
    g_Settings.MainWindowWidth = placement.Right - placement.Left;
    g_Settings.MainWindowHeight = placement.Bottom - placement.Top;
    // A window minimised from the maximised state is not zoomed now, but the flag still makes it
    // count as maximised.
    g_Settings.MainWindowMaximized = ::IsZoomed(mainWindow) || (placement.Flags & kRestoreToMaximized) != 0;
    WriteMainWindowPlacementNow(placement);
}
