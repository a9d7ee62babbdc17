/*
 * Shows and edits the icon settings of one type at a time. The list's selection picks a row of
 * member pointers, and the handlers read or write the live settings through that row. A new type
 * or file sets the slider and invalidates the icon button; the icon itself is painted later, on
 * WM_DRAWITEM, from a fresh load. Moving the slider writes the index and asks for the same redraw.
 * The register buttons work with whatever the settings hold at that moment.
 */
#include "shell/win32/IconPage.h"

#include <commctrl.h>
#include <shellapi.h>

#include "common/win32/FileDialogs.h"
#include "language/LangTables.h"
#include "resources/resource.h"
#include "settings/Settings.h"
#include "shell/win32/Shell.h"

namespace {

constexpr int kIconSize = 32;
// One pixel more than the icon each way: it covers pixels 0 to 31, so column 32 and row 32 keep
// the page colour.
constexpr int kIconImageSize = 33;

// The type chosen last in the list during this run; the page comes back to it.
int g_rememberedType = 0;

// Index -1 with no arrays makes ExtractIconExA return the number of icons instead of extracting
// one. An empty name, or one the resolver rejects, counts as 0 without asking the shell.
int CountIcons(const std::string& file) {
    const auto& resolve = g_SettingsPlatform.ResolveExistingFile;
    if (file.empty() || (resolve && !resolve(file))) return 0;
    return static_cast<int>(ExtractIconExA(file.c_str(), -1, nullptr, nullptr, 0));
}

int CurrentType(HWND page) {
    const LRESULT selection = SendDlgItemMessageA(page, IDC_ICONPAGE_TYPES, CB_GETCURSEL, 0, 0);
    // No selection counts as the first type, so the result can always be used as a row index.
    return selection == CB_ERR ? 0 : static_cast<int>(selection);
}

const TIconPageType& Type(HWND page) { return IconPageType(CurrentType(page)); }

void ShowInfoText(HWND page) {
    SetDlgItemTextA(page, IDC_ICONPAGE_INFO, IconPageInfoText(Type(page), g_Settings).c_str());
}

// No erase is asked for, because DrawIconButton fills the whole button itself; erasing first would
// only add flicker.
void RedrawIcon(HWND page) { InvalidateRect(GetDlgItem(page, IDC_ICONPAGE_ICON), nullptr, FALSE); }

void SetSlider(HWND page, int last, int position) {
    HWND slider = GetDlgItem(page, IDC_ICONPAGE_SLIDER);
    // The range goes first because the trackbar clamps a position to its current range: coming
    // from a range ending at 4, position 30 would be cut to 4.
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, last));
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
}

// The type's icon and the slider's range and position for it.
void ShowTypeIcon(HWND page) {
    const TIconPageType& type = Type(page);
    // Loaded only to learn the index shown and the last position. The handle goes at once, since
    // drawing loads its own.
    TTypeIcon loaded = LoadTypeIcon(g_Settings.*type.IconFile, g_Settings.*type.IconIndex);
    SetSlider(page, loaded.shown.Last, loaded.shown.Index);
    if (loaded.icon) DestroyIcon(loaded.icon);
    RedrawIcon(page);
}

void ChooseType(HWND page, int listIndex) {
    // The selection must be set before the calls below, which find the type through it.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call itself again.
    SendDlgItemMessageA(page, IDC_ICONPAGE_TYPES, CB_SETCURSEL, listIndex, 0);
    g_rememberedType = listIndex;
    ShowTypeIcon(page);
    ShowInfoText(page);
}

