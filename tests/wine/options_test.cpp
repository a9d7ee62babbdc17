// The options dialog in this process, opened from the main window as F3 opens it: the
// category list as drawn, page switching with the title strips, the general pages'
// working copies with OK and Cancel, the scheme page's colour edits on its preview and
// on the main viewer, and the character table as drawn. Pixels are read back from the
// windows' own surfaces.
//
// Usage: options_test [QUARTZLOOM.exe]  (default: the program beside this folder, whose
// dialogs, icons and bitmaps the window loads)
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DcPixels.h"
#include "InProcessStart.h"
#include "WineCheck.h"
#include "app/win32/App.h"
#include "app/win32/Startup.h"
#include "component/ViewerProtocol.h"
#include "language/win32/LangWin32.h"
#include "options/CategoryChooser.h"
#include "shell/win32/Shell.h"
#include "options/CharTable.h"
#include "options/DrawingEffects.h"
#include "options/OptionsFrame.h"
#include "options/win32/OptionsDialog.h"
#include "recent/MRUList.h"
#include "resources/Commands.h"
#include "schemes/SchemeModel.h"
#include "schemes/SchemePage.h"
#include "settings/IniFile.h"
#include "settings/SchemeFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Viewer.h"

namespace {

using wine_check::Check;

// The per-process folder that SetUp creates under the temporary path. The test's documents and
// screenshots are written here, and the program is started with it, so it must be set before
// anything else runs.
std::string g_folder;
HWND g_main;
using inprocess::ProgramBesideThisFolder;

// Binary mode keeps the bytes as given: in text mode Windows would turn each "\n" of a "\r\n" into
// another "\r\n". An existing file of that name is replaced.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A COLORREF holds blue in its high byte and red in its low one, so the digits read blue, green,
// red: RGB(255, 0, 0) prints as "0000FF".
std::string Hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(c));
    return text;
}

// --- modal dialogs: a step runs inside the dialog's loop ------------------------------

std::function<void(HWND)> g_dialogStep;
// The main window's own procedure, taken in SetUp when WatchingMainProc replaces it. Each message
// is still passed on to it, so the program behaves as it would without the test.
WNDPROC g_mainProc;
HHOOK g_activationHook;
// Posted by ActivationHook to the main window, with 1 in wParam and the newly activated dialog in
// lParam.
constexpr UINT kRunDialogStep = WM_APP + 1;
std::function<void(HWND)> g_colourStep;  // the colour chooser, when it activates

// Runs the waiting step once per opening. The dialog's loop goes idle again and again, and each
// time the owner gets WM_ENTERIDLE, so the step is taken out of the global before it is called;
// otherwise it would start a second time, even from within itself.
void RunDialogStep(HWND dialog) {
    if (!g_dialogStep) return;
    std::function<void(HWND)> step = std::move(g_dialogStep);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
    // the test at the top to hold.
    g_dialogStep = nullptr;
    step(dialog);
}

LRESULT CALLBACK WatchingMainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The options dialog is shown when its loop first waits, and tells its owner then.
    if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) RunDialogStep(reinterpret_cast<HWND>(lParam));
    // This message was posted, not sent, so it is dispatched by the chooser's own modal loop after
    // the activation has finished, when its fields can be filled in.
    if (msg == kRunDialogStep) {
        HWND dialog = reinterpret_cast<HWND>(lParam);
        if (wParam == 1) {
            // The dialog may have closed between the post and the dispatch, hence IsWindow. With
            // no step waiting, the activation of a dialog is simply ignored.
            if (g_colourStep && ::IsWindow(dialog)) {
                std::function<void(HWND)> step = std::move(g_colourStep);
                g_colourStep = nullptr;
                step(dialog);
            }
        }
    }
    return ::CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
}

// Sees each window of this thread as it is about to be activated. It finds dialogs that a step
// opens while it is itself running, such as the colour chooser, for which no WM_ENTERIDLE step is
// waiting.
LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // Class names longer than 15 characters are cut off here, which does no harm: a cut name
        // still cannot equal "#32770", the system's class for dialogs.
        char cls[16] = {};
        ::GetClassNameA(window, cls, sizeof(cls));
        if (std::strcmp(cls, "#32770") == 0) {
            char title[64] = {};
            ::GetWindowTextA(window, title, sizeof(title));
            // The options dialog has this class too but is served through WM_ENTERIDLE, so its
            // title excludes it. Any other dialog is announced to the main window.
            if (std::strcmp(title, "OPTION") != 0)
                ::PostMessageA(g_main, kRunDialogStep, 1, reinterpret_cast<LPARAM>(window));
        }
    }
    // A nonzero result would forbid the activation, so the answer is left to the next hook.
    return ::CallNextHookEx(g_activationHook, code, wParam, lParam);
}

