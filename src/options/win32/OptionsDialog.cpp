/*
 * Runs the options dialog as a modal window and connects the platform-free frame to Win32.
 * ShowOptionsDialog builds the frame and its two interface implementations on the stack; the
 * window procedures and panel callbacks find the frame through g_context and the windows through
 * g_open. A click on the category list goes through the chooser to the frame, which calls the page
 * host here to destroy and create page dialogs. OK and Cancel both lead to TOptionsFrame::End,
 * after which the shared state is reset for the next opening.
 */
#include "options/win32/OptionsDialog.h"

#include <windowsx.h>

#include <cstring>
#include <memory>

#include "common/win32/GenHelperWin.h"
#include "options/CategoryChooser.h"
#include "options/CharTable.h"
#include "options/DrawingEffects.h"
#include "options/GeneralPages.h"
#include "options/win32/OptionsPages.h"
#include "options/win32/OptionsPanels.h"
#include "recent/MRUList.h"
#include "resources/resource.h"
#include "schemes/win32/StandInFont.h"
#include "settings/SchemeFile.h"
#include "settings/Settings.h"
#include "shell/win32/Shell.h"
#include "viewer/win32/Viewer.h"

extern COLORREF g_PageBackground;
extern HBRUSH g_PageBrush;

namespace {

constexpr int kIconSize = 32;

// The windows and objects of the one open dialog. A handle is null while its window does not
// exist, and the callbacks test for that. ShowOptionsDialog resets the whole by assigning a fresh
// value.
struct TOpenDialog {
    HWND dialog = nullptr;
    HWND categoryPanel = nullptr;
    HWND pagePanel = nullptr;
    // Indexed like kCategories; at most one slot is filled at a time, because the frame destroys
    // the old page before it makes the next.
    HWND pages[kCategoryCount] = {};
    std::unique_ptr<TCategoryChooser> chooser;
    HICON icon = nullptr;
    TCharTablePage charTable;
    HWND charGrid = nullptr;
};
TOpenDialog g_open;
// Its frame pointer doubles as the sign that a dialog is open.
TOptionsContext g_context;

// --- pixel buffers and GDI ---------------------------------------------------------

BITMAPINFO InfoOf(const TPixelImage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.Width();
    // A negative height makes the bitmap top-down, so the first row in the buffer is the topmost
    // one.
    info.bmiHeader.biHeight = -image.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(image.BitsPerPixel());
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The icon drawn over the image's pixels, as a 32 x 32 bitmap of the item's colour
// takes it.
void DrawIconInto(TPixelImage& image, HICON icon) {
    BITMAPINFO info = InfoOf(image);
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // GDI cannot draw into the image's own buffer. The drawing takes place in a DIB section of the
    // same layout and is copied back; if the section cannot be made, the image keeps its pixels.
    HBITMAP section = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && bits) {
        // The present pixels go in first, so they stay visible where the icon is transparent.
        std::memcpy(bits, image.Bytes().data(), image.Bytes().size());
        HGDIOBJ old = ::SelectObject(dc, section);
        ::DrawIconEx(dc, 0, 0, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        ::GdiFlush();
        // GDI may batch its drawing, so the flush has to come before this copy; otherwise the
        // bytes could be read without the icon in them.
        std::memcpy(image.Bytes().data(), bits, image.Bytes().size());
        ::SelectObject(dc, old);
    }
    if (section) ::DeleteObject(section);
    ::DeleteDC(dc);
}

void BlitImage(HDC dc, int x, int y, const TPixelImage& image) {
    BITMAPINFO info = InfoOf(image);
    ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(image.Width()), static_cast<DWORD>(image.Height()), 0, 0, 0,
                        static_cast<UINT>(image.Height()), image.Bytes().data(), &info, DIB_RGB_COLORS);
}

void DrawLine(HDC dc, const TLine& line, COLORREF colour, int width) {
    HPEN pen = ::CreatePen(PS_SOLID, width, colour);
    // The old pen is kept to be selected again before the new one is deleted, since a pen must not
    // be deleted while a device context holds it.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, line.From.x, line.From.y, nullptr);
    ::LineTo(dc, line.To.x, line.To.y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// --- the category list ---------------------------------------------------------------

class TListCanvas : public TCategoryCanvas {
public:
    HDC paintDC = nullptr;  // while the list paints itself

    // Composes the item in a bitmap and copies it over in one step, which avoids flicker.
    // CaptionRect and IconAt are relative to that bitmap, whereas Picture and WhiteLines are in
    // the list's client coordinates.
    void PaintItem(int, const std::string& caption, const TItemPicture& picture) override {
        HWND list = g_open.categoryPanel;
        // The chooser is constructed with this canvas before the list panel is made, so a call
        // that early would find no window.
        if (!list) return;
        // During WM_PAINT the device context of BeginPaint is used; a repaint at any other moment,
        // such as after a click, fetches its own.
        HDC target = paintDC ? paintDC : ::GetDC(list);
        const int w = picture.Picture.Width(), h = picture.Picture.Height();
        HDC dc = ::CreateCompatibleDC(target);
        HBITMAP bitmap = ::CreateCompatibleBitmap(target, w, h);
        HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        HBRUSH fill = ::CreateSolidBrush(picture.Background);
        ::FillRect(dc, &all, fill);
        ::DeleteObject(fill);

        HGDIOBJ oldFont = ::SelectObject(dc, DialogFont());
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkMode(dc, TRANSPARENT);
        RECT text{picture.CaptionRect.left, picture.CaptionRect.top, picture.CaptionRect.right,
                  picture.CaptionRect.bottom};
        ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, oldFont);

        if (g_open.icon) {
            if (picture.FadedIcon) {
                // Both buffers start with the item's background, so the transparent parts of the
                // icon have that colour under them when the fade is calculated.
                TPixelImage icon(kIconSize, kIconSize, TPixelFormat::Bits32);
                TPixelImage faded(kIconSize, kIconSize, TPixelFormat::Bits32);
                icon.FillRect({0, 0, kIconSize, kIconSize}, picture.Background);
                faded.FillRect({0, 0, kIconSize, kIconSize}, picture.Background);
                DrawIconInto(icon, g_open.icon);
                FadeIcon(icon, faded, picture.FadeWeight, kFadeMode, kIconSize, kIconSize);
                BlitImage(dc, picture.IconAt.x, picture.IconAt.y, faded);
            } else {
                ::DrawIconEx(dc, picture.IconAt.x, picture.IconAt.y, g_open.icon, kIconSize, kIconSize, 0, nullptr,
                             DI_NORMAL);
            }
        }
        ::BitBlt(target, picture.Picture.left, picture.Picture.top, w, h, dc, 0, 0, SRCCOPY);
        ::SelectObject(dc, oldBitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        // Drawn straight on the target after the copy, which would otherwise cover them.
        for (const TLine& line : picture.WhiteLines) DrawLine(target, line, RGB(255, 255, 255), kCategoryLineWidth);
        // A device context from BeginPaint is given back by EndPaint, so just the one fetched
        // above is released.
        if (!paintDC) ::ReleaseDC(list, target);
    }
};
TListCanvas g_canvas;

// Gives the pages the colour of the selected category, or the button face while there is no
// chooser. The old brush is deleted before it is replaced, so repeated colour changes do not pile
// up GDI objects.
void UpdatePageColours() {
    g_PageBackground = g_open.chooser ? g_open.chooser->Colors().Selected : ::GetSysColor(COLOR_BTNFACE);
    if (g_PageBrush) ::DeleteObject(g_PageBrush);
    g_PageBrush = ::CreateSolidBrush(g_PageBackground);
}

// The results 0 and 1 count as handled in TPanelTable::Route; kPanelNotHandled leaves the message
// to the default handling.
intptr_t CategoryListCallback(TPanelWindow window, unsigned msg, uintptr_t, intptr_t lParam) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    TCategoryChooser* chooser = g_open.chooser.get();
    if (!chooser || !g_context.frame) return kPanelNotHandled;
    // Taken from every message but meaningful for the mouse messages alone. The macros keep the
    // sign, so a point above or left of the client area comes out negative.
    const TPoint point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // While this is set, PaintItem draws on the context of BeginPaint and thus within the
        // region to be updated.
        g_canvas.paintDC = ::BeginPaint(hwnd, &ps);
        chooser->RepaintAll();
        // Reset before EndPaint releases the context, so a later repaint outside WM_PAINT does not
        // draw on a dead one.
        g_canvas.paintDC = nullptr;
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing is wiped before WM_PAINT draws over it.
        return 1;
    case WM_LBUTTONDOWN:
        ClickCategory(*g_context.frame, *chooser, point);
        // The page frame opens beside the selected item.
        if (g_open.pagePanel) ::InvalidateRect(g_open.pagePanel, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        chooser->TrackHover(point);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        return 0;
    }
    return kPanelNotHandled;
}

// Paints the background, the white frame and then the gap in it, in that order. The frame depends
// on the selected category, which is why a click on the list also invalidates this panel.
intptr_t PagePanelCallback(TPanelWindow window, unsigned msg, uintptr_t, intptr_t) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        const COLORREF selected = PageBackground();
        HBRUSH fill = ::CreateSolidBrush(selected);
        ::FillRect(dc, &ps.rcPaint, fill);
        ::DeleteObject(fill);
        const int top = g_open.chooser ? g_open.chooser->SelectedTop() : -3;
        const bool first = g_open.chooser && g_open.chooser->Selected() == 0;
        const TPageFrame frame = PageFrame(top, first);
        // PS_INSIDEFRAME keeps the wide pen within the rectangle, and the null brush below keeps
        // Rectangle from filling over the background.
        HPEN pen = ::CreatePen(PS_INSIDEFRAME, kCategoryLineWidth, RGB(255, 255, 255));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, frame.Frame.left, frame.Frame.top, frame.Frame.right, frame.Frame.bottom);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
        // Comes last, because it covers a stretch of the white frame with the page colour, so that
        // the selected category seems to open into the page.
        DrawLine(dc, frame.Gap, selected, 4);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    }
    return kPanelNotHandled;
}

