// Block reads on Windows; the sharing rules are CreateFile's share modes.
#include "common/FileReader.h"

#include <windows.h>

bool TFileReader::Open(const std::string& path, TReadSharing sharing) {
    Close();
    const DWORD share = sharing == TReadSharing::ReadWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<intptr_t>(file);
    return true;
}

int64_t TFileReader::Read(void* buffer, size_t size) {
    if (!IsOpen()) return -1;
    // One ReadFile takes at most a DWORD's worth; a short count is not the end.
    const DWORD want = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, nullptr)) return -1;
    return got;
}

void TFileReader::Close() {
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}