// Opens the dialog with F3's command; the step runs with the dialog and must end it.
bool WithOptions(const std::function<void(HWND)>& step) {
    // The lambda refers to locals of this function. That works because the send of IDM_SHOWOPTION
    // returns after the modal dialog has ended, and the global is emptied before this function
    // returns.
    bool ran = false;
    g_dialogStep = [&](HWND dialog) {
        ran = true;
        step(dialog);
        // A step that merely looks and edits leaves the dialog open. Without this Cancel the modal
        // loop would go on and the send below would not return; CancelledOpening relies on it.
        if (::IsWindow(dialog)) ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    ::SendMessageA(g_main, WM_COMMAND, IDM_SHOWOPTION, 0);
    // If the dialog did not open, the step is still waiting and holds references to locals that
    // are about to go.
    g_dialogStep = nullptr;
    // False means that the dialog's loop never went idle, so the step did not run at all.
    return ran;
}

// Returns at most 511 characters; a window without text gives an empty string because the buffer
// starts zeroed.
std::string TextOf(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

// The window's pixels as drawn (its own paint, then its surface read back).
COLORREF PixelOf(HWND window, int x, int y) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = ::GetDC(window);
    // The coordinates are client coordinates. A point outside the visible area gives CLR_INVALID,
    // which equals no real colour and so fails a comparison for equality.
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return c;
}

// How many pixels of a rectangle have colour c: the window's surface copied out whole.
int CountColour(HWND window, const RECT& rc, COLORREF c) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = ::GetDC(window);
    const TDcPixels shot = CopyDcPixels(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    ::ReleaseDC(window, dc);
    int count = 0;
    for (const COLORREF p : shot.pixels)
        if (p == c) ++count;
    return count;
}

// Pixels within tolerance of c in every channel: smoothed glyph edges count too.
// Pixels whose red stands at least 100 above green and blue: red glyphs smoothed onto a
// light background.
int CountReddish(HWND window, const RECT& rc) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = ::GetDC(window);
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF p = ::GetPixel(dc, x, y);
            // For example (200, 90, 100) counts, since 200 reaches both 190 and 200. White does
            // not, because 255 would have to reach 355, and neither does any grey.
            if (GetRValue(p) >= GetGValue(p) + 100 && GetRValue(p) >= GetBValue(p) + 100) ++count;
        }
    ::ReleaseDC(window, dc);
    return count;
}

// Counts the pixels whose three channels each lie within tolerance of c. With white and a
// tolerance of 40, each channel must be 215 or more. The rectangle must lie within the visible
// client area: CLR_INVALID has 255 in all three channels and would pass for white.
int CountNear(HWND window, const RECT& rc, COLORREF c, int tolerance) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = ::GetDC(window);
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF p = ::GetPixel(dc, x, y);
            if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance &&
                std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
                std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
                ++count;
        }
    ::ReleaseDC(window, dc);
    return count;
}

int CountColourAll(HWND window, COLORREF c) {
    RECT rc;
    ::GetClientRect(window, &rc);
    return CountColour(window, rc, c);
}

// A screenshot of the window into the test folder, for a look by eye.
void SaveShot(HWND window, const std::string& name) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rc;
    ::GetClientRect(window, &rc);
    HDC dc = ::GetDC(window);
    HDC mem = ::CreateCompatibleDC(dc);
    // Made to match the window's DC, not mem: a new memory DC holds a one-bit bitmap, and a bitmap
    // compatible with that would be monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rc.right;
    // A positive height asks for the bottom row first, the usual order in a bitmap file.
    info.bmiHeader.biHeight = rc.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Rows in a bitmap file are padded to a multiple of four bytes. A width of 421 needs 1263
    // bytes, which becomes 1264.
    const int stride = (rc.right * 3 + 3) & ~3;
    // Sized for the padded rows. The bitmap is then taken out of mem before GetDIBits, which
    // requires that it is not selected into a DC.
    std::string bits(static_cast<size_t>(stride) * rc.bottom, '\0');
    ::SelectObject(mem, old);
    ::GetDIBits(mem, bitmap, 0, static_cast<UINT>(rc.bottom), bits.data(), &info, DIB_RGB_COLORS);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, 14 + 40 = 54 bytes into the file, as a 24-bit
    // bitmap needs no colour table.
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + bits.size());
    std::string out(reinterpret_cast<const char*>(&file), sizeof(file));
    out.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out += bits;
    WriteFileBytes(g_folder + "\\" + name + ".bmp", out);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(window, dc);
}

// Clicks inside the given item, 20 pixels below its top edge. The messages are sent, not posted,
// so the list has handled the click when this returns and callers can check the page at once.
void ClickCategoryItem(int index) {
    HWND list = OptionsCategoryList();
    const LPARAM at = MAKELPARAM(60, kCategoryItemHeight * index + 20);
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(list, WM_LBUTTONUP, 0, at);
}

// True when the page at index has a window that is visible and the other pages have no window at
// all. A hidden page would fail the test, which is why a page handle fetched before a switch must
// be fetched again afterwards.
bool OnlyPage(int index) {
    for (int i = 0; i < kCategoryCount; ++i)
        if ((OptionsPageWindow(i) != nullptr) != (i == index)) return false;
    return ::IsWindowVisible(OptionsPageWindow(index)) != 0;
}

// The title strip as the page drew it: piece 1's fill, piece 3's fill and white text in
// it, the border in the page background.
void CheckTitleStrip(HWND page, int titleId, const std::string& what) {
    HWND title = ::GetDlgItem(page, titleId);
    RECT rc;
    ::GetClientRect(title, &rc);
    const COLORREF piece1 = PixelOf(title, 2, 9), piece3 = PixelOf(title, 9, 16), border = PixelOf(title, 0, 0);
    // The page has the colour of the selected category, itself derived from the system's button
    // colour, so the expected value follows the current desktop colours.
    const COLORREF background = InitialCategoryColors(::GetSysColor(COLOR_BTNFACE)).Selected;
    // Exact white is counted, so smoothed edges of the letters are left out; the threshold of 10
    // needs just a few solid pixels of text.
    const int white = CountColour(title, RECT{10, 2, 200, 16}, RGB(255, 255, 255));
    Check(rc.right >= 420 && piece1 == RGB(178, 178, 178) && piece3 == RGB(102, 102, 102) && border == background &&
                  white > 10,
          what + ": the title strip shows piece 1 at grey 178, piece 3 at grey 102 with white text (" +
                  std::to_string(white) + " white pixels), framed in the page colour (saw " + Hex(piece1) + ", " +
                  Hex(piece3) + ", " + Hex(border) + ", width " + std::to_string(rc.right) + ")");
}

