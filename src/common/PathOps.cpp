/*
 * Rewrites paths in fixed-size buffers. Each in-place operation calls through the shared table
 * from PathPlatform into a local buffer and copies back only on success, so a failure leaves the
 * caller's text as it was. The string rules here serve as the table's default entries and build
 * their result in strings before touching the destination.
 */
#include "common/PathOps.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies at most size - 1 characters and terminates the result, except that size 0 writes nothing;
// memmove allows the two buffers to overlap.
void CopyCut(char* destination, size_t size, const char* source) {
    if (size == 0) return;
    size_t n = std::strlen(source);
    if (n >= size) n = size - 1;
    std::memmove(destination, source, n);
    destination[n] = '\0';
}

const char* ProcessEnvironment(const char* name) { return std::getenv(name); }

unsigned NativeExpand(const char* source, char* destination, unsigned size) {
    return ExpandByRules(source, destination, size, ProcessEnvironment);
}

bool NoShellParser(const char*, char*) { return false; }

// The root that ".." never climbs above: "X:\", "X:", "\\" or "\", or none.
size_t RootLength(const std::string& path) {
    // A drive without a backslash keeps a two-character root, so "X:a" stays relative to that
    // drive's current folder.
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
    if (path.compare(0, 2, "\\\\") == 0) return 2;
    if (!path.empty() && path[0] == '\\') return 1;
    return 0;
}

}  // namespace

TPathPlatform& PathPlatform() {
    static TPathPlatform platform = {NativeExpand, CanonicalizeByRules, NoShellParser};
    return platform;
}

unsigned ExpandByRules(const char* source, char* destination, unsigned size, const char* (*lookup)(const char* name)) {
    std::string out;
    for (const char* p = source; *p != '\0';) {
        // A "%" with no partner is copied as is, and "%%" has an empty name that is never looked
        // up, so it stays "%%".
        const char* close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
        if (close == nullptr) {
            out += *p++;
            continue;
        }
        std::string name(p + 1, close);
        const char* value = name.empty() ? nullptr : lookup(name.c_str());
        if (value != nullptr)
            out += value;
        else
            out.append(p, close + 1);
        p = close + 1;
    }
    if (size > 0) CopyCut(destination, size, out.c_str());
    // Reports the full length even when the copy was cut, which is how ExpandEnvVars notices an
    // expansion that did not fit.
    return static_cast<unsigned>(out.size() + 1);
}

bool CanonicalizeByRules(char* destination, const char* source) {
    if (destination == nullptr || source == nullptr) return false;
    std::string path(source);
    size_t rootLength = RootLength(path);
    std::string root = path.substr(0, rootLength);
    bool trailingSeparator = path.size() > rootLength && path.back() == '\\';

    std::vector<std::string> elements;
    bool lastWasDot = false;
    size_t start = rootLength;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string element = path.substr(start, end - start);
        lastWasDot = element == "." || element == "..";
        if (element == "..") {
            // With nothing left to remove, the ".." is just dropped: "C:\..\x" gives "C:\x".
            if (!elements.empty()) elements.pop_back();
        } else if (element != "." && !(element.empty() && end == path.size())) {
            // Empty elements inside the path are kept, so doubled backslashes survive; only the
            // empty one after a final backslash is skipped.
            elements.push_back(element);
        }
        start = end + 1;
    }

    std::string result = root;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) result += '\\';
        result += elements[i];
    }
    if (trailingSeparator && !lastWasDot && !elements.empty()) result += '\\';
    if (result.size() >= kCanonicalBufferSize) return false;
    std::memcpy(destination, result.c_str(), result.size() + 1);
    return true;
}

void ExpandEnvVars(char* path, size_t size) {
    if (path == nullptr || size == 0) return;
    char expanded[kExpandBufferSize];
    unsigned needed = PathPlatform().expandEnvironmentStrings(path, expanded, kExpandBufferSize);
    if (needed == 0 || needed > kExpandBufferSize) return;
    CopyCut(path, size, expanded);
}

void CanonicalizePath(char* path) {
    if (path == nullptr) return;
    char canonical[kCanonicalBufferSize];
    if (!PathPlatform().pathCanonicalize(canonical, path)) return;
    // canonical can hold up to 523 characters but path only 519, so a longer result is cut here.
    CopyCut(path, kPathOpsBufferSize, canonical);
}

void NormalizeShellPath(const char* source, char* destination) {
    if (source == nullptr || destination == nullptr) return;
    // A separate buffer is what lets destination be source itself.
    char parsed[kPathOpsBufferSize] = {};
    if (!PathPlatform().shellParsePath(source, parsed)) return;
    CopyCut(destination, kPathOpsBufferSize, parsed);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
