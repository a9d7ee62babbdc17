// The recent-files dialog's window: it shows the model's view of the list, forwards
// the user's actions to the model and carries out the effects the model returns.
#include "recent/win32/RecentFilesDialog.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "common/FileLayer.h"
#include "common/win32/CallbackGuard.h"
#include "common/win32/GenHelperWin.h"
#include "language/LangTables.h"
#include "language/win32/LangWin32.h"
#include "recent/MRUList.h"
#include "recent/RecentFilesLayout.h"
#include "recent/RecentFilesModel.h"
#include "resources/resource.h"
#include "settings/Settings.h"

// The numbers exist both in the resource header and in the layout's enum; a change to just one of
// them stops the build here instead of sending a lookup to the wrong control.
static_assert(IDD_RECENTFILES == kRecentFilesDialogId && IDC_RECENT_LIST == kRecentList &&
                      IDC_RECENT_STATUS == kRecentStatus && IDC_RECENT_GROUP == kRecentGroup &&
                      IDC_RECENT_REMEMBER == kRecentRemember && IDC_RECENT_CLEARONSTART == kRecentClearOnStart &&
                      IDC_RECENT_CLEARMISSINGONSTART == kRecentClearMissingOnStart &&
                      IDC_RECENT_CLOSEAFTERACTION == kRecentCloseAfterAction &&
                      IDC_RECENT_REMOVESELECTED == kRecentRemoveSelected &&
                      IDC_RECENT_CLEARMISSING == kRecentClearMissing && IDC_RECENT_CLEARALL == kRecentClearAll &&
                      IDC_RECENT_GOTOFOLDER == kRecentGotoFolder && IDC_RECENT_SIZEGRIP == kRecentSizeGrip,
              "the resource script and the dialog's code name the same controls");

