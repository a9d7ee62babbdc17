// The toolbar in its rebar, the three-part status bar and the notification-area icon.
// What they hold and how their texts are laid out is decided in app/BarsLayout.
#include "app/win32/Bars.h"

#include <shellapi.h>

#include <string>

#include "app/BarsLayout.h"
#include "app/win32/App.h"
#include "common/win32/CommonControlsLib.h"
#include "common/FileLayer.h"
#include "language/LangTables.h"
#include "language/TextIds.h"
#include "language/win32/LangWin32.h"
#include "resources/Commands.h"
#include "resources/resource.h"
#include "schemes/FontFaces.h"
#include "schemes/SchemeModel.h"
#include "settings/Settings.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"

namespace {

constexpr int kStatusBarId = 64256;
constexpr int kToolbarId = 64257;
constexpr int kRebarId = 64258;

// Set by CreateBars; receives the commands chosen in the toolbar's drop-down menus.
HWND g_owner;
// Normal, hot and disabled images, in that order. The toolbar uses these lists but does not
// destroy them, so they are released here.
HIMAGELIST g_images[3];
HICON g_defaultDocumentIcon;
bool g_trayIconShown;
// Set by a double click on the tray icon and read at the button release that follows it, which
// then removes the icon.
bool g_restorePending;
// The last face and scheme names shown. LayoutStatusParts measures and rewrites them, so
// UpdateStatusTexts has to store them before it calls that function.
std::string g_faceText, g_schemeText;

TMainBars& Bars() { return App().main.bars; }

// The function is looked up at run time, so the program still starts where uxtheme.dll or its
// export is absent; the answer is then false. The lookup happens once and the library stays loaded
// to keep the pointer valid, while the theme state itself is asked for on each call.
bool VisualStyles() {
    using TIsAppThemed = BOOL(WINAPI*)();
    static TIsAppThemed isAppThemed = [] {
        HMODULE theme = ::LoadLibraryA("uxtheme.dll");
        return theme ? reinterpret_cast<TIsAppThemed>(::GetProcAddress(theme, "IsAppThemed")) : nullptr;
    }();
    return isAppThemed && isAppThemed();
}

HIMAGELIST LoadStrip(int resource) {
    HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageA(AppResources(), MAKEINTRESOURCEA(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return nullptr;
    BITMAP info{};
    ::GetObjectA(bitmap, sizeof(info), &info);
    HIMAGELIST list = CreateImageList(info.bmWidth / kToolbarImageCount, info.bmHeight, ILC_COLOR24 | ILC_MASK,
                                      kToolbarImageCount, 0);
    if (list) AddMaskedImages(list, bitmap, RGB(255, 0, 255));
    ::DeleteObject(bitmap);
    return list;
}

void ReleaseImages() {
    for (HIMAGELIST& list : g_images) {
        if (list) DestroyImageList(list);
        list = nullptr;
    }
}

// Does not check index, which must be below kToolbarButtonCount; ButtonInfo tests the number it
// receives from the toolbar first.
TBBUTTON ButtonOfRow(int index) {
    const TToolbarRow& row = kToolbarRows[index];
    TBBUTTON b{};
    // For a separator the toolbar reads this field as a width in pixels, not as an image, and 0
    // asks for the default width.
    b.iBitmap = row.style == TToolbarButtonStyle::Separator ? 0 : row.image;
    b.idCommand = row.command;
    // Every button starts enabled whatever the document's state, so UpdateToolbarState has to run
    // once buttons have been added.
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = row.style == TToolbarButtonStyle::Separator  ? BTNS_SEP
                : row.style == TToolbarButtonStyle::DropDown ? BTNS_DROPDOWN
                                                             : BTNS_BUTTON;
    return b;
}

// The toolbar must have received TB_BUTTONSTRUCTSIZE before this, as CreateBars sees to, because
// it relies on that size to read the array.
void AddTableButtons(HWND toolbar) {
    TBBUTTON buttons[kToolbarButtonCount];
    for (int i = 0; i < kToolbarButtonCount; ++i) buttons[i] = ButtonOfRow(i);
    ::SendMessageA(toolbar, TB_ADDBUTTONSA, kToolbarButtonCount, reinterpret_cast<LPARAM>(buttons));
}

std::string ActiveSchemeName() {
    // The main window's scheme comes first and the current index serves only while none is set.
    // PopUpChoiceMenu uses the same rule, so the checked entry agrees with the status bar.
    const EDITLEXER* scheme = g_MainWindowScheme ? g_MainWindowScheme : SchemeByIndex(g_CurrentSchemeIndex);
    // A std::string must not be built from a null pointer, so a missing scheme or name becomes the
    // empty text.
    return scheme && scheme->Name ? scheme->Name : "";
}

std::string ActiveFaceName() {
    // An index outside the table, such as -1, falls back to the first face instead of reading past
    // the table's ends.
    const int index = g_CurrentFaceIndex >= 0 && g_CurrentFaceIndex < kFontFaceCount ? g_CurrentFaceIndex : 0;
    return kFontFaceTable[index].Caption;
}

void SetPartText(int part, const std::string& text) {
    ::SendMessageA(Bars().statusBar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.c_str()));
}

HICON LoadSmallIcon(int resource) {
    return static_cast<HICON>(::LoadImageA(AppResources(), MAKEINTRESOURCEA(resource), IMAGE_ICON, 16, 16, 0));
}

// Any command other than IDT_SELECTFACE gets the scheme menu, so the caller filters the commands.
// The choice is not returned: TrackPopupMenu sends it to g_owner as an ordinary WM_COMMAND.
void PopUpChoiceMenu(HWND toolbar, int command) {
    RECT rc{};
    ::SendMessageA(toolbar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&rc));
    // The button's rectangle is in the toolbar's client coordinates, while the menu wants screen
    // ones. The menu opens 4 pixels below the button and 1 to the right of its left edge.
    POINT at{rc.left + 1, rc.bottom + 4};
    ::ClientToScreen(toolbar, &at);
    HMENU menu = ::CreatePopupMenu();
    if (command == IDT_SELECTFACE) {
        // The ids stand in the order of kFontFaceTable, since one index picks both the id and the
        // caption. If the face count grows without a new id here, the extra entry gets id 0.
        const int commands[kFontFaceCount] = {IDM_FACETERMINAL, IDM_FACECOURIER};
        for (int i = 0; i < kFontFaceCount; ++i)
            ::AppendMenuA(menu, MF_STRING | (i == g_CurrentFaceIndex ? MF_CHECKED : 0),
                          static_cast<UINT_PTR>(commands[i]), kFontFaceTable[i].Caption);
    } else {
        // Same pairing as for the faces: the position in this list must match the index that
        // SchemeByIndex takes.
        const int commands[kSchemeCount] = {IDM_SCHEME1, IDM_SCHEME2, IDM_SCHEME3, IDM_SCHEME4, IDM_SCHEME5};
        const int active = SchemeIndexOf(g_MainWindowScheme ? g_MainWindowScheme : SchemeByIndex(g_CurrentSchemeIndex));
        for (int i = 0; i < kSchemeCount; ++i)
            ::AppendMenuA(menu, MF_STRING | (i == active ? MF_CHECKED : 0), static_cast<UINT_PTR>(commands[i]),
                          SchemeByIndex(i)->Name);
    }
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, g_owner, nullptr);
    ::DestroyMenu(menu);
}

