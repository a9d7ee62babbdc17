// The rules of handing a file from a second start to the running window, and of files
// dropped on the window: which window takes it, how the sender makes its path absolute,
// and what the receiver accepts from the block it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The copy-data identifier of a handed-over path.
constexpr uint32_t kHandOverDataId = 56944;  // 0xDE70
// The sender's block: the start-up file buffer, the path zero-padded to its end.
constexpr size_t kHandOverBlockSize = 522;
// What the receiver's path buffers hold: at most 519 characters and the zero.
constexpr size_t kReceivedPathBufferSize = 520;

// A top-level window as the instance search sees it.
struct TTopWindow {
    uintptr_t handle = 0;
    std::string className;
    bool enabled = true;
};

// Among windows in their order: the first enabled one of class "QUARTZLOOM" (any case),
// else the last disabled one; 0 when there is none. excluded (when not 0) is skipped.
uintptr_t FindRunningInstance(const std::vector<TTopWindow>& windows, uintptr_t excluded = 0);

// What the sender asks of its platform to make a name absolute.
struct THandOverPathPlatform {
    std::function<std::string(const std::string&)> expandEnvironment;
    // The full path found along the search path, empty when not found.
    std::function<std::string(const std::string&)> searchPath;
    std::function<std::string()> currentFolder;
};

// Environment references expanded; the search path's full path when it finds the name;
// otherwise a relative name gets the current folder in front.
std::string MakeHandOverPath(const std::string& name, const THandOverPathPlatform& platform);

// "C:\x", "\\server\x" and "\x" are not relative; "x", "..\x" and "C:x" are.
bool IsRelativePath(const std::string& path);

// The block the sender sends: path, then zeros up to at least kHandOverBlockSize bytes.
// Empty when the path does not fit (the receiver could not hold it anyway).
std::vector<char> ComposeHandOverBlock(const std::string& path);

enum class THandOverVerdict {
    Open,     // path holds the file to open
    OtherId,  // not ours: ignored, answered all the same
    NoPath,   // no bytes, or no terminating zero inside the block
    TooLong,  // the name does not fit the path buffers
};

// Reads at most size bytes of data, never past them, and never more than the path
// buffers hold: the path up to its zero.
THandOverVerdict ParseHandOverBlock(uint32_t dataId, const void* data, size_t size, std::string& path);

// Dropped files: the first name is opened; several give the one-file text first; a name
// that would not fit the path buffers is refused instead of cut.
struct TDropDecision {
    bool warnSeveral = false;    // text 10023
    bool refuseTooLong = false;  // text 10025 with the name's last part
    bool open = false;
};
TDropDecision DecideDrop(size_t fileCount, const std::string& firstName);
