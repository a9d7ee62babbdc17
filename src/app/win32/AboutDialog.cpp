/*
 * Runs the modal About dialog, whose two static texts act as links. ShowAboutDialog blocks in the
 * system's dialog loop, which calls AboutProc; that passes each message to OnAboutMessage, which
 * picks the handler. The handlers share g_links: OnInitDialog must fill its fonts and cursors
 * before painting and mouse messages use them, mouse moves and deactivation change its hover
 * flags, and the colour handler turns those flags into a font. EndAbout frees the one font created
 * here.
 */
#include "app/win32/AboutDialog.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cstring>

#include "app/win32/App.h"
#include "common/Format.h"
#include "common/win32/CallbackGuard.h"
#include "common/win32/GenHelperWin.h"
#include "resources/resource.h"

namespace {

const char kMailAddress[] = "viewer@quartzloom.org";
const char kWebAddress[] = "http://www.quartzloom.org";
constexpr int kMailLinkWidth = 123;
constexpr int kWebLinkWidth = 185;

// One static instance outlives every showing of the dialog, so OnInitDialog has to reset it each
// time. Only underlinedFont is owned here; normalFont belongs to the dialog or is a stock object
// and must not be deleted.
struct TLinkState {
    HFONT normalFont = nullptr;
    HFONT underlinedFont = nullptr;
    HCURSOR arrow = nullptr;
    HCURSOR hand = nullptr;
    bool hoverMail = false;
    bool hoverWeb = false;
};
TLinkState g_links;

bool IsLink(int id) { return id == IDC_ABOUT_MAIL || id == IDC_ABOUT_WEB; }

// Any id other than the mail link yields the web link's flag, so callers either test IsLink first
// or pass one of the two link ids.
bool& HoverFlag(int id) { return id == IDC_ABOUT_MAIL ? g_links.hoverMail : g_links.hoverWeb; }

// ChildWindowFromPoint goes by the controls' rectangles alone, so it also finds static texts that
// let mouse messages through to the dialog. It gives the dialog itself between controls and null
// outside; both become 0, which no link uses.
int ChildIdUnder(HWND dialog, LPARAM clientPoint) {
    const POINT pt{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    HWND child = ::ChildWindowFromPoint(dialog, pt);
    return child && child != dialog ? ::GetDlgCtrlID(child) : 0;
}

// The height is a difference of two screen coordinates, so it needs no conversion to client ones;
// SWP_NOMOVE makes the zero position ignored.
void WidenControl(HWND dialog, int id, int width) {
    HWND control = ::GetDlgItem(dialog, id);
    RECT rc;
    ::GetWindowRect(control, &rc);
    ::SetWindowPos(control, nullptr, 0, 0, width, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RepaintLink(HWND dialog, int id) { ::InvalidateRect(::GetDlgItem(dialog, id), nullptr, TRUE); }

void OnInitDialog(HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, AboutVersionLine().c_str());
    ::SetDlgItemTextA(dialog, IDC_ABOUT_MAIL, kMailAddress);
    WidenControl(dialog, IDC_ABOUT_MAIL, kMailLinkWidth);
    ::SetDlgItemTextA(dialog, IDC_ABOUT_WEB, kWebAddress);
    WidenControl(dialog, IDC_ABOUT_WEB, kWebLinkWidth);

    g_links.hoverMail = g_links.hoverWeb = false;
    // A null answer means the control uses the system font, which gives no handle to derive the
    // underlined one from, hence the stock font.
    HFONT font = reinterpret_cast<HFONT>(::SendDlgItemMessageA(dialog, IDC_ABOUT_MAIL, WM_GETFONT, 0, 0));
    g_links.normalFont = font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA lf{};
    ::GetObjectA(g_links.normalFont, sizeof(lf), &lf);
    // Only the underline differs, so both fonts share face and height and the text keeps its place
    // when the hover state changes.
    lf.lfUnderline = TRUE;
    g_links.underlinedFont = ::CreateFontIndirectA(&lf);
    g_links.arrow = ::LoadCursor(nullptr, IDC_ARROW);
    g_links.hand = ::LoadCursorA(AppResources(), MAKEINTRESOURCEA(IDC_LINKHAND));
    CenterOverOwner(dialog);
}

// Links are drawn underlined at rest and plain under the mouse.
INT_PTR OnCtlColorStatic(HDC dc, HWND control) {
    ::SetBkMode(dc, TRANSPARENT);
    const int id = ::GetDlgCtrlID(control);
    if (IsLink(id)) {
        // GetSysColor returns 0 for an unknown index, which looks just like black; the brush is
        // null in that case, so it tells whether the system has the hot-track colour. Plain blue
        // replaces it otherwise.
        const bool hasHotTrack = ::GetSysColorBrush(COLOR_HOTLIGHT) != nullptr;
        ::SetTextColor(dc, hasHotTrack ? ::GetSysColor(COLOR_HOTLIGHT) : RGB(0, 0, 255));
        ::SelectObject(dc, HoverFlag(id) ? g_links.normalFont : g_links.underlinedFont);
    }
    // For this message the returned value is the background brush itself. System colour brushes
    // belong to the system and are not deleted.
    return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
}

void OnMouseMove(HWND dialog, LPARAM point) {
    const int under = ChildIdUnder(dialog, point);
    // An inactive dialog must not light up its links; OnDeactivate has already cleared both flags.
    if (::GetActiveWindow() != dialog) return;
    for (int id : {IDC_ABOUT_MAIL, IDC_ABOUT_WEB}) {
        // Repaints only on a change, so moving within a link does not make it flicker. Going
        // straight from the mail link to the web link changes both flags and repaints both.
        if (HoverFlag(id) != (under == id)) {
            HoverFlag(id) = under == id;
            RepaintLink(dialog, id);
        }
    }
    ::SetCursor(IsLink(under) ? g_links.hand : g_links.arrow);
}

// The platform would put the class arrow back on every move; over a link the hand stays.
bool OnSetCursor(HWND dialog) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(dialog, &pt);
    // The message carries no position, so the cursor's is taken and converted. False leaves the
    // cursor to the default handling.
    if (!IsLink(ChildIdUnder(dialog, MAKELPARAM(pt.x, pt.y))) || ::GetActiveWindow() != dialog) return false;
    ::SetCursor(g_links.hand);
    return true;
}

// Once another window is active, OnMouseMove returns early and could not clear a hover, so both
// links go back to rest here.
void OnDeactivate(HWND dialog) {
    g_links.hoverMail = g_links.hoverWeb = false;
    RepaintLink(dialog, IDC_ABOUT_MAIL);
    RepaintLink(dialog, IDC_ABOUT_WEB);
}

// Only an address with its own scheme goes to the shell, so no text can name a program.
void OpenAddress(HWND dialog, const std::string& address) {
    const size_t colon = address.find(':');
    // The npos test must come first, as compare throws when its start lies past the end. A drive
    // path such as C:\x has its colon at index 1 and is refused; "mailto:" has it at 6.
    const bool hasScheme = colon != std::string::npos && colon > 1 &&
                           (address.compare(0, 7, "mailto:") == 0 || address.compare(colon, 3, "://") == 0);
    if (hasScheme) ::ShellExecuteA(dialog, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void OnLeftButtonDown(HWND dialog, LPARAM point) {
    switch (ChildIdUnder(dialog, point)) {
    case IDC_ABOUT_MAIL:
        OpenAddress(dialog, std::string("mailto:") + kMailAddress);
        break;
    case IDC_ABOUT_WEB:
        OpenAddress(dialog, kWebAddress);
        break;
    }
}

// The handle is cleared after deletion so that a second call cannot delete it twice.
void EndAbout(HWND dialog, int result) {
    if (g_links.underlinedFont) ::DeleteObject(g_links.underlinedFont);
    g_links.underlinedFont = nullptr;
    ::EndDialog(dialog, result);
}

INT_PTR OnAboutMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MOUSEMOVE:
        OnMouseMove(dialog, lParam);
        return TRUE;
    case WM_SETCURSOR:
        // A dialog procedure's own return value only says the message was handled; the answer the
        // system reads goes into DWLP_MSGRESULT. TRUE there stops further cursor processing.
        if (OnSetCursor(dialog)) {
            ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) OnDeactivate(dialog);
        return FALSE;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(dialog, lParam);
        return TRUE;
    case WM_COMMAND:
        // IDCANCEL also arrives for Esc and the caption's close button, so every usual way out
        // passes through EndAbout and frees the font.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndAbout(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// The handlers build strings and may throw, and an exception must not unwind through the system
// code that calls this procedure.
INT_PTR CALLBACK AboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return StopExceptions(INT_PTR{FALSE}, [&] { return OnAboutMessage(dialog, msg, wParam, lParam); });
}

}  // namespace

std::string AboutVersionLine() {
    return FormatToString("QUARTZLOOM %s %s.%s.%0.2s. %s",
                          {" - vol. ", "o", "o", "1f", "Portable - Build Date: May o1, 2oo7"});
}

void ShowAboutDialog(HWND owner) {
    ::DialogBoxParamA(AppResources(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutProc, 0);
}