// The customise dialog asks for button 0, 1, 2 and so on until it gets FALSE, so the range check
// is also what ends its list. The reply is written into the notification structure itself, which
// is why the const is cast away.
LRESULT ButtonInfo(const NMHDR* header) {
    const NMTOOLBARA* nm = reinterpret_cast<const NMTOOLBARA*>(header);
    if (nm->iItem < 0 || nm->iItem >= kToolbarButtonCount) return FALSE;
    NMTOOLBARA* out = const_cast<NMTOOLBARA*>(nm);
    out->tbButton = ButtonOfRow(nm->iItem);
    // Separators carry no command to look a text up by, so rows with command 0 get an empty tip.
    const std::string tip = out->tbButton.idCommand ? ToolbarTip(LangText(out->tbButton.idCommand)) : "";
    // The ANSI and wide structures differ only in the character type of the text pointer, so the
    // button filled in above serves both.
    if (header->code == TBN_GETBUTTONINFOW) {
        NMTOOLBARW* wide = reinterpret_cast<NMTOOLBARW*>(out);
        if (wide->pszText && wide->cchText > 0) {
            const int n = ::MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, wide->pszText, wide->cchText);
            // The conversion returns 0 when the text does not fit, and the buffer's content cannot
            // be relied on then, so the text is made empty. The last character is set to zero in
            // either case.
            if (n == 0) wide->pszText[0] = 0;
            wide->pszText[wide->cchText - 1] = 0;
        }
    } else if (out->pszText && out->cchText > 0) {
        ::lstrcpynA(out->pszText, tip.c_str(), out->cchText);
    }
    return TRUE;
}

