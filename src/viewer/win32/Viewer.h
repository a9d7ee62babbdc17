// The viewer: the editing component's window that shows the document read-only.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "component/ViewerProtocol.h"
#include "viewer/win32/ViewerListener.h"

struct TViewerState {
	HWND viewer = nullptr;
	int longestLine = 0;   // bytes with line end
	int storedAnchor = 0;  // anchor at the last mouse release
	int storedBoxEdge = 0; // box far edge at the last mouse release (copy-on-select off)
};

// The state lives with the viewer's owner, which binds it and its listener before
// the viewer is created.
void BindViewerOwner(TViewerState &state, TViewerListener *listener);
TViewerState &Viewer();
LRESULT SendViewer(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

HWND CreateViewer(HWND parent);
// The settings of the main window's creation: wrap, tabs, margins, whitespace.
void ApplyViewerCreationSettings();
void SetViewerText(HWND viewer, const char *bytes, size_t length);
// A loaded file's text into the viewer as a new document of the component, filtered
// where the bytes lie (capacity is the room behind bytes; length + 2 filters in place)
// and shown with codePage. The new document is built and checked beside the shown one
// and takes its place only when the component holds all of it; otherwise false, and
// the viewer shows what it showed. The lexer belongs to the document: the caller
// applies the scheme afterwards.
bool ReplaceViewerDocument(char *bytes, size_t length, size_t capacity, uint32_t codePage);
void UpdateLongestLine();
void UpdateHScrollBar();
void CopyOnSelectFlash(int start, int end, int position);

// Called by the main window for WM_NOTIFY from the viewer.
void HandleViewerNotify(const NMHDR *header);

void ViewerCopy();
void ViewerCopyAll();
void ViewerSelectAll();
void ViewerSetWrap(bool on);
void ViewerSetBoxSelect(bool on);
