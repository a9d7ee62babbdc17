// The viewer: the editing component's window that shows the document read-only.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>

#include "component/ViewerProtocol.h"
#include "viewer/ViewerFilter.h"
#include "viewer/win32/ViewerListener.h"

namespace Scintilla {
class ILoader;
}
class TScratchEditor;

struct TViewerState {
    HWND viewer = nullptr;
    int longestLine = 0;    // columns with line end (bytes; in UTF-8 text, see Utf8Columns)
    int storedAnchor = 0;   // anchor at the last mouse release
    int storedBoxEdge = 0;  // box far edge at the last mouse release (copy-on-select off)
};

// The state lives with the viewer's owner, which binds it and its listener before
// the viewer is created.
void BindViewerOwner(TViewerState& state, TViewerListener* listener);
TViewerState& Viewer();
LRESULT SendViewer(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

HWND CreateViewer(HWND parent);
// The settings of the main window's creation: wrap, tabs, margins, whitespace.
void ApplyViewerCreationSettings();
void SetViewerText(HWND viewer, const char* bytes, size_t length);
// Loads of more text than this report their progress in the status bar.
constexpr size_t kLoadProgressFromBytes = 16u << 20;
// Documents up to this length have the rest of their text styled while the program
// waits, after what is shown. Longer ones are styled only as far as they have been shown:
// their styles take a byte for every byte of text, memory the system gives only as it is
// written, and a jump to the end styles the text up to it then (50 MB: about 0.3 s).
constexpr size_t kIdleStyledUpToBytes = 16u << 20;

// How far a load has come, for the thread that waits for it.
struct TLoadProgress {
    std::atomic<size_t> reserved{0};
    std::atomic<size_t> taken{0};
};

// A file's filtered text as a new document of the component, built piece by piece (the
// sink of a chunked load) in a hidden editor of the viewer's class made on the calling
// thread, beside the shown document, which stays as it is. Finish hands over the
// document once the component holds all of it; a builder that goes without Finish lets
// go of what it built. Without the component (it could not be mapped) the builder takes
// every piece and builds nothing, as the viewer's other messages do nothing then.
class TViewerDocumentBuilder final : public TViewerTextSink {
public:
    TViewerDocumentBuilder(bool haveComponent, TLoadProgress* progress);
    ~TViewerDocumentBuilder() override;
    TViewerDocumentBuilder(const TViewerDocumentBuilder&) = delete;
    TViewerDocumentBuilder& operator=(const TViewerDocumentBuilder&) = delete;

    // Makes the component's loader with room for bytes; false when it cannot be had.
    bool Reserve(uint64_t bytes) override;
    bool AddData(const char* data, size_t length) override;
    // The document, checked whole in the hidden editor, with one reference for the
    // caller; nullptr when the component did not take it whole, or there is none.
    void* Finish();
    size_t Length() const { return taken_; }

private:
    bool haveComponent_;
    TLoadProgress* progress_;
    std::unique_ptr<TScratchEditor> scratch_;
    Scintilla::ILoader* loader_ = nullptr;
    size_t taken_ = 0;
};

// Makes document, whose one reference the caller gives up either way, the viewer's
// document with length bytes, shown with codePage, when the viewer can lay it out;
// otherwise (false) the viewer shows its previous document as it was. The lexer belongs
// to the document: the caller applies the scheme afterwards.
bool ShowNewDocument(void* document, size_t length, size_t longestLine, uint32_t codePage);
// Gives up the reference to a new document that is not to be shown.
void ReleaseNewDocument(void* document);
// Lets the windows paint what they owe while a load goes on; input and commands wait.
void PaintWhileLoading();

// The scroll width and the horizontal scroll bar from the shown document's longest line:
// measured over the viewer's lines, or known from the text as it was loaded.
void UpdateLongestLine();
void SetLongestLine(size_t columns);
void UpdateHScrollBar();
void CopyOnSelectFlash(int start, int end, int position);

// Called by the main window for WM_NOTIFY from the viewer.
void HandleViewerNotify(const NMHDR* header);

void ViewerCopy();
void ViewerCopyAll();
void ViewerSelectAll();
void ViewerSetWrap(bool on);
void ViewerSetBoxSelect(bool on);