RECT ToRect(const TRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
TRect FromRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

// Finds the screen rectangle at the tray end of the minimise animation, trying the most exact
// source first: the notification window itself, then the taskbar's edge and position from the
// shell, then a corner of the taskbar window, and last a corner of the work area. The first two
// window lookups depend on the shell's class names, so the later steps also cover a shell that
// lacks them.
RECT GetTrayAreaRect() {
    RECT rc{};
    HWND taskbar = ::FindWindowA("Shell_TrayWnd", nullptr);
    HWND notify = taskbar ? ::FindWindowExA(taskbar, nullptr, "TrayNotifyWnd", nullptr) : nullptr;
    if (notify && ::GetWindowRect(notify, &rc)) return rc;
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    if (::SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
        const TTaskbarEdge edge = bar.uEdge == ABE_LEFT    ? TTaskbarEdge::Left
                                  : bar.uEdge == ABE_RIGHT ? TTaskbarEdge::Right
                                  : bar.uEdge == ABE_TOP   ? TTaskbarEdge::Top
                                                           : TTaskbarEdge::Bottom;
        return ToRect(TrayAreaFromTaskbar(edge, FromRect(bar.rc)));
    }
    if (taskbar && ::GetWindowRect(taskbar, &rc)) return ToRect(TrayAreaCorner(FromRect(rc)));
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return ToRect(TrayAreaCorner(FromRect(rc)));
}

// The system-wide setting for minimise animations; if it cannot be read, the window hides and
// shows without one.
bool AnimatesMinimising() {
    ANIMATIONINFO info{};
    info.cbSize = sizeof(info);
    return ::SystemParametersInfoA(SPI_GETANIMATION, sizeof(info), &info, 0) && info.iMinAnimate != 0;
}

// Adds or removes the one icon, which the shell knows by the window and uID 0 together.
// UpdateTrayTip has to use the same pair.
void AddTrayIcon(HWND window, bool add) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = add ? LoadSmallIcon(IDI_PROGRAM) : nullptr;
    ::lstrcpynA(data.szTip, "QUARTZLOOM", sizeof(data.szTip));
    ::Shell_NotifyIconA(add ? NIM_ADD : NIM_DELETE, &data);
    // The shell keeps its own copy of the icon, so the loaded one can be destroyed once the call
    // is over.
    if (data.hIcon) ::DestroyIcon(data.hIcon);
    g_trayIconShown = add;
    // With the icon gone, a pending removal has nothing left to act on; clearing it keeps it from
    // hitting an icon added later.
    if (!add) g_restorePending = false;
}

// Prefers the shell's display name, which follows the user's Explorer settings, and uses the full
// path if the shell gives none. With no file open, name stays empty and the empty-document text is
// passed along beside it.
void UpdateTrayTip(HWND window) {
    const char* path = CurrentFileInfo().fullPath;
    std::string name;
    if (path[0]) {
        SHFILEINFOA info{};
        name = ::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0]
                       ? info.szDisplayName
                       : path;
    }
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    // Only the tip is marked as valid, so the icon and its callback message stay as they were. The
    // zeroed uID matches the one AddTrayIcon used.
    data.uFlags = NIF_TIP;
    const std::string tip = ComposeTrayTip(DocumentState().modified, name, LangText(kTextEmptyDocument));
    ::lstrcpynA(data.szTip, tip.c_str(), sizeof(data.szTip));
    ::Shell_NotifyIconA(NIM_MODIFY, &data);
}

