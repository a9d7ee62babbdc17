// What the viewer and the shown document tell their owner and ask of it. The owner binds
// itself as the listener before the viewer is created; lower layers never call up.
#pragma once

class TViewerListener {
public:
    // The document left (true) or reached (false) its save point.
    virtual void OnModifiedChanged(bool modified) = 0;
    // The title the document's state gives: read-only, changed, the shown path, and what the
    // shell called the file when it was opened (empty when no file is shown).
    virtual void OnTitleChanged(bool readOnly, bool changed, const char* path, const char* displayName) = 0;
    // No name was given: asks for a file starting in folder; chosen holds 520 bytes.
    // False when nothing was chosen.
    virtual bool OnOpenRequest(const char* folder, char* chosen) = 0;
    // The viewer's colours for a new document, the empty one or a file.
    virtual void OnSchemeForDocument(bool emptyDocument) = 0;
    // The viewer's colours again, after the copy flash of a selection.
    virtual void OnSchemeAgain() = 0;
    // A file is being read; displayName is what the shell calls it.
    virtual void OnOpening(const char* displayName) = 0;
    // A long load (more than 16 MB of text) is percent done, 0-100, reported as it
    // grows; the window's pending paints follow at once. Nothing may open another file
    // from here.
    virtual void OnLoadProgress(int percent) = 0;
    // A file is about to be shown: its facts and checksums are due.
    virtual void OnFileFactsDue() = 0;
    // A file is shown, at its resolved path.
    virtual void OnFileShown(const char* path) = 0;
    // The text or its size changed, so the frame's layout is due.
    virtual void OnLayoutDue() = 0;
    // The selection or the view changed (toolbar states follow it).
    virtual void OnViewChanged() = 0;

protected:
    ~TViewerListener() = default;
};

// The listener BindViewerOwner set (viewer/win32/Viewer.h), or nullptr.
TViewerListener* ViewerListener();