// --- the frame ---------------------------------------------------------------------

void FrameSteps(HWND dialog) {
    Check(TextOf(dialog) == "OPTION", "F3 opens \"OPTION\" (saw \"" + TextOf(dialog) + "\")");
    Check(OnlyPage(4), "opening on \"LastPageOptionSee\" 4 shows the misc page alone");
    SaveShot(dialog, "options-misc");
    HWND list = OptionsCategoryList();
    const TCategoryColors colours = InitialCategoryColors(::GetSysColor(COLOR_BTNFACE));
    // Column 100, row 34 of an item is a spot of plain background: the caption is looked for below
    // in rows 8 to 33. The same spot is used for each state of an item.
    const COLORREF selected = PixelOf(list, 100, kCategoryItemHeight * 4 + 34);
    const COLORREF normal = PixelOf(list, 100, 34);
    Check(selected == colours.Selected && normal == colours.Normal,
          "the list draws item 4 in the selected colour " + Hex(colours.Selected) + " and item 0 in the normal " +
                  Hex(colours.Normal) + " (saw " + Hex(selected) + ", " + Hex(normal) + ")");
    // Normal items have their white edge towards the page; the selected one opens into it.
    const COLORREF edge0 = PixelOf(list, 108, 20), edge4 = PixelOf(list, 108, kCategoryItemHeight * 4 + 20);
    Check(edge0 == RGB(255, 255, 255) && edge4 == colours.Selected,
          "a normal item has the white edge towards the page, the selected one none (saw " + Hex(edge0) + ", " +
                  Hex(edge4) + ")");
    int captionPixels = CountColour(list, RECT{46, 8, 108, 34}, RGB(0, 0, 0));
    Check(captionPixels > 20, "item 0's caption is drawn in black (" + std::to_string(captionPixels) + " pixels)");
    // The icon of a normal item is faded towards the item colour; the selected one is not.
    const COLORREF iconNormal = PixelOf(list, 8 + 16, 4 + 16);
    const COLORREF iconSelected = PixelOf(list, 8 + 16, kCategoryItemHeight * 4 + 4 + 16);
    // Both icons must show something other than their item's background, and must differ from each
    // other at the same spot.
    Check(iconSelected != colours.Selected && iconNormal != iconSelected && iconNormal != colours.Normal,
          "the normal item's icon is faded, the selected one's is not (saw " + Hex(iconNormal) + " against " +
                  Hex(iconSelected) + ")");
    ::SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(60, kCategoryItemHeight * 2 + 20));
    const COLORREF hot = PixelOf(list, 100, kCategoryItemHeight * 2 + 34);
    Check(hot == colours.Hot,
          "the item under the mouse is drawn in the hot colour " + Hex(colours.Hot) + " (saw " + Hex(hot) + ")");

    ClickCategoryItem(0);
    Check(OnlyPage(0), "a click on the first category shows page 118 alone, the misc page is gone");
    // The list handle from the start still serves after the switch, as pages come and go but the
    // category list stays.
    Check(PixelOf(list, 100, 34) == colours.Selected &&
                  PixelOf(list, 100, kCategoryItemHeight * 4 + 34) == colours.Normal,
          "the clicked item is drawn selected, the old one normal");
    CheckTitleStrip(OptionsPageWindow(0), 1025, "page 118");
    SaveShot(dialog, "options-general1");
    ClickCategoryItem(1);
    Check(OnlyPage(1), "the second category shows page 119");
    CheckTitleStrip(OptionsPageWindow(1), 1023, "page 119");
    SaveShot(dialog, "options-general2");
    ClickCategoryItem(4);
    CheckTitleStrip(OptionsPageWindow(4), 1030, "the misc page");
    // The two checks of the frame and the click below the items all count on item 1 being
    // selected.
    ClickCategoryItem(1);
    // The page frame opens beside the selected item: no white at x = 1 there.
    const COLORREF gap = PixelOf(OptionsPagePanel(), 1, kCategoryItemHeight * 1 + 20);
    // Row 250 is below the last item, so the frame's edge is unbroken there, in contrast to the
    // row beside the selected item.
    const COLORREF frame = PixelOf(OptionsPagePanel(), 1, 250);
    Check(gap == colours.Selected && frame == RGB(255, 255, 255),
          "the page frame is white and open beside the selected category (saw " + Hex(gap) + ", " + Hex(frame) + ")");
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 215));
    Check(OnlyPage(1), "a click below the items changes nothing");
}

// --- the general pages -------------------------------------------------------------

bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
// BM_CLICK makes the button act as under the mouse and notify its page. Setting the check mark
// directly would send no notification, and the page would not take over the change.
void Click(HWND page, int id) { ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0); }

