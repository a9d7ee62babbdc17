// A file read into a new document of the component on a thread of its own, so that the
// window keeps painting while a long file loads, and the start-up file can load while
// the window is being made.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "viewer/ChunkedLoad.h"
#include "viewer/win32/Viewer.h"

// How a read ended; each failure has its own message.
enum class TReadResult { Shown, CannotRead, TooLarge };

class TBackgroundLoad {
public:
    // Starts reading path at once. haveComponent: whether there is a component to build
    // the document with (without one the load reads and checks the file only).
    TBackgroundLoad(const std::string& path, bool haveComponent);
    // Waits for the thread and lets go of a document nobody took.
    ~TBackgroundLoad();
    TBackgroundLoad(const TBackgroundLoad&) = delete;
    TBackgroundLoad& operator=(const TBackgroundLoad&) = delete;

    const std::string& Path() const { return path_; }
    // Waits until the file is read, letting the windows paint meanwhile; a long load
    // calls progress with its percentage a few times a second.
    void Wait(const std::function<void(int percent)>& progress);

    // After Wait: how it ended; when Shown, what the file decided and the document, with
    // one reference that TakeDocument hands over.
    TReadResult Result() const { return result_; }
    const TChunkedLoadPlan& Plan() const { return plan_; }
    int32_t LineEndMode() const { return lineEndMode_; }
    size_t Length() const { return length_; }
    size_t LongestLine() const { return longestLine_; }
    void* TakeDocument();

private:
    static DWORD WINAPI Run(void* self);
    void Read();

    std::string path_;
    bool haveComponent_;
    TLoadProgress progress_;
    HANDLE thread_ = nullptr;
    TReadResult result_ = TReadResult::TooLarge;
    TChunkedLoadPlan plan_;
    int32_t lineEndMode_ = 0;
    size_t length_ = 0, longestLine_ = 0;
    void* document_ = nullptr;
};

// The start-up file's load, begun before the window is made; OpenDocument takes it for
// the same path. DiscardPreload lets go of one that was not taken.
void PreloadDocument(const char* path, bool haveComponent);
std::unique_ptr<TBackgroundLoad> TakePreload(const std::string& path);
void DiscardPreload();
