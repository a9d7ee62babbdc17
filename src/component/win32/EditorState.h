// What each editor window keeps beside Scintilla's own state, and the few helpers the
// editor's handlers share.
#pragma once
#include <windows.h>

#include "Scintilla.h"

enum class LineMode { None, Compact, Exact };

struct EditorState {
    bool hotspotNeedsCtrl = false;
    LineMode lineMode = LineMode::None;
    bool boxSelect = false;
    int boxEndX = 0;
    Sci_Position hoverStart = -1;
    Sci_Position hoverEnd = -1;

    // Scintilla only knows the effective hotspot flag of a style; the host's wish
    // is kept here and given to Scintilla only while Ctrl matches.
    bool hotspotWish[256] = {};
    bool ctrlMatchApplied = true;

    // Our own click counting: Scintilla never sees a press we answer ourselves.
    int clickCount = 0;
    DWORD lastClickTime = 0;
    POINT lastClick = {};
    // When Scintilla last saw a click, so that a press we hand over is never one
    // that Scintilla would count as the second of a pair.
    bool scintillaClicked = false;
    DWORD scintillaClickTime = 0;
    POINT scintillaClick = {};
    Sci_Position hotspotPressPos = -1;

    // Line modes: what the host asked for, and what we gave Scintilla.
    int hostExtraAscent = 0;
    int hostExtraDescent = 0;
    int appliedExtraAscent = 0;
    int appliedExtraDescent = 0;
    int expectedLineHeight = 0;
    bool stylesChanged = true;
};

EditorState* StateOf(HWND hwnd);

// A message straight to Scintilla's window procedure, in published numbering.
LRESULT Sci(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Sends a notification that already carries its final code, as Scintilla sends its own.
void NotifyParent(HWND hwnd, SCNotification& scn);

// Mouse, keyboard, hotspots and the rectangle's far edge (EditorMouse.cpp).
LRESULT OnMouseMove(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam);
LRESULT OnLButtonDown(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam);
LRESULT OnLButtonUp(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam);
LRESULT OnOtherButtonDown(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnMouseLeave(HWND hwnd, EditorState& state, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyDown(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyUp(HWND hwnd, EditorState& state, UINT msg, WPARAM wParam, LPARAM lParam);
void ClearHotspotHover(HWND hwnd, EditorState& state);
void SetHotspotNeedsCtrl(HWND hwnd, EditorState& state, bool needsCtrl);
LRESULT SetHotspotWish(HWND hwnd, EditorState& state, WPARAM style, LPARAM wish);
void AfterStyleClearAll(EditorState& state);
void AfterStyleResetDefault(EditorState& state);
void ApplyBoxEndX(HWND hwnd, const EditorState& state);

// Line modes (EditorLineMode.cpp).
void SetLineMode(HWND hwnd, EditorState& state, LineMode mode);
void SetHostExtraAscent(HWND hwnd, EditorState& state, int ascent);
void SetHostExtraDescent(HWND hwnd, EditorState& state, int descent);
void BeforePaint(HWND hwnd, EditorState& state);