// With "SaveSettingsOnExit" on, "DirectScrolling" on, "EscFunction" 2, "URLExecOn" 3,
// "MaxMRU" 9 and one recent file; ends on page 119.
void GeneralCancelSteps(HWND) {
    ClickCategoryItem(0);
    HWND page = OptionsPageWindow(0);
    Check(Checked(page, 1012) && Checked(page, 1028) && !Checked(page, 1035),
          "page 118 shows \"Save Setting on Exit\" on and \"Minimize Window\" for \"EscFunction\" 2");
    Check(TextOf(::GetDlgItem(page, 1013)) == "9", "\"mru max:\" shows 9");
    // Both sides are compared as truth values, so the check holds on a system with a desktop
    // folder as well as on one without.
    Check((::IsWindowEnabled(::GetDlgItem(page, 1037)) != FALSE) == ShellFolders().Desktop.Found,
          "\"Create Desktop Link\" is enabled exactly where the desktop folder was found");
    Check(g_RecentFiles && ::IsWindowEnabled(::GetDlgItem(page, 1015)),
          "\"Clear Now\" is enabled while the recent-files list has an entry");
    // This works on the live list and not on a working copy, so the dialog's Cancel cannot bring
    // the entry back; CancelledOpening checks that afterwards.
    Click(page, 1015);
    Check(g_RecentFiles && g_RecentFiles->Items().empty() && !::IsWindowEnabled(::GetDlgItem(page, 1015)),
          "\"Clear Now\" empties the list at once and greys itself");
    // Three kinds of change follow: a check box, a choice among buttons and an edit field. The
    // field gets "7" and then "x", so its last text is not a number and the value kept must still
    // be 7.
    Click(page, 1012);
    Click(page, 1035);
    ::SetDlgItemTextA(page, 1013, "7");
    ::SetDlgItemTextA(page, 1013, "x");
    // The switch destroys the window of page 118, so what it shows on return can come only from
    // the working copies, not from controls that lived on.
    ClickCategoryItem(1);
    HWND page2 = OptionsPageWindow(1);
    Check(Checked(page2, 1038) && Checked(page2, 1068),
          "page 119 shows \"File\" for \"URLExecOn\" 3 and "
          "\"Direct Scrolling\" on");
    Click(page2, 1068);
    Click(page2, 1014);
    // The buttons for the kinds of hyperlink on page 119, among them 1038, the one that was
    // checked for "URLExecOn" 3. They must all be greyed, the checked one included.
    const int six[] = {1016, 1017, 1032, 1034, 1038, 1040};
    bool allOff = true;
    for (int id : six) allOff = allOff && !::IsWindowEnabled(::GetDlgItem(page2, id));
    Check(allOff, "with \"Enable URL Detection\" unchecked all six hyperlink buttons are greyed");
    ClickCategoryItem(0);
    // The earlier handle belongs to a window that is gone; the page was created anew by the click.
    page = OptionsPageWindow(0);
    Check(!Checked(page, 1012) && Checked(page, 1035) && TextOf(::GetDlgItem(page, 1013)) == "7",
          "back on page 118 the changes are there (working copies), the text that is no number was ignored");
    // Page 119 must be the last one shown, because CancelledOpening expects "LastPageOptionSee" to
    // be 1.
    ClickCategoryItem(1);
    Check(!Checked(OptionsPageWindow(1), 1068), "and on page 119 \"Direct Scrolling\" is still unchecked");
}

// Repeats the edits of GeneralCancelSteps that OK must apply. Clicking a check box toggles it, so
// the outcome depends on Cancel having left "SaveSettingsOnExit" and "DirectScrolling" on. It too
// ends on page 119.
void GeneralOkSteps(HWND) {
    ClickCategoryItem(0);
    HWND page = OptionsPageWindow(0);
    Click(page, 1012);
    Click(page, 1035);
    ::SetDlgItemTextA(page, 1013, "7");
    ClickCategoryItem(1);
    Click(OptionsPageWindow(1), 1068);
}

// --- the scheme page ----------------------------------------------------------------

HWND PreviewOf(HWND page) {
    // GetDlgItem looks at direct children alone, so the way down from the page is taken step by
    // step: frame, panel, viewer. If one is missing, the result is null.
    HWND panel = ::GetDlgItem(::GetDlgItem(page, 1048), kPreviewPanelId);
    return ::GetDlgItem(panel, kPreviewControlId);
}

LRESULT SendTo(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(window, msg, wParam, lParam);
}