// --- the main window's side ------------------------------------------------------------

class TMainSide : public TOptionsMainWindow {
public:
    // The argument is not needed: WriteSettingNow gets the name alone, and ApplyOptions has
    // already put the value into the live record.
    void WriteSaveSettingsOnExitNow(bool) override { WriteSettingNow("SaveSettingsOnExit"); }
    // Sent, not posted: the command has finished when this returns, and the next step of
    // ApplyOptions can count on its effect.
    void SendCommand(TOptionsCommand command) override {
        ::SendMessageA(g_context.owner, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    void SetViewerBoxSelection(bool on) override { ViewerSetBoxSelect(on); }
    void ReapplyScheme() override {
        // The service is optional; without it the viewer simply keeps what it shows.
        if (g_context.services && g_context.services->reapplyScheme) g_context.services->reapplyScheme();
    }
    // The leading :: selects the global function; without it the method would call itself. The
    // same holds for LoadSchemeValues.
    void SaveSchemeValues() override { ::SaveSchemeValues(); }
    void LoadSchemeValues() override { ::LoadSchemeValues(); }
};

// --- the general pages -------------------------------------------------------------------

class TDialogControls : public TPageControls {
public:
    explicit TDialogControls(HWND page) : page_(page) {}
    // An indeterminate check box counts as not checked.
    bool IsChecked(int id) override { return ::IsDlgButtonChecked(page_, id) == BST_CHECKED; }
    void SetChecked(int id, bool checked) override {
        ::CheckDlgButton(page_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    void Enable(int id, bool enabled) override { ::EnableWindow(::GetDlgItem(page_, id), enabled); }
    std::string Text(int id) override {
        // Holds 63 characters and the closing null; longer text is cut. It starts zeroed, so a
        // control that does not exist gives an empty string.
        char text[64] = {};
        ::GetDlgItemTextA(page_, id, text, sizeof(text));
        return text;
    }
    void SetText(int id, const std::string& text) override { ::SetDlgItemTextA(page_, id, text.c_str()); }

private:
    HWND page_;
};

// "Register", "Restore" and "Create Desktop Link" act through the shell integration;
// the toolbar's customisation through the services the main window gives.
class TPageActions : public TGeneralPageActions {
public:
    void CustomizeToolbar() override {
        if (g_context.services && g_context.services->customizeToolbar) g_context.services->customizeToolbar();
    }
    // A list that does not exist counts as empty.
    bool RecentFilesHaveEntries() override { return g_RecentFiles && !g_RecentFiles->Items().empty(); }
    void ClearRecentFiles() override {
        if (!g_RecentFiles) return;
        g_RecentFiles->Clear();
        // Called after the clearing, so that it is given the emptied list.
        SaveIfShared(*g_RecentFiles);
    }
    bool FoundRegistered() override { return FileTypeRegistration().FoundRegistered(); }
    bool JustRegistered() override { return FileTypeRegistration().JustRegistered(); }
    void RegisterFileTypes() override { FileTypeRegistration().RegisterFileTypes(false); }
    void RestoreFileTypes() override { FileTypeRegistration().RestoreFileTypes(); }
    // The link can be offered as soon as the desktop folder is known, since that is where the
    // shortcut goes.
    bool CanCreateDesktopLink() override { return ShellFolders().Desktop.Found; }
    void CreateDesktopLink() override { CreateProgramShortcut(TProgramShortcut::Desktop); }
};

constexpr int kCustomizeToolbarId = 1004;

// The button needs the service, the query about the toolbar and a positive answer from that query.
// Runs after the controls are loaded and after each click on the first page, so the button follows
// the toolbar's present state.
void GreyUnavailableActions(HWND page) {
    const TOptionsDialogServices* s = g_context.services;
    ::EnableWindow(::GetDlgItem(page, kCustomizeToolbarId),
                   s && s->customizeToolbar && s->toolbarCustomizable && s->toolbarCustomizable());
}

// The title is looked up in the page's control table, so WM_DRAWITEM needs no second list of
// titles. A table without a strip gives an empty one.
const char* TitleOf(int dialogId) {
    for (const TPageControl& control : GeneralPageControls(dialogId))
        if (control.Kind == TControlKind::TitleStrip) return control.Text;
    return "";
}

// Serves both general pages. The dialog number, passed as the creation parameter and kept in the
// window's user data, tells them apart.
INT_PTR CALLBACK GeneralPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Still 0 until WM_INITDIALOG has stored the number, which is why that case takes it from
    // lParam instead.
    const int dialogId = static_cast<int>(::GetWindowLongPtrA(page, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        const int id = static_cast<int>(lParam);
        ::SetWindowLongPtrA(page, GWLP_USERDATA, id);
        // Controls numbered 0 cannot be addressed and are skipped; those not marked as translated
        // keep the text of the dialog template.
        for (const TPageControl& control : GeneralPageControls(id))
            if (control.Id != 0 && control.Translated)
                ::SetDlgItemTextA(page, control.Id, ControlText(control.Id, control.Text).c_str());
        // Two characters match the highest accepted value, 99. The limit concerns typing, not text
        // that the program sets.
        if (id == kGeneralPage1Id) ::SendDlgItemMessageA(page, kMaxMRUEditId, EM_LIMITTEXT, kMaxMRUEditLimit, 0);
        TDialogControls controls(page);
        // Setting the edit field's text raises EN_CHANGE, so the WM_COMMAND case below already
        // runs during this call.
        InitGeneralPage(id, g_context.frame->Working(), controls);
        // FALSE keeps the dialog manager from moving the keyboard focus into the new page.
        return FALSE;
    }
    case WM_COMMAND: {
        if (!g_context.frame) break;
        const int id = LOWORD(wParam);
        TDialogControls controls(page);
        TPageActions actions;
        // Every change of the text goes to the working copy at once, so OK does not have to read
        // the field again.
        if (id == kMaxMRUEditId && HIWORD(wParam) == EN_CHANGE) {
            OnMaxMRUChanged(controls.Text(id), g_context.frame->Working());
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED) {
            OnGeneralPageClick(dialogId, id, g_context.frame->Working(), controls, actions);
            if (dialogId == kGeneralPage1Id) GreyUnavailableActions(page);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM:
        // Any owner-drawn item of the page is taken for the title strip; the control number is not
        // looked at.
        DrawPageTitleItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), TitleOf(dialogId));
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // For the colour messages the dialog manager passes on the procedure's own return value,
        // so the brush is returned directly.
        return PageColourAnswer(reinterpret_cast<HDC>(wParam));
    }
    return FALSE;
}

// --- the character table ---------------------------------------------------------------

void PaintCharTable(HDC target, bool hexMode, int kind) {
    // The table is drawn completely into a bitmap of the area's size and copied at the end, so the
    // cells do not appear one after another.
    const TCharTableLayout layout;
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, layout.AreaWidth, layout.AreaHeight);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    RECT all{0, 0, layout.AreaWidth, layout.AreaHeight};
    HBRUSH fill = ::CreateSolidBrush(kTableBackground);
    ::FillRect(dc, &all, fill);
    ::DeleteObject(fill);

    // The system's "Terminal" draws the bytes as code page 437 itself; where the program's
    // stand-in takes its place, its outline twin scales to 6 points and gets each glyph
    // by the code page 437 character's code point.
    const bool own = StandInUse(kTableFontFace) == 0;
    // A negative height asks for the character height without the internal leading. At 96 dots per
    // inch 6 points give 6 * 96 / 72 = 8, hence -8.
    const int height = -::MulDiv(kTableFontPoints, ::GetDeviceCaps(target, LOGPIXELSY), 72);
    HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, own ? OEM_CHARSET : DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                               own ? kTableFontFace : ResolvedFontFamily(kTableFontFace, CP_UTF8));
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    for (int code = kFirstTableCode; code <= kLastTableCode; ++code) {
        const TCharCell cell = CharCell(code, hexMode, kind, layout);
        ::SetTextColor(dc, kTableNumberColour);
        ::TextOutA(dc, cell.LabelAt.x, cell.LabelAt.y, cell.Label.c_str(), static_cast<int>(cell.Label.size()));
        const char byte = static_cast<char>(code);
        // Starts as the code itself, which remains if the conversion fails. Byte 0x80, for
        // example, is converted to U+00C7, its character in code page 437.
        wchar_t glyph = static_cast<wchar_t>(code);
        if (!own) ::MultiByteToWideChar(437, 0, &byte, 1, &glyph, 1);
        // Measured by the same kind of call that draws below, byte or wide, so that GlyphOrigin
        // gets the size of the glyph really shown.
        SIZE size{};
        if (own)
            ::GetTextExtentPoint32A(dc, &byte, 1, &size);
        else
            ::GetTextExtentPoint32W(dc, &glyph, 1, &size);
        const TPoint at = GlyphOrigin(cell, size.cx, size.cy, layout);
        // The clipping keeps a glyph that is larger than its cell out of the neighbouring ones.
        RECT clip{cell.GlyphClip.left, cell.GlyphClip.top, cell.GlyphClip.right, cell.GlyphClip.bottom};
        ::SetTextColor(dc, cell.GlyphColour);
        if (own)
            ::ExtTextOutA(dc, at.x, at.y, ETO_CLIPPED, &clip, &byte, 1, nullptr);
        else
            ::ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, &clip, &glyph, 1, nullptr);
    }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::BitBlt(target, 0, 0, layout.AreaWidth, layout.AreaHeight, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

intptr_t CharGridCallback(TPanelWindow window, unsigned msg, uintptr_t, intptr_t) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        // The hex mode and the highlighted kind are read at each painting, so a change of either
        // needs no more than an invalidation of the grid.
        if (g_context.frame)
            PaintCharTable(dc, g_context.frame->Working().Values.HexMode, g_open.charTable.HighlightKind);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return kPanelNotHandled;
}

INT_PTR CALLBACK CharTablePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        g_open.charGrid = MakePanel(0, 0, kCharGridPanelWidth, 5, kCharGridPanelId, CharGridCallback, nullptr,
                                    ::GetDlgItem(page, kCharGridFrameId), kCharGridPanelHeight);
        HWND list = ::GetDlgItem(page, kCharTypeListId);
        // The position in the box is the stored type number, so the names have to stand in the
        // order of kCharTypeNames.
        for (const char* name : kCharTypeNames) ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        const int kind = g_context.frame->Working().Values.LastIndexCharType;
        ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(kind), 0);
        g_open.charTable.Init(kind);
        return FALSE;
    }
    case WM_COMMAND: {
        if (!g_context.frame) break;
        // Bound to the working copy, so the live record stays as it is until OK.
        TSettings& w = g_context.frame->Working().Values;
        bool repaint = false;
        if (LOWORD(wParam) == kCharTypeListId && HIWORD(wParam) == CBN_SELCHANGE) {
            const int index = static_cast<int>(::SendDlgItemMessageA(page, kCharTypeListId, CB_GETCURSEL, 0, 0));
            repaint = g_open.charTable.OnTypeSelected(index, w.LastIndexCharType);
        } else if (LOWORD(wParam) == kHexModeCheckId && HIWORD(wParam) == BN_CLICKED) {
            repaint = g_open.charTable.OnHexModeClicked(::IsDlgButtonChecked(page, kHexModeCheckId) == BST_CHECKED,
                                                        w.HexMode);
        }
        // The handlers answer whether the table looks different now; other commands leave repaint
        // false.
        if (repaint && g_open.charGrid) ::InvalidateRect(g_open.charGrid, nullptr, FALSE);
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawPageTitleItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kCharTableTitle);
        return TRUE;
    case WM_DESTROY:
        // The grid goes away with its page, and the repaint above must not use the handle of a
        // destroyed window.
        g_open.charGrid = nullptr;
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return PageColourAnswer(reinterpret_cast<HDC>(wParam));
    }
    return FALSE;
}