// The icon on an image of the page colour, copied to the button's top left corner.
void DrawIconButton(HWND page, const DRAWITEMSTRUCT& item) {
    const TIconPageType& type = Type(page);
    TTypeIcon loaded = LoadTypeIcon(g_Settings.*type.IconFile, g_Settings.*type.IconIndex);
    SetSlider(page, loaded.shown.Last, loaded.shown.Index);
    RECT whole = item.rcItem;
    FillRect(item.hDC, &whole, GetSysColorBrush(COLOR_BTNFACE));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kIconImageSize;
    // A negative height makes the image top-down, with row 0 at the top.
    info.bmiHeader.biHeight = -kIconImageSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC image = CreateCompatibleDC(item.hDC);
    HBITMAP bitmap = CreateDIBSection(item.hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If either object could not be made, the button stays a plain filled rectangle, and the lines
    // below free whichever one exists.
    if (image && bitmap) {
        HGDIOBJ old = SelectObject(image, bitmap);
        RECT area = {0, 0, kIconImageSize, kIconImageSize};
        FillRect(image, &area, GetSysColorBrush(COLOR_BTNFACE));
        if (loaded.icon) DrawIconEx(image, 0, 0, loaded.icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, kIconImageSize, kIconImageSize, image, 0, 0, SRCCOPY);
        // The bitmap has to leave the device context before DeleteObject, which fails on a
        // selected one.
        SelectObject(image, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (image) DeleteDC(image);
    if (loaded.icon) DestroyIcon(loaded.icon);
}

// The strip above the frame: the title in white on the selection colour.
void DrawHeader(const DRAWITEMSTRUCT& item) {
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(255, 255, 255));
    // Moved only after the fill, so the colour reaches the left edge and just the text is
    // indented.
    area.left += 4;
    DrawTextA(item.hDC, "[ Icon Heaven ]", -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void OnSlider(HWND page, WPARAM wParam) {
    // The end of tracking brings no new position; the notifications before it have been handled
    // already.
    if (LOWORD(wParam) == TB_ENDTRACK) return;
    const TIconPageType& type = Type(page);
    // Asked from the control, because wParam carries the position only for the thumb
    // notifications.
    const int position = static_cast<int>(SendDlgItemMessageA(page, IDC_ICONPAGE_SLIDER, TBM_GETPOS, 0, 0));
    // An unchanged position skips the redraw, which would load the icon from its file again.
    if (position != g_Settings.*type.IconIndex) {
        g_Settings.*type.IconIndex = position;
        RedrawIcon(page);
    }
    ShowInfoText(page);
}

void BrowseIconFile(HWND page) {
    // Pairs of description and pattern, each ended by a zero. The literal's own zero after the
    // last one closes the list.
    static const char kFilter[] = "All Supported Files (*.exe,*.dll,*.ico)\0*.exe;*.dll;*.ico\0All Files (*.*)\0*.*\0";
    const TIconPageType& type = Type(page);
    char chosen[520] = {};
    // Copies at most 519 characters and always ends them with a zero.
    lstrcpynA(chosen, (g_Settings.*type.IconFile).c_str(), sizeof chosen);
    if (!ShowOpenFileDialog(page, chosen, sizeof chosen, kFilter, "ico", 2, 1, 1, nullptr)) return;
    // The index setting stays. With index 12 and a new file of 3 icons, the slider shows 2 while
    // the setting keeps 12 until a slider notification writes the position.
    g_Settings.*type.IconFile = chosen;
    ShowTypeIcon(page);
    ShowInfoText(page);
}

// The row decides the route: a file type goes to the registration object, a shortcut to the
// program shortcut functions, and undo picks the reverse action of either.
void RegisterCurrent(HWND page, bool undo) {
    const TIconPageType& type = Type(page);
    if (type.IsFileType) {
        if (undo)
            FileTypeRegistration().UnregisterFileType(type.FileKind);
        else
            FileTypeRegistration().RegisterFileType(type.FileKind);
    } else if (undo) {
        DeleteProgramShortcut(page, type.Shortcut);
    } else {
        CreateProgramShortcut(type.Shortcut);
    }
}

void OnInit(HWND page) {
    HWND list = GetDlgItem(page, IDC_ICONPAGE_TYPES);
    // Added in row order, because a list position is used directly as the index for IconPageType.
    for (int i = 0; i < kIconPageTypeCount; ++i)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(IconPageType(i).ListText));
    // Each control's id is also the id of its text in the language tables.
    for (int id : {IDC_ICONPAGE_HINT, IDC_ICONPAGE_INDEXFRAME, IDC_ICONPAGE_REGISTER, IDC_ICONPAGE_UNREGISTER})
        SetDlgItemTextA(page, id, LangText(id).c_str());
    // Comes last, since an entry can be selected only once the list is filled.
    ChooseType(page, g_rememberedType);
}

}  // namespace

TTypeIcon LoadTypeIcon(const std::string& iconFile, int iconIndex) {
    TTypeIcon loaded;
    loaded.shown = ChooseShownIcon(iconFile, iconIndex, g_SettingsPlatform.ProgramFile, CountIcons);
    HICON large = nullptr;
    // Asks for one large icon and no small one, so there is a single handle to destroy. large
    // starts as null, so a count returned without an icon still leaves icon empty.
    if (ExtractIconExA(loaded.shown.File.c_str(), loaded.shown.Index, &large, nullptr, 1) >= 1) loaded.icon = large;
    return loaded;
}

INT_PTR CALLBACK IconPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(page);
        return TRUE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == IDC_ICONPAGE_ICON)
            DrawIconButton(page, item);
        else if (item.CtlID == IDC_ICONPAGE_HEADER)
            DrawHeader(item);
        else
            return FALSE;
        return TRUE;
    }
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, IDC_ICONPAGE_SLIDER)) OnSlider(page, wParam);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ICONPAGE_TYPES:
            // The combo box has already changed its selection when this arrives, so CurrentType
            // gives the new entry.
            if (HIWORD(wParam) == CBN_SELCHANGE) ChooseType(page, CurrentType(page));
            return TRUE;
        case IDC_ICONPAGE_ICON:
            if (HIWORD(wParam) == BN_CLICKED) BrowseIconFile(page);
            return TRUE;
        case IDC_ICONPAGE_REGISTER:
        case IDC_ICONPAGE_UNREGISTER:
            if (HIWORD(wParam) == BN_CLICKED) RegisterCurrent(page, LOWORD(wParam) == IDC_ICONPAGE_UNREGISTER);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