// A click on the character at pos of the preview, as the mouse does it.
void ClickAt(HWND preview, int pos) {
    // The viewer itself says where the character is drawn, so the click does not depend on a font
    // size. The small offsets move the point off the cell's corner to its inside.
    const int x = static_cast<int>(SendTo(preview, VM_POINTXFROMPOSITION, 0, pos)) + 1;
    const int y = static_cast<int>(SendTo(preview, VM_POINTYFROMPOSITION, 0, pos)) + 2;
    SendTo(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendTo(preview, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    MSG msg;
    // Sent messages are finished on return, but whatever the click caused to be posted still waits
    // in the queue. It is emptied here so that the element list and the buttons are up to date
    // when the caller looks.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Reads the text byte by byte through the viewer's own messages. The cast to char keeps codes
// above 127, such as 0x82, as single bytes.
std::string PreviewText(HWND preview) {
    const LRESULT length = SendTo(preview, VM_GETTEXTLENGTH);
    std::string text;
    for (LRESULT pos = 0; pos < length; ++pos)
        text += static_cast<char>(SendTo(preview, VM_GETCHARAT, static_cast<WPARAM>(pos)));
    return text;
}

std::string SampleResource() {
    HINSTANCE res = App().resources;
    HRSRC found = ::FindResourceA(res, MAKEINTRESOURCEA(kSampleResourceId), kSampleResourceType);
    HGLOBAL loaded = found ? ::LoadResource(res, found) : nullptr;
    const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    // The resource has no terminating zero, so its length comes from SizeofResource. If it was not
    // found or could not be loaded, the result is empty and the caller's size check fails.
    return data ? std::string(data, ::SizeofResource(res, found)) : std::string();
}

// Returns the first position whose style equals the given number, or -1 when the text has none.
int FirstWithStyle(HWND preview, int style) {
    const int length = static_cast<int>(SendTo(preview, VM_GETTEXTLENGTH));
    for (int pos = 0; pos < length; ++pos)
        if (SendTo(preview, VM_GETSTYLEAT, static_cast<WPARAM>(pos)) == style) return pos;
    return -1;
}

std::string SelectedElementName(HWND page) {
    const LRESULT index = ::SendDlgItemMessageA(page, kElementListId, LB_GETCURSEL, 0, 0);
    // Without a selection LB_GETCURSEL gives LB_ERR, which is -1. LB_GETTEXT takes no buffer
    // length, so element names must stay below 128 characters.
    if (index < 0) return "(none)";
    char text[128] = {};
    ::SendDlgItemMessageA(page, kElementListId, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != 0; }

// Selects by name, searching from the top of the list. LB_SETCURSEL sends no notification, so
// LBN_SELCHANGE is sent by hand; without it the page would go on with the old element. An unknown
// name gives -1, which clears the selection.
void ChooseElement(HWND page, const char* name) {
    const LRESULT index = ::SendDlgItemMessageA(page, kElementListId, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(name));
    ::SendDlgItemMessageA(page, kElementListId, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(kElementListId, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, kElementListId)));
}

// As with the element list, CB_SETCURSEL does not notify the page, so CBN_SELCHANGE has to follow.
void ChooseScheme(HWND page, int index) {
    ::SendDlgItemMessageA(page, kSchemeComboId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(kSchemeComboId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, kSchemeComboId)));
}

const COLORREF kRed = RGB(255, 0, 0);
// The chooser's red, green and blue fields (dlgs.h names them COLOR_RED ... where the
// platform's headers have them).
constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708;

// The colour button with the chooser answered red 255, green 0, blue 0 in its own fields.
bool ChooseRed(HWND page, int button) {
    // The click below returns only once the chooser has closed. Meanwhile ActivationHook notices
    // the chooser, WatchingMainProc runs this step within the chooser's loop, and the step's IDOK
    // ends it. The result tells whether a chooser appeared.
    bool seen = false;
    g_colourStep = [&](HWND chooser) {
        seen = true;
        ::SetDlgItemTextA(chooser, kChooserRed, "255");
        ::SetDlgItemTextA(chooser, kChooserGreen, "0");
        ::SetDlgItemTextA(chooser, kChooserBlue, "0");
        ::SendMessageA(chooser, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(chooser, IDOK)));
    };
    ::SendMessageA(::GetDlgItem(page, button), BM_CLICK, 0, 0);
    // If no chooser came up, the step must not stay behind to be run on some later dialog.
    g_colourStep = nullptr;
    return seen;
}

// Works through the page in a fixed order: the remembered external file, clicks on its characters,
// the built-in sample, a colour edit, Apply and the page's own Cancel. The count viewerRedBefore
// was taken before the dialog opened.
void SchemeSteps(HWND dialog, HWND viewer, int viewerRedBefore) {
    HWND page = OptionsPageWindow(3);
    Check(OnlyPage(3), "opening on \"LastPageOptionSee\" 3 shows the scheme page");
    if (!page) return;
    CheckTitleStrip(page, kSchemeTitleId, "the scheme page");
    HWND preview = PreviewOf(page);
    Check(preview != nullptr, "the preview viewer 64261 sits in its panel");
    Check(PreviewText(preview).rfind("plain text \x82\x82 and", 0) == 0,
          "the preview shows the external file remembered from an earlier run");
    // Both characters come from the sample that ConfirmedOpening writes: 0x82 gives style 12, and
    // 0xB0, which is 176, gives style 6.
    const int special = FirstWithStyle(preview, 12);
    const int shade = FirstWithStyle(preview, 6);
    Check(special >= 0 && shade >= 0, "the external file holds style 12 and style 6");
    // The shade is clicked first, so that an element is selected and buttons are enabled when the
    // click on style 12 has to clear them.
    ClickAt(preview, shade);
    Check(SelectedElementName(page) == "Block Type(1) - 176",
          "a click on byte 176 selects \"Block Type(1) - 176\" (saw \"" + SelectedElementName(page) + "\")");
    Check(Enabled(page, kForeButtonId) && Enabled(page, kBackButtonId) && !Enabled(page, kHoverButtonId),
          "and enables \"# fore\" and \"# back\", not \"# hover\"");
    ClickAt(preview, special);
    Check(SelectedElementName(page) == "(none)" && !Enabled(page, kForeButtonId) && !Enabled(page, kBackButtonId) &&
                  !Enabled(page, kHoverButtonId) && !Enabled(page, kRestoreCurrentId),
          "a click on style 12 selects nothing and greys the colour buttons and \"Current\" (saw \"" +
                  SelectedElementName(page) + "\")");
    // Position 2 is the "a" of "plain".
    ClickAt(preview, 2);
    Check(SelectedElementName(page) == "Default CHAR",
          "a click on plain text selects \"Default CHAR\" (saw \"" + SelectedElementName(page) + "\")");

    ::SendMessageA(::GetDlgItem(page, kLoadInternId), BM_CLICK, 0, 0);
    // The sample without its last line feed, as the viewer takes any text: with its own CR LF after it.
    const std::string shown = PreviewText(preview), resource = SampleResource();
    Check(resource.size() == kSampleSize && shown == resource.substr(0, kSampleSize - 1) + "\r\n" &&
                  g_Settings.LastPathSchemeConfig.empty(),
          "\"Load Intern\" shows the built-in sample of 811 bytes and forgets the path (saw " +
                  std::to_string(shown.size()) + " bytes)");
    SaveShot(dialog, "options-scheme");

    // Scheme 0 is the one read back through SchemeByIndex(0) below, so it must be the one under
    // edit.
    ChooseScheme(page, 0);

    // The cell of the sample's first solid block, from the preview's own layout.
    const int solid = FirstWithStyle(preview, 11);
    const int x0 = static_cast<int>(SendTo(preview, VM_POINTXFROMPOSITION, 0, solid));
    // The left edge of the next character is taken as the right edge of this cell.
    const int x1 = static_cast<int>(SendTo(preview, VM_POINTXFROMPOSITION, 0, solid + 1));
    const int y0 = static_cast<int>(SendTo(preview, VM_POINTYFROMPOSITION, 0, solid));
    const int lineHeight = static_cast<int>(SendTo(preview, VM_TEXTHEIGHT, 0));
    const RECT cell{x0, y0, x1, y0 + lineHeight};
    // Counted in the same cell before the edit, so that red found afterwards must come from the
    // edit.
    const int previewRedBefore = CountReddish(preview, cell);
    ChooseElement(page, "Block Type(4) - Solid");
    // The list index also serves as the index into the scheme's Styles. It is -1 if the name was
    // not found; the guards then give empty strings instead of reading outside the array, and the
    // check on "f:$FF0000" fails.
    const int element = static_cast<int>(::SendDlgItemMessageA(page, kElementListId, LB_GETCURSEL, 0, 0));
    const std::string entered = element >= 0 ? SchemeByIndex(0)->Styles[element].Value : "";
    Check(ChooseRed(page, kForeButtonId), "\"# fore\" opens the colour chooser");
    const std::string chosen = element >= 0 ? SchemeByIndex(0)->Styles[element].Value : "";
    // Only the start is compared, as the value may go on after the fore colour. It is written red
    // first, unlike the digits from Hex.
    Check(chosen.rfind("f:$FF0000", 0) == 0,
          "red 255, 0, 0 in the chooser gives the element \"f:$FF0000\" (saw \"" + chosen + "\")");
    const int previewRed = CountReddish(preview, cell);
    SaveShot(dialog, "options-scheme-red");
    Check(solid >= 0 && x1 > x0 && previewRedBefore == 0 && previewRed > 0,
          "red on \"Block Type(4) - Solid\" draws the preview's solid block red (" + std::to_string(previewRedBefore) +
                  " red pixels in its cell before, " + std::to_string(previewRed) + " after, cell " +
                  std::to_string(x1 - x0) + " x " + std::to_string(lineHeight) + ")");
    Check(CountColourAll(viewer, kRed) == viewerRedBefore, "the main viewer stays as it was before Apply");
    ::SendMessageA(::GetDlgItem(page, kSchemeApplyId), BM_CLICK, 0, 0);
    // The open document has two lines of 40 solid blocks, so 200 red pixels means an average of
    // 2.5 for each of the 80 blocks.
    const int viewerRed = CountColourAll(viewer, kRed);
    Check(viewerRedBefore == 0 && viewerRed > 200,
          "Apply puts the edited scheme on the main viewer (" + std::to_string(viewerRed) + " red pixels)");
    ::SendMessageA(::GetDlgItem(page, kSchemeCancelId), BM_CLICK, 0, 0);
    // This Cancel comes after Apply, so it has to undo a change already shown on the main viewer,
    // not just one in the preview.
    const std::string restored = element >= 0 ? SchemeByIndex(0)->Styles[element].Value : "";
    Check(CountColourAll(viewer, kRed) == 0 && restored == entered,
          "the page's Cancel brings back the value stored on entry (\"" + restored + "\"), on the main viewer too");
}

// --- the character table --------------------------------------------------------------

RECT GlyphRect(int code) {
    const TCharCell cell = CharCell(code, false, 0);
    // Without the two rows the clip reaches into the cell below.
    return RECT{cell.GlyphClip.left, cell.GlyphClip.top, cell.GlyphClip.right, cell.GlyphClip.bottom - 2};
}

// The strip from the number's corner to the left edge of the glyph, so that pixels of the glyph
// are left out. It gives up the same two bottom rows as GlyphRect.
RECT LabelRect(int code) {
    const TCharCell cell = CharCell(code, false, 0);
    return RECT{cell.LabelAt.x, cell.LabelAt.y, cell.GlyphClip.left, cell.GlyphClip.bottom - 2};
}

void CharTableSteps(HWND dialog) {
    ClickCategoryItem(4);
    HWND page = OptionsPageWindow(4);
    HWND grid = ::GetDlgItem(::GetDlgItem(page, kCharGridFrameId), kCharGridPanelId);
    Check(grid != nullptr, "the misc page holds the grid panel");
    RECT rc{};
    ::GetClientRect(grid, &rc);
    Check(rc.right == kCharGridPanelWidth && rc.bottom == kCharGridPanelHeight, "the grid is 429 x 190 pixels");
    // The grid has 429 * 190 = 81510 pixels. More than 40755 of them must be background, which
    // leaves room for the numbers and glyphs.
    const int green = CountColour(grid, RECT{0, 0, 429, 190}, kTableBackground);
    Check(green > 429 * 190 / 2, "the grid is drawn on green 0, 128, 0 (" + std::to_string(green) + " pixels)");
    // "Default type": 65 white, 176 dim; "Block type(4)": 219 white, 176 and 65 dim.
    auto white = [&](int code) { return CountNear(grid, GlyphRect(code), kTableHighlight, 40); };
    // A glyph's smoothed edges blend into the green, so both colours are matched with a tolerance.
    // Each call repaints the grid first and so sees the current type.
    auto dim = [&](int code) { return CountNear(grid, GlyphRect(code), kTableDim, 30); };
    Check(white(65) > 0 && white(176) == 0 && dim(176) > 0, "\"Default type\" draws \"A\" white and 176 dim (" +
                                                                    std::to_string(white(65)) + ", " +
                                                                    std::to_string(dim(176)) + ")");
    ::SendDlgItemMessageA(page, kCharTypeListId, CB_SETCURSEL, 4, 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(kCharTypeListId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, kCharTypeListId)));
    // All five codes must be white, and 218 and 224 just outside are tested as well, so a range
    // that is off by one at either end is caught.
    bool blocksWhite = true;
    for (int code = 219; code <= 223; ++code) blocksWhite = blocksWhite && white(code) > 0;
    Check(blocksWhite && white(218) == 0 && white(224) == 0 && white(65) == 0 && dim(65) > 0,
          "\"Block type(4)\" draws exactly 219-223 white, their neighbours and \"A\" dim (" +
                  std::to_string(white(219)) + " " + std::to_string(white(223)) + " " + std::to_string(white(218)) +
                  " " + std::to_string(white(224)) + " " + std::to_string(white(65)) + " " + std::to_string(dim(65)) +
                  ")");
    // The numbers: 33 in decimal, 21 in hexadecimal draw differently in the first cell;
    // 255 is at column 11, row 13.
    const int labelDecimal = CountColour(grid, LabelRect(33), kTableNumberColour);
    const TCharCell last = CharCell(255, false, 4);
    const int lastLabel = CountColour(grid, LabelRect(255), kTableNumberColour);
    // From the bottom of the last cell down to the edge of the grid, where no further number may
    // be drawn.
    const int belowLast = CountColour(grid, RECT{last.LabelAt.x, last.GlyphClip.bottom, last.GlyphClip.right, 190},
                                      kTableNumberColour);
    // Codes run down the columns, 19 to a column, starting with 33: 255 - 33 = 222 = 11 * 19 + 13,
    // hence column 11 and row 13, counted from zero. In the same way 52 = 33 + 19 is the top of
    // column 1.
    Check(last.Column == 11 && last.Row == 13 && lastLabel > 0 && belowLast == 0,
          "255 is the last cell, column 11 row 13, with nothing below it");
    Check(CodeAt(TPoint{last.GlyphClip.left + 2, last.GlyphClip.top + 3}) == 255 && CodeAt(TPoint{6, 3}) == 33 &&
                  CodeAt(TPoint{36, 3}) == 52,
          "a hit test at a cell gives its code (33, 52 at column 1, 255)");
    ::SendMessageA(::GetDlgItem(page, kHexModeCheckId), BM_CLICK, 0, 0);
    const int labelHex = CountColour(grid, LabelRect(33), kTableNumberColour);
    Check(labelDecimal > 0 && labelHex > 0 && labelHex != labelDecimal,
          "\"HEX Mode\" redraws the numbers (" + std::to_string(labelDecimal) + " against " + std::to_string(labelHex) +
                  " number pixels in the first cell)");
    SaveShot(dialog, "options-chartable");
    // Leaving and returning creates the page anew, so the mode and the type it shows must have
    // been kept outside its window.
    ClickCategoryItem(0);
    ClickCategoryItem(4);
    page = OptionsPageWindow(4);
    Check(::IsDlgButtonChecked(page, kHexModeCheckId) == BST_CHECKED &&
                  ::SendDlgItemMessageA(page, kCharTypeListId, CB_GETCURSEL, 0, 0) == 4,
          "back on the misc page the mode and the kind are kept");
}

