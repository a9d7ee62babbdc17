/*
 * Carries a file name from a second start to a running window. The sender picks the window with
 * FindRunningInstance, makes the name absolute with MakeHandOverPath and packs it with
 * ComposeHandOverBlock; ParseHandOverBlock unpacks it on the other side. DecideDrop applies the
 * same length limit to dropped files.
 */
#include "app/HandOverRules.h"

#include <cctype>
#include <cstring>

namespace {

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        // The casts matter because tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

uintptr_t FindRunningInstance(const std::vector<TTopWindow>& windows, uintptr_t excluded) {
    uintptr_t match = 0;
    for (const TTopWindow& w : windows) {
        // The platform reads class names into 64 bytes.
        if (w.className.size() > 63 || !EqualsIgnoringCase(w.className, "QUARTZLOOM")) continue;
        if (excluded != 0 && w.handle == excluded) continue;
        // Each disabled match replaces the previous one and an enabled match ends the loop, so
        // handles 5 (disabled), 7 (enabled), 9 (disabled) give 7.
        match = w.handle;
        if (w.enabled) break;
    }
    return match;
}

bool IsRelativePath(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '\\' || path[0] == '/') return false;
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/'))
        return false;
    return true;
}

std::string MakeHandOverPath(const std::string& name, const THandOverPathPlatform& platform) {
    std::string path = platform.expandEnvironment ? platform.expandEnvironment(name) : name;
    const std::string found = platform.searchPath ? platform.searchPath(path) : std::string();
    if (!found.empty()) return found;
    if (IsRelativePath(path) && platform.currentFolder) {
        std::string folder = platform.currentFolder();
        // A drive root such as "C:\" already ends in a backslash and must not get a second.
        if (!folder.empty() && folder.back() != '\\') folder += '\\';
        path = folder + path;
    }
    return path;
}

std::vector<char> ComposeHandOverBlock(const std::string& path) {
    // A zero inside the path would make the receiver stop early and open another name.
    if (path.size() >= kReceivedPathBufferSize || path.find('\0') != std::string::npos) return {};
    std::vector<char> block(kHandOverBlockSize, '\0');
    std::memcpy(block.data(), path.data(), path.size());
    return block;
}

THandOverVerdict ParseHandOverBlock(uint32_t dataId, const void* data, size_t size, std::string& path) {
    // Cleared first, so path stays empty for every verdict except Open.
    path.clear();
    if (dataId != kHandOverDataId) return THandOverVerdict::OtherId;
    if (!data || size == 0) return THandOverVerdict::NoPath;
    const char* bytes = static_cast<const char*>(data);
    // Look for the zero only where a path that fits could end: a huge block costs nothing.
    const size_t scan = size < kReceivedPathBufferSize ? size : kReceivedPathBufferSize;
    const void* zero = std::memchr(bytes, '\0', scan);
    // Without a zero, 522 bytes give TooLong, while 100 bytes give NoPath.
    if (!zero) return scan == kReceivedPathBufferSize ? THandOverVerdict::TooLong : THandOverVerdict::NoPath;
    path.assign(bytes, static_cast<const char*>(zero));
    return path.empty() ? THandOverVerdict::NoPath : THandOverVerdict::Open;
}

TDropDecision DecideDrop(size_t fileCount, const std::string& firstName) {
    TDropDecision d;
    if (fileCount == 0) return d;
    // Set before the name is examined, so several files still warn when the first name is empty or
    // too long.
    d.warnSeveral = fileCount > 1;
    if (firstName.empty()) return d;
    if (firstName.size() >= kReceivedPathBufferSize) {
        d.refuseTooLong = true;
        return d;
    }
    d.open = true;
    return d;
}