namespace {

// Lives on the stack of ShowRecentFilesDialog for as long as the modal dialog runs. The window
// reaches it through DWLP_USER, and the model stays null until InitDialog creates it, which the
// dialog procedure uses as its sign that the state is ready.
struct TRecentDialog {
    // The caller's buffer for the chosen path, or null. Carry may write up to kPathBufferSize
    // characters into it, including the terminator.
    char* chosen = nullptr;
    std::function<void(const char*)> openNow;
    std::unique_ptr<TRecentFilesModel> model;
    SIZE client{};   // the client size last laid out for
    SIZE minimum{};  // the window's size from the template
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
HWND List(HWND dialog) { return Item(dialog, IDC_RECENT_LIST); }

SIZE ClientSize(HWND window) {
    RECT rc;
    GetClientRect(window, &rc);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return SIZE{rc.right, rc.bottom};
}

void UpdateButtons(HWND dialog, const TRecentDialog& state) {
    const TRecentButtons b = state.model->Buttons();
    EnableWindow(Item(dialog, IDC_RECENT_REMOVESELECTED), b.removeSelected);
    EnableWindow(Item(dialog, IDC_RECENT_GOTOFOLDER), b.gotoFolder);
    EnableWindow(Item(dialog, IDOK), b.ok);
    EnableWindow(Item(dialog, IDC_RECENT_CLEARMISSING), b.clearMissing);
    EnableWindow(Item(dialog, IDC_RECENT_CLEARALL), b.clearAll);
    SetDlgItemTextA(dialog, IDC_RECENT_STATUS, LangText(b.statusText).c_str());
}

// The view from the model's items; icons, overlays and the cut state come when the
// list view asks for an item's image.
void FillView(HWND dialog, TRecentDialog& state) {
    HWND list = List(dialog);
    // Redrawing is off while the rows are replaced, so the list is not painted for each insertion;
    // it must be turned on again below, or the list would stay unpainted.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    const auto& items = state.model->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        // A row's number in the list view is its index in the model's items. SupplyIcon and
        // SelectFromView rely on this, so the rows must go in with the model's order.
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(items[i].path.c_str());
        // Makes the list view ask for the image through LVN_GETDISPINFO, which ends in SupplyIcon,
        // so the shell is not queried for each entry while the list is filled.
        item.iImage = I_IMAGECALLBACK;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Gives the keyboard a starting row without selecting it; the buttons still see no selection
    // unless the model has one.
    if (!items.empty()) ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    const int selected = state.model->Selection();
    if (selected >= 0)
        ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE);
    ListView_Arrange(list, LVA_DEFAULT);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    // Called outright because a refill can change which buttons apply, for example when the list
    // is now empty, without any change of selection to report it.
    UpdateButtons(dialog, state);
}

// The shell's small icon of the entry, its overlay, and the cut state for a file that is
// missing, hidden or a system file.
void SupplyIcon(HWND dialog, TRecentDialog& state, NMLVDISPINFOA& info) {
    const auto& items = state.model->Items();
    if (!(info.item.mask & LVIF_IMAGE) || info.item.iItem < 0 || info.item.iItem >= static_cast<int>(items.size()))
        return;
    const std::string& path = items[info.item.iItem].path;
    const bool exists = FileExists(path);
    SHFILEINFOA shell{};
    // For a missing file, SHGFI_USEFILEATTRIBUTES makes the shell choose the icon from the name
    // and the given attributes, without needing the file itself.
    UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    if (exists)
        SHGetFileInfoA(path.c_str(), 0, &shell, sizeof shell, flags | SHGFI_ATTRIBUTES);
    else
        SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &shell, sizeof shell, flags | SHGFI_USEFILEATTRIBUTES);
    info.item.iImage = shell.iIcon;
    // Tells the list view to keep the image, so it does not ask again for this row until the view
    // is refilled.
    info.item.mask |= LVIF_DI_SETITEM;
    // The overlay number picks the mark drawn on the icon. The link test comes first, so a shared
    // link shows the link mark; a missing file gets none, as its attributes were not requested.
    UINT overlay = 0;
    if (exists && (shell.dwAttributes & SFGAO_LINK))
        overlay = 2;
    else if (exists && (shell.dwAttributes & SFGAO_SHARE))
        overlay = 1;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A path whose attributes cannot be read counts as cut. Otherwise one of the two bits is
    // enough: archive plus hidden, 0x22, masked with 0x06 leaves 0x02 and is cut, while archive
    // alone, 0x20, leaves 0.
    const bool cut = attributes == INVALID_FILE_ATTRIBUTES ||
                     (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    // The mask names the overlay and cut bits, so old values of both are cleared and the selection
    // is untouched. OnNotify ignores the resulting change notice because the selected bit does not
    // differ.
    ListView_SetItemState(List(dialog), info.item.iItem, INDEXTOOVERLAYMASK(overlay) | (cut ? LVIS_CUT : 0),
                          LVIS_OVERLAYMASK | LVIS_CUT);
    UpdateButtons(dialog, state);
}

void SelectFromView(HWND dialog, TRecentDialog& state) {
    // With nothing selected the list view returns -1, which Select takes as no selection.
    state.model->Select(ListView_GetNextItem(List(dialog), -1, LVNI_SELECTED));
    UpdateButtons(dialog, state);
}

// Carries out an action's effect in the model's order.
void Carry(HWND dialog, TRecentDialog& state, const TRecentEffect& effect) {
    if (effect.refill) FillView(dialog, state);
    if (effect.askRemoveMissing) {
        const bool yes = ShowMessageBox(effect.messageKind, effect.messageText) == IDYES;
        // The answer yields an effect of its own: a refill after Yes, nothing after No. It never
        // asks again, so the recursion goes one level deep. The asking effect holds nothing
        // further, hence the return.
        Carry(dialog, state, state.model->AnswerRemoveMissing(yes));
        return;
    }
    if (effect.messageText) ShowMessageBox(effect.messageKind, effect.messageText);
    if (!effect.openPath.empty()) {
        // The callback may change the list, so the model is refreshed after it. The effect holds
        // its own copy of the path, which stays valid through that refresh.
        if (state.openNow) state.openNow(effect.openPath.c_str());
        // Opening moved the file to the front of the list: the view follows the list.
        state.model->Refresh();
        FillView(dialog, state);
    }
    if (!effect.exploreFolder.empty())
        ShellExecuteA(dialog, "explore", effect.exploreFolder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (effect.end == TRecentEnd::Ok) {
        // Copies at most kPathBufferSize - 1 characters and adds the terminator, so a longer path
        // is cut. This must be done before the dialog ends, as the caller reads the buffer once
        // DialogBoxParamA returns.
        if (state.chosen) lstrcpynA(state.chosen, effect.resultPath.c_str(), static_cast<int>(kPathBufferSize));
        EndDialog(dialog, IDOK);
    } else if (effect.end == TRecentEnd::Cancel) {
        EndDialog(dialog, IDCANCEL);
    }
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The resize command in the system menu, labelled as the main window's menu labels it.
void AddSizeCommand(HWND dialog, HWND owner) {
    // With FALSE the call returns the window's own copy of the system menu, so the insertions
    // below affect this dialog alone.
    HMENU menu = GetSystemMenu(dialog, FALSE);
    if (!menu) return;
    // The label used when there is no owner, or its menu has no size command with text.
    char label[128] = "&Size";
    if (HMENU ownerMenu = owner ? GetSystemMenu(owner, FALSE) : nullptr) {
        char text[128] = {};
        if (GetMenuStringA(ownerMenu, SC_SIZE, text, sizeof text, MF_BYCOMMAND) > 0)
            lstrcpynA(label, text, sizeof label);
    }
    // GetMenuState gives -1 for a command that is not in the menu; any other value means it is
    // already there, and a second one is not added.
    if (GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) != static_cast<UINT>(-1)) return;
    // Both items are inserted directly before Close, so the later one lands between the two: Size,
    // separator, Close.
    InsertMenuA(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_SIZE, label);
    InsertMenuA(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
}

void InitDialog(HWND dialog, TRecentDialog& state) {
    TRecentQueries queries;
    // Replaces the model's default, which accepts anything that exists, by a real test for a
    // folder.
    queries.isDirectory = [](const std::string& path) { return IsFolder(path.c_str()); };
    state.model = std::make_unique<TRecentFilesModel>(*g_RecentFiles, queries);
    state.model->Open();

    // The template's client size is recorded before the window is enlarged. The WM_SIZE sent by
    // that SetWindowPos then finds the model set and moves the controls by the difference;
    // recorded later, the difference would be lost and the controls would stay at their template
    // places.
    state.client = ClientSize(dialog);
    RECT window;
    GetWindowRect(dialog, &window);
    // Also measured before the enlargement, since WM_GETMINMAXINFO hands it out as the smallest
    // size, even to the resizing below.
    state.minimum = SIZE{window.right - window.left, window.bottom - window.top};
    const TSize size = RecentOpeningSize({state.minimum.cx, state.minimum.cy},
                                         {g_Settings.MRUWindowWidth, g_Settings.MRUWindowHeight});
    SetWindowPos(dialog, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    SetWindowLongPtrA(dialog, GWL_STYLE, GetWindowLongPtrA(dialog, GWL_STYLE) | WS_THICKFRAME);
    // A changed frame style takes effect only after SWP_FRAMECHANGED; the position and size are
    // left alone.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    AddSizeCommand(dialog, GetParent(dialog));

    const SIZE client = ClientSize(dialog);
    // The grip becomes a square with the side of a scroll bar's width, placed in the bottom-right
    // corner of the present client area. From then on its resize rule keeps it there.
    const int side = GetSystemMetrics(SM_CXVSCROLL);
    SetWindowPos(Item(dialog, IDC_RECENT_SIZEGRIP), nullptr, client.cx - side, client.cy - side, side, side,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    HWND list = List(dialog);
    // With SHGFI_SYSICONINDEX the call returns the system image list itself. The icon numbers that
    // SupplyIcon fills in are indexes into that list, so the list view must use it.
    SHFILEINFOA shell{};
    const auto small = reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoA("C:\\", 0, &shell, sizeof shell, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    const auto large = reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoA("C:\\", 0, &shell, sizeof shell, SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
    ListView_SetImageList(list, small, LVSIL_SMALL);
    ListView_SetImageList(list, large, LVSIL_NORMAL);
    ListView_SetExtendedListViewStyleEx(list, LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP,
                                        LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    FillView(dialog, state);

    size_t count = 0;
    const TRecentCheckBox* boxes = RecentCheckBoxes(count);
    for (size_t i = 0; i < count; ++i) SetButtonChecked(dialog, boxes[i].id, g_Settings.*boxes[i].setting);
    const int* texts = RecentTextControls(count);
    for (size_t i = 0; i < count; ++i) SetDlgItemTextA(dialog, texts[i], LangText(texts[i]).c_str());
    SetWindowTextA(dialog, LangText(kRecentFilesCaptionText).c_str());
    // Centring comes last, when the window has its final size.
    CenterOverOwner(dialog);
}

// Every control follows the change of the client size by its rule.
void Relayout(HWND dialog, TRecentDialog& state, SIZE now) {
    const int dx = now.cx - state.client.cx, dy = now.cy - state.client.cy;
    // Stored even when nothing is moved. The controls are shifted from where they now stand, so
    // each call must pass only the change since the last one: 400x300 to 430x320 gives 30 and 20,
    // and going back gives -30 and -20.
    state.client = now;
    if (dx == 0 && dy == 0) return;
    size_t count = 0;
    const TResizeRule* rules = RecentResizeRules(count);
    for (size_t i = 0; i < count; ++i) {
        HWND control = Item(dialog, rules[i].id);
        if (!control) continue;
        RECT rc;
        GetWindowRect(control, &rc);
        // GetWindowRect answers in screen coordinates, while ResizedRect and SetWindowPos work in
        // the dialog's client coordinates. The rectangle is mapped as its two corner points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        const TRect moved = ResizedRect({rc.left, rc.top, rc.right, rc.bottom}, rules[i], dx, dy);
        SetWindowPos(control, nullptr, moved.left, moved.top, moved.Width(), moved.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
    }
    // No erase is requested, because Paint fills the whole background itself.
    InvalidateRect(dialog, nullptr, FALSE);
}

// The client area through an off-screen bitmap, so that resizing does not flicker.
void Paint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT rc;
    GetClientRect(dialog, &rc);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillRect(memory, &rc, GetSysColorBrush(COLOR_BTNFACE));
    BitBlt(dc, 0, 0, rc.right, rc.bottom, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before it is deleted, since GDI does not delete an
    // object that is still selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(dialog, &ps);
}

// Whatever ends the dialog: its placement and size for "MRUWindow", and the two check
// boxes that apply at the end.
void OnDestroy(HWND dialog) {
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs the length set beforehand. If the call fails, the placement stored
    // earlier is kept.
    placement.length = sizeof placement;
    if (GetWindowPlacement(dialog, &placement)) {
        TWindowPlacement& p = g_Settings.MRUWindowPlacement;
        p.Length = static_cast<int32_t>(kPlacementSize);
        p.Flags = static_cast<int32_t>(placement.flags);
        p.ShowCmd = static_cast<int32_t>(placement.showCmd);
        p.MinX = placement.ptMinPosition.x;
        p.MinY = placement.ptMinPosition.y;
        p.MaxX = placement.ptMaxPosition.x;
        p.MaxY = placement.ptMaxPosition.y;
        p.Left = placement.rcNormalPosition.left;
        p.Top = placement.rcNormalPosition.top;
        p.Right = placement.rcNormalPosition.right;
        p.Bottom = placement.rcNormalPosition.bottom;
    }
    RECT window;
    // The whole window's size, frame included, which is the measure that InitDialog compares with
    // the template's size at the next opening.
    GetWindowRect(dialog, &window);
    g_Settings.MRUWindowWidth = window.right - window.left;
    g_Settings.MRUWindowHeight = window.bottom - window.top;
    // The check boxes can still be read here, as WM_DESTROY reaches a window before its children
    // are destroyed.
    ApplyRecentCheckBoxes(TApplyAt::Close, [&](int id) { return Checked(dialog, id); });
}

INT_PTR OnNotify(HWND dialog, TRecentDialog& state, NMHDR& header) {
    if (header.idFrom != IDC_RECENT_LIST) return FALSE;
    switch (header.code) {
    case LVN_GETDISPINFOA:
    case LVN_GETDISPINFOW:  // the image fields lie alike in both forms
        SupplyIcon(dialog, state, reinterpret_cast<NMLVDISPINFOA&>(header));
        return TRUE;
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW& change = reinterpret_cast<NMLISTVIEW&>(header);
        // Reacts only when the selected bit itself flips. A change from none to selected and
        // focused (0 to 3) passes, since 3 & 2 is 2; gaining just the focus on a selected row (2
        // to 3) does not, since 1 & 2 is 0.
        if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
            SelectFromView(dialog, state);
        return TRUE;
    }
    case LVN_DELETEITEM:
        UpdateButtons(dialog, state);
        return TRUE;
    case NM_DBLCLK:
        // The selection is taken from the view first, so a double click on empty space that leaves
        // no row selected makes Activate return an empty effect.
        SelectFromView(dialog, state);
        Carry(dialog, state, state.model->Activate(TActivateTrigger::DoubleClick, g_Settings.CloseMRUDlgAfterAction));
        return TRUE;
    }
    return FALSE;
}

INT_PTR OnCommand(HWND dialog, TRecentDialog& state, int id) {
    switch (id) {
    case IDOK:
        Carry(dialog, state, state.model->Activate(TActivateTrigger::OkButton, g_Settings.CloseMRUDlgAfterAction));
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_RECENT_REMOVESELECTED:
        Carry(dialog, state, state.model->RemoveSelected());
        return TRUE;
    case IDC_RECENT_CLEARMISSING:
        Carry(dialog, state, state.model->ClearMissing());
        return TRUE;
    case IDC_RECENT_GOTOFOLDER:
        Carry(dialog, state, state.model->GotoFolder(g_Settings.CloseMRUDlgAfterAction));
        return TRUE;
    case IDC_RECENT_CLEARALL:
        Carry(dialog, state, state.model->ClearAll());
        return TRUE;
    case IDC_RECENT_CLOSEAFTERACTION:
    case IDC_RECENT_CLEARMISSINGONSTART:
        // Reads every box that applies on a click, not just the one clicked. The other two boxes
        // fall through to FALSE and are read in OnDestroy.
        ApplyRecentCheckBoxes(TApplyAt::Click, [&](int box) { return Checked(dialog, box); });
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK RecentFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StopExceptions<INT_PTR>(FALSE, [&]() -> INT_PTR {
        auto* state = reinterpret_cast<TRecentDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (message == WM_INITDIALOG) {
            // The pointer is stored before InitDialog runs, because the resizing in there sends
            // messages back to this procedure, which need the state.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            InitDialog(dialog, *reinterpret_cast<TRecentDialog*>(lParam));
            return TRUE;
        }
        // Messages that arrive before WM_INITDIALOG find no state and are left to the default
        // handling.
        if (!state || !state->model) return FALSE;
        switch (message) {
        case WM_SIZE:
            // Minimizing reports an empty client area, which would shift the controls as if the
            // dialog had shrunk to nothing.
            if (wParam != SIZE_MINIMIZED) Relayout(dialog, *state, SIZE{LOWORD(lParam), HIWORD(lParam)});
            return TRUE;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = state->minimum.cx;
            info->ptMinTrackSize.y = state->minimum.cy;
            return TRUE;
        }
        case WM_ERASEBKGND:
            // A dialog procedure's TRUE only says that the message was handled; the answer itself
            // goes into DWLP_MSGRESULT. The 1 reports the background as erased, so Windows does
            // not erase it before Paint draws.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_PAINT:
            Paint(dialog);
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(dialog, *state, *reinterpret_cast<NMHDR*>(lParam));
        case WM_COMMAND:
            return OnCommand(dialog, *state, LOWORD(wParam));
        case WM_DESTROY:
            OnDestroy(dialog);
            return FALSE;
        }
        return FALSE;
    });
}

}  // namespace

bool RecentFilesDialogAvailable() { return true; }

bool ShowRecentFilesDialog(HWND owner, char* chosen, const std::function<void(const char*)>& openNow,
                           HINSTANCE resources) {
    if (!g_RecentFiles) return false;
    // The template comes from the given module, else from the owner's module, else from the
    // running program's.
    if (!resources && owner) resources = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    if (!resources) resources = GetModuleHandleA(nullptr);
    TRecentDialog state;
    state.chosen = chosen;
    state.openNow = openNow;
    // The call returns only after the dialog has ended, so the local state outlives the window.
    // The result is true only for OK with a non-empty path in the buffer: Cancel, a dialog that
    // could not be created and a null buffer give false. The buffer is read only after OK, when
    // Carry has filled it.
    return DialogBoxParamA(resources, MAKEINTRESOURCEA(IDD_RECENTFILES), owner, RecentFilesProc,
                           reinterpret_cast<LPARAM>(&state)) == IDOK &&
           chosen && chosen[0];
}