// --- two openings: one ended by Cancel, one by OK -----------------------------------
// (Every end of a dialog costs Wine a wait of its own for the window to go, without a
// window manager on the virtual display.)

void CancelledOpening() {
    // The live settings are set directly, each to a value that the steps expect to see and then
    // change. Page 4 is the start page, so that a different last page can be told apart later.
    g_Settings.LastPageOptionSee = 4;
    g_Settings.SaveSettingsOnExit = true;
    g_Settings.DirectScrolling = true;
    g_Settings.EscFunction = 2;
    g_Settings.URLExecOn = 3;
    g_Settings.EnableURLDetection = true;
    g_Settings.MaxMRU = 9;
    // Gives "Clear Now" an entry to remove. The test creates no such file; the entry in the list
    // is all that matters.
    if (g_RecentFiles) g_RecentFiles->AddFile(g_folder + "\\recent.nfo");
    const TSettings before = g_Settings;
    const std::string fileBefore = ReadFileBytes(g_SettingsFilePath);
    // These steps do not end the dialog themselves, so WithOptions ends it with Cancel.
    const bool ran = WithOptions([](HWND dialog) {
        FrameSteps(dialog);
        GeneralCancelSteps(dialog);
    });
    Check(ran, "the options dialog opened");
    Check(g_Settings.LastPageOptionSee == 1,
          "Cancel still remembers the page shown last (saw " + std::to_string(g_Settings.LastPageOptionSee) + ")");
    // Compares the settings that the steps edited. "LastPageOptionSee" is left out because it is
    // meant to change even on Cancel.
    const bool same = g_Settings.SaveSettingsOnExit == before.SaveSettingsOnExit &&
                      g_Settings.EscFunction == before.EscFunction && g_Settings.MaxMRU == before.MaxMRU &&
                      g_Settings.DirectScrolling == before.DirectScrolling &&
                      g_Settings.EnableURLDetection == before.EnableURLDetection;
    Check(same, "Cancel leaves the live settings alone");
    Check(g_RecentFiles && g_RecentFiles->Items().empty(), "and does not undo \"Clear Now\"");
    Check(ReadFileBytes(g_SettingsFilePath) == fileBefore, "and writes nothing to the settings file");
}

