// Driving the viewer window: creation, putting text in, scroll width, copying and the
// viewer's notifications.
#include "viewer/win32/Viewer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include "common/win32/StartupTrace.h"
#include "settings/Settings.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/DecodeWin32.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/Links.h"
#include "viewer/win32/ViewerListener.h"

#include "ILoader.h"
#include "Scintilla.h"

namespace {

// The owner's, bound by BindViewerOwner.
TViewerState* g_viewer;
TViewerListener* g_listener;

// The component's direct entry for queries made once per line: a window message per
// line costs tens of microseconds under some platforms, which adds up to seconds for
// a file of a million lines.
using TDirectFunction = LRESULT(__cdecl*)(void*, unsigned, WPARAM, LPARAM);
TDirectFunction g_direct;
void* g_directPointer;

LRESULT Direct(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return g_direct ? g_direct(g_directPointer, msg, wParam, lParam) : 0;
}

// A short pause that lets a user see a selection flash; tied to the clock, not to the
// processor's speed.
void FlashPause() { ::Sleep(60); }

void RepaintViewer() {
    ::UpdateWindow(g_viewer->viewer);
    ::RedrawWindow(g_viewer->viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

int SelectionStart() { return static_cast<int>(SendViewer(VM_GETSELECTIONSTART)); }
int SelectionEnd() { return static_cast<int>(SendViewer(VM_GETSELECTIONEND)); }

void OnUpdateUi() {
    const TSettings& s = g_Settings;
    if (s.EnableURLDetection && !s.DirectScrolling) {
        const int pos = static_cast<int>(SendViewer(VM_GETCURRENTPOS));
        const int style = static_cast<int>(SendViewer(VM_GETSTYLEAT, pos));
        SendViewer(VM_SETCARETWIDTH, (style == 1 || style == 2) ? 0 : 1);
    }
    SendViewer(VM_SETBOXSELECTMODE, s.BoxSelection ? 1 : 0);
    if (g_listener) g_listener->OnViewChanged();
}

void OnMouseButtonUp(const SCNotification& n) {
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
    if (!g_Settings.CopyOnSelect) return;
    const int p = static_cast<int>(SendViewer(VM_GETCURRENTPOS));
    const int s = SelectionStart(), e = SelectionEnd();
    if (e - s >= 1) {
        SendViewer(VM_COPY);
        CopyOnSelectFlash(s, e, p);
        if (g_listener) g_listener->OnSchemeAgain();
    }
}

}  // namespace

void BindViewerOwner(TViewerState& state, TViewerListener* listener) {
    g_viewer = &state;
    g_listener = listener;
}

TViewerListener* ViewerListener() { return g_listener; }

TViewerState& Viewer() { return *g_viewer; }

LRESULT SendViewer(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(g_viewer->viewer, msg, wParam, lParam);
}

HWND CreateViewer(HWND parent) {
    g_viewer->viewer =
            ::CreateWindowExA(WS_EX_CLIENTEDGE, kViewerClassName, "",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                              400, 260, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewerControlId)),
                              reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
    SendViewer(VM_SETCODEPAGE, ::GetACP());
    SendViewer(VM_SETEOLMODE, 0);
    SendViewer(VM_SETMODEVENTMASK, 3);
    SendViewer(VM_USEPOPUP, 0);
    g_direct = reinterpret_cast<TDirectFunction>(SendViewer(VM_GETDIRECTFUNCTION));
    g_directPointer = reinterpret_cast<void*>(SendViewer(VM_GETDIRECTPOINTER));
    return g_viewer->viewer;
}

void ApplyViewerCreationSettings() {
    const TSettings& s = g_Settings;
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

void ChooseIdleStyling(HWND viewer, size_t length) {
    ::SendMessageA(viewer, VM_SETIDLESTYLING,
                   length > kIdleStyledUpToBytes ? SC_IDLESTYLING_NONE : SC_IDLESTYLING_AFTERVISIBLE, 0);
}

// Puts text into the viewer in place of its document's; filter(out) writes the filtered bytes.
template <typename Filter>
void ReplaceViewerText(HWND viewer, size_t length, Filter filter) {
    auto send = [viewer](UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageA(viewer, msg, w, l); };
    if (send(VM_GETREADONLY)) send(VM_SETREADONLY, 0);
    send(VM_CANCEL);
    send(VM_SETUNDOCOLLECTION, 0);
    send(VM_CLEARALL);
    send(VM_MARKERDELETEALL, static_cast<WPARAM>(-1));
    size_t n = 0;
    if (length > 0) {
        if (const char* filtered = filter(n)) send(VM_ADDTEXT, n, reinterpret_cast<LPARAM>(filtered));
    }
    ChooseIdleStyling(viewer, n);
    send(VM_SETSAVEPOINT);
    send(VM_GOTOPOS, 0);
    send(VM_CHOOSECARETX);
    send(VM_SETMARGINLEFT, 0, 5);
    send(VM_SETREADONLY, 1);
    if (viewer == g_viewer->viewer) UpdateLongestLine();
}

}  // namespace

void SetViewerText(HWND viewer, const char* bytes, size_t length) {
    std::unique_ptr<char[]> copy;
    ReplaceViewerText(viewer, length, [&](size_t& n) -> const char* {
        copy.reset(new (std::nothrow) char[FilteredCapacity(length)]);
        if (!copy) return nullptr;
        n = FilterViewerText(bytes, length, copy.get());
        return copy.get();
    });
}

namespace {

LRESULT Send(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(window, msg, wParam, lParam);
}

}  // namespace

// A hidden editor of the viewer's class, where the new document is made and checked
// before the viewer sees it: a message-only window, so that the thread that makes it
// needs nothing of the display (under Wine a first hidden pop-up on a thread took
// 58 ms). Sent to the viewer itself, SCI_CREATELOADER would also reset the viewer's
// record of its shown lines, so that the document kept after a failure would be drawn
// as one line.
class TScratchEditor {
public:
    TScratchEditor()
        : window_(::CreateWindowExA(0, kViewerClassName, "", WS_CHILD, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr)) {}
    ~TScratchEditor() {
        if (window_) ::DestroyWindow(window_);
    }
    TScratchEditor(const TScratchEditor&) = delete;
    TScratchEditor& operator=(const TScratchEditor&) = delete;
    HWND Window() const { return window_; }

private:
    HWND window_;
};

namespace {

// Whether the editor holds the text whole: no failure reported, every byte there, and
// a record of lines that reaches the end of the text and is laid out to its last line.
// (The line count itself is only bounded: counting the text's line ends again would
// cost a pass over it.)
bool HoldsWhole(HWND editor, size_t length) {
    if (Send(editor, VM_GETSTATUS) != 0) return false;
    if (static_cast<size_t>(Send(editor, VM_GETLENGTH)) != length) return false;
    const LRESULT lines = Send(editor, VM_GETLINECOUNT);
    if (lines < 1 || static_cast<size_t>(lines) > length + 1) return false;
    const WPARAM last = static_cast<WPARAM>(lines - 1);
    if (static_cast<size_t>(Send(editor, VM_GETLINEENDPOSITION, last)) != length) return false;
    return Send(editor, VM_VISIBLEFROMDOCLINE, last) >= static_cast<LRESULT>(last);
}

// What the viewer shows of its document, to be given back when a new document did
// not take.
struct TViewState {
    LRESULT firstLine = 0, xOffset = 0;
    bool rectangular = false;
    LRESULT anchor = 0, caret = 0, anchorSpace = 0, caretSpace = 0;

