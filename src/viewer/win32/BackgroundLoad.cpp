#include "viewer/win32/BackgroundLoad.h"

#include <objbase.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "common/win32/StartupTrace.h"
#include "viewer/win32/DecodeWin32.h"

namespace {

// The file is read in pieces of this size, each filtered (and converted) on its way
// into the component, so that it is never held whole beside the component's copy.
constexpr size_t kLoadChunkSize = 256u << 10;

// Progress is reported at most once in this many ms: each report paints the status bar.
constexpr DWORD kProgressInterval = 100;

std::unique_ptr<TBackgroundLoad> g_preload;

}  // namespace

TBackgroundLoad::TBackgroundLoad(const std::string& path, bool haveComponent)
    : path_(path), haveComponent_(haveComponent) {
    thread_ = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    // Without a thread the file is read here and now.
    if (!thread_) Read();
}

TBackgroundLoad::~TBackgroundLoad() {
    if (thread_) {
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
    }
    ReleaseNewDocument(document_);
}

DWORD WINAPI TBackgroundLoad::Run(void* self) {
    // The hidden editor would set up OLE's single-threaded apartment on this thread for
    // dragging and dropping, which it never does; a multithreaded one costs nothing here.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    static_cast<TBackgroundLoad*>(self)->Read();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}

void TBackgroundLoad::Read() {
    try {
        // The hidden editor where the document is made belongs to this thread.
        StartupMark("load: thread");
        TViewerDocumentBuilder builder(haveComponent_, &progress_);
        StartupMark("load: hidden editor");
        TChunkedLoadFailure failure = TChunkedLoadFailure::None;
        int32_t mode = kLineEndCrLf;
        TLongestLineScan lines;
        if (!LoadFileChunked(path_.c_str(), builder, kLoadChunkSize, &plan_, &mode, &failure, &lines)) {
            const bool unreadable =
                    failure == TChunkedLoadFailure::CannotOpen || failure == TChunkedLoadFailure::CannotRead;
            result_ = unreadable ? TReadResult::CannotRead : TReadResult::TooLarge;
            return;
        }
        StartupMark("load: text fed");
        document_ = builder.Finish();
        if (haveComponent_ && !document_) {
            result_ = TReadResult::TooLarge;
            return;
        }
        lineEndMode_ = mode;
        length_ = builder.Length();
        longestLine_ = lines.Longest();
        result_ = TReadResult::Shown;
    } catch (const std::bad_alloc&) {
        // A piece's buffers could not be had; the builder has let go of its document.
        result_ = TReadResult::TooLarge;
    } catch (const std::length_error&) {
        result_ = TReadResult::TooLarge;
    } catch (...) {
        // Nothing may leave the thread; whatever else stopped the read, it is not shown.
        result_ = TReadResult::CannotRead;
    }
}

void TBackgroundLoad::Wait(const std::function<void(int percent)>& progress) {
    int reported = -1;
    DWORD reportedAt = 0;
    while (thread_) {
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &thread_, FALSE, kProgressInterval, QS_PAINT);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) {
            ::WaitForSingleObject(thread_, INFINITE);
            ::CloseHandle(thread_);
            thread_ = nullptr;
            break;
        }
        const size_t reserved = progress_.reserved, taken = progress_.taken;
        const DWORD now = ::GetTickCount();
        if (progress && reserved > kLoadProgressFromBytes && (reported < 0 || now - reportedAt >= kProgressInterval)) {
            const int percent = static_cast<int>(std::min<uint64_t>(100, uint64_t(taken) * 100 / reserved));
            if (percent != reported) {
                reported = percent;
                reportedAt = now;
                progress(percent);
            }
        }
        PaintWhileLoading();
    }
}

void* TBackgroundLoad::TakeDocument() {
    void* document = document_;
    document_ = nullptr;
    return document;
}

void PreloadDocument(const char* path, bool haveComponent) {
    if (!path || !path[0] || g_preload) return;
    g_preload = std::make_unique<TBackgroundLoad>(path, haveComponent);
}

std::unique_ptr<TBackgroundLoad> TakePreload(const std::string& path) {
    if (!g_preload) return nullptr;
    if (::lstrcmpiA(g_preload->Path().c_str(), path.c_str()) == 0) return std::move(g_preload);
    g_preload.reset();
    return nullptr;
}

void DiscardPreload() { g_preload.reset(); }