void ConfirmedOpening() {
    // A document of solid blocks in the main viewer, for Apply to show on.
    const std::string blocks = g_folder + "\\blocks.nfo";
    // 0xDB is 219, the solid block.
    WriteFileBytes(blocks, std::string(40, '\xDB') + "\r\n" + std::string(40, '\xDB') + "\r\n");
    Check(OpenDocument(blocks.c_str(), false), "a file of solid blocks opens in the main viewer");
    // An external sample remembered from an earlier run, with a character of style 12.
    const std::string sample = g_folder + "\\sample.nfo";
    // The spaces after the escapes matter: a hexadecimal escape takes in all hex digits that
    // follow, so the "a" of "and" directly after \x82 would become part of the number.
    WriteFileBytes(sample, "plain text \x82\x82 and \xB0\xB0\xB0 shade\r\n\xDB\xDB\xDB\xDB\r\n");
    g_Settings.LastPathSchemeConfig = sample;
    g_Settings.LastPageOptionSee = 3;
    g_Settings.LastActiveSchemeConfig = 0;
    g_Settings.LastActiveSchemeElement = 0;
    // CharTableSteps starts from "Default type" and decimal numbers, which these two values
    // provide.
    g_Settings.LastIndexCharType = 0;
    g_Settings.HexMode = false;
    HWND viewer = Viewer().viewer;
    // Taken after the document is open and before the dialog appears, as the reference for the
    // scheme page's checks.
    const int viewerRedBefore = CountColourAll(viewer, kRed);
    // The scheme page comes first because the dialog opens on it, and the general pages last
    // because the final page must be 119. If the dialog did not open, the checks below would fail,
    // as the settings would still have the values from before.
    WithOptions([&](HWND dialog) {
        SchemeSteps(dialog, viewer, viewerRedBefore);
        CharTableSteps(dialog);
        GeneralOkSteps(dialog);
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Check(!g_Settings.SaveSettingsOnExit && g_Settings.EscFunction == 0 && g_Settings.MaxMRU == 7 &&
                  !g_Settings.DirectScrolling,
          "OK applies \"SaveSettingsOnExit\" off, \"EscFunction\" 0, \"MaxMRU\" 7 and \"DirectScrolling\" off");
    // The program is still running here, so the value cannot come from a save on exit.
    Check(ReadFileBytes(g_SettingsFilePath).find("SaveSettingsOnExit=0") != std::string::npos,
          "OK writes \"SaveSettingsOnExit\" to the file at once");
    Check(g_Settings.HexMode && g_Settings.LastIndexCharType == 4, "OK stores \"HexMode\" and \"LastIndexCharType\"");
    Check(g_Settings.LastPageOptionSee == 1, "the last page shown is remembered");
}

// --- set-up as start-up does it -----------------------------------------------------

const char kSettings[] =
        "[General Settings]\r\n"
        "LanguageIndex=0\r\n"
        "SaveSettingsOnExit=1\r\n"
        "ShowToolbar=0\r\n"
        "ReuseWindow=0\r\n"
        "RegisterShellOnStartUp=0\r\n"
        "AlwaysOnTop=0\r\n";

bool SetUp(const std::string& program) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // The process id keeps the files of separate runs apart.
    g_folder = std::string(temp) + "ql-options-test-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(g_folder.c_str(), nullptr);

    // Without a main window there is nothing to hook or to open dialogs from; main then skips both
    // openings.
    g_main = inprocess::StartProgramInProcess(program, g_folder, kSettings);
    if (!g_main) return false;
    g_mainProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(g_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingMainProc)));
    // Limited to this thread, on which the main window and its dialogs run, so windows of other
    // programs are not seen.
    g_activationHook = ::SetWindowsHookExA(WH_CBT, ActivationHook, nullptr, ::GetCurrentThreadId());
    ::ShowWindow(g_main, SW_SHOWNORMAL);
    ::UpdateWindow(g_main);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Without buffering, the results printed so far are still there if the program crashes or
    // hangs in a dialog.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
    if (SetUp(program)) {
        Check(OptionsDialogAvailable(), "the options dialog is available");
        // Unsigned subtraction gives the right duration even if the tick count wraps round between
        // the two readings.
        const DWORD start = ::GetTickCount();
        // The order matters: the second opening toggles check boxes that the first one set and
        // that its Cancel left unchanged.
        CancelledOpening();
        ConfirmedOpening();
        std::printf("the two openings took %lu ms\n", static_cast<unsigned long>(::GetTickCount() - start));
        ::DestroyWindow(g_main);
    }
    std::printf("screenshots in %s\n", g_folder.c_str());
    return wine_check::Summary();
}