    void Read(HWND viewer) {
        firstLine = Send(viewer, VM_GETFIRSTVISIBLELINE);
        xOffset = Send(viewer, VM_GETXOFFSET);
        rectangular = Send(viewer, VM_SELECTIONISRECTANGLE) != 0;
        if (rectangular) {
            anchor = Send(viewer, VM_GETRECTANGULARSELECTIONANCHOR);
            caret = Send(viewer, VM_GETRECTANGULARSELECTIONCARET);
            anchorSpace = Send(viewer, VM_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE);
            caretSpace = Send(viewer, VM_GETRECTANGULARSELECTIONCARETVIRTUALSPACE);
        } else {
            anchor = Send(viewer, VM_GETANCHOR);
            caret = Send(viewer, VM_GETCURRENTPOS);
        }
    }

    void Restore(HWND viewer) const {
        if (rectangular) {
            Send(viewer, VM_SETRECTANGULARSELECTIONANCHOR, anchor);
            Send(viewer, VM_SETRECTANGULARSELECTIONCARET, caret);
            Send(viewer, VM_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, anchorSpace);
            Send(viewer, VM_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, caretSpace);
        } else {
            Send(viewer, VM_SETSELECTION, caret, anchor);
        }
        Send(viewer, VM_SETFIRSTVISIBLELINE, firstLine);
        Send(viewer, VM_SETXOFFSET, xOffset);
    }
};

// Makes document, which the caller holds a reference to, the viewer's document with
// length bytes, when the viewer can lay it out; otherwise the viewer shows its previous
// document as it was. The caller's reference is given up either way.
bool SwapInDocument(HWND viewer, void* document, size_t length, size_t longestLine, uint32_t codePage) {
    StartupMark("load: document ready");
    // The tab settings belong to the document; the new one takes the viewer's.
    const LRESULT tabWidth = Send(viewer, VM_GETTABWIDTH);
    const LRESULT useTabs = Send(viewer, VM_GETUSETABS);
    const LRESULT indent = Send(viewer, VM_GETINDENT);
    TViewState shown;
    shown.Read(viewer);
    void* previous = reinterpret_cast<void*>(Send(viewer, VM_GETDOCPOINTER));
    Send(viewer, VM_ADDREFDOCUMENT, 0, reinterpret_cast<LPARAM>(previous));
    Send(viewer, VM_SETSTATUS, SC_STATUS_OK);
    Win32LoadPlatform().AttachDocument(viewer, document);
    Send(viewer, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(document));
    if (!HoldsWhole(viewer, length)) {
        // Laying out the new document failed in the viewer: the shown one comes back as
        // it was, and the new one goes with the viewer's hold on it.
        Win32LoadPlatform().AttachDocument(viewer, previous);
        Send(viewer, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(previous));
        Send(viewer, VM_SETSTATUS, SC_STATUS_OK);
        shown.Restore(viewer);
        return false;
    }
    Send(viewer, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(previous));

    Send(viewer, VM_SETCODEPAGE, codePage);
    Send(viewer, VM_SETTABWIDTH, static_cast<WPARAM>(tabWidth));
    Send(viewer, VM_SETUSETABS, static_cast<WPARAM>(useTabs));
    Send(viewer, VM_SETINDENT, static_cast<WPARAM>(indent));
    Send(viewer, VM_CANCEL);
    Send(viewer, VM_SETSAVEPOINT);
    Send(viewer, VM_GOTOPOS, 0);
    Send(viewer, VM_CHOOSECARETX);
    Send(viewer, VM_SETMARGINLEFT, 0, 5);
    Send(viewer, VM_SETREADONLY, 1);
    ChooseIdleStyling(viewer, length);
    StartupMark("load: viewer set");
    SetLongestLine(longestLine);
    StartupMark("load: scroll bars");
    return true;
}

}  // namespace

TViewerDocumentBuilder::TViewerDocumentBuilder(bool haveComponent, TLoadProgress* progress)
    : haveComponent_(haveComponent), progress_(progress) {
    if (haveComponent_) scratch_ = std::make_unique<TScratchEditor>();
}

TViewerDocumentBuilder::~TViewerDocumentBuilder() {
    if (loader_) loader_->Release();
}

bool TViewerDocumentBuilder::Reserve(uint64_t bytes) {
    if (!haveComponent_) return true;
    // The component's positions are signed 32-bit numbers.
    if (bytes >= static_cast<uint64_t>(PTRDIFF_MAX) || loader_ || !scratch_->Window()) return false;
    // One byte more than the text can take: the lexer asks for the text in one piece, and
    // the component puts a zero after it. Without room for that zero, the first styling
    // would move the whole text into a new block a third larger (for 50 MB, 69 MB more at
    // the peak and the copy on the window's thread).
    loader_ = Win32LoadPlatform().CreateDocumentLoader(scratch_->Window(), static_cast<size_t>(bytes) + 1);
    if (progress_) progress_->reserved = static_cast<size_t>(bytes);
    StartupMark("load: reserved");
    return loader_ != nullptr;
}

bool TViewerDocumentBuilder::AddData(const char* data, size_t length) {
    if (!haveComponent_) return true;
    if (!loader_ || length > static_cast<size_t>(PTRDIFF_MAX) - taken_) return false;
    if (loader_->AddData(data, static_cast<Sci_Position>(length)) != SC_STATUS_OK) return false;
    taken_ += length;
    if (progress_) progress_->taken = taken_;
    return true;
}

void* TViewerDocumentBuilder::Finish() {
    if (!haveComponent_ || !loader_) return nullptr;
    HWND scratch = scratch_->Window();
    void* document = loader_->ConvertToDocument();
    loader_ = nullptr;
    // Checked in the hidden editor first, so that a document the component left short
    // never reaches the viewer.
    Send(scratch, VM_SETSTATUS, SC_STATUS_OK);
    Win32LoadPlatform().AttachDocument(scratch, document);
    const bool whole = HoldsWhole(scratch, taken_);
    // The hidden editor lets go of it, so that the caller holds it alone from here on.
    Send(scratch, VM_SETDOCPOINTER, 0, 0);
    if (!whole) {
        Send(scratch, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(document));
        return nullptr;
    }
    return document;
}

bool ShowNewDocument(void* document, size_t length, size_t longestLine, uint32_t codePage) {
    return SwapInDocument(g_viewer->viewer, document, length, longestLine, codePage);
}

void ReleaseNewDocument(void* document) {
    if (document && g_viewer && g_viewer->viewer)
        Send(g_viewer->viewer, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(document));
}

// Input and commands wait for the message loop, so nothing reaches the loader again.
// Bounded, in case a window leaves its area invalid.
void PaintWhileLoading() {
    // What is owed, for a moment at most: a window made invalid again and again while the
    // file loads would otherwise keep this thread painting and its progress unreported.
    constexpr DWORD kMostMs = 50;
    const DWORD started = ::GetTickCount();
    MSG msg;
    for (int i = 0;
         i < 64 && ::GetTickCount() - started < kMostMs && ::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++i)
        ::DispatchMessageA(&msg);
}

void UpdateLongestLine() {
    const int lines = static_cast<int>(Direct(viewer_protocol::PublishedStandard(VM_GETLINECOUNT)));
    int longest = 0;
    for (int line = 0; line <= lines; ++line)
        longest = std::max(longest, static_cast<int>(Direct(viewer_protocol::PublishedStandard(VM_LINELENGTH), line)));
    SetLongestLine(static_cast<size_t>(longest));
}

void SetLongestLine(size_t columns) {
    // The scroll width is 8 pixels a column, in the component's int.
    const int longest = static_cast<int>(std::min<size_t>(columns, INT_MAX / 8));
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

void HandleViewerNotify(const NMHDR* header) {
    const SCNotification& n = *reinterpret_cast<const SCNotification*>(header);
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

void ViewerCopy() { SendViewer(VM_COPY); }

void ViewerCopyAll() { SendViewer(VM_COPYRANGE, 0, SendViewer(VM_GETLENGTH)); }

void ViewerSelectAll() {
    const LRESULT first = SendViewer(VM_GETFIRSTVISIBLELINE);
    SendViewer(VM_SELECTALL);
    if (g_Settings.CopyOnSelect) {
        const LRESULT p = SendViewer(VM_GETCURRENTPOS);
        for (int pass = 0; pass < 2; ++pass) {
            FlashPause();
            SendViewer(VM_SELECTALL);
            if (pass == 1) SendViewer(VM_COPY);
            RepaintViewer();
            FlashPause();
            SendViewer(VM_SETSEL, p, p);
            RepaintViewer();
        }
    }
    SendViewer(VM_SETTOPLINE, first);
}

void ViewerSetWrap(bool on) { SendViewer(VM_SETWRAPMODE, on ? g_Settings.WrapMode : 0); }

void ViewerSetBoxSelect(bool on) { SendViewer(VM_SETBOXSELECTMODE, on ? 1 : 0); }
