// The operations on a linked file (and the internet shortcut of a web link): which
// shell request, file operation, dialog or shortcut each one is, and the rules of the
// shell's own context menu for the file. Platform-free: the plans are data that the
// Win32 side carries out with ShellExecuteEx, SHFileOperationA, its Save dialog and
// IContextMenu; the shortcut contents come from the shell core.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/GenHelper.h"
#include "common/PathOps.h"
#include "settings/Settings.h"
#include "shell/Shortcuts.h"
#include "viewer/HyperlinkRules.h"

// Operation codes of RunLinkFileOperation.
enum TLinkFileOperation : int {
    kLinkOpProperties = 0,          // 40217
    kLinkOpCopy = 1,                // 40221, the file goes to the clipboard as a file
    kLinkOpCopyTo = 2,              // 40212
    kLinkOpCut = 3,                 // 40222
    kLinkOpMoveTo = 4,              // 40214
    kLinkOpDelete = 5,              // 40213, to the recycle bin
    kLinkOpGotoFolder = 6,          // 40216
    kLinkOpShortcutTo = 7,          // 40215, a .lnk to the file
    kLinkOpInternetShortcutTo = 8,  // 40220, a .url for the web link
};

// The platform values the plans carry (shellapi.h).
constexpr uint32_t kSeeMaskInvokeIdList = 0x0000000C;    // SEE_MASK_INVOKEIDLIST
constexpr uint32_t kSeeMaskNoCloseProcess = 0x00000040;  // SEE_MASK_NOCLOSEPROCESS
constexpr uint32_t kFoMove = 1;                          // FO_MOVE
constexpr uint32_t kFoCopy = 2;                          // FO_COPY
constexpr uint32_t kFoDelete = 3;                        // FO_DELETE
constexpr uint16_t kFofAllowUndo = 0x0040;               // FOF_ALLOWUNDO

// A file operation takes lists of names, each ended by a zero, the list by a second
// zero: a 519-character path needs 521 bytes.
constexpr size_t kFileOperationListSize = kPathOpsBufferSize + 1;

// ShellExecuteEx with the window as owner, no parameters. With the no-close mask the
// shell hands back the started process's handle (hProcess), which the caller closes.
struct TShellExecuteRequest {
    uint32_t mask = kSeeMaskInvokeIdList | kSeeMaskNoCloseProcess;
    std::string verb;
    bool hasFile = true;  // false: lpFile is null
    std::string file;
    std::string directory;  // "" : lpDirectory is null
    int show = kShowNormal;
};

// SHFileOperationA with the window as owner; from and to are the zero-ended lists.
struct TFileOperationRequest {
    uint32_t func = 0;
    std::vector<char> from;
    std::vector<char> to;  // empty: pTo is null
    uint16_t flags = kFofAllowUndo;
};

// What RunLinkFileOperation does, up to the Save dialog.
struct TLinkFileOperationPlan {
    enum TStep {
        None,           // nothing happens
        ShellExecute,   // run execute
        FileOperation,  // run operation
        SaveDialog,     // ShowCopySaveDialog (dialogKind, dialogSource); then
                        // CompleteLinkFileOperation with the chosen file
    };
    TStep step = None;
    bool ask = false;  // ConfirmFileLink (path) must say yes before anything
    std::string path;  // the operation's file, or the web link for code 8
    std::string url;   // code 8: the address the internet shortcut opens
    TShellExecuteRequest execute;
    TFileOperationRequest operation;
    int dialogKind = 0;
    std::string dialogSource;
    int code = -1;
};

// RunLinkFileOperation as far as the Save dialog: no operation for an empty path,
// for codes 0-7 on a path that is not absolute, holds wildcards (which a file operation
// would widen to every match) or control characters, or is over 519 characters, and for
// code 8 on a link that gives no web or e-mail address. Goto Folder on a file whose folder
// is gone does nothing.
TLinkFileOperationPlan PlanLinkFileOperation(int code, const std::string& path, bool ask, TLinkFiles& files);

// The internet shortcut to write (WriteInternetShortcut's arguments).
struct TInternetShortcutJob {
    std::string path;
    std::string url;
    bool useIcon = false;
    std::string iconFile;
    std::string iconIndex;
};

// What follows a confirmed Save dialog.
struct TLinkFileOperationFinish {
    enum TStep { None, FileOperation, FileShortcut, InternetShortcut };
    TStep step = None;
    TFileOperationRequest operation;  // copy or move from the file to the chosen one
    std::string shortcutPath;         // CreateFileShortcut (plan.path, shortcutPath)
    TShellLinkData shortcut;          // what that shortcut holds
    TInternetShortcutJob internetShortcut;
};
// Nothing for a chosen name that is empty, over 519 characters or holds control
// characters or wildcards.
TLinkFileOperationFinish CompleteLinkFileOperation(const TLinkFileOperationPlan& plan, const std::string& chosen,
                                                   const TSettings& settings);

// Carries the finish out where that needs no platform: the internet shortcut file.
// False when there was nothing to write or writing failed.
bool WriteLinkInternetShortcut(const TInternetShortcutJob& job);

// What carrying out a file operation needs from the platform.
class TLinkFileHost {
public:
    virtual ~TLinkFileHost() = default;
    virtual int ShowMessage(const TLinkMessage& message) = 0;  // the button pressed
    virtual void ShellExecute(const TShellExecuteRequest& request) = 0;
    virtual void FileOperation(const TFileOperationRequest& request) = 0;
    // ShowCopySaveDialog (kind, source): false when cancelled.
    virtual bool SaveDialog(int kind, const std::string& source, std::string& chosen) = 0;
    virtual TShellLinks& ShellLinks() = 0;
};

// RunLinkFileOperation: ConfirmFileLink first when ask is set (before anything else,
// the dialog included), then the plan, the dialog and what follows it. Nothing is
// reported; the shell reports its own failures.
void CarryOutLinkFileOperation(int code, const std::string& path, bool ask, const TSettings& settings,
                               TLinkFiles& files, TLinkFileHost& host);

// The shell's context menu for a linked file.
constexpr int kShellMenuFirstCommand = 1;
constexpr int kShellMenuLastCommand = 32767;
// Where the menu opens: at x, y, or at the window's client origin (in screen
// coordinates) when both are -1.
TPoint ShellMenuPoint(int x, int y, TPoint clientOriginOnScreen);
// The handler's command offset for the chosen command (c - 1 for 1 <= c <= 32767).
std::optional<int> ShellMenuCommandOffset(int chosen);

// Menu messages the main window passes to the shell menu's handler while it is open
// (WM_INITMENUPOPUP, WM_DRAWITEM and WM_MEASUREITEM of menus, WM_MENUCHAR).
constexpr unsigned kWmDrawItem = 0x002B;
constexpr unsigned kWmMeasureItem = 0x002C;
constexpr unsigned kWmInitMenuPopup = 0x0117;
constexpr unsigned kWmMenuChar = 0x0120;
bool IsShellMenuMessage(unsigned message, uintptr_t wParam);
