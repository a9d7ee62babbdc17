// In-place path operations. The rules (buffer limits, what a failure leaves) live
// here; the platform calls sit behind TPathPlatform.
#pragma once

#include <cstddef>
#include <string>

// The usual path buffer: at most 519 characters and the terminating zero.
constexpr size_t kPathOpsBufferSize = 520;
// ExpandEnvVars works in a buffer of this many characters; longer expansions are dropped.
constexpr size_t kExpandBufferSize = 312;
// CanonicalizePath's work buffer.
constexpr size_t kCanonicalBufferSize = 524;

// The Win32 build installs ExpandEnvironmentStringsA, PathCanonicalizeA and the
// desktop folder's name parser. The native build expands %NAME% from the process
// environment, canonicalises by string rules, and has no shell parser.
struct TPathPlatform {
    // ExpandEnvironmentStringsA's contract: characters needed with the zero, 0 on failure.
    unsigned (*expandEnvironmentStrings)(const char* source, char* destination, unsigned size);
    // PathCanonicalizeA's contract; destination holds kCanonicalBufferSize bytes.
    bool (*pathCanonicalize)(char* destination, const char* source);
    // Source parsed as a shell item and turned back into a file-system path;
    // destination holds kPathOpsBufferSize bytes.
    bool (*shellParsePath)(const char* source, char* destination);
};
TPathPlatform& PathPlatform();

// Expands environment references; an expansion of 312 characters or more, or a
// failed one, leaves path unchanged. The result is cut to size.
void ExpandEnvVars(char* path, size_t size);

// Removes "." and ".." elements; path is a kPathOpsBufferSize buffer, unchanged on failure.
void CanonicalizePath(char* path);

// Turns source into the shell's file-system form of it in destination (a
// kPathOpsBufferSize buffer, which may be source itself); unchanged when parsing fails.
void NormalizeShellPath(const char* source, char* destination);

// The part of a path after its last backslash (all of it when it has none).
std::string FileNamePart(const std::string& path);

// The string rules the native build canonicalises with, as PathCanonicalizeA does:
// "." elements go, ".." removes the element before it but never the root.
bool CanonicalizeByRules(char* destination, const char* source);
// %NAME% references replaced by lookup's value; unknown names stay as written.
unsigned ExpandByRules(const char* source, char* destination, unsigned size, const char* (*lookup)(const char* name));