void HideToTray(HWND window) {
    // The animation is drawn while the window still shows, then the window disappears.
    // DrawAnimatedRects only paints the moving caption and does not move the window.
    if (AnimatesMinimising()) {
        RECT from{}, to = GetTrayAreaRect();
        ::GetWindowRect(window, &from);
        ::DrawAnimatedRects(window, IDANI_CAPTION, &from, &to);
    }
    ::ShowWindow(window, SW_HIDE);
}

// The reverse of HideToTray. It leaves the tray icon in place: the menu removes it at once, a
// double click only at the button's release.
void RestoreFromTray(HWND window) {
    if (AnimatesMinimising()) {
        RECT from = GetTrayAreaRect(), to{};
        ::GetWindowRect(window, &to);
        ::DrawAnimatedRects(window, IDANI_CAPTION, &from, &to);
    }
    ::ShowWindow(window, SW_SHOW);
    ::SetActiveWindow(window);
    ::SetForegroundWindow(window);
}

}  // namespace

bool BarsAvailable() { return true; }

// The order matters: the toolbar must hold its buttons before the rebar is made, because the
// band's size comes from the first button's rectangle. All three windows are created even when the
// settings hide the status bar or the rebar, so showing them later needs no new window. A toolbar
// that could not be made leaves that rectangle at zero.
void CreateBars(HWND mainWindow, TMainBars& bars) {
    g_owner = mainWindow;
    HINSTANCE instance = App().instance;
    bars.toolbar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                                             CCS_ADJUSTABLE | TBSTYLE_ALTDRAG | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                                     0, 0, 0, 0, mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)),
                                     instance, nullptr);
    RECT first{};
    if (bars.toolbar) {
        ::SendMessageA(bars.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // Frees the lists of an earlier call before their handles are overwritten.
        ReleaseImages();
        // Entry i of one array belongs to entry i of the other and to g_images[i].
        const int strips[3] = {IDB_TOOLBAR, IDB_TOOLBARHOT, IDB_TOOLBARDISABLED};
        const UINT messages[3] = {TB_SETIMAGELIST, TB_SETHOTIMAGELIST, TB_SETDISABLEDIMAGELIST};
        for (int i = 0; i < 3; ++i) {
            g_images[i] = LoadStrip(strips[i]);
            ::SendMessageA(bars.toolbar, messages[i], 0, reinterpret_cast<LPARAM>(g_images[i]));
        }
        // The present extended style is read first so that its bits survive the two added ones:
        // separate arrows on drop-down buttons, and text shown beside only those buttons that ask
        // for it.
        const LRESULT ex = ::SendMessageA(bars.toolbar, TB_GETEXTENDEDSTYLE, 0, 0);
        ::SendMessageA(bars.toolbar, TB_SETEXTENDEDSTYLE, 0, ex | TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
        AddTableButtons(bars.toolbar);
        ::SendMessageA(bars.toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    }

    bars.statusBar = ::CreateWindowExA(
            0, STATUSCLASSNAMEA, "", WS_CHILD | WS_CLIPSIBLINGS | (g_Settings.ShowStatusbar ? WS_VISIBLE : 0), 0, 0, 0,
            0, mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), instance, nullptr);

    bars.rebar = ::CreateWindowExA(
            WS_EX_TOOLWINDOW, REBARCLASSNAMEA, "",
            WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | RBS_BANDBORDERS | RBS_VARHEIGHT | CCS_NODIVIDER |
                    CCS_NOPARENTALIGN | (g_Settings.ShowToolbar ? WS_VISIBLE : 0),
            0, 0, 0, 0, mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRebarId)), instance, nullptr);
    const bool themed = VisualStyles();
    if (bars.rebar) {
        REBARINFO info{};
        info.cbSize = sizeof(info);
        ::SendMessageA(bars.rebar, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
        REBARBANDINFOA band{};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE;
        band.fStyle = RBBS_FIXEDSIZE | (themed ? RBBS_CHILDEDGE : 0);
        band.hwndChild = bars.toolbar;
        // Room for 18 buttons of the first one's width: at 24 pixels that makes 432. The height
        // adds the top margin again below the button, so a button from 2 to 24 gives 26.
        band.cxMinChild = static_cast<UINT>(18 * (first.right - first.left));
        band.cyMinChild = static_cast<UINT>(first.bottom + first.top);
        ::SendMessageA(bars.rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
        ::SetWindowPos(bars.rebar, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        // The height is taken only after the band has been inserted, because a rebar's height
        // follows from its bands.
        RECT rc{};
        ::GetWindowRect(bars.rebar, &rc);
        bars.rebarHeight = rc.bottom - rc.top;
    }
    bars.rebarGap = themed ? 0 : 2;
    // Loaded on the first call only; ReleaseBars sets it to null, so a later call loads it again.
    if (!g_defaultDocumentIcon) g_defaultDocumentIcon = LoadSmallIcon(IDI_DOCUMENT);
}

// Frees the images and the icon, not the windows, which are children of the main window and go
// with it. The bars must not paint with these handles afterwards.
void ReleaseBars() {
    ReleaseImages();
    if (g_defaultDocumentIcon) ::DestroyIcon(g_defaultDocumentIcon);
    g_defaultDocumentIcon = nullptr;
}

void UpdateToolbarState() {
    HWND toolbar = Bars().toolbar;
    // Nothing is updated while the toolbar is hidden, so it shows old states after being turned on
    // until this runs again.
    if (!g_Settings.ShowToolbar || !toolbar) return;
    const LRESULT start = SendViewer(VM_GETSELECTIONSTART), end = SendViewer(VM_GETSELECTIONEND);
    EnableToolbarButton(IDT_RELOAD, FileExists(CurrentFileInfo().fullPath));
    EnableToolbarButton(IDT_TOGGLEWRAP, SendViewer(VM_GETLENGTH) > 0);
    // Copy needs a real selection; a bare caret has start equal to end.
    EnableToolbarButton(IDT_COPY, end > start);
    CheckToolbarButton(IDT_TOGGLEWRAP, g_Settings.WrapON);
    // The two hyperlink buttons are always set to opposite states, as are the two selection
    // buttons below, so exactly one of each pair looks pressed.
    CheckToolbarButton(IDT_ENABLEHYPERLINK, g_Settings.EnableURLDetection);
    CheckToolbarButton(IDT_DISABLEHYPERLINK, !g_Settings.EnableURLDetection);
    CheckToolbarButton(IDT_BOXSELECT, g_Settings.BoxSelection);
    CheckToolbarButton(IDT_NORMALSELECT, !g_Settings.BoxSelection);
}

void UpdateStatusTexts() {
    HWND status = Bars().statusBar;
    if (!g_Settings.ShowStatusbar || !status) return;
    ::SendMessageA(status, SB_SIMPLE, FALSE, 0);
    const TCurrentFileINFO& file = CurrentFileInfo();
    if (!file.fullPath[0]) SetPartText(0, LangText(kTextEmptyDocument));
    g_faceText = ActiveFaceName();
    g_schemeText = ActiveSchemeName();
    SetPartText(1, g_faceText);
    SetPartText(2, g_schemeText);
    ShowStatusDocumentIcon();
    LayoutStatusParts();
}

void ShowStatusDocumentIcon() {
    HWND status = Bars().statusBar;
    if (!g_Settings.ShowStatusbar || !status) return;
    const TCurrentFileINFO& file = CurrentFileInfo();
    HICON icon = file.fullPath[0] && file.smallIcon ? file.smallIcon : g_defaultDocumentIcon;
    ::SendMessageA(status, SB_SETICON, 0, reinterpret_cast<LPARAM>(icon));
}

// Fits the face and scheme parts to their texts and leaves the path what remains. It needs no new
// names, only the stored ones, so it can run whenever the bar's width changes.
void LayoutStatusParts() {
    HWND status = Bars().statusBar;
    if (!status) return;
    RECT client{};
    ::GetClientRect(status, &client);
    HDC dc = ::GetDC(status);
    // A fresh device context holds the system font, so without the bar's own font selected the
    // widths would not match what is drawn. The old font goes back in before the context is
    // released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(status, WM_GETFONT, 0, 0)));
    const auto measure = [dc](const std::string& text) {
        SIZE size{};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    const TStatusEdges edges = ComputeStatusEdges(client.right, measure(g_faceText), measure(g_schemeText));
    int parts[3] = {edges.part0, edges.part1, edges.part2};
    ::SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    // A status bar keeps no text for parts it did not have yet.
    SetPartText(1, g_faceText);
    SetPartText(2, g_schemeText);
    const char* path = CurrentFileInfo().fullPath;
    // Shortening measures with the same function and font as the edges, so the result suits the
    // width just set.
    if (path[0]) SetPartText(0, ShortenPathToWidth(path, StatusPathWidth(edges), measure, metrics.tmAveCharWidth));
    ::SelectObject(dc, old);
    ::ReleaseDC(status, dc);
}

// Shows the loading text across the whole bar. A negative percent leaves the number out; 40
// appends a space and "40%". Returns false when there is no status bar to show it on.
bool ShowStatusOpening(const char* displayName, int percent) {
    HWND status = Bars().statusBar;
    if (!status) return false;
    std::string text = LangText(kTextOpening);
    const size_t at = text.find("%s");
    // Plain replacement of the first %s rather than formatting, so a percent sign in a file name
    // stays as it is.
    if (at != std::string::npos) text.replace(at, 2, displayName ? displayName : "");
    if (percent >= 0) text += " " + std::to_string(percent) + "%";
    ::SendMessageA(status, SB_SIMPLE, TRUE, 0);
    ::SendMessageA(status, SB_SETTEXTA, 255 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(text.c_str()));
    ::UpdateWindow(status);
    return true;
}

void CheckToolbarButton(int command, bool checked) {
    if (Bars().toolbar)
        ::SendMessageA(Bars().toolbar, TB_CHECKBUTTON, static_cast<WPARAM>(command), MAKELPARAM(checked ? 1 : 0, 0));
}

void EnableToolbarButton(int command, bool enabled) {
    if (Bars().toolbar)
        ::SendMessageA(Bars().toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(command), MAKELPARAM(enabled ? 1 : 0, 0));
}

void ShowToolbarCustomizeDialog() {
    if (Bars().toolbar) ::SendMessageA(Bars().toolbar, TB_CUSTOMIZE, 0, 0);
}

// What the return value means depends on the notification, and 0 is the neutral answer for all
// codes not listed.
LRESULT HandleToolbarNotify(const NMHDR* header) {
    HWND toolbar = Bars().toolbar;
    switch (header->code) {
    case TBN_INITCUSTOMIZE:
        // The customise dialog is shown without its Help button.
        return TBNRF_HIDEHELP;
    case TBN_GETBUTTONINFOA:
    case TBN_GETBUTTONINFOW:
        return ButtonInfo(header);
    // Lets the user add and remove buttons at any position; FALSE here would block the change.
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
        return TRUE;
    case TBN_RESET: {
        // Always deletes index 0, as the remaining buttons move down after each deletion; counting
        // n down from the old total removes them all.
        for (LRESULT n = ::SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0); n > 0; --n)
            ::SendMessageA(toolbar, TB_DELETEBUTTON, 0, 0);
        AddTableButtons(toolbar);
        return 0;
    }
    // Buttons brought back in the dialog come from ButtonOfRow and are enabled and unchecked, so
    // the real states are set again here.
    case TBN_ENDADJUST:
        UpdateToolbarState();
        return 0;
    case TBN_DROPDOWN: {
        const int command = reinterpret_cast<const NMTOOLBARA*>(header)->iItem;
        // Other drop-down commands open no menu. The call returns only when the menu has closed.
        if (command == IDT_SELECTFACE || command == IDT_SELECTSCHEME) PopUpChoiceMenu(toolbar, command);
        return TBDDRET_DEFAULT;
    }
    }
    return 0;
}

LRESULT HandleStatusBarNotify(const NMHDR* header) {
    if (header->code != NM_DBLCLK) return 0;
    // For a click on a status bar this field holds the part's index: 0 the file, 1 the face, 2 the
    // scheme.
    switch (reinterpret_cast<const NMMOUSE*>(header)->dwItemSpec) {
    case 0:
        // Goes the same way as a toolbar click, so the command runs only if the menu has it
        // enabled and beeps otherwise.
        ForwardCommand(IDM_FILEINFO);
        break;
    case 1:
        AppApplyNextFace();
        // The new face name may be wider or narrower, so the texts are stored and the parts laid
        // out again; the same holds for the scheme below.
        UpdateStatusTexts();
        SendViewer(VM_SETMARGINWIDTHN, 0, 0);
        break;
    case 2:
        AppApplyNextScheme();
        UpdateStatusTexts();
        SendViewer(VM_SETMARGINWIDTHN, 0, 0);
        break;
    }
    return 0;
}

LRESULT HandleToolbarTipRequest(const NMHDR* header) {
    const UINT_PTR command = header->idFrom;
    // Tips exist only for ids from IDT_OPEN to IDT_EXIT, which must therefore stay the lowest and
    // highest of the toolbar's commands.
    if (command < IDT_OPEN || command > IDT_EXIT) return 0;
    const std::string tip = ToolbarTip(LangText(static_cast<int32_t>(command)));
    if (header->code == TTN_GETDISPINFOW) {
        NMTTDISPINFOW* info = const_cast<NMTTDISPINFOW*>(reinterpret_cast<const NMTTDISPINFOW*>(header));
        ::MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, info->szText, static_cast<int>(std::size(info->szText)));
        info->szText[std::size(info->szText) - 1] = 0;
        // The text is read after this function returns, when tip no longer exists, so the pointer
        // goes to the buffer inside the structure.
        info->lpszText = info->szText;
    } else {
        NMTTDISPINFOA* info = const_cast<NMTTDISPINFOA*>(reinterpret_cast<const NMTTDISPINFOA*>(header));
        ::lstrcpynA(info->szText, tip.c_str(), sizeof(info->szText));
        info->lpszText = info->szText;
    }
    return 0;
}

LRESULT HandleTrayCallback(HWND mainWindow, LPARAM mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONUP:
        // A double click arrives as down, up, double click, up. The first release finds the flag
        // unset and does nothing; the last one, after the restore, takes the icon away, so the
        // icon still exists to receive it.
        if (g_restorePending) AddTrayIcon(mainWindow, false);
        g_restorePending = false;
        break;
    case WM_LBUTTONDBLCLK:
        RestoreFromTray(mainWindow);
        ::ShowOwnedPopups(mainWindow, TRUE);
        g_restorePending = true;
        break;
    case WM_RBUTTONUP: {
        HMENU menus = BuildContextMenus();
        // Position 3 is the fourth popup, counted from zero. It belongs to menus, so destroying
        // menus frees it as well, and that has to happen on every path.
        HMENU tray = menus ? ::GetSubMenu(menus, 3) : nullptr;
        if (!tray) {
            if (menus) ::DestroyMenu(menus);
            break;
        }
        ::SetForegroundWindow(mainWindow);
        ::SetMenuDefaultItem(tray, IDM_TRAYOPEN, FALSE);
        POINT at{};
        ::GetCursorPos(&at);
        // With these flags the choice comes back as the result and no WM_COMMAND is sent; 0 means
        // the menu was dismissed, and neither branch below runs. A tray menu closes on a click
        // elsewhere only if its window was made the foreground one before, and the empty message
        // posted afterwards completes that arrangement.
        const int chosen = static_cast<int>(::TrackPopupMenu(tray, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                                             at.y, 0, mainWindow, nullptr));
        ::PostMessageA(mainWindow, WM_NULL, 0, 0);
        ::DestroyMenu(menus);
        if (chosen == IDM_TRAYOPEN) {
            RestoreFromTray(mainWindow);
            ::ShowOwnedPopups(mainWindow, TRUE);
            AddTrayIcon(mainWindow, false);
        } else if (chosen == IDM_TRAYCLOSE) {
            ::SendMessageA(mainWindow, WM_CLOSE, 0, 0);
        }
        break;
    }
    }
    return 0;
}

// The icon must be added before its tip is updated, because NIM_MODIFY works only on an icon that
// exists.
void HideToTrayOnMinimize(HWND mainWindow) {
    HideToTray(mainWindow);
    AddTrayIcon(mainWindow, true);
    UpdateTrayTip(mainWindow);
}

// Does nothing when no icon is shown, so it can be called without checking TrayIconShown first.
void RemoveTrayIcon(HWND mainWindow) {
    if (g_trayIconShown) AddTrayIcon(mainWindow, false);
}

bool TrayIconShown() { return g_trayIconShown; }
