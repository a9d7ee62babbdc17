// The editor's mouse and key handling in front of Scintilla's: hotspots that follow the
// Ctrl rule, clicks counted by us (word, caret, word, ...), box selection that ignores
// Alt, the rectangle's far edge from the release x, and our two notifications.
#include <windowsx.h>

#include <cstdlib>

#include "component/ViewerProtocol.h"
#include "component/win32/EditorState.h"

namespace {

using viewer_protocol::Notification;

bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

int ModifiersOf(WPARAM mouseKeys) {
    return ((mouseKeys & MK_SHIFT) ? SCMOD_SHIFT : 0) | ((mouseKeys & MK_CONTROL) ? SCMOD_CTRL : 0) |
           (KeyHeld(VK_MENU) ? SCMOD_ALT : 0);
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void Notify(HWND hwnd, UINT code, Sci_Position position = 0, int modifiers = 0) {
    SCNotification scn{};
    scn.nmhdr.code = code;
    scn.position = position;
    scn.modifiers = modifiers;
    NotifyParent(hwnd, scn);
}

bool CtrlMatches(const EditorState& state, bool ctrlHeld) { return ctrlHeld == state.hotspotNeedsCtrl; }

// Scintilla draws and answers hotspots from its style flags alone, so the flags it holds
// are the host's wishes masked by the Ctrl rule. Changing a flag makes Scintilla drop its
// layout caches, hence only when the match changes.
bool ApplyCtrlMatch(HWND hwnd, EditorState& state, bool ctrlHeld) {
    const bool match = CtrlMatches(state, ctrlHeld);
    if (match == state.ctrlMatchApplied) return false;
    state.ctrlMatchApplied = match;
    for (int style = 0; style < 256; ++style) {
        if (state.hotspotWish[style]) Sci(hwnd, SCI_STYLESETHOTSPOT, style, match);
    }
    return true;
}

int MarginsWidth(HWND hwnd) {
    int width = 0;
    const int margins = static_cast<int>(Sci(hwnd, SCI_GETMARGINS));
    for (int i = 0; i < margins; ++i) width += static_cast<int>(Sci(hwnd, SCI_GETMARGINWIDTHN, i));
    return width;
}

bool InMargin(HWND hwnd, POINT pt) { return pt.x < MarginsWidth(hwnd); }

// The character under the point, -1 when the point is past a line's end or off the text.
Sci_Position CharacterAt(HWND hwnd, POINT pt) { return Sci(hwnd, SCI_CHARPOSITIONFROMPOINTCLOSE, pt.x, pt.y); }

bool WishedHotspotAt(HWND hwnd, const EditorState& state, Sci_Position position) {
    if (position < 0 || position >= Sci(hwnd, SCI_GETLENGTH)) return false;
    return state.hotspotWish[Sci(hwnd, SCI_GETSTYLEAT, position) & 0xFF];
}

bool HotspotAt(HWND hwnd, const EditorState& state, Sci_Position position) {
    return state.ctrlMatchApplied && WishedHotspotAt(hwnd, state, position);
}

bool InNonEmptySelection(HWND hwnd, POINT pt) {
    const Sci_Position position = Sci(hwnd, SCI_CHARPOSITIONFROMPOINT, pt.x, pt.y);
    const int count = static_cast<int>(Sci(hwnd, SCI_GETSELECTIONS));
    for (int i = 0; i < count; ++i) {
        const Sci_Position start = Sci(hwnd, SCI_GETSELECTIONNSTART, i);
        const Sci_Position end = Sci(hwnd, SCI_GETSELECTIONNEND, i);
        if (start < end && position >= start && position < end) return true;
    }
    return false;
}

// The run of one style around a position, kept inside its line.
void SetHoverRun(HWND hwnd, EditorState& state, Sci_Position position) {
    const int style = static_cast<int>(Sci(hwnd, SCI_GETSTYLEAT, position));
    const Sci_Position line = Sci(hwnd, SCI_LINEFROMPOSITION, position);
    const Sci_Position lineStart = Sci(hwnd, SCI_POSITIONFROMLINE, line);
    const Sci_Position lineEnd = Sci(hwnd, SCI_GETLINEENDPOSITION, line);
    Sci_Position start = position;
    while (start > lineStart && Sci(hwnd, SCI_GETSTYLEAT, start - 1) == style) --start;
    Sci_Position end = position;
    while (end < lineEnd && Sci(hwnd, SCI_GETSTYLEAT, end) == style) ++end;
    state.hoverStart = start;
    state.hoverEnd = end;
}

void ForgetHover(EditorState& state) { state.hoverStart = state.hoverEnd = -1; }

// Scintilla forgets its hover range (and the last mouse point) on a mouse-leave.
void ClearScintillaHover(HWND hwnd) { Sci(hwnd, WM_MOUSELEAVE); }

// Scintilla takes Alt, read through GetKeyState while it handles a press or a move, as the
// wish for a rectangle; our box select mode decides instead.
LRESULT WithAltAsBoxSelect(HWND hwnd, const EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    BYTE keys[256];
    if (!::GetKeyboardState(keys)) return Sci(hwnd, msg, wParam, lParam);
    const BYTE original = keys[VK_MENU];
    const BYTE wanted = state.boxSelect ? (original | 0x80) : (original & 0x7F);
    if (wanted == original) return Sci(hwnd, msg, wParam, lParam);
    keys[VK_MENU] = wanted;
    ::SetKeyboardState(keys);
    const LRESULT result = Sci(hwnd, msg, wParam, lParam);
    if (::GetKeyboardState(keys)) {
        keys[VK_MENU] = original;
        ::SetKeyboardState(keys);
    }
    return result;
}

// What the hover range is after Scintilla has seen a move to pt, by Scintilla's own rules
// (no hover while dragging off a hotspot, in a margin, or over a selection).
void TrackHover(HWND hwnd, EditorState& state, POINT pt) {
    const Sci_Position character = CharacterAt(hwnd, pt);
    if (::GetCapture() == hwnd) {
        if (!HotspotAt(hwnd, state, character)) ForgetHover(state);
        return;
    }
    if (InMargin(hwnd, pt)) {
        ForgetHover(state);
        return;
    }
    if (InNonEmptySelection(hwnd, pt)) {
        // Scintilla shows the arrow here but would keep drawing an old hover range.
        if (state.hoverStart >= 0) ClearScintillaHover(hwnd);
        ForgetHover(state);
        return;
    }
    if (HotspotAt(hwnd, state, character))
        SetHoverRun(hwnd, state, character);
    else
        ForgetHover(state);
}

WPARAM MouseKeysNow() {
    return (KeyHeld(VK_SHIFT) ? MK_SHIFT : 0) | (KeyHeld(VK_CONTROL) ? MK_CONTROL : 0) |
           (KeyHeld(VK_LBUTTON) ? MK_LBUTTON : 0);
}

// After Ctrl changed without the mouse moving: let Scintilla see the mouse again so that
// cursor and hover follow the new flags.
void RefreshHoverAtCursor(HWND hwnd, EditorState& state) {
    POINT pt;
    RECT client;
    if (!::GetCursorPos(&pt) || !::ScreenToClient(hwnd, &pt) || !::GetClientRect(hwnd, &client)) return;
    if (::GetCapture() == hwnd) return;
    ClearScintillaHover(hwnd);
    ForgetHover(state);
    if (::PtInRect(&client, pt)) OnMouseMove(hwnd, state, MouseKeysNow(), MAKELPARAM(pt.x, pt.y));
}

bool Near(POINT a, POINT b, int dx, int dy) { return std::abs(a.x - b.x) <= dx && std::abs(a.y - b.y) <= dy; }

// Clicks in a row, by the system's double-click time and rectangle. A press that Scintilla
// would take as a double click (it compares with its own last click, 3 pixels apart at
// most) is one for us too, so that every press we hand over is a single click for it.
int CountClick(EditorState& state, POINT pt, DWORD time) {
    const DWORD interval = ::GetDoubleClickTime();
    const int dx = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int dy = ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (state.clickCount > 0 && time - state.lastClickTime < interval && Near(pt, state.lastClick, dx, dy))
        ++state.clickCount;
    else if (state.scintillaClicked && time - state.scintillaClickTime < interval &&
             Near(pt, state.scintillaClick, 3, 3))
        state.clickCount = 2;
    else
        state.clickCount = 1;
    state.lastClickTime = time;
    state.lastClick = pt;
    return state.clickCount;
}

void NoteScintillaClick(EditorState& state, POINT pt, DWORD time) {
    state.scintillaClicked = true;
    state.scintillaClickTime = time;
    state.scintillaClick = pt;
}

// The word around the click, found as Scintilla finds it for its own double click.
void SelectWordAt(HWND hwnd, POINT pt) {
    const Sci_Position character = Sci(hwnd, SCI_CHARPOSITIONFROMPOINT, pt.x, pt.y);
    const Sci_Position line = Sci(hwnd, SCI_LINEFROMPOSITION, character);
    Sci_Position start = character;
    Sci_Position end = character;
    if (character != Sci(hwnd, SCI_GETLINEENDPOSITION, line)) {
        start = Sci(hwnd, SCI_WORDSTARTPOSITION, character + 1, 0);
        end = Sci(hwnd, SCI_WORDENDPOSITION, character, 0);
    } else if (character > Sci(hwnd, SCI_POSITIONFROMLINE, line)) {
        start = Sci(hwnd, SCI_WORDSTARTPOSITION, character, 0);
        end = Sci(hwnd, SCI_WORDENDPOSITION, start, 0);
    }
    Sci(hwnd, SCI_CLEARSELECTIONS);
    Sci(hwnd, SCI_SETSELECTION, end, start);
    Sci(hwnd, SCI_SCROLLCARET);
}

void OnDoubleClick(HWND hwnd, EditorState& state, POINT pt, WPARAM mouseKeys) {
    SelectWordAt(hwnd, pt);
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    const int modifiers = ModifiersOf(mouseKeys);
    SCNotification scn{};
    scn.nmhdr.code = Notification(SCN_DOUBLECLICK);
    scn.position = Sci(hwnd, SCI_POSITIONFROMPOINTCLOSE, pt.x, pt.y);
    scn.line = Sci(hwnd, SCI_LINEFROMPOSITION, Sci(hwnd, SCI_POSITIONFROMPOINT, pt.x, pt.y));
    scn.modifiers = modifiers;
    NotifyParent(hwnd, scn);
    const Sci_Position character = Sci(hwnd, SCI_CHARPOSITIONFROMPOINT, pt.x, pt.y);
    if (WishedHotspotAt(hwnd, state, character))
        Notify(hwnd, Notification(SCN_HOTSPOTDOUBLECLICK), character, modifiers);
}

}  // namespace

LRESULT OnMouseMove(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam) {
    ApplyCtrlMatch(hwnd, state, (wParam & MK_CONTROL) != 0);
    const LRESULT result = WithAltAsBoxSelect(hwnd, state, WM_MOUSEMOVE, wParam, lParam);
    TrackHover(hwnd, state, PointOf(lParam));
    return result;
}

LRESULT OnLButtonDown(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam) {
    state.boxEndX = 0;
    state.hotspotPressPos = -1;
    ApplyCtrlMatch(hwnd, state, (wParam & MK_CONTROL) != 0);
    const POINT pt = PointOf(lParam);
    const DWORD time = static_cast<DWORD>(::GetMessageTime());
    const int clicks = CountClick(state, pt, time);
    if (!InMargin(hwnd, pt)) {
        if (clicks >= 2) {
            ::SetFocus(hwnd);
            if (clicks % 2 == 0)
                OnDoubleClick(hwnd, state, pt, wParam);
            else
                Sci(hwnd, SCI_SETEMPTYSELECTION, Sci(hwnd, SCI_GETCURRENTPOS));
            return 0;
        }
        const Sci_Position character = CharacterAt(hwnd, pt);
        if (HotspotAt(hwnd, state, character)) {
            // The click is the link's: caret and selection stay, nothing is dragged.
            ::SetFocus(hwnd);
            SetHoverRun(hwnd, state, character);
            state.hotspotPressPos = character;
            Notify(hwnd, Notification(SCN_HOTSPOTCLICK), character, ModifiersOf(wParam));
            return 0;
        }
    }
    NoteScintillaClick(state, pt, time);
    return WithAltAsBoxSelect(hwnd, state, WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT OnLButtonUp(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam) {
    const POINT pt = PointOf(lParam);
    const bool captured = ::GetCapture() == hwnd;
    const LRESULT result = Sci(hwnd, WM_LBUTTONUP, wParam, lParam);
    const DWORD time = static_cast<DWORD>(::GetMessageTime());
    // Scintilla restarts its double-click interval at a release it had captured; so do we.
    if (captured) NoteScintillaClick(state, pt, time);
    if (captured) ForgetHover(state);
    if (state.hotspotPressPos >= 0) {
        const Sci_Position character = CharacterAt(hwnd, pt);
        if (HotspotAt(hwnd, state, character))
            Notify(hwnd, Notification(SCN_HOTSPOTRELEASECLICK), character, (wParam & MK_CONTROL) ? SCMOD_CTRL : 0);
        state.hotspotPressPos = -1;
    }
    if (Sci(hwnd, SCI_SELECTIONISRECTANGLE)) {
        state.boxEndX = pt.x;
        ApplyBoxEndX(hwnd, state);
    }
    SCNotification scn{};
    scn.nmhdr.code = VN_MOUSEBUTTONUP;
    scn.position = Sci(hwnd, SCI_POSITIONFROMPOINT, pt.x, pt.y);
    scn.y = state.boxEndX;
    NotifyParent(hwnd, scn);
    state.boxEndX = 0;
    return result;
}

LRESULT OnOtherButtonDown(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    state.boxEndX = 0;
    state.clickCount = 0;
    return Sci(hwnd, msg, wParam, lParam);
}

LRESULT OnMouseLeave(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam) {
    ForgetHover(state);
    return Sci(hwnd, WM_MOUSELEAVE, wParam, lParam);
}

LRESULT OnKeyDown(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Sci(hwnd, msg, wParam, lParam);
    if (wParam == VK_CONTROL && ApplyCtrlMatch(hwnd, state, KeyHeld(VK_CONTROL))) RefreshHoverAtCursor(hwnd, state);
    return result;
}

LRESULT OnKeyUp(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Sci(hwnd, msg, wParam, lParam);
    if (wParam == VK_CONTROL && ApplyCtrlMatch(hwnd, state, KeyHeld(VK_CONTROL))) RefreshHoverAtCursor(hwnd, state);
    if (!KeyHeld(VK_SHIFT)) {
        state.boxEndX = 0;
        Notify(hwnd, VN_KEYUPNOSHIFT);
    }
    return result;
}

void ClearHotspotHover(HWND hwnd, EditorState& state) {
    ClearScintillaHover(hwnd);
    ForgetHover(state);
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

void SetHotspotNeedsCtrl(HWND hwnd, EditorState& state, bool needsCtrl) {
    state.hotspotNeedsCtrl = needsCtrl;
    if (ApplyCtrlMatch(hwnd, state, KeyHeld(VK_CONTROL))) RefreshHoverAtCursor(hwnd, state);
}

LRESULT SetHotspotWish(HWND hwnd, EditorState& state, WPARAM style, LPARAM wish) {
    state.hotspotWish[style & 0xFF] = wish != 0;
    return Sci(hwnd, SCI_STYLESETHOTSPOT, style, wish != 0 && state.ctrlMatchApplied);
}

// Scintilla copies the default style, flags included, to every style.
void AfterStyleClearAll(EditorState& state) {
    for (bool& wish : state.hotspotWish) wish = state.hotspotWish[STYLE_DEFAULT];
}

void AfterStyleResetDefault(EditorState& state) { state.hotspotWish[STYLE_DEFAULT] = false; }

// The far edge of a rectangle at box end x: Scintilla takes the far edge from the caret,
// which stops at the end of the caret's line, so the rest up to box end x is given as the
// caret's virtual space (in space widths, rounded to the nearest).
void ApplyBoxEndX(HWND hwnd, const EditorState& state) {
    if (state.boxEndX == 0 || !Sci(hwnd, SCI_SELECTIONISRECTANGLE)) return;
    const Sci_Position caret = Sci(hwnd, SCI_GETRECTANGULARSELECTIONCARET);
    const Sci_Position lineEnd = Sci(hwnd, SCI_GETLINEENDPOSITION, Sci(hwnd, SCI_LINEFROMPOSITION, caret));
    if (caret != lineEnd) return;
    const int caretX = static_cast<int>(Sci(hwnd, SCI_POINTXFROMPOSITION, 0, caret));
    const int style = static_cast<int>(Sci(hwnd, SCI_GETSTYLEAT, caret));
    const int space = static_cast<int>(Sci(hwnd, SCI_TEXTWIDTH, style, reinterpret_cast<LPARAM>(" ")));
    if (space <= 0 || state.boxEndX <= caretX) return;
    const int columns = (state.boxEndX - caretX + space / 2) / space;
    if (columns > 0) Sci(hwnd, SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, columns);
}
