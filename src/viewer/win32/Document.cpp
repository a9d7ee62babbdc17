// Opening documents: resolving the name, reading the file in pieces, detecting its
// encoding and handing the text to the viewer; a file that cannot be shown whole
// leaves the shown document as it is.
#include "viewer/win32/Document.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "common/FileLayer.h"
#include "common/PathOps.h"
#include "common/win32/GenHelperWin.h"
#include "common/win32/StartupTrace.h"
#include "language/TextIds.h"
#include "language/win32/LangWin32.h"
#include "shell/Shortcuts.h"
#include "shell/win32/Shell.h"
#include "viewer/ChunkedLoad.h"
#include "viewer/DocumentDecode.h"
#include "viewer/win32/BackgroundLoad.h"
#include "viewer/win32/DecodeWin32.h"
#include "viewer/win32/Viewer.h"
#include "viewer/win32/ViewerListener.h"

namespace {

// The owner's, bound by BindDocumentOwner.
CurrentDocumentState* g_document;
TCurrentFileINFO* g_fileInfo;

// OfferStartupResolution's name and answer, until the next open.
struct TStartupResolution {
    bool offered = false;
    std::string name;
    char resolved[kPathBufferSize] = {};
} g_startupResolution;

// Copies text into a path buffer; refuses (false) rather than cutting a path that does
// not fit, so a long name can never turn into another file's name.
bool CopyPath(char* out, const char* text) {
    const size_t n = std::strlen(text);
    if (n >= kPathBufferSize) return false;
    std::memcpy(out, text, n + 1);
    return true;
}

bool IsRelative(const char* path) { return ::PathIsRelativeA(path) != FALSE; }

// The shell's parser turns the name into an item and back, which gives the file
// system's own spelling of the path.
void NormaliseThroughShell(char* path) {
    wchar_t wide[kPathBufferSize];
    if (!::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, kPathBufferSize)) return;
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(::SHParseDisplayName(wide, nullptr, &item, 0, nullptr)) || !item) return;
    char parsed[MAX_PATH * 2] = {};
    if (::SHGetPathFromIDListA(item, parsed) && parsed[0]) CopyPath(path, parsed);
    ::CoTaskMemFree(item);
}

// Environment expansion, the search path, the shell's parser and shortcut targets.
// False when the name does not fit the path buffers at some step.
bool ResolveName(const char* name, char* out) {
    char work[kPathBufferSize];
    if (!CopyPath(work, name)) return false;
    char expanded[kPathBufferSize];
    const DWORD n = ::ExpandEnvironmentStringsA(work, expanded, kPathBufferSize);
    if (n > 0 && n <= kPathBufferSize) std::memcpy(work, expanded, n);

    char found[kPathBufferSize];
    char* filePart = nullptr;
    const DWORD f = work[0] ? ::SearchPathA(nullptr, work, nullptr, kPathBufferSize, found, &filePart) : 0;
    if (f > 0 && f < kPathBufferSize) {
        std::memcpy(work, found, f + 1);
    } else if (IsRelative(work)) {
        char current[kPathBufferSize];
        const DWORD c = ::GetCurrentDirectoryA(kPathBufferSize, current);
        if (c == 0 || c >= kPathBufferSize) return false;
        std::string joined = current;
        if (!joined.empty() && joined.back() != '\\') joined += '\\';
        joined += work;
        if (!CopyPath(work, joined.c_str())) return false;
    }
    NormaliseThroughShell(work);
    if (IsShortcutPath(work)) ResolveShortcutFile(work, work, kPathBufferSize);
    return CopyPath(out, work);
}

std::string DisplayNameOf(const char* path) {
    SHFILEINFOA info{};
    if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0])
        return info.szDisplayName;
    return FileNamePart(path);
}

void SetViewerCodePage(uint32_t codePage) { SendViewer(VM_SETCODEPAGE, codePage); }

