// Driving the viewer window: creation, putting text in, scroll width, copying and the
// viewer's notifications.
#include "viewer/win32/Viewer.h"

#include <algorithm>
#include <memory>

#include "settings/Settings.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Links.h"
#include "viewer/win32/ViewerListener.h"

#include "Scintilla.h"

namespace {

// The owner's, bound by BindViewerOwner.
TViewerState *g_viewer;
TViewerListener *g_listener;

// The component's direct entry for queries made once per line: a window message per
// line costs tens of microseconds under some platforms, which adds up to seconds for
// a file of a million lines.
using TDirectFunction = LRESULT(__cdecl *)(void *, unsigned, WPARAM, LPARAM);
TDirectFunction g_direct;
void *g_directPointer;


LRESULT Direct(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0) {
	return g_direct ? g_direct(g_directPointer, msg, wParam, lParam) : 0;
}

// A short pause that lets a user see a selection flash; tied to the clock, not to the
// processor's speed.
void FlashPause() {
	::Sleep(60);
}

void RepaintViewer() {
	::UpdateWindow(g_viewer->viewer);
	::RedrawWindow(g_viewer->viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

int SelectionStart() { return static_cast<int>(SendViewer(VM_GETSELECTIONSTART)); }
int SelectionEnd() { return static_cast<int>(SendViewer(VM_GETSELECTIONEND)); }

void OnUpdateUi() {
	const TSettings &s = g_Settings;
	if (s.EnableURLDetection && !s.DirectScrolling) {
		const int pos = static_cast<int>(SendViewer(VM_GETCURRENTPOS));
		const int style = static_cast<int>(SendViewer(VM_GETSTYLEAT, pos));
		SendViewer(VM_SETCARETWIDTH, (style == 1 || style == 2) ? 0 : 1);
	}
	SendViewer(VM_SETBOXSELECTMODE, s.BoxSelection ? 1 : 0);
	if (g_listener)
		g_listener->OnViewChanged();
}

void OnMouseButtonUp(const SCNotification &n) {
	g_viewer->storedAnchor = static_cast<int>(SendViewer(VM_GETANCHOR));
	if (g_Settings.CopyOnSelect) {
		const int s = SelectionStart(), e = SelectionEnd();
		if (e - s >= 1) {
			SendViewer(VM_COPY);
			CopyOnSelectFlash(s, e, static_cast<int>(n.position));
		}
	} else {
		g_viewer->storedBoxEdge = static_cast<int>(SendViewer(VM_GETBOXSELECTENDX));
	}
}

void OnKeyUpNoShift() {
	if (!g_Settings.CopyOnSelect)
		return;
	const int p = static_cast<int>(SendViewer(VM_GETCURRENTPOS));
	const int s = SelectionStart(), e = SelectionEnd();
	if (e - s >= 1) {
		SendViewer(VM_COPY);
		CopyOnSelectFlash(s, e, p);
		if (g_listener)
			g_listener->OnSchemeAgain();
	}
}

}  // namespace

void BindViewerOwner(TViewerState &state, TViewerListener *listener) {
	g_viewer = &state;
	g_listener = listener;
}

TViewerListener *ViewerListener() {
	return g_listener;
}

TViewerState &Viewer() {
	return *g_viewer;
}

LRESULT SendViewer(UINT msg, WPARAM wParam, LPARAM lParam) {
	return ::SendMessageA(g_viewer->viewer, msg, wParam, lParam);
}

HWND CreateViewer(HWND parent) {
	g_viewer->viewer = ::CreateWindowExA(WS_EX_CLIENTEDGE, kViewerClassName, "",
		WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
		0, 0, 400, 260, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewerControlId)),
		reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
	SendViewer(VM_SETCODEPAGE, ::GetACP());
	SendViewer(VM_SETEOLMODE, 0);
	SendViewer(VM_SETMODEVENTMASK, 3);
	SendViewer(VM_USEPOPUP, 0);
	g_direct = reinterpret_cast<TDirectFunction>(SendViewer(VM_GETDIRECTFUNCTION));
	g_directPointer = reinterpret_cast<void *>(SendViewer(VM_GETDIRECTPOINTER));
	return g_viewer->viewer;
}

void ApplyViewerCreationSettings() {
	const TSettings &s = g_Settings;
	SendViewer(VM_SETWRAPMODE, s.WrapON ? s.WrapMode : 0);
	SendViewer(VM_SETWRAPSTARTINDENT, 0);
	SendViewer(VM_SETWRAPVISUALFLAGS, 0);
	SendViewer(VM_SETUSETABS, 1);
	SendViewer(VM_SETTABWIDTH, 2);
	SendViewer(VM_SETINDENT, 0);
	SendViewer(VM_SETEDGEMODE, 0);
	SendViewer(VM_SETMARGINWIDTHN, 1, 0);
	SendViewer(VM_SETMARGINWIDTHN, 0, 0);
	SendViewer(VM_SETVIEWWS, 0);
	SendViewer(VM_SETVIEWEOL, 0);
}

namespace {

// Steps 1-4 of putting text into the viewer; filter(out) writes the filtered bytes.
template <typename Filter>
void ReplaceViewerText(HWND viewer, size_t length, Filter filter) {
	auto send = [viewer](UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageA(viewer, msg, w, l); };
	if (send(VM_GETREADONLY))
		send(VM_SETREADONLY, 0);
	send(VM_CANCEL);
	send(VM_SETUNDOCOLLECTION, 0);
	send(VM_CLEARALL);
	send(VM_MARKERDELETEALL, static_cast<WPARAM>(-1));
	if (length > 0) {
		size_t n = 0;
		if (const char *filtered = filter(n))
			send(VM_ADDTEXT, n, reinterpret_cast<LPARAM>(filtered));
	}
	send(VM_SETSAVEPOINT);
	send(VM_GOTOPOS, 0);
	send(VM_CHOOSECARETX);
	send(VM_SETMARGINLEFT, 0, 5);
	send(VM_SETREADONLY, 1);
	if (viewer == g_viewer->viewer)
		UpdateLongestLine();
}

}  // namespace

void SetViewerText(HWND viewer, const char *bytes, size_t length) {
	std::unique_ptr<char[]> copy;
	ReplaceViewerText(viewer, length, [&](size_t &n) -> const char * {
		copy.reset(new (std::nothrow) char[FilteredCapacity(length)]);
		if (!copy)
			return nullptr;
		n = FilterViewerText(bytes, length, copy.get());
		return copy.get();
	});
}

void SetViewerTextInPlace(HWND viewer, char *bytes, size_t length, size_t capacity) {
	if (capacity < FilteredCapacity(length)) {
		SetViewerText(viewer, bytes, length);
		return;
	}
	// The filter only drops bytes, so each byte is written at or before where it was read.
	ReplaceViewerText(viewer, length, [&](size_t &n) -> const char * {
		n = FilterViewerText(bytes, length, bytes);
		return bytes;
	});
}

void UpdateLongestLine() {
	const int lines = static_cast<int>(Direct(viewer_protocol::PublishedStandard(VM_GETLINECOUNT)));
	int longest = 0;
	for (int line = 0; line <= lines; ++line)
		longest = std::max(longest, static_cast<int>(Direct(viewer_protocol::PublishedStandard(VM_LINELENGTH), line)));
	g_viewer->longestLine = longest;
	SendViewer(VM_SETSCROLLWIDTH, 8 * longest);
	UpdateHScrollBar();
}

void UpdateHScrollBar() {
	RECT rc{};
	::GetClientRect(g_viewer->viewer, &rc);
	const int columns = g_viewer->longestLine >= 1 ? (rc.right - rc.left) / 8 : 0;
	SendViewer(VM_SETHSCROLLBAR, columns < g_viewer->longestLine ? 1 : 0);
}

void CopyOnSelectFlash(int start, int end, int position) {
	const int lo = std::min(start, end), hi = std::max(start, end);
	const UINT select = end == static_cast<int>(SendViewer(VM_GETANCHOR)) ? VM_SETSELCARETANCHOR : VM_SETSEL;
	for (int pass = 0; pass < 2; ++pass) {
		FlashPause();
		SendViewer(select, lo, hi);
		RepaintViewer();
		FlashPause();
		SendViewer(select, position, position);
		RepaintViewer();
	}
}

void HandleViewerNotify(const NMHDR *header) {
	const SCNotification &n = *reinterpret_cast<const SCNotification *>(header);
	switch (header->code) {
	case VN_SAVEPOINTREACHED:
		SetDocumentModified(false);
		break;
	case VN_SAVEPOINTLEFT:
		SetDocumentModified(true);
		break;
	case VN_UPDATEUI:
		OnUpdateUi();
		break;
	case VN_HOTSPOTCLICK:
		if (g_Settings.EnableURLDetection)
			ActivateHotspot(static_cast<int>(n.position), (n.modifiers & SCMOD_CTRL) != 0);
		break;
	case VN_MOUSEBUTTONUP:
		OnMouseButtonUp(n);
		break;
	case VN_KEYUPNOSHIFT:
		OnKeyUpNoShift();
		break;
	}
}

void ViewerCopy() {
	SendViewer(VM_COPY);
}

void ViewerCopyAll() {
	SendViewer(VM_COPYRANGE, 0, SendViewer(VM_GETLENGTH));
}

void ViewerSelectAll() {
	const LRESULT first = SendViewer(VM_GETFIRSTVISIBLELINE);
	SendViewer(VM_SELECTALL);
	if (g_Settings.CopyOnSelect) {
		const LRESULT p = SendViewer(VM_GETCURRENTPOS);
		for (int pass = 0; pass < 2; ++pass) {
			FlashPause();
			SendViewer(VM_SELECTALL);
			if (pass == 1)
				SendViewer(VM_COPY);
			RepaintViewer();
			FlashPause();
			SendViewer(VM_SETSEL, p, p);
			RepaintViewer();
		}
	}
	SendViewer(VM_SETTOPLINE, first);
}

void ViewerSetWrap(bool on) {
	SendViewer(VM_SETWRAPMODE, on ? g_Settings.WrapMode : 0);
}

void ViewerSetBoxSelect(bool on) {
	SendViewer(VM_SETBOXSELECTMODE, on ? 1 : 0);
}
