// The file layer on Windows: the sharing rules are the share modes of CreateFile.
#include "common/FileLayer.h"

#include <windows.h>

namespace {

HANDLE Win(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// CreateFileA reports failure as INVALID_HANDLE_VALUE, not as null.
intptr_t FromWin(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(handle); }

}  // namespace

TFileHandle TFileHandle::OpenForReading(const std::string& path) {
    // Sharing write access lets a reader open the file while an update handle is held.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    return TFileHandle(FromWin(file));
}

TFileHandle TFileHandle::OpenForUpdate(const std::string& path, bool create) {
    // Write access is not shared, so a second opening for update fails while the first is held.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return TFileHandle(FromWin(file));
}

bool TFileHandle::ReadAll(std::string& bytes) {
    bytes.clear();
    // Goes back to the start, so the whole content is read wherever the last operation ended.
    if (!IsOpen() || SetFilePointer(Win(handle_), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        // A failure midway returns false with the chunks read so far still in bytes.
        if (!ReadFile(Win(handle_), chunk, sizeof chunk, &got, nullptr)) return false;
        if (got == 0) return true;
        bytes.append(chunk, got);
    }
}

bool TFileHandle::Rewrite(const std::string& bytes) {
    if (!IsOpen() || SetFilePointer(Win(handle_), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        DWORD part = static_cast<DWORD>(bytes.size() - done);
        // One call may write only a part, so the loop continues from done. Zero bytes written
        // counts as failure, since it would otherwise repeat forever.
        if (!WriteFile(Win(handle_), bytes.data() + done, part, &written, nullptr) || written == 0) return false;
        done += written;
    }
    // Cuts off the rest of longer old content: writing 60 bytes over 100 leaves 60.
    return SetEndOfFile(Win(handle_)) != FALSE;
}

void TFileHandle::Close() {
    if (IsOpen()) CloseHandle(Win(handle_));
    handle_ = kNone;
}

bool FileExists(const std::string& path) {
    return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SleepMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