// Reads the file and shows its text. Output: encoding and line-end mode. On any
// failure the viewer keeps what it shows. The file is read on a thread of its own (the
// start-up file's may be under way already) while the window paints.
TReadResult ReadDocumentFile(const char* path, int32_t& encoding, int32_t& lineEndMode, bool& fellBack) {
    fellBack = false;
    std::unique_ptr<TBackgroundLoad> load = TakePreload(path);
    const bool haveComponent = Viewer().viewer != nullptr;
    if (!load) load = std::make_unique<TBackgroundLoad>(path, haveComponent);
    load->Wait([](int percent) {
        if (TViewerListener* l = ViewerListener()) l->OnLoadProgress(percent);
    });
    if (load->Result() != TReadResult::Shown) return load->Result();
    // The code page with the new document, the line-end mode by the caller: both after
    // the swap, so that a failed load leaves the shown document's own.
    if (haveComponent &&
        !ShowNewDocument(load->TakeDocument(), load->Length(), load->LongestLine(), load->Plan().codePage))
        return TReadResult::TooLarge;
    encoding = load->Plan().encoding;
    lineEndMode = load->LineEndMode();
    fellBack = load->Plan().fellBackToAnsi;
    return TReadResult::Shown;
}

std::string FolderOf(const char* path) {
    std::string s = path;
    const size_t slash = s.find_last_of('\\');
    return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

}  // namespace

void SetDocumentModified(bool modified) {
    g_document->modified = modified;
    if (TViewerListener* l = ViewerListener()) l->OnModifiedChanged(modified);
}

void BindDocumentOwner(CurrentDocumentState& document, TCurrentFileINFO& fileInfo) {
    g_document = &document;
    g_fileInfo = &fileInfo;
}

CurrentDocumentState& DocumentState() { return *g_document; }

TCurrentFileINFO& CurrentFileInfo() { return *g_fileInfo; }

bool ResolveExistingFile(const char* name, char* resolved) {
    // Whether a plain full path names something that exists needs no shell: only a
    // shortcut's answer depends on its target, and only the resolved spelling needs the
    // shell's parser (which under Wine takes milliseconds a name).
    if (!resolved && std::strlen(name) < kPathBufferSize && !IsRelative(name) && !std::strchr(name, '%') &&
        !IsShortcutPath(name) && FileExists(name))
        return true;
    char path[kPathBufferSize];
    if (!ResolveName(name, path)) return false;
    if (resolved) std::memcpy(resolved, path, kPathBufferSize);
    return FileExists(path);
}

void OfferStartupResolution(const char* name, const char* resolved) {
    g_startupResolution.offered = name && resolved && resolved[0] && std::strlen(resolved) < kPathBufferSize;
    if (!g_startupResolution.offered) return;
    g_startupResolution.name = name;
    std::strcpy(g_startupResolution.resolved, resolved);
}

void ForgetStartupResolution() {
    g_startupResolution.offered = false;
    g_startupResolution.name.clear();
}

void RefreshDocumentTitle() {
    const bool changed = g_document->modified || g_document->encoding != g_document->encodingAtLoad;
    // The shell's name of the shown file was read when it was opened.
    const bool named = g_fileInfo && g_document->path[0] && std::strcmp(g_fileInfo->fullPath, g_document->path) == 0;
    if (TViewerListener* l = ViewerListener())
        l->OnTitleChanged(g_document->readOnly, changed, g_document->path, named ? g_fileInfo->displayName : "");
}

bool OpenEmptyDocument() {
    g_document->path[0] = '\0';
    SetViewerText(Viewer().viewer, nullptr, 0);
    if (TViewerListener* l = ViewerListener()) l->OnSchemeForDocument(true);
    SendViewer(VM_SETMARGINWIDTHN, 0, 0);
    g_document->modified = false;
    g_document->readOnly = false;
    g_document->lineEndMode = 0;
    SendViewer(VM_SETEOLMODE, 0);
    g_document->encoding = g_document->encodingAtLoad = 0;
    SetViewerCodePage(::GetACP());
    SetViewerText(Viewer().viewer, nullptr, 0);
    RefreshDocumentTitle();
    return true;
}

namespace {
// The window paints between the pieces of a long load; whatever a paint may start must
// not begin another load inside this one.
bool g_loading = false;
}  // namespace

