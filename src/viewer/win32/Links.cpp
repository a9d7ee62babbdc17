// Hyperlinks in the viewer: the click on a link, the viewer's context menus and the
// link commands, carried out over the viewer's messages, the shell and the clipboard.
#include "viewer/win32/Links.h"

#include <windowsx.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "language/MenuTemplate.h"
#include "language/win32/LangWin32.h"
#include "resources/Commands.h"
#include "settings/Settings.h"
#include "viewer/HyperlinkRules.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/FileOps.h"
#include "viewer/win32/Viewer.h"

#include "Scintilla.h"

namespace {

// Puts the link rules' questions to the live viewer window. It stores nothing: each answer is a
// message sent at that moment, so a caret move or hover change between two calls shows in the
// second one.
class TViewerLinkView : public TLinkView {
public:
    int StyleAt(int position) const override { return static_cast<int>(SendViewer(VM_GETSTYLEAT, position)); }
    int TextLength() const override { return static_cast<int>(SendViewer(VM_GETTEXTLENGTH)); }
    std::string TextRange(int start, int end) const override {
        // Without this, a reversed range would turn the negative difference into a huge size_t on
        // the next line.
        if (end <= start) return "";
        // One byte more than the range, because the component ends the text with a zero: positions
        // 10 to 14 need 5 bytes for 4 characters.
        std::string text(static_cast<size_t>(end - start) + 1, '\0');
        Sci_TextRange range{{start, end}, &text[0]};
        SendViewer(VM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        // Drops that extra zero. The result also ends at the first zero byte inside the range, if
        // there is one.
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    int HoverStart() const override { return static_cast<int>(SendViewer(VM_GETHOTSPOTHOVERSTART)); }
    int HoverEnd() const override { return static_cast<int>(SendViewer(VM_GETHOTSPOTHOVEREND)); }
    int CaretPosition() const override { return static_cast<int>(SendViewer(VM_GETCURRENTPOS)); }
    int SelectionStart() const override { return static_cast<int>(SendViewer(VM_GETSELECTIONSTART)); }
    int SelectionEnd() const override { return static_cast<int>(SendViewer(VM_GETSELECTIONEND)); }
    int PositionFromPoint(int x, int y) const override {
        return static_cast<int>(SendViewer(VM_POSITIONFROMPOINT, static_cast<WPARAM>(x), y));
    }
    // The position travels in lParam for both messages; wParam is unused. The point is in the
    // viewer's client coordinates.
    TPoint PointFromPosition(int position) const override {
        return {static_cast<int>(SendViewer(VM_POINTXFROMPOSITION, 0, position)),
                static_cast<int>(SendViewer(VM_POINTYFROMPOSITION, 0, position))};
    }
};

class TProgramFiles : public TLinkFiles {
public:
    // The leading :: reaches the free function; without it the member would call itself.
    bool ResolveExistingFile(const std::string& path) override { return ::ResolveExistingFile(path.c_str()); }
    bool IsFolder(const std::string& path) override {
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would report a
        // missing path as a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
};

HWND OwnerWindow() { return ::GetParent(Viewer().viewer); }

class TWinLinkHost : public TLinkHost {
public:
    int ShowMessage(const TLinkMessage& message) override {
        return ShowMessageBox(message.kind, message.textId, message.argument);
    }
    void ShellOpen(const TShellOpen& open) override {
        ::ShellExecuteA(OwnerWindow(), open.verb.c_str(), open.file.c_str(), nullptr, nullptr, open.show);
    }
    void ClearHotspotHover() override { SendViewer(VM_CLEARHOTSPOTHOVER); }
    void SetCaretWidth(int width) override { SendViewer(VM_SETCARETWIDTH, static_cast<WPARAM>(width)); }
    // Copies the bytes exactly as given, so the terminating zero that CF_TEXT requires must
    // already be among them.
    void SetClipboardText(const std::vector<char>& bytes) override {
        // While another window holds the clipboard open, nothing is copied and its old content
        // stays.
        if (!::OpenClipboard(OwnerWindow())) return;
        ::EmptyClipboard();
        // SetClipboardData needs a movable block. The old content is already gone here, so a
        // failed allocation leaves the clipboard empty.
        if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
            if (void* target = ::GlobalLock(block)) {
                std::memcpy(target, bytes.data(), bytes.size());
                ::GlobalUnlock(block);
                // The clipboard owns the block once it took it.
                if (!::SetClipboardData(CF_TEXT, block)) ::GlobalFree(block);
            } else {
                ::GlobalFree(block);
            }
        }
        ::CloseClipboard();
    }
    void RunLinkFileOperation(int code, const std::string& path, bool ask) override {
        ::RunLinkFileOperation(OwnerWindow(), code, path, ask);
    }
};

// What the last right click found; the link commands read it after the menu closed.
TLinkState g_link;

std::string LastFolder() { return DocumentState().lastFolder; }

void SetItemEnabled(HMENU menu, int command, bool enabled) {
    ::EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// Decides first, then acts. g_link is left alone, so a click does not change what the link menu
// commands refer to.
void ActivateHotspot(int position, bool ctrlHeld) {
    TViewerLinkView view;
    TProgramFiles files;
    TWinLinkHost host;
    CarryOutHotspot(DecideActivateHotspot(view, position, ctrlHeld, g_Settings, LastFolder(), files), host);
}

void ShowViewerContextMenu(HWND mainWindow, LPARAM screenPoint) {
    HMENU menus = BuildContextMenus();
    if (!menus) return;
    TViewerLinkView view;
    TProgramFiles files;
    HWND viewer = Viewer().viewer;
    TContextMenuRequest request;
    // The signed macros matter: LOWORD would read -1 as 65535, missing the keyboard case and
    // misplacing points on a monitor left of the primary one.
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    request.fromKeyboard = at.x == -1 && at.y == -1;
    if (!request.fromKeyboard) {
        // Converted in a copy, because at must stay in screen coordinates for the menu.
        POINT client = at;
        ::ScreenToClient(viewer, &client);
        request.clientX = client.x;
        request.clientY = client.y;
    }
    // Has to precede the caret move and the hover reset below, since the rules read both from the
    // viewer.
    const TContextMenuDecision decision = DecideViewerContextMenu(view, request, g_Settings, LastFolder(), files);
    // Kept beyond this call because TrackPopupMenu posts the chosen command to mainWindow, which
    // handles it after the locals here are gone.
    g_link = decision.link;
    if (decision.moveCaret) SendViewer(VM_GOTOPOS, static_cast<WPARAM>(decision.caretTarget));
    // The caret point is in client coordinates and replaces the requested point, which is (-1, -1)
    // when the menu came from the keyboard.
    if (decision.anchorAtCaret) {
        at = {decision.caretPoint.x, decision.caretPoint.y};
        ::ClientToScreen(viewer, &at);
    }
    if (decision.clearHover) SendViewer(VM_CLEARHOTSPOTHOVER);
    // The shell builds its own menu, so ours is destroyed on this path before the early return.
    if (decision.shellMenu) {
        ::DestroyMenu(menus);
        ShowShellContextMenu(mainWindow, decision.shellMenuPath, at.x, at.y);
        return;
    }
    // The popup belongs to menus and is destroyed along with it, so it needs no call of its own.
    HMENU popup = ::GetSubMenu(menus, decision.popup);
    for (const TMenuItemState& item : decision.items) SetItemEnabled(popup, item.command, item.enabled);
    // Without the shell's link object no shortcut file can be made.
    if (decision.popup == kContextMenuFileLink && !LinkFileShortcutsAvailable())
        SetItemEnabled(popup, IDM_LINK_COPYFILESHORTCUTTO, false);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, mainWindow, nullptr);
    ::DestroyMenu(menus);
}

void HandleLinkMenuCommand(int command) {
    // Repeats the condition that grays the item, so the command does nothing however it arrives.
    if (command == IDM_LINK_COPYFILESHORTCUTTO && !LinkFileShortcutsAvailable()) return;
    TWinLinkHost host;
    // Both steps use the link saved at the last right click, wherever the caret or mouse is by
    // now.
    CarryOutLinkCommand(DecideLinkCommand(command, g_link, g_Settings), g_link, g_Settings, host);
}