// --- the pages -----------------------------------------------------------------------

// The icon page (category 2, dialog 125) comes from the shell side, which sits below this
// dialog and so cannot reach the page colours or the title strip: the frame answers those
// for it and hands every other message to its procedure.
DLGPROC g_iconPageProc = nullptr;
constexpr int kIconPageId = 125;
constexpr int kIconPageTitleId = 1099;
constexpr const char* kIconPageTitle = "[ Icon Heaven ]";

INT_PTR CALLBACK IconPageFrameProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DRAWITEM:
        // For this message wParam is the control number; other owner-drawn controls of the page
        // still reach the shell side's procedure.
        if (wParam == kIconPageTitleId) {
            DrawPageTitleItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kIconPageTitle);
            return TRUE;
        }
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return PageColourAnswer(reinterpret_cast<HDC>(wParam));
    }
    return g_iconPageProc ? g_iconPageProc(page, msg, wParam, lParam) : FALSE;
}

class TPageHost : public TOptionsPageHost {
public:
    bool CreatePage(int index) override {
        HINSTANCE res = g_context.services->resources;
        HWND page = nullptr;
        switch (index) {
        case 0:
        case 1: {
            const int id = kCategories[index].DialogId;
            // The dialog number travels as the creation parameter, from which GeneralPageProc
            // learns which page it serves.
            page = ::CreateDialogParamA(res, MAKEINTRESOURCEA(id), g_open.pagePanel, GeneralPageProc, id);
            break;
        }
        case kIconPageIndex:
            // Without a procedure the handle stays null, and the frame is told that the page could
            // not be made.
            if (g_iconPageProc)
                page = ::CreateDialogParamA(res, MAKEINTRESOURCEA(kIconPageId), g_open.pagePanel, IconPageFrameProc, 0);
            break;
        case kSchemePageIndex:
            page = CreateSchemePage(g_open.pagePanel);
            break;
        case 4:
            page = ::CreateDialogParamA(res, MAKEINTRESOURCEA(IDD_CHARTABLE), g_open.pagePanel, CharTablePageProc, 0);
            break;
        }
        // Filled after the creation has returned, so the slot is still null while the page handles
        // WM_INITDIALOG. A failed creation stores null.
        g_open.pages[index] = page;
        return page != nullptr;
    }
    void DestroyPage(int index) override {
        if (g_open.pages[index]) ::DestroyWindow(g_open.pages[index]);
        // Cleared so that a second call, or OptionsPageWindow, does not meet a destroyed window.
        g_open.pages[index] = nullptr;
    }
    void LoadPageControls(int index) override {
        HWND page = g_open.pages[index];
        if (!page) return;
        if (index == 0 || index == 1) {
            TDialogControls controls(page);
            TPageActions actions;
            LoadGeneralPageControls(kCategories[index].DialogId, g_context.frame->Working(), controls, actions);
            // Comes after the general loading, so that it has the last word on the toolbar button.
            if (index == 0) GreyUnavailableActions(page);
        } else if (index == kSchemePageIndex) {
            LoadSchemePageControls(page);
        } else if (index == 4) {
            ::CheckDlgButton(page, kHexModeCheckId,
                             g_context.frame->Working().Values.HexMode ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    void PlaceAndShowPage(int index) override {
        // The zero sizes in the call below are ignored because of SWP_NOSIZE. UpdateWindow paints
        // the page at once instead of waiting until the message queue is empty.
        HWND page = g_open.pages[index];
        if (!page) return;
        ::SetWindowPos(page, HWND_TOP, kPageOffset, kPageOffset, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ::InvalidateRect(page, nullptr, TRUE);
        ::UpdateWindow(page);
    }
};

// --- the dialog ------------------------------------------------------------------------

void EndOptions(HWND dialog, bool ok) {
    // The frame finishes first, while the dialog still exists: End destroys the page window and,
    // on OK, sends its commands to the owner. EndDialog then lets the modal loop stop.
    if (g_context.frame) g_context.frame->End(ok);
    ::EndDialog(dialog, ok ? IDOK : IDCANCEL);
}

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        g_open.dialog = dialog;
        HWND pageHolder = ::GetDlgItem(dialog, IDC_PAGEHOLDER);
        HWND categoryHolder = ::GetDlgItem(dialog, IDC_CATEGORYHOLDER);
        g_open.pagePanel = MakePanel(0, 0, kPagePanelWidth, 5, kPagePanelId, PagePanelCallback, nullptr, pageHolder,
                                     kPagePanelHeight);
        // Has to exist before its panel, which gets it as owner and whose callback leaves all
        // messages to the default handling while there is no chooser.
        g_open.chooser = std::make_unique<TCategoryChooser>(&g_canvas, ::GetSysColor(COLOR_BTNFACE));
        g_open.categoryPanel = MakePanel(0, 0, kCategoryPanelWidth, 5, kCategoryPanelId, CategoryListCallback,
                                         g_open.chooser.get(), categoryHolder, kCategoryPanelHeight);
        if (g_open.pagePanel)
            ::SetWindowPos(pageHolder, nullptr, kPagePlaceholderX, kPagePlaceholderY, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CenterOverOwner(dialog);
        // Belongs between the chooser, whose selected colour it takes, and the first page, which
        // is painted with the resulting brush.
        UpdatePageColours();
        // If a panel could not be made there is nothing to show, but Open still has to fill the
        // working copy; otherwise OK would apply default values over the live settings.
        if (g_open.pagePanel && g_open.categoryPanel)
            OpenOptionsFrame(*g_context.frame, *g_open.chooser);
        else
            g_context.frame->Open();
        return TRUE;
    }
    case WM_SYSCOLORCHANGE:
        if (g_open.chooser) {
            // The chooser's colours are renewed first, because UpdatePageColours reads the
            // selected one from it.
            g_open.chooser->RefreshColors(::GetSysColor(COLOR_BTNFACE));
            UpdatePageColours();
            ::InvalidateRect(dialog, nullptr, TRUE);
        }
        return TRUE;
    case WM_COMMAND:
        // The dialog manager reports the Escape key as IDCANCEL, so it takes the same way as the
        // Cancel button.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndOptions(dialog, LOWORD(wParam) == IDOK);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // Closing the window counts as Cancel.
        EndOptions(dialog, false);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

TOptionsContext& OptionsContext() { return g_context; }

bool OptionsDialogAvailable() { return true; }

// While no procedure has been set, choosing the icon category leaves the page panel without a
// page.
void SetIconPageProc(DLGPROC proc) { g_iconPageProc = proc; }

void ReleaseOptionsPanels() { ReleasePanels(); }

void ShowOptionsDialog(HWND owner, const TOptionsDialogServices& services) {
    if (g_context.frame) return;  // one at a time
    TMainSide mainSide;
    TPageHost pageHost;
    // The three objects live on this stack frame, which lasts as long as the modal loop; g_context
    // must therefore be cleared before returning.
    TOptionsFrame frame(g_Settings, mainSide, pageHost);
    // Set before the dialog is created, since WM_INITDIALOG already uses the frame and the
    // services.
    g_context = TOptionsContext{&frame, &services, owner};
    g_open.icon = static_cast<HICON>(
            ::LoadImageA(services.resources, MAKEINTRESOURCEA(IDI_OPTIONS), IMAGE_ICON, kIconSize, kIconSize, 0));
    ::DialogBoxParamA(services.resources, MAKEINTRESOURCEA(IDD_OPTIONS), owner, OptionsDialogProc, 0);
    // Loaded without LR_SHARED, so it is destroyed here, once the windows that draw it are gone.
    if (g_open.icon) ::DestroyIcon(g_open.icon);
    if (g_PageBrush) ::DeleteObject(g_PageBrush);
    g_PageBrush = nullptr;
    // Also deletes the chooser, after the panel that pointed to it has been destroyed with the
    // dialog.
    g_open = TOpenDialog{};
    // The null frame permits the next opening.
    g_context = TOptionsContext{};
}

// Gives nullptr for a page that is not made at the moment as well as for an index outside 0 to 4.
HWND OptionsPageWindow(int index) { return index >= 0 && index < kCategoryCount ? g_open.pages[index] : nullptr; }
HWND OptionsCategoryList() { return g_open.categoryPanel; }
HWND OptionsPagePanel() { return g_open.pagePanel; }