bool OpenDocument(const char* name, bool skipExistenceCheck) {
    if (g_loading) return false;
    char chosen[kPathBufferSize] = {};
    if (!name || !name[0]) {
        const char* start =
                IsFolder(g_document->lastFolder) ? g_document->lastFolder : g_SettingsPlatform.ProgramFolder.c_str();
        TViewerListener* l = ViewerListener();
        if (!l || !l->OnOpenRequest(start, chosen)) return false;
        name = chosen;
    }
    char path[kPathBufferSize];
    const bool offered = g_startupResolution.offered && g_startupResolution.name == name;
    if (offered) std::memcpy(path, g_startupResolution.resolved, kPathBufferSize);
    ForgetStartupResolution();
    const bool resolved = offered || ResolveName(name, path);
    if (!resolved || (!skipExistenceCheck && !FileExists(path))) {
        ShowMessageBox(kMsgPlain, kTextNotFoundOrUnicode, FileNamePart(resolved ? path : name));
        return false;
    }

    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    const std::string display = DisplayNameOf(path);
    if (TViewerListener* l = ViewerListener()) l->OnOpening(display.c_str());
    StartupMark("load: name resolved");
    int32_t encoding = 0, lineEnd = 0;
    bool fellBack = false;
    g_loading = true;
    const TReadResult result = ReadDocumentFile(path, encoding, lineEnd, fellBack);
    g_loading = false;
    const bool ok = result == TReadResult::Shown;
    // A failed read leaves the shown document's flag alone: it still belongs to the
    // title of the document that stays.
    if (ok) {
        const DWORD attributes = ::GetFileAttributesA(path);
        g_document->readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));

    if (ok) {
        CopyPath(g_fileInfo->displayName, display.c_str());
        CopyPath(g_fileInfo->fullPath, path);
        CopyPath(g_document->lastFolder, FolderOf(path).c_str());
        if (TViewerListener* l = ViewerListener()) l->OnFileFactsDue();

        CopyPath(g_document->path, path);
        StartupMark("load: facts");
        if (TViewerListener* l = ViewerListener()) l->OnSchemeForDocument(false);
        StartupMark("load: scheme");
        SendViewer(VM_SETMARGINWIDTHN, 0, 0);
        g_document->encoding = encoding;
        g_document->encodingAtLoad = encoding;
        g_document->modified = false;
        g_document->lineEndMode = lineEnd;
        SendViewer(VM_SETEOLMODE, lineEnd);
        if (TViewerListener* l = ViewerListener()) l->OnFileShown(path);
        StartupMark("load: file shown");
        RefreshDocumentTitle();
    } else {
        // The title may show the progress of the failed load.
        RefreshDocumentTitle();
        ShowMessageBox(kMsgWarning, result == TReadResult::TooLarge ? kTextTooLargeForMemory : kTextOpenError, path);
    }
    if (TViewerListener* l = ViewerListener()) l->OnLayoutDue();
    return ok;
}

void ReloadDocument() {
    if (!g_document->path[0]) return;
    const LRESULT start = SendViewer(VM_GETSELECTIONSTART);
    const LRESULT end = SendViewer(VM_GETSELECTIONEND);
    const LRESULT firstLine = SendViewer(VM_GETFIRSTVISIBLELINE);
    const bool rectangular = SendViewer(VM_SELECTIONISRECTANGLE) != 0;
    char path[kPathBufferSize];
    std::memcpy(path, g_document->path, kPathBufferSize);
    if (!OpenDocument(path, true)) return;
    if (rectangular) SendViewer(VM_SETBOXSELECTENDX, Viewer().storedBoxEdge);
    if (start < end) {
        const LRESULT anchor = Viewer().storedAnchor;
        // Both forms take (s, e): the reversed ones put the caret at s, the others at e.
        if (!rectangular)
            SendViewer(end == anchor ? VM_SETSTREAMSELREVERSED : VM_SETSTREAMSEL, start, end);
        else
            SendViewer(end == anchor ? VM_SETSELCARETANCHOR : VM_SETSEL, start, end);
        ::UpdateWindow(Viewer().viewer);
    }
    SendViewer(VM_SETTOPLINE, firstLine);
}
