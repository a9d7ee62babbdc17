// The viewer: the editing component's window that shows the document read-only.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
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
    int longestLine = 0;    // bytes with line end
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
// A file's filtered text as a new document of the component, built piece by piece
// (the sink of a chunked load) beside the shown one, in a hidden editor of the
// viewer's class. Commit makes it the viewer's document, shown with codePage, only when
// the component holds all of it; otherwise, and whenever the builder goes without a
// Commit, the viewer shows what it showed. The lexer belongs to the document: the
// caller applies the scheme afterwards.
// Loads of more text than this report their progress in the status bar.
constexpr size_t kLoadProgressFromBytes = 16u << 20;

class TViewerDocumentBuilder final : public TViewerTextSink {
public:
    TViewerDocumentBuilder();
    ~TViewerDocumentBuilder() override;
    TViewerDocumentBuilder(const TViewerDocumentBuilder&) = delete;
    TViewerDocumentBuilder& operator=(const TViewerDocumentBuilder&) = delete;

    // Makes the component's loader with room for bytes; false when it cannot be had.
    bool Reserve(uint64_t bytes) override;
    bool AddData(const char* data, size_t length) override;
    bool Commit(uint32_t codePage);

private:
    HWND viewer_;
    std::unique_ptr<TScratchEditor> scratch_;
    Scintilla::ILoader* loader_ = nullptr;
    size_t taken_ = 0;
    size_t reserved_ = 0;
    int reportedPercent_ = -1;
    DWORD reportedAt_ = 0;
    TLongestLineScan lines_;  // of the bytes taken, for the scroll width
};

// The scroll width and the horizontal scroll bar from the shown document's longest line:
// measured over the viewer's lines, or known from the text as it was loaded.
void UpdateLongestLine();
void SetLongestLine(size_t bytes);
void UpdateHScrollBar();
void CopyOnSelectFlash(int start, int end, int position);

// Called by the main window for WM_NOTIFY from the viewer.
void HandleViewerNotify(const NMHDR* header);

void ViewerCopy();
void ViewerCopyAll();
void ViewerSelectAll();
void ViewerSetWrap(bool on);
void ViewerSetBoxSelect(bool on);
